#pragma once
// One stored object in one context: the row of its entity with attributes read and set by key, to-one and
// to-many relationships whose inverses follow every change, and the state the context's save reads. An
// object fetched without its row (a fault) reads it when first touched. Setting a key the entity does not
// have is ignored, as every object of the program does; reading one gives null.

#include "platform/db/ChangeSet.h"
#include "platform/db/Model.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

#include <memory>
#include <string_view>
#include <vector>

namespace db {

class Context;

class ManagedObject : public rt::Object {
public:
    // An object of the entity that belongs to no context yet (Context::insertObject adds it).
    static rt::Ref<ManagedObject> create(std::shared_ptr<const Model> model, const EntityDescription& entity);

    const EntityDescription& entity() const { return *m_entity; }
    const std::string& entityName() const { return m_entity->name(); }
    ObjectID objectID() const { return {m_entity->name(), m_key}; }
    // The owning context; null once the context has let the object go.
    rt::Ref<Context> managedObjectContext() const;

    bool isInserted() const { return m_inserted && !m_deleted; }
    bool isDeleted() const { return m_deleted; }
    bool isUpdated() const;
    bool hasChanges() const { return m_inserted || m_deleted || isUpdated(); }
    bool isFault() const { return !m_loaded; }

    // Attributes by name; a to-one relationship as an object value (or null); a to-many one as an array of
    // object values.
    fnd::Value value(std::string_view key) const;
    // Attributes take the value as their type keeps it (see valueForAttributeType); a to-one relationship
    // takes an object value of its destination entity or null.
    void setValue(std::string_view key, const fnd::Value& value);
    // Walks to-one relationships: "session.sessionId".
    fnd::Value valueForKeyPath(std::string_view keyPath) const;

    rt::Ref<ManagedObject> object(std::string_view key) const;
    void setObject(std::string_view key, const rt::Ref<ManagedObject>& target);
    std::vector<rt::Ref<ManagedObject>> objects(std::string_view key) const;
    void addObject(std::string_view key, const rt::Ref<ManagedObject>& item);
    void removeObject(std::string_view key, const rt::Ref<ManagedObject>& item);

    void setValueForUndefinedKey(const fnd::Value& value, std::string_view key) override;
    fnd::Value valueForUndefinedKey(std::string_view key) const override;

private:
    friend class Context;
    friend class ObjectWriter;

    struct Relation {
        bool targetResolved = false;
        std::int64_t storedKey = 0;  // to-one: the key read from the row
        rt::Ref<ManagedObject> target;
        bool itemsLoaded = false;  // to-many
        std::vector<rt::Ref<ManagedObject>> items;
        std::vector<rt::Ref<ManagedObject>> storedItems;  // link tables: the pairs the file holds
    };

    ManagedObject(std::shared_ptr<const Model> model, const EntityDescription& entity);

    Context* liveContext() const;
    void fire() const;  // reads the row of a fault
    Relation& relation(std::size_t index) const;
    rt::Ref<ManagedObject> resolvedTarget(std::size_t index) const;
    std::vector<rt::Ref<ManagedObject>>& loadedItems(std::size_t index) const;
    void setTargetPrimitive(std::size_t index, const rt::Ref<ManagedObject>& target);
    void addItemPrimitive(std::size_t index, const rt::Ref<ManagedObject>& item);
    void removeItemPrimitive(std::size_t index, const rt::Ref<ManagedObject>& item);
    void unlinkInverse(const RelationshipDescription& r, ManagedObject& other);
    void linkInverse(const RelationshipDescription& r, ManagedObject& other);
    bool acceptsTarget(const RelationshipDescription& r, const rt::Ref<ManagedObject>& target) const;
    void markChanged();
    // Forgets the context and every relationship (breaks reference cycles when a context lets go).
    void detach();

    std::shared_ptr<const Model> m_model;
    const EntityDescription* m_entity;
    Context* m_context = nullptr;
    std::int64_t m_key = 0;
    mutable bool m_loaded = false;
    mutable bool m_gone = false;  // the row is no longer in the file
    bool m_inserted = false;
    bool m_deleted = false;
    // Faults of a batched fetch share the list of their batch, read together when the first one fires.
    mutable std::shared_ptr<const std::vector<rt::Weak<ManagedObject>>> m_batch;
    mutable std::vector<fnd::Value> m_values;
    std::vector<bool> m_changedValues;
    mutable std::vector<Relation> m_relations;
    std::vector<bool> m_changedRelations;
};

}  // namespace db
