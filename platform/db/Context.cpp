/*
 * Keeps one object in memory per stored row it has met and moves changes between those objects and
 * SQLite. Pending changes gather in m_changed, and ObjectWriter turns them into SQL in one of two
 * settings: save commits the result, while withChangesApplied runs a query over it and rolls back.
 * Rows come back through fillRow, which leaves values changed in this context alone. An object
 * known only by its key is a fault, filled singly by loadRow or in groups by loadBatch. Keys of
 * new objects stay in a side map until the commit has succeeded, so a failed save leaves the
 * objects untouched.
 */
#include "platform/db/Context.h"

#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace db {

namespace {

constexpr fnd::Logger kLog("db.context");
constexpr const char* kDomain = "db.context";

using Keys = std::map<const ManagedObject*, std::int64_t>;

// The statement of sql with values bound to its parameters 1..n.
fnd::Result<Statement> boundStatement(Connection& connection, const std::string& sql,
                                      const std::vector<fnd::Value>& values) {
    auto statement = connection.prepare(sql);
    if (!statement)
        return statement.error();
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1. The first failing bind
    // ends the work, and no half-bound statement is handed out.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (auto s = statement->bind(static_cast<int>(i + 1), values[i]); !s)
            return s.error();
    return statement;
}

}  // namespace

// Writes a context's changes into the open transaction of its connection. Row keys of inserted objects go
// to `keys`; the objects themselves are left as they are, so that the caller may still roll back. A new
// object of an entity with unique keys whose values are stored already writes nothing: its key is the
// stored row's, and it is among `ignored()`.
class ObjectWriter {
public:
    ObjectWriter(Context& context, Keys& keys) : m_context(context), m_keys(keys) {}

    const std::set<const ManagedObject*>& ignored() const { return m_ignored; }

    // The three passes depend on their order. Inserts come first, so that every new object has a
    // key in m_keys before updateRow writes to-one keys and link pairs that may refer to it.
    // Deletes come last, so that deleteRow also clears references the earlier passes left in
    // place. The first error stops the work, and the caller has to roll the transaction back.
    fnd::Status write() {
        for (const auto& object : m_context.m_inserted)
            if (!object->m_deleted)
                if (auto s = insertRow(*object); !s)
                    return s;
        // New objects are in m_changed too, so this pass visits them a second time for what
        // insertRow could not write. Objects whose insert was ignored are skipped, since otherwise
        // their link pairs would be attached to the stored row.
        for (const auto& [raw, object] : m_context.m_changed)
            if (!object->m_deleted && !m_ignored.count(object.get()))
                if (auto s = updateRow(*object); !s)
                    return s;
        for (const auto& [raw, object] : m_context.m_changed)
            if (object->m_deleted && object->m_key)
                if (auto s = deleteRow(*object); !s)
                    return s;
        return fnd::Status::success();
    }

private:
    fnd::Status run(const std::string& sql, const std::vector<fnd::Value>& values) {
        auto statement = boundStatement(*m_context.m_connection, sql, values);
        if (!statement)
            return statement.error();
        return statement->run();
    }

    // The key to write for a reference to this object: null for no object and for one that is
    // deleted or whose row is gone, then its own key, then the key its insert got in this run.
    // Null also comes back for a new object that has not been inserted yet, which insertRow uses
    // to tell that a key must wait.
    fnd::Value keyOf(const ManagedObject* object) const {
        if (!object || object->m_deleted || object->m_gone)
            return {};
        if (object->m_key)
            return object->m_key;
        auto found = m_keys.find(object);
        return found == m_keys.end() ? fnd::Value() : fnd::Value(found->second);
    }

