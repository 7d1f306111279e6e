/*
 * Builds a store's model from chained declarations, then checks and links it once. The declaring
 * calls only record names, so entities may refer to one another in any order, and mistakes surface
 * in finish(). That call turns names into pointers, checks inverses, index keys and unique keys,
 * and prepares the column list of each entity. How a relationship is stored is worked out from
 * those pointers, so it should be asked only after finish() has succeeded. The last function
 * stands apart and converts a value to what an attribute type holds.
 */
#include "platform/db/Model.h"

#include <set>

namespace db {

namespace {

constexpr const char* kModelDomain = "db.model";

// The empty check comes first because front() must not be called on an empty view.
bool isUsableName(std::string_view name) {
    // Names become quoted SQL identifiers; "_" starts the store's own columns.
    return !name.empty() && name.front() != '_' && name.find('"') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

fnd::Error modelError(std::string message) {
    return fnd::makeError(kModelDomain, 1, std::move(message));
}

}  // namespace

// Follows from the two ends alone. Before finish() the inverse is still null, so a to-many
// relationship would be taken for a link table whatever its inverse is.
RelationshipStorage RelationshipDescription::storage() const {
    if (!toMany)
        return RelationshipStorage::ForeignKey;
    if (inverse && !inverse->toMany)
        return RelationshipStorage::InverseForeignKey;
    return RelationshipStorage::LinkTable;
}

// Both ends must agree on one owner, so the smaller (entity, relationship) pair wins. With
// Item.tags and Tag.items as inverses, ("Item", "tags") sorts before ("Tag", "items"), so
// Item.tags owns the table and Tag.items does not. Reads source, which finish() sets.
bool RelationshipDescription::ownsLinkTable() const {
    if (!inverse)
        return true;
    const auto mine = std::make_pair(source->name(), name);
    const auto theirs = std::make_pair(inverse->source->name(), inverse->name);
    // Equality counts as owning, so a relationship that is its own inverse still has an owner.
    return mine <= theirs;
}

// Gives the same name from either end: "Item_tags" for both Item.tags and Tag.items in the example
// above.
std::string RelationshipDescription::linkTableName() const {
    const RelationshipDescription& owner = ownsLinkTable() ? *this : *inverse;
    return owner.source->name() + "_" + owner.name;
}

EntityDescription& EntityDescription::attribute(std::string name, AttributeType type) {
    m_attributes.push_back({std::move(name), type});
    return *this;
}

EntityDescription& EntityDescription::toOne(std::string name, std::string destination, std::string inverse,
                                            DeleteRule rule) {
    // The three pointers stay null here, since the destination may not be declared yet.
    RelationshipDescription r;
    r.name = std::move(name);
    r.destinationName = std::move(destination);
    r.inverseName = std::move(inverse);
    r.deleteRule = rule;
    m_relationships.push_back(std::move(r));
    return *this;
}

EntityDescription& EntityDescription::toMany(std::string name, std::string destination, std::string inverse,
                                             DeleteRule rule) {
    // toOne() appends the description, so back() is the one just added.
    toOne(std::move(name), std::move(destination), std::move(inverse), rule);
    m_relationships.back().toMany = true;
    return *this;
}

EntityDescription& EntityDescription::index(std::vector<IndexKey> keys) {
    m_indexes.push_back(std::move(keys));
    return *this;
}

EntityDescription& EntityDescription::unique(std::vector<std::string> keys) {
    // Replaces a set given earlier, unlike index(), which adds one more index per call.
    m_uniqueKeys = std::move(keys);
    return *this;
}

// The pointer leads into the vector, so it holds only until another attribute is declared.
const AttributeDescription* EntityDescription::attributeNamed(std::string_view name) const {
    const std::size_t i = attributeIndex(name);
    return i == std::string::npos ? nullptr : &m_attributes[i];
}

const RelationshipDescription* EntityDescription::relationshipNamed(std::string_view name) const {
    const std::size_t i = relationshipIndex(name);
    return i == std::string::npos ? nullptr : &m_relationships[i];
}

std::size_t EntityDescription::attributeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].name == name)
            return i;
    return std::string::npos;
}

std::size_t EntityDescription::relationshipIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_relationships.size(); ++i)
        if (m_relationships[i].name == name)
            return i;
    return std::string::npos;
}

EntityDescription& Model::addEntity(std::string name) {
    // Entities are held by pointer, so the reference handed out stays valid while the list grows.
    // A repeated name is taken here and refused by finish().
    m_entities.push_back(std::make_unique<EntityDescription>(std::move(name)));
    return *m_entities.back();
}

const EntityDescription* Model::entityNamed(std::string_view name) const {
    for (const auto& e : m_entities)
        if (e->name() == name)
            return e.get();
    return nullptr;
}

