/*
 * Keeps one row's attribute values and relationships, reads them from the context when they are
 * first needed, and records what was changed. Reads go through fire, which loads the row, and then
 * through relation or loadedItems, which look up the related objects once and remember them.
 * Writes check their arguments and end in the Primitive methods, which change one side only, set
 * its changed flag and notify the context. linkInverse and unlinkInverse carry a to-one write over
 * to the other side, so both ends of a relationship agree.
 */
#include "platform/db/ManagedObject.h"

#include "platform/db/Context.h"
#include "platform/foundation/Log.h"

#include <algorithm>

namespace db {

namespace {

constexpr fnd::Logger kManagedObjectLog("db.object");

// Compares addresses, so two objects are the same item only if they are one object in memory.
bool holds(const std::vector<rt::Ref<ManagedObject>>& items, const ManagedObject* item) {
    return std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.get() == item; });
}

void removeFrom(std::vector<rt::Ref<ManagedObject>>& items, const ManagedObject* item) {
    std::erase_if(items, [&](const auto& i) { return i.get() == item; });
}

}  // namespace

rt::Ref<ManagedObject> ManagedObject::create(std::shared_ptr<const Model> model, const EntityDescription& entity) {
    rt::Ref<ManagedObject> object(new ManagedObject(std::move(model), entity));
    // Everything is marked as loaded, so later reads take the empty values as they are and ask the
    // context for nothing.
    object->m_loaded = true;
    for (auto& r : object->m_relations) {
        r.targetResolved = true;
        r.itemsLoaded = true;
    }
    return object;
}

// Each vector is indexed by the entity's own attribute or relationship order, and a changed flag
// has the same index as its value. The entity is a plain pointer and must outlive the object.
ManagedObject::ManagedObject(std::shared_ptr<const Model> model, const EntityDescription& entity)
    : m_model(std::move(model)),
      m_entity(&entity),
      m_values(entity.attributes().size()),
      m_changedValues(entity.attributes().size()),
      m_relations(entity.relationships().size()),
      m_changedRelations(entity.relationships().size()) {}

rt::Ref<Context> ManagedObject::managedObjectContext() const {
    return m_context ? m_context->shared_from_this() : nullptr;
}

// Use this rather than m_context wherever the context is about to be called: it checks the thread
// first. It returns null for an object without a context.
Context* ManagedObject::liveContext() const {
    if (m_context)
        m_context->checkThread();
    return m_context;
}

bool ManagedObject::isUpdated() const {
    if (m_inserted || m_deleted)
        return false;
    // The flags record writes, not differences: a value set and then set back still counts as an
    // update.
    return std::find(m_changedValues.begin(), m_changedValues.end(), true) != m_changedValues.end() ||
           std::find(m_changedRelations.begin(), m_changedRelations.end(), true) != m_changedRelations.end();
}

void ManagedObject::fire() const {
    if (m_loaded || m_gone)
        return;
    Context* context = liveContext();
    // Without a context or a row key there is nothing to read from, and the object stays as it is.
    if (!context || !m_key)
        return;
    // The batch is taken out of the member before it is loaded, so it is used once. If this object
    // is still not loaded afterwards, its row is read singly.
    if (auto batch = std::move(m_batch))
        context->loadBatch(*batch);
    if (!m_loaded)
        context->loadRow(const_cast<ManagedObject&>(*this));
}

ManagedObject::Relation& ManagedObject::relation(std::size_t index) const {
    fire();
    Relation& r = m_relations[index];
    // The stored key becomes an object on first use. A result of null is remembered as well, so a
    // missing target is not looked up again. Sets are left alone here; loadedItems reads those.
    if (!m_entity->relationships()[index].toMany && !r.targetResolved) {
        r.targetResolved = true;
        Context* context = liveContext();
        r.target = r.storedKey && context
                       ? context->objectWithKey(*m_entity->relationships()[index].destination, r.storedKey)
                       : nullptr;
    }
    return r;
}

rt::Ref<ManagedObject> ManagedObject::resolvedTarget(std::size_t index) const {
    rt::Ref<ManagedObject> target = relation(index).target;
    // The relation may still point at an object that was deleted or whose row is gone; readers get
    // null for both. Firing the target comes before the m_gone test because loading is what can
    // find the row missing.
    if (!target || target->m_deleted)
        return nullptr;
    target->fire();
    return target->m_gone ? nullptr : target;
}

std::vector<rt::Ref<ManagedObject>>& ManagedObject::loadedItems(std::size_t index) const {
    Relation& r = m_relations[index];
    if (!r.itemsLoaded) {
        const RelationshipDescription& description = m_entity->relationships()[index];
        Context* context = liveContext();
        r.items = context ? context->loadItems(*this, description) : std::vector<rt::Ref<ManagedObject>>{};
        // Only link-table sets keep a second copy of what was read. Later edits change items and
        // leave storedItems alone.
        r.storedItems = description.storage() == RelationshipStorage::LinkTable ? r.items
                                                                                : std::vector<rt::Ref<ManagedObject>>{};
        r.itemsLoaded = true;
    }
    return r.items;
}