    // One INSERT carries the attributes and every to-one key known by now; a target inserted later in the
    // same save is written by updateRow once its key exists. The values are bound where they stand.
    fnd::Status insertRow(const ManagedObject& object) {
        const EntityDescription& entity = *object.m_entity;
        auto statement = m_context.m_connection->prepare(insertText(entity));
        if (!statement)
            return statement.error();
        // The running column number has to follow the order insertText lists the columns in: all
        // attributes, then the to-one relationships in the entity's order. With two attributes and
        // one to-one relationship, the values take parameters 1 and 2 and the key takes 3.
        int column = 0;
        for (const fnd::Value& value : object.m_values)
            if (auto s = statement->bind(++column, value); !s)
                return s;
        for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
            if (entity.relationships()[i].toMany)
                continue;
            const ManagedObject* target = object.m_relations[i].target.get();
            const fnd::Value key = keyOf(target);
            // Say A points at B and is inserted first. B has no key, so A's column is written as
            // NULL and the pair (A, i) is remembered. B's insert then yields key 12, and updateRow
            // sets A's column to 12. Two new objects that point at each other are handled the same
            // way.
            if (target && key.isNull())
                m_keyLater.emplace(&object, i);
            if (auto s = statement->bind(++column, key); !s)
                return s;
        }
        if (auto s = statement->run(); !s)
            return s;
        // An ignored insert changes no row and leaves SQLite's last insert row id at its earlier
        // value, so the count has to be checked before that id is read. Otherwise the object would
        // take the key of some other row.
        if (!entity.uniqueKeys().empty() && m_context.m_connection->changes() == 0)
            return takeStoredRow(object);
        m_keys[&object] = m_context.m_connection->lastInsertRowId();
        return fnd::Status::success();
    }

    // The row stored under the object's unique values, which its INSERT OR IGNORE left in place.
    fnd::Status takeStoredRow(const ManagedObject& object) {
        const EntityDescription& entity = *object.m_entity;
        std::string sql = "SELECT \"_pk\" FROM " + quoted(entity.name()) + " WHERE ";
        std::vector<fnd::Value> values;
        // The unique attributes count as one combined key: two of them give a WHERE with both
        // comparisons joined by AND. The values are collected in the same order as the question
        // marks.
        for (const auto& key : entity.uniqueKeys()) {
            sql += std::string(values.empty() ? "" : " AND ") + quoted(key) + " = ?";
            values.push_back(object.m_values[entity.attributeIndex(key)]);
        }
        auto key = m_context.m_connection->queryInt(sql, values);
        if (!key)
            return key.error();
        // Recording the stored row's key lets other objects in this save that refer to the ignored
        // object point at the existing row instead.
        m_keys[&object] = *key;
        m_ignored.insert(&object);
        return fnd::Status::success();
    }

    // The INSERT of an entity's rows: its attributes, then its to-one keys. Made once per save and entity.
    const std::string& insertText(const EntityDescription& entity) {
        // try_emplace either finds the finished text or adds an empty one to be filled below. The
        // returned reference stays valid while further entities are added, because a std::map does
        // not move its elements.
        auto [found, added] = m_insertTexts.try_emplace(&entity);
        if (!added)
            return found->second;
        std::string names, marks;
        auto addColumn = [&](const std::string& name) {
            names += (names.empty() ? "" : ", ") + quoted(name);
            marks += marks.empty() ? "?" : ", ?";
        };
        for (const auto& a : entity.attributes())
            addColumn(a.name);
        for (const RelationshipDescription& r : entity.relationships())
            if (!r.toMany)
                addColumn(r.name);
        // An entity without attributes or to-one relationships has no columns to name, and SQL
        // accepts no empty column list, hence DEFAULT VALUES. OR IGNORE is used only for entities
        // with unique keys, so elsewhere a constraint conflict is still an error.
        found->second = std::string(entity.uniqueKeys().empty() ? "INSERT INTO " : "INSERT OR IGNORE INTO ") +
                        quoted(entity.name()) +
                        (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
        return found->second;
    }

    // For a stored object this writes just the attributes and to-one keys flagged as changed. For
    // a fresh one insertRow has already written the row, so only the keys noted in m_keyLater
    // remain. Link pairs follow in both cases.
    fnd::Status updateRow(const ManagedObject& object) {
        const EntityDescription& entity = *object.m_entity;
        const bool fresh = object.m_inserted;
        std::string assignments;
        std::vector<fnd::Value> values;
        for (std::size_t i = 0; i < entity.attributes().size(); ++i) {
            if (fresh || !object.m_changedValues[i])
                continue;
            assignments += (assignments.empty() ? "" : ", ") + quoted(entity.attributes()[i].name) + " = ?";
            values.push_back(object.m_values[i]);
        }
        for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
            const RelationshipDescription& r = entity.relationships()[i];
            const auto& relation = object.m_relations[i];
            if (r.toMany || !(fresh ? m_keyLater.count({&object, i}) != 0 : object.m_changedRelations[i]))
                continue;
            assignments += (assignments.empty() ? "" : ", ") + quoted(r.name) + " = ?";
            values.push_back(keyOf(relation.target.get()));
        }
        const fnd::Value key = keyOf(&object);
        if (!assignments.empty()) {
            // The row key belongs to the WHERE clause at the end of the statement, so it must be
            // pushed after all assigned values.
            values.push_back(key);
            if (auto s = run("UPDATE " + quoted(entity.name()) + " SET " + assignments + " WHERE \"_pk\" = ?", values);
                !s)
                return s;
        }
        // This runs even when no column changed, since a to-many change may be the only one. Both
        // ends of a link-table relationship share one table, and only the owning end writes it, so
        // a pair is not handled twice.
        for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
            const RelationshipDescription& r = entity.relationships()[i];
            if (r.storage() != RelationshipStorage::LinkTable || !r.ownsLinkTable() || !object.m_changedRelations[i])
                continue;
            if (auto s = writePairs(r, key, object.m_relations[i]); !s)
                return s;
        }
        return fnd::Status::success();
    }

    // Writes the difference between the items as last stored and as they are now. With stored
    // items 3 and 5 and current items 5 and 8, the pair with 3 is deleted, the pair with 8 is
    // inserted and 5 is left alone. Comparing pointers is enough because a context registers one
    // object per row.
    fnd::Status writePairs(const RelationshipDescription& r, const fnd::Value& key,
                           const ManagedObject::Relation& relation) {
        const std::string table = quoted(r.linkTableName());
        auto has = [](const auto& list, const ManagedObject* o) {
            return std::any_of(list.begin(), list.end(), [&](const auto& i) { return i.get() == o; });
        };
        for (const auto& old : relation.storedItems)
            if (!has(relation.items, old.get()) && old->m_key)
                if (auto s = run("DELETE FROM " + table + " WHERE \"a\" = ? AND \"b\" = ?", {key, old->m_key}); !s)
                    return s;
        for (const auto& item : relation.items) {
            // An item that is deleted or gone has no key here and gets no pair. New items do have
            // one, as all inserts ran before this.
            const fnd::Value other = keyOf(item.get());
            if (has(relation.storedItems, item.get()) || other.isNull())
                continue;
            if (auto s = run("INSERT OR IGNORE INTO " + table + " (\"a\", \"b\") VALUES (?, ?)", {key, other}); !s)
                return s;
        }
        return fnd::Status::success();
    }

    fnd::Status deleteRow(const ManagedObject& object) {
        const EntityDescription& entity = *object.m_entity;
        // The key is read directly, because keyOf answers null for an object marked deleted.
        const fnd::Value key = object.m_key;
        if (auto s = run("DELETE FROM " + quoted(entity.name()) + " WHERE \"_pk\" = ?", {key}); !s)
            return s;
        for (const auto& r : entity.relationships()) {
            if (r.storage() != RelationshipStorage::LinkTable)
                continue;
            // The owning end of a link table is stored in column "a" and the other end in "b", so
            // the column to match depends on which end this entity is.
            const char* column = r.ownsLinkTable() ? "\"a\"" : "\"b\"";
            if (auto s = run("DELETE FROM " + quoted(r.linkTableName()) + " WHERE " + column + " = ?", {key}); !s)
                return s;
        }
        // Whatever still points at the row forgets it, relationships without an inverse included.
        for (const auto& other : m_context.model().entities())
            for (const auto& r : other->relationships())
                if (!r.toMany && r.destination == &entity)
                    if (auto s = run("UPDATE " + quoted(other->name()) + " SET " + quoted(r.name) + " = NULL WHERE " +
                                         quoted(r.name) + " = ?",
                                     {key});
                        !s)
                        return s;
        return fnd::Status::success();
    }

    Context& m_context;
    Keys& m_keys;
    std::set<std::pair<const ManagedObject*, std::size_t>> m_keyLater;  // inserted rows' to-one keys still unwritten
    std::map<const EntityDescription*, std::string> m_insertTexts;
    std::set<const ManagedObject*> m_ignored;
};

