#pragma once
// A store's model, declared in code: entities with typed attributes and relationships. Every relationship
// names its destination and, where it has one, its inverse; deleting an object either nullifies what points
// at it or cascades to what it owns. An entity declares the indexes its queries need (each to-one key is
// indexed on its own), and may name attributes that no two of its rows share: a new row with values already
// stored under them is not written. The model's version is the version of the files written with it.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class AttributeType : std::uint8_t { Integer16, Integer32, Integer64, Double, Boolean, String, Date, Binary };

enum class DeleteRule : std::uint8_t { Nullify, Cascade };

class EntityDescription;

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
};

// How a relationship is kept in the file.
enum class RelationshipStorage : std::uint8_t {
    ForeignKey,         // to-one: a column of the entity's table
    InverseForeignKey,  // to-many whose inverse is to-one: the destination's column
    LinkTable,          // to-many whose inverse is to-many or missing: a table of pairs
};

struct RelationshipDescription {
    std::string name;
    std::string destinationName;
    std::string inverseName;  // empty: no inverse
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;

    // Set when the model is finished.
    const EntityDescription* source = nullptr;
    const EntityDescription* destination = nullptr;
    const RelationshipDescription* inverse = nullptr;

    RelationshipStorage storage() const;
    // Link tables: the table's name and whether this side's rows sit in its first column.
    std::string linkTableName() const;
    bool ownsLinkTable() const;
};

// A key of a declared index. SQLite ends every index entry with the row key, ascending; a descending key
// lets a query ordered by it, newest first, read its rows from the index with the store's ascending row-key
// tie-break, without a sort.
struct IndexKey {
    IndexKey(const char* name) : name(name) {}  // NOLINT(google-explicit-constructor): plain names read as keys
    IndexKey(std::string name, bool descending) : name(std::move(name)), descending(descending) {}
    std::string name;
    bool descending = false;
};

inline IndexKey descending(std::string name) { return IndexKey(std::move(name), true); }

class EntityDescription {
public:
    explicit EntityDescription(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    EntityDescription& attribute(std::string name, AttributeType type);
    EntityDescription& toOne(std::string name, std::string destination, std::string inverse = {},
                             DeleteRule rule = DeleteRule::Nullify);
    EntityDescription& toMany(std::string name, std::string destination, std::string inverse = {},
                              DeleteRule rule = DeleteRule::Nullify);
    // An index over attributes and to-one keys, in this order.
    EntityDescription& index(std::vector<IndexKey> keys);
    // Attributes whose values no two rows share (a row with any of them null is not held to it). A save
    // inserts a new row of the entity or, when one with the same values is stored, leaves the stored one as
    // it is (`INSERT OR IGNORE`): the new object then stands for the stored row. The unique index serves
    // lookups by these attributes as well. One set per entity.
    EntityDescription& unique(std::vector<std::string> keys);

    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return m_relationships; }
    const std::vector<std::vector<IndexKey>>& indexes() const { return m_indexes; }
    const std::vector<std::string>& uniqueKeys() const { return m_uniqueKeys; }
    const AttributeDescription* attributeNamed(std::string_view name) const;
    const RelationshipDescription* relationshipNamed(std::string_view name) const;
    // Position of an attribute or relationship in its list; npos when absent.
    std::size_t attributeIndex(std::string_view name) const;
    std::size_t relationshipIndex(std::string_view name) const;
    // The row's columns after "_pk" as a select list of the table aliased t0: ", t0.\"a\", ...",
    // attributes then to-one keys in model order. Made when the model is finished.
    const std::string& rowColumns() const { return m_rowColumns; }

private:
    friend class Model;
    std::string m_name;
    std::string m_rowColumns;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    std::vector<std::vector<IndexKey>> m_indexes;
    std::vector<std::string> m_uniqueKeys;
};

class Model {
public:
    explicit Model(int version) : m_version(version) {}
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    int version() const { return m_version; }

    // Entities are added, then the model is finished once; a finished model is not changed again.
    EntityDescription& addEntity(std::string name);
    // Resolves destinations and inverses. Fails (domain "db.model") for a duplicate or reserved name, a
    // missing destination, an inverse that is missing or does not point back, an index over nothing or over
    // a key that is neither an attribute nor a to-one relationship, unique keys that are no attributes, or a
    // second finish.
    fnd::Status finish();
    bool isFinished() const { return m_finished; }

    const EntityDescription* entityNamed(std::string_view name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return m_entities; }

private:
    int m_version;
    bool m_finished = false;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
};

// A value as an attribute of the type keeps it: integers and booleans as integers (a boolean 0 or 1), reals,
// dates, text and data as they are. What cannot be read as the type becomes null.
fnd::Value valueForAttributeType(const fnd::Value& value, AttributeType type);

}  // namespace db