void ManagedObject::markChanged() {
    if (Context* context = liveContext())
        context->noteChanged(*this);
}

fnd::Value ManagedObject::value(std::string_view key) const {
    fire();
    if (const std::size_t i = m_entity->attributeIndex(key); i != std::string::npos)
        return m_values[i];
    const std::size_t r = m_entity->relationshipIndex(key);
    if (r == std::string::npos)
        return {};
    if (!m_entity->relationships()[r].toMany) {
        auto target = resolvedTarget(r);
        return target ? fnd::Value(target) : fnd::Value();
    }
    fnd::Value array = fnd::Value::array();
    for (const auto& item : loadedItems(r))
        array.append(fnd::Value(item));
    return array;
}

void ManagedObject::setValue(std::string_view key, const fnd::Value& value) {
    if (const std::size_t i = m_entity->attributeIndex(key); i != std::string::npos) {
        if (m_deleted)
            return;
        // Loads the row first, so the new value is compared with the stored one and not with an
        // empty slot.
        fire();
        fnd::Value stored = valueForAttributeType(value, m_entity->attributes()[i].type);
        // An equal value of the same type is no change: neither the flag nor the context hears of
        // it. The comparison comes after the conversion to the attribute's type, since that is the
        // form that is kept.
        if (stored == m_values[i] && stored.type() == m_values[i].type())
            return;
        m_values[i] = std::move(stored);
        m_changedValues[i] = true;
        markChanged();
        return;
    }
    const RelationshipDescription* r = m_entity->relationshipNamed(key);
    if (!r || r->toMany)
        return;
    // Null clears the relationship; a value that is not a managed object is ignored.
    if (value.isNull())
        setObject(key, nullptr);
    else if (auto target = std::dynamic_pointer_cast<ManagedObject>(value.objectValue()))
        setObject(key, target);
}

fnd::Value ManagedObject::valueForKeyPath(std::string_view keyPath) const {
    const ManagedObject* current = this;
    rt::Ref<ManagedObject> hold;
    std::size_t start = 0;
    for (;;) {
        // For "owner.name" the dot is at 5: the object under "owner" is fetched, start becomes 6
        // and "name" is read from that object. hold keeps the current step alive, and a null step
        // makes the whole path empty.
        const std::size_t dot = keyPath.find('.', start);
        if (dot == std::string_view::npos)
            return current->value(keyPath.substr(start));
        hold = current->object(keyPath.substr(start, dot - start));
        if (!hold)
            return {};
        current = hold.get();
        start = dot + 1;
    }
}

rt::Ref<ManagedObject> ManagedObject::object(std::string_view key) const {
    const std::size_t i = m_entity->relationshipIndex(key);
    if (i == std::string::npos || m_entity->relationships()[i].toMany)
        return nullptr;
    return resolvedTarget(i);
}

std::vector<rt::Ref<ManagedObject>> ManagedObject::objects(std::string_view key) const {
    const std::size_t i = m_entity->relationshipIndex(key);
    if (i == std::string::npos || !m_entity->relationships()[i].toMany)
        return {};
    fire();
    // Returns a copy, so a caller can add or remove objects while looping over the result.
    return loadedItems(i);
}

void ManagedObject::setTargetPrimitive(std::size_t index, const rt::Ref<ManagedObject>& target) {
    // Going through relation marks the target as resolved, so a later read cannot put the stored
    // key's object back over the new one.
    Relation& r = relation(index);
    r.target = target;
    m_changedRelations[index] = true;
    markChanged();
}

void ManagedObject::addItemPrimitive(std::size_t index, const rt::Ref<ManagedObject>& item) {
    fire();
    Relation& r = m_relations[index];
    // A one-to-many set that was never read is worked out from its members' keys when it is.
    if (r.itemsLoaded || m_entity->relationships()[index].storage() != RelationshipStorage::InverseForeignKey) {
        auto& items = loadedItems(index);
        if (holds(items, item.get()))
            return;
        items.push_back(item);
    }
    m_changedRelations[index] = true;
    markChanged();
}

void ManagedObject::removeItemPrimitive(std::size_t index, const rt::Ref<ManagedObject>& item) {
    fire();
    Relation& r = m_relations[index];
    // As when adding, an unread one-to-many set is not loaded just to be edited.
    if (r.itemsLoaded || m_entity->relationships()[index].storage() != RelationshipStorage::InverseForeignKey)
        removeFrom(loadedItems(index), item.get());
    m_changedRelations[index] = true;
    markChanged();
}

// Removes this object from the other side of r on `other`.
void ManagedObject::unlinkInverse(const RelationshipDescription& r, ManagedObject& other) {
    const std::size_t inverse = other.m_entity->relationshipIndex(r.inverse->name);
    auto self = std::static_pointer_cast<ManagedObject>(shared_from_this());
    // A to-one inverse is cleared only if it still points here; otherwise it already belongs to
    // another object.
    if (r.inverse->toMany)
        other.removeItemPrimitive(inverse, self);
    else if (other.relation(inverse).target.get() == this)
        other.setTargetPrimitive(inverse, nullptr);
}