fnd::Result<rt::Ref<Context>> Context::create(rt::Ref<Store> store) {
    if (!store)
        return fnd::makeError(kDomain, kContextNoEntity, "no store");
    // The connection is opened while store is still valid; the return statement below moves both
    // into the new context.
    auto connection = store->openConnection();
    if (!connection)
        return connection.error();
    return rt::Ref<Context>(new Context(std::move(store), std::move(*connection)));
}

Context::Context(rt::Ref<Store> store, std::unique_ptr<Connection> connection)
    : m_store(std::move(store)), m_connection(std::move(connection)), m_thread(std::this_thread::get_id()) {}

// Objects can be held elsewhere and outlive the context, while their m_context is a plain pointer
// to it, so each one is detached here. Both lists are needed: a new object enters m_registered
// only once it has been saved.
Context::~Context() {
    for (auto& [key, object] : m_registered)
        object->detach();
    for (auto& object : m_inserted)
        object->detach();
}

void Context::checkThread() const {
#ifndef NDEBUG
    if (std::this_thread::get_id() != m_thread) {
        kLog.error("a context is used off the thread that owns it");
        std::abort();
    }
#endif
}

// The one place that makes objects for stored rows. Looking in m_registered first ensures that the
// same entity and key give the same object each time, which the pointer comparisons elsewhere rely
// on. No query is run, so a new object starts as a fault and its row may turn out not to exist.
rt::Ref<ManagedObject> Context::objectWithKey(const EntityDescription& entity, std::int64_t key) {
    auto found = m_registered.find({&entity, key});
    if (found != m_registered.end())
        return found->second;
    rt::Ref<ManagedObject> object(new ManagedObject(m_store->sharedModel(), entity));
    object->m_key = key;
    object->m_context = this;
    m_registered.emplace(Key{&entity, key}, object);
    return object;
}