// Works in passes over all entities, each relying on the one before: names, destinations, inverses
// and keys, column lists. The first problem found ends it with an error and leaves the model
// unfinished.
fnd::Status Model::finish() {
    if (m_finished)
        return modelError("the model is finished already");
    std::set<std::string> entityNames;
    for (const auto& e : m_entities) {
        if (!isUsableName(e->name()) || !entityNames.insert(e->name()).second)
            return modelError("bad or repeated entity name \"" + e->name() + "\"");
        // Attributes and relationships share one set, because both are reached by the same kind of
        // key and a to-one relationship is a column beside the attributes. The set is new for each
        // entity, so two entities may use the same property name.
        std::set<std::string> names;
        for (const auto& a : e->m_attributes)
            if (!isUsableName(a.name) || !names.insert(a.name).second)
                return modelError(e->name() + ": bad or repeated property name \"" + a.name + "\"");
        for (const auto& r : e->m_relationships)
            if (!isUsableName(r.name) || !names.insert(r.name).second)
                return modelError(e->name() + ": bad or repeated property name \"" + r.name + "\"");
    }
    for (const auto& e : m_entities) {
        for (auto& r : e->m_relationships) {
            r.source = e.get();
            // Destinations are resolved for every entity before the next pass, which compares the
            // destination of a relationship that may belong to a later entity.
            r.destination = entityNamed(r.destinationName);
            if (!r.destination)
                return modelError(e->name() + "." + r.name + ": no entity \"" + r.destinationName + "\"");
        }
    }
    for (const auto& e : m_entities) {
        for (auto& r : e->m_relationships) {
            if (r.inverseName.empty())
                continue;
            const RelationshipDescription* inverse = r.destination->relationshipNamed(r.inverseName);
            // Both sides must name each other. If Item.tags names "items" as its inverse,
            // Tag.items must lead to Item and name "tags"; an inverse declared on one side only is
            // refused.
            if (!inverse || inverse->destination != e.get() || inverse->inverseName != r.name)
                return modelError(e->name() + "." + r.name + ": the inverse \"" + r.inverseName +
                                  "\" does not point back");
            // Points into the destination's relationship list, so no relationship may be added
            // from here on.
            r.inverse = inverse;
        }
        for (const auto& keys : e->m_indexes) {
            if (keys.empty())
                return modelError(e->name() + ": an index needs at least one key");
            for (const auto& key : keys) {
                const RelationshipDescription* r = e->relationshipNamed(key.name);
                // A to-many relationship has no column in this entity's table, so there is nothing
                // to index.
                if (!e->attributeNamed(key.name) && (!r || r->toMany))
                    return modelError(e->name() + ": the index key \"" + key.name +
                                      "\" is not an attribute or to-one key");
            }
        }
        for (const auto& key : e->m_uniqueKeys)
            if (!e->attributeNamed(key))
                return modelError(e->name() + ": the unique key \"" + key + "\" is not an attribute");
    }
    for (const auto& e : m_entities) {
        // Names hold no quote (isUsableName), so they go in as they are.
        for (const auto& a : e->m_attributes)
            e->m_rowColumns += ", t0.\"" + a.name + "\"";
        // With attributes a and b and a to-one s the result is `, t0."a", t0."b", t0."s"`. This
        // pass runs only after every check has passed, and a finished model is refused at the top,
        // so the columns are appended once.
        for (const auto& r : e->m_relationships)
            if (!r.toMany)
                e->m_rowColumns += ", t0.\"" + r.name + "\"";
    }
    m_finished = true;
    return fnd::Status::success();
}

// A value that does not fit the type gives null rather than an error, so a caller that must tell
// bad input from null has to check beforehand.
fnd::Value valueForAttributeType(const fnd::Value& value, AttributeType type) {
    if (value.isNull())
        return {};
    switch (type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
            // Dates are turned away before asInt() is asked, so a date never ends up as an
            // integer.
            if (value.isDate())
                return {};
            if (auto i = value.asInt())
                return *i;
            return {};
        case AttributeType::Boolean:
            if (auto b = value.asBool())
                return *b;
            return {};
        case AttributeType::Double:
            if (auto d = value.asReal())
                return *d;
            return {};
        case AttributeType::String:
            if (auto s = value.asString())
                return *s;
            return {};
        case AttributeType::Date:
            if (value.isDate())
                return value;
            // A plain number is taken as the date's own numeric form.
            if (value.isNumber())
                return fnd::Value::date(value.realValue());
            return {};
        case AttributeType::Binary:
            if (value.isData())
                return value;
            // Text is kept as its bytes.
            if (value.isString())
                return fnd::Value::data(value.string());
            return {};
    }
    // Reached only by a type value outside the enumeration.
    return {};
}

}  // namespace db