// Makes `other` point back at this object through r's inverse, taking it from where it pointed before.
void ManagedObject::linkInverse(const RelationshipDescription& r, ManagedObject& other) {
    const std::size_t inverse = other.m_entity->relationshipIndex(r.inverse->name);
    auto self = std::static_pointer_cast<ManagedObject>(shared_from_this());
    if (r.inverse->toMany) {
        other.addItemPrimitive(inverse, self);
        return;
    }
    // A to-one inverse can point at one object only. If B pointed at C and is now linked to A, C
    // loses its link to B before B is pointed at A; otherwise C would go on naming B.
    rt::Ref<ManagedObject> previous = other.relation(inverse).target;
    if (previous.get() == this)
        return;
    if (previous) {
        const std::size_t mine = previous->m_entity->relationshipIndex(r.name);
        auto held = std::static_pointer_cast<ManagedObject>(other.shared_from_this());
        if (r.toMany)
            previous->removeItemPrimitive(mine, held);
        else
            previous->setTargetPrimitive(mine, nullptr);
    }
    other.setTargetPrimitive(inverse, self);
}

bool ManagedObject::acceptsTarget(const RelationshipDescription& r, const rt::Ref<ManagedObject>& target) const {
    if (!target)
        return true;
    // Entities are compared by address, so the target must come from the same model instance. Null
    // was accepted above because it means clearing.
    if (target->m_entity != r.destination || target->m_context != m_context || target->m_deleted) {
        kManagedObjectLog.warning("%s.%s: an object of another entity or context is ignored",
                                  m_entity->name(), r.name);
        return false;
    }
    return true;
}

void ManagedObject::setObject(std::string_view key, const rt::Ref<ManagedObject>& target) {
    const std::size_t i = m_entity->relationshipIndex(key);
    if (i == std::string::npos || m_deleted)
        return;
    const RelationshipDescription& r = m_entity->relationships()[i];
    if (r.toMany || !acceptsTarget(r, target))
        return;
    // Moving an item from owner P to owner Q runs in three steps: P's set loses the item, the
    // item's target becomes Q, and Q's set gains the item. Setting the same target again stops
    // here and marks nothing.
    rt::Ref<ManagedObject> old = relation(i).target;
    if (old == target)
        return;
    if (old && r.inverse)
        unlinkInverse(r, *old);
    setTargetPrimitive(i, target);
    if (target && r.inverse)
        linkInverse(r, *target);
}

void ManagedObject::addObject(std::string_view key, const rt::Ref<ManagedObject>& item) {
    const std::size_t i = m_entity->relationshipIndex(key);
    if (i == std::string::npos || m_deleted || !item)
        return;
    const RelationshipDescription& r = m_entity->relationships()[i];
    if (!r.toMany || !acceptsTarget(r, item))
        return;
    auto self = std::static_pointer_cast<ManagedObject>(shared_from_this());
    // The link is stored as a key on the item, so the change is made from the item's side.
    // setObject takes it from its former owner and comes back through linkInverse to add it to
    // this set. Such a relationship must have an inverse.
    if (r.storage() == RelationshipStorage::InverseForeignKey) {
        item->setObject(r.inverse->name, self);
        return;
    }
    // An item already in the set is left alone, so neither side is marked as changed.
    if (holds(loadedItems(i), item.get()))
        return;
    addItemPrimitive(i, item);
    if (r.inverse)
        item->addItemPrimitive(item->m_entity->relationshipIndex(r.inverse->name), self);
}

void ManagedObject::removeObject(std::string_view key, const rt::Ref<ManagedObject>& item) {
    const std::size_t i = m_entity->relationshipIndex(key);
    if (i == std::string::npos || m_deleted || !item)
        return;
    const RelationshipDescription& r = m_entity->relationships()[i];
    if (!r.toMany)
        return;
    if (r.storage() == RelationshipStorage::InverseForeignKey) {
        // Clears the item's link only if it points here; an item that belongs to another owner
        // keeps it.
        if (item->relation(item->m_entity->relationshipIndex(r.inverse->name)).target.get() == this)
            item->setObject(r.inverse->name, nullptr);
        return;
    }
    if (!holds(loadedItems(i), item.get()))
        return;
    removeItemPrimitive(i, item);
    if (r.inverse)
        item->removeItemPrimitive(item->m_entity->relationshipIndex(r.inverse->name),
                                  std::static_pointer_cast<ManagedObject>(shared_from_this()));
}

// A key the entity does not have is ignored when written and reads as an empty value, as setValue
// and value treat it.
void ManagedObject::setValueForUndefinedKey(const fnd::Value& value, std::string_view key) { setValue(key, value); }

fnd::Value ManagedObject::valueForUndefinedKey(std::string_view key) const { return value(key); }

void ManagedObject::detach() {
    m_context = nullptr;
    // Objects linked in both directions hold references to each other and would keep one another
    // alive, so the links are dropped. Attribute values already loaded stay readable; a row not
    // yet loaded can no longer be read.
    for (auto& r : m_relations) {
        r.target.reset();
        r.items.clear();
        r.storedItems.clear();
    }
}

}  // namespace db