rt::Ref<ManagedObject> Context::objectWithID(const ObjectID& id) {
    checkThread();
    const EntityDescription* entity = model().entityNamed(id.entityName);
    // A temporary ID has key 0, which names no row, so it gives null just as an unknown entity
    // name does.
    if (!entity || id.isTemporary())
        return nullptr;
    return objectWithKey(*entity, id.key);
}

rt::Ref<ManagedObject> Context::registeredObject(const ObjectID& id) const {
    const EntityDescription* entity = model().entityNamed(id.entityName);
    if (!entity)
        return nullptr;
    auto found = m_registered.find({entity, id.key});
    return found == m_registered.end() ? nullptr : found->second;
}

fnd::Result<rt::Ref<ManagedObject>> Context::insertNewObject(std::string_view entityName) {
    checkThread();
    const EntityDescription* entity = model().entityNamed(entityName);
    if (!entity)
        return fnd::makeError(kDomain, kContextNoEntity, "no entity \"" + std::string(entityName) + "\"");
    auto object = ManagedObject::create(m_store->sharedModel(), *entity);
    if (auto s = insertObject(object); !s)
        return s.error();
    return object;
}

fnd::Status Context::insertObject(const rt::Ref<ManagedObject>& object) {
    checkThread();
    // Only an object that belongs to no context, has never been saved (key 0) and was made for the
    // very same model instance may join. The model is compared by pointer, so an equal model
    // loaded separately is refused.
    if (!object || object->m_context || object->m_key || object->m_model != m_store->sharedModel())
        return fnd::makeError(kDomain, kContextForeignObject, "the object cannot join this context");
    object->m_context = this;
    object->m_inserted = true;
    m_inserted.push_back(object);
    noteChanged(*object);
    return fnd::Status::success();
}

// Deletion only marks objects and adjusts their relationships; the rows go when save runs.
// Deleting an object that is already marked succeeds and does nothing.
fnd::Status Context::deleteObject(const rt::Ref<ManagedObject>& object) {
    checkThread();
    if (!object || object->m_context != this)
        return fnd::makeError(kDomain, kContextForeignObject, "the object is not in this context");
    if (object->m_deleted)
        return fnd::Status::success();
    object->fire();
    // The mark is set before the relationships are followed, which is what ends a cascade that
    // runs in a circle: if A cascades to B and B back to A, the second call for A returns at once.
    object->m_deleted = true;
    noteChanged(*object);
    const EntityDescription& entity = *object->m_entity;
    for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
        const RelationshipDescription& r = entity.relationships()[i];
        // The related objects are copied out first, so that the loop below does not walk a list
        // that a nested delete or unlinkInverse may alter.
        std::vector<rt::Ref<ManagedObject>> related;
        if (r.toMany) {
            related = object->loadedItems(i);
        } else if (auto target = object->relation(i).target; target && !target->m_deleted) {
            related.push_back(target);
        }
        for (const auto& other : related) {
            if (r.deleteRule == DeleteRule::Cascade) {
                if (auto s = deleteObject(other); !s)
                    return s;
            } else if (r.inverse) {
                object->unlinkInverse(r, *other);
            }
        }
    }
    if (object->m_inserted) {
        // Never saved: nothing to write, the object simply leaves.
        std::erase(m_inserted, object);
        m_changed.erase(object.get());
        object->detach();
    }
    return fnd::Status::success();
}

void Context::noteChanged(ManagedObject& object) {
    // An object that is already noted keeps its entry. The map holds a strong reference, so a
    // changed object lives until it is saved or dropped even when nobody else holds it.
    m_changed.emplace(&object, std::static_pointer_cast<ManagedObject>(object.shared_from_this()));
}

void Context::loadRow(ManagedObject& object) {
    const EntityDescription& entity = *object.m_entity;
    auto statement = m_connection->prepare("SELECT t0.\"_pk\"" + entity.rowColumns() + " FROM " +
                                           quoted(entity.name()) + " t0 WHERE t0.\"_pk\" = ?");
    if (!statement) {
        kLog.error("reading a %s row: %s", entity.name(), statement.error().describe());
        return;
    }
    (void)statement->bind(1, object.m_key);
    auto row = statement->step();
    if (!row) {
        kLog.error("reading a %s row: %s", entity.name(), row.error().describe());
        return;
    }
    if (!*row) {
        // A missing row also counts as loaded, so the object is no longer a candidate for
        // loadBatch. A failed read, by contrast, returns above without touching either flag.
        object.m_gone = true;
        object.m_loaded = true;
        return;
    }
    fillRow(object, *statement);
}

void Context::fillRow(ManagedObject& object, const Statement& row) {
    const EntityDescription& entity = *object.m_entity;
    // Column 0 is the row key, so the values begin at 1: first the attributes, then one key per
    // to-one relationship. This layout has to match what entity.rowColumns() selects.
    int column = 1;
    for (std::size_t i = 0; i < entity.attributes().size(); ++i, ++column)
        if (!object.m_changedValues[i])
            object.m_values[i] = row.columnValue(column, entity.attributes()[i].type);
    for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
        if (entity.relationships()[i].toMany)
            continue;
        const std::int64_t key = row.columnIsNull(column) ? 0 : row.columnInt64(column);
        // The column is passed before the check for a changed relationship. If it were passed
        // after, a skipped relationship would shift every later key by one.
        ++column;
        if (object.m_changedRelations[i])
            continue;
        auto& relation = object.m_relations[i];
        // Only the key is kept, with 0 standing for NULL. Clearing the target and its resolved
        // flag makes sure an object found under the old key is not used any longer.
        relation.storedKey = key;
        relation.targetResolved = false;
        relation.target.reset();
    }
    object.m_loaded = true;
}

std::vector<rt::Ref<ManagedObject>> Context::loadItems(const ManagedObject& object, const RelationshipDescription& r) {
    std::vector<rt::Ref<ManagedObject>> items;
    const bool byForeignKey = r.storage() == RelationshipStorage::InverseForeignKey;
    // An unsaved object has no stored members, so the query is left out. The pass over unsaved
    // changes further down can still find members for it.
    if (object.m_key) {
        std::string sql;
        if (byForeignKey) {
            sql = "SELECT \"_pk\" FROM " + quoted(r.destination->name()) + " WHERE " + quoted(r.inverse->name) +
                  " = ? ORDER BY \"_pk\"";
        } else {
            const char* mine = r.ownsLinkTable() ? "\"a\"" : "\"b\"";
            const char* theirs = r.ownsLinkTable() ? "\"b\"" : "\"a\"";
            sql = std::string("SELECT ") + theirs + " FROM " + quoted(r.linkTableName()) + " WHERE " + mine +
                  " = ? ORDER BY rowid";
        }
        auto statement = m_connection->prepare(sql);
        if (statement && statement->bind(1, object.m_key)) {
            for (;;) {
                auto row = statement->step();
                if (!row) {
                    kLog.error("reading %s.%s: %s", object.entityName(), r.name, row.error().describe());
                    break;
                }
                if (!*row)
                    break;
                auto item = objectWithKey(*r.destination, statement->columnInt64(0));
                if (!item->m_deleted)
                    items.push_back(item);
            }
        } else if (!statement) {
            kLog.error("reading %s.%s: %s", object.entityName(), r.name, statement.error().describe());
        }
    }
    if (!byForeignKey)
        return items;
    // Unsaved changes of the members' keys count as well.
    const std::size_t inverse = r.destination->relationshipIndex(r.inverse->name);
    // Corrects the stored list by what this context has changed. If the file lists 4 and 6, but 6
    // now points elsewhere or is deleted and a new object points here, the result is 4 and the new
    // object, which goes at the end.
    for (const auto& entry : m_changed) {
        const rt::Ref<ManagedObject>& changed = entry.second;
        if (changed->m_entity != r.destination || !changed->m_changedRelations[inverse])
            continue;
        const bool pointsHere = changed->m_relations[inverse].target.get() == &object && !changed->m_deleted;
        const bool listed = std::any_of(items.begin(), items.end(), [&](const auto& i) { return i == changed; });
        if (pointsHere && !listed)
            items.push_back(changed);
        else if (!pointsHere && listed)
            std::erase(items, changed);
    }
    return items;
}

template <class Fn>
auto Context::withChangesApplied(Fn&& fn) -> decltype(fn(std::declval<const Keys&>())) {
    Keys keys;
    if (m_changed.empty())
        return fn(keys);
    // IMMEDIATE takes SQLite's write lock at the start, so a fetch or count with unsaved changes
    // waits for or fails on another writer just as a save does. Since SQLite does not nest BEGIN,
    // fn must not call this method again.
    if (auto s = m_connection->exec("BEGIN IMMEDIATE"); !s)
        return s.error();
    if (auto s = ObjectWriter(*this, keys).write(); !s) {
        (void)m_connection->exec("ROLLBACK");
        return s.error();
    }
    // fn has to read all it needs before it returns. The rollback then removes the rows, and the
    // keys given to new objects lose their meaning, which is why they live in a local map.
    auto result = fn(keys);
    (void)m_connection->exec("ROLLBACK");
    return result;
}

// Splits a result into runs that are later read together. With 25 objects and a size of 10, the
// runs start at 0, 10 and 20, the last one holding 5. batchSize must not be 0, or the loop would
// not advance; fetch calls this only for a nonzero size.
void Context::groupFaults(const std::vector<rt::Ref<ManagedObject>>& objects, std::uint32_t batchSize) {
    for (std::size_t start = 0; start < objects.size(); start += batchSize) {
        // The members share ownership of the batch, while the batch refers to them weakly. Strong
        // references both ways would form a cycle that keeps them all alive.
        auto batch = std::make_shared<std::vector<rt::Weak<ManagedObject>>>();
        for (std::size_t i = start; i < std::min<std::size_t>(objects.size(), start + batchSize); ++i)
            if (objects[i]->isFault())
                batch->push_back(objects[i]);
        for (const auto& weak : *batch)
            weak.lock()->m_batch = batch;
    }
}

void Context::loadBatch(const std::vector<rt::Weak<ManagedObject>>& batch) {
    // One query per entity of the batch, for the members that are still faults.
    std::map<const EntityDescription*, std::vector<rt::Ref<ManagedObject>>> faults;
    // Members may have been released, read or moved out of this context since the batch was made,
    // and those are skipped. Because m_batch is reset as the loop goes, the caller needs its own
    // hold on the batch for as long as this runs.
    for (const auto& weak : batch) {
        auto object = weak.lock();
        if (!object || object->m_context != this || object->m_loaded || object->m_gone)
            continue;
        object->m_batch.reset();
        faults[object->m_entity].push_back(object);
    }
    for (const auto& [entity, objects] : faults) {
        std::string marks;
        std::map<std::int64_t, ManagedObject*> byKey;
        for (const auto& object : objects) {
            marks += marks.empty() ? "?" : ", ?";
            byKey[object->m_key] = object.get();
        }
        auto statement = m_connection->prepare("SELECT t0.\"_pk\"" + entity->rowColumns() + " FROM " +
                                               quoted(entity->name()) + " t0 WHERE t0.\"_pk\" IN (" + marks + ")");
        if (!statement) {
            kLog.error("reading %s rows: %s", entity->name(), statement.error().describe());
            continue;
        }
        int index = 1;
        for (const auto& object : objects)
            (void)statement->bind(index++, object->m_key);
        for (;;) {
            auto row = statement->step();
            if (!row) {
                kLog.error("reading %s rows: %s", entity->name(), row.error().describe());
                break;
            }
            if (!*row)
                break;
            // IN returns rows in no promised order, so each row finds its object by key. The
            // lookup cannot miss, as only keys from the list can match. An object whose row is
            // missing is simply not filled here.
            fillRow(*byKey.at(statement->columnInt64(0)), *statement);
        }
    }
}

fnd::Result<std::vector<rt::Ref<ManagedObject>>> Context::executeFetchRequest(const FetchRequest& request) {
    return fetch(request, nullptr);
}

fnd::Result<std::vector<rt::Ref<ManagedObject>>> Context::executeFetchRequest(const FetchRequest& request,
                                                                             const std::vector<std::int64_t>& among) {
    // An empty list can match nothing, so no query is run. It differs from the null pointer the
    // other overload passes, which means no restriction at all.
    if (among.empty())
        return std::vector<rt::Ref<ManagedObject>>{};
    return fetch(request, &among);
}

fnd::Result<std::vector<rt::Ref<ManagedObject>>> Context::fetch(const FetchRequest& request,
                                                               const std::vector<std::int64_t>* among) {
    checkThread();
    const EntityDescription* entity = model().entityNamed(request.entityName);
    if (!entity)
        return fnd::makeError(kDomain, kContextNoEntity, "no entity \"" + request.entityName + "\"");
    // With a batch size the query selects keys only and the objects come back as faults to be read
    // in groups. Without one, whole rows are read and fill the objects right away.
    const SelectKind kind = request.fetchBatchSize ? SelectKind::Keys : SelectKind::Rows;
    auto fetched = withChangesApplied([&](const Keys& keys) -> fnd::Result<std::vector<rt::Ref<ManagedObject>>> {
        auto query = buildSelect(model(), request, kind, resolver(keys), among);
        if (!query)
            return query.error();
        auto statement = boundStatement(*m_connection, query->sql, query->parameters);
        if (!statement)
            return statement.error();
        // Rows of new objects exist only until the rollback, under provisional keys. They are
        // matched to the objects already in memory here, because objectWithKey would register a
        // second object under a key that may never be stored.
        std::map<std::int64_t, rt::Ref<ManagedObject>> unsaved;
        for (const auto& object : m_inserted)
            if (auto found = keys.find(object.get()); found != keys.end() && object->m_entity == entity)
                unsaved.emplace(found->second, object);
        std::vector<rt::Ref<ManagedObject>> objects;
        for (;;) {
            auto row = statement->step();
            if (!row)
                return row.error();
            if (!*row)
                return objects;
            const std::int64_t key = statement->columnInt64(0);
            auto found = unsaved.find(key);
            rt::Ref<ManagedObject> object = found != unsaved.end() ? found->second : objectWithKey(*entity, key);
            // An object that is already loaded keeps the values it has; a fetch does not refresh
            // it. Newer rows from another context come in through a merge.
            if (kind == SelectKind::Rows && !object->m_loaded)
                fillRow(*object, *statement);
            objects.push_back(std::move(object));
        }
    });
    if (fetched && kind == SelectKind::Keys)
        groupFaults(*fetched, request.fetchBatchSize);
    return fetched;
}

fnd::Result<std::vector<std::string>> Context::queryPlanForFetchRequest(const FetchRequest& request) {
    checkThread();
    // The resolver keeps a reference to this map, so it has to be a named variable that lives
    // until buildSelect is done. Being empty, it gives no key for unsaved objects.
    const Keys none;
    auto query = buildSelect(model(), request, request.fetchBatchSize ? SelectKind::Keys : SelectKind::Rows,
                             resolver(none));
    if (!query)
        return query.error();
    return m_connection->queryPlan(query->sql, query->parameters);
}

fnd::Result<std::size_t> Context::countForFetchRequest(const FetchRequest& request) {
    checkThread();
    if (!model().entityNamed(request.entityName))
        return fnd::makeError(kDomain, kContextNoEntity, "no entity \"" + request.entityName + "\"");
    return withChangesApplied([&](const Keys& keys) -> fnd::Result<std::size_t> {
        auto query = buildSelect(model(), request, SelectKind::Count, resolver(keys));
        if (!query)
            return query.error();
        auto statement = boundStatement(*m_connection, query->sql, query->parameters);
        if (!statement)
            return statement.error();
        auto row = statement->step();
        if (!row)
            return row.error();
        return static_cast<std::size_t>(*row ? statement->columnInt64(0) : 0);
    });
}

// The returned function refers to keys rather than copying it, so it must not outlive the map.
// Objects of another context, deleted ones and those without any key yield no value.
ObjectKeyResolver Context::resolver(const Keys& keys) {
    return [&keys, this](const rt::Object& value) -> std::optional<std::int64_t> {
        const auto* object = dynamic_cast<const ManagedObject*>(&value);
        if (!object || object->m_context != this || object->m_deleted)
            return std::nullopt;
        if (object->m_key)
            return object->m_key;
        auto found = keys.find(object);
        return found == keys.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    };
}

fnd::Result<ChangeSet> Context::save() {
    checkThread();
    ChangeSet changes;
    changes.storeIdentity = m_store->identity();
    // With nothing to write, no transaction is opened and no observer is called; the answer
    // carries just the store's identity.
    if (m_changed.empty())
        return changes;
    Keys keys;
    if (auto s = m_connection->exec("BEGIN IMMEDIATE"); !s)
        return s.error();
    ObjectWriter writer(*this, keys);
    fnd::Status written = writer.write();
    // A failing COMMIT is treated like a failing write. Up to this point no object has been
    // altered, so after the rollback the same changes can be saved again.
    if (written)
        written = m_connection->exec("COMMIT");
    if (!written) {
        (void)m_connection->exec("ROLLBACK");
        return written.error();
    }
    const std::set<const ManagedObject*> ignored = writer.ignored();

    // The changes move to a local map because forget erases from m_changed, which would break a
    // loop over that map. The local map also keeps the objects alive until the loop is done.
    auto changed = std::move(m_changed);
    m_changed.clear();
    m_inserted.clear();
    for (auto& [raw, object] : changed) {
        if (object->m_deleted) {
            changes.deleted.push_back(object->objectID());
            forget(*object);
            continue;
        }
        // Suppose a new object's unique values are already stored in row 7. It gets key 7 and, if
        // that row has no object here, becomes its object and is reread later. If one is
        // registered already, the new object is detached. Either way it is not reported as
        // inserted, since nothing was written.
        const bool stoodFor = ignored.count(object.get()) != 0;
        if (object->m_inserted) {
            object->m_key = keys.at(object.get());
            object->m_inserted = false;
            const bool registered = m_registered.emplace(Key{object->m_entity, object->m_key}, object).second;
            // An ignored insert stands for the stored row, unless this context holds that row's object already.
            if (stoodFor && !registered) {
                object->detach();
                continue;
            }
            if (!stoodFor)
                changes.inserted.push_back(object->objectID());
        } else {
            changes.updated.push_back(object->objectID());
        }
        std::fill(object->m_changedValues.begin(), object->m_changedValues.end(), false);
        std::fill(object->m_changedRelations.begin(), object->m_changedRelations.end(), false);
        // The current items become the stored ones, the base from which writePairs works out the
        // next difference.
        for (auto& relation : object->m_relations)
            if (relation.itemsLoaded)
                relation.storedItems = relation.items;
        if (stoodFor)
            refresh(*object);  // its own values were not written: the row is read when next touched
    }
    // Observers run last, when the new keys are set and the change flags are cleared, with
    // did-save observers ahead of did-change ones.
    notify(m_didSaveObservers, changes);
    notify(m_didChangeObservers, changes);
    return changes;
}

// The caller must hold a reference to the object: the two maps may own the last others, and the
// object is still used after they let go. Both save and the merge do so.
void Context::forget(ManagedObject& object) {
    m_registered.erase({object.m_entity, object.m_key});
    m_changed.erase(&object);
    object.detach();
}

void Context::refresh(ManagedObject& object) {
    // Without changes of its own the object turns back into a fault and is read when next needed.
    // With changes that would lose its edited relationships, so a loaded object is reread at once
    // and fillRow spares what was changed.
    if (!object.hasChanges()) {
        object.m_loaded = false;
        for (auto& relation : object.m_relations)
            relation = ManagedObject::Relation{};
        return;
    }
    if (object.m_loaded)
        loadRow(object);
}

void Context::mergeChangesFromContextDidSave(const ChangeSet& changes) {
    checkThread();
    // Row keys mean something only within one store; key 5 here and key 5 elsewhere are different
    // rows.
    if (changes.storeIdentity != m_store->identity())
        return;
    for (const auto* list : {&changes.inserted, &changes.updated})
        for (const ObjectID& id : *list)
            if (auto object = registeredObject(id))
                refresh(*object);
    for (const ObjectID& id : changes.deleted) {
        if (auto object = registeredObject(id)) {
            // The gone mark makes keyOf answer null, so an object that still points at this one
            // does not write the key of a deleted row. Forgetting it also drops any unsaved
            // changes made to it here.
            object->m_gone = true;
            forget(*object);
        }
    }
    // Sets of related objects are read again when next used.
    for (auto& [key, object] : m_registered) {
        const auto& relationships = object->m_entity->relationships();
        for (std::size_t i = 0; i < relationships.size(); ++i) {
            if (!relationships[i].toMany || object->m_changedRelations[i])
                continue;
            auto& relation = object->m_relations[i];
            relation.itemsLoaded = false;
            relation.items.clear();
            relation.storedItems.clear();
        }
    }
    notify(m_didChangeObservers, changes);
}

// Objects are detached before the lists let go of them, as others may still hold them. Observers
// stay registered and are not told.
void Context::reset() {
    checkThread();
    for (auto& [key, object] : m_registered)
        object->detach();
    for (auto& object : m_inserted)
        object->detach();
    m_registered.clear();
    m_inserted.clear();
    m_changed.clear();
}

std::uint64_t Context::addDidSaveObserver(ChangeObserver observer) {
    // Both kinds of observer draw their ids from one counter, so an id occurs in only one of the
    // two maps and removeObserver can erase from both without knowing the kind.
    m_didSaveObservers.emplace(m_nextObserver, std::move(observer));
    return m_nextObserver++;
}

std::uint64_t Context::addObjectsDidChangeObserver(ChangeObserver observer) {
    m_didChangeObservers.emplace(m_nextObserver, std::move(observer));
    return m_nextObserver++;
}

void Context::removeObserver(std::uint64_t id) {
    m_didSaveObservers.erase(id);
    m_didChangeObservers.erase(id);
}

void Context::notify(const std::map<std::uint64_t, ChangeObserver>& observers, const ChangeSet& changes) {
    // Observers may remove themselves or others while they run.
    const auto snapshot = observers;
    for (const auto& [id, observer] : snapshot)
        if (observers.count(id))
            observer(changes);
}

}  // namespace db
