#pragma once
// A context: the objects one thread works with, over a connection of its own to the store. Fetches see
// the file plus the context's unsaved changes; a save writes only what changed, in one transaction, and
// answers the change set. Changes saved by another context come in through mergeChangesFromContextDidSave:
// the objects concerned are read again, each keeping the values this context changed itself.
//
// A context is used only by the thread that created it (checked in debug builds); it keeps the objects it
// has handed out until it is reset or released.

#include "platform/db/ChangeSet.h"
#include "platform/db/FetchRequest.h"
#include "platform/db/ManagedObject.h"
#include "platform/db/Query.h"
#include "platform/db/Store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace db {

class Connection;
class Statement;

enum ContextErrorCode {
    kContextNoEntity = 10,
    kContextForeignObject = 11,
};

class Context : public std::enable_shared_from_this<Context> {
public:
    static fnd::Result<rt::Ref<Context>> create(rt::Ref<Store> store);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const rt::Ref<Store>& store() const { return m_store; }
    const Model& model() const { return m_store->model(); }

    fnd::Result<rt::Ref<ManagedObject>> insertNewObject(std::string_view entityName);
    // Adds an object made with ManagedObject::create for this store's model.
    fnd::Status insertObject(const rt::Ref<ManagedObject>& object);
    // Marks the object deleted, cascading and nullifying by the relationships' delete rules.
    fnd::Status deleteObject(const rt::Ref<ManagedObject>& object);

    fnd::Result<std::vector<rt::Ref<ManagedObject>>> executeFetchRequest(const FetchRequest& request);
    // The request's matches among the given rows of its entity, in its order, its limit and offset aside.
    fnd::Result<std::vector<rt::Ref<ManagedObject>>> executeFetchRequest(const FetchRequest& request,
                                                                      const std::vector<std::int64_t>& among);
    fnd::Result<std::size_t> countForFetchRequest(const FetchRequest& request);
    // The steps of the plan SQLite chooses for the request's query (EXPLAIN QUERY PLAN), unsaved changes
    // aside: what shows whether a fetch searches an index or scans a table.
    fnd::Result<std::vector<std::string>> queryPlanForFetchRequest(const FetchRequest& request);

    bool hasChanges() const { return !m_changed.empty(); }
    // Writes the changes in one transaction; on failure nothing is written and the changes stay.
    fnd::Result<ChangeSet> save();
    void mergeChangesFromContextDidSave(const ChangeSet& changes);
    // Lets every object go; unsaved changes are dropped.
    void reset();

    // The registered object of that identity, or a fault for it.
    rt::Ref<ManagedObject> objectWithID(const ObjectID& id);
    // The registered object, when this context holds one.
    rt::Ref<ManagedObject> registeredObject(const ObjectID& id) const;

    // Observers run on the context's thread: did-save after each save that changed something, did-change
    // after such a save and after each merge.
    using ChangeObserver = std::function<void(const ChangeSet&)>;
    std::uint64_t addDidSaveObserver(ChangeObserver observer);
    std::uint64_t addObjectsDidChangeObserver(ChangeObserver observer);
    void removeObserver(std::uint64_t id);

    // Aborts (debug builds) when called off the owning thread.
    void checkThread() const;

private:
    friend class ManagedObject;
    friend class ObjectWriter;
    using Key = std::pair<const EntityDescription*, std::int64_t>;

    Context(rt::Ref<Store> store, std::unique_ptr<Connection> connection);

    rt::Ref<ManagedObject> objectWithKey(const EntityDescription& entity, std::int64_t key);
    fnd::Result<std::vector<rt::Ref<ManagedObject>>> fetch(const FetchRequest& request,
                                                          const std::vector<std::int64_t>* among);
    void loadRow(ManagedObject& object);
    void fillRow(ManagedObject& object, const Statement& row);
    void loadBatch(const std::vector<rt::Weak<ManagedObject>>& batch);
    void groupFaults(const std::vector<rt::Ref<ManagedObject>>& objects, std::uint32_t batchSize);
    ObjectKeyResolver resolver(const std::map<const ManagedObject*, std::int64_t>& keys);
    std::vector<rt::Ref<ManagedObject>> loadItems(const ManagedObject& object, const RelationshipDescription& r);
    void noteChanged(ManagedObject& object);
    void forget(ManagedObject& object);
    void refresh(ManagedObject& object);
    // Runs fn against the file with this context's changes written into an open transaction that is rolled
    // back afterwards, so that queries see unsaved changes; plain when there are none.
    template <class Fn>
    auto withChangesApplied(Fn&& fn) -> decltype(fn(std::declval<const std::map<const ManagedObject*, std::int64_t>&>()));
    void notify(const std::map<std::uint64_t, ChangeObserver>& observers, const ChangeSet& changes);

    rt::Ref<Store> m_store;
    std::unique_ptr<Connection> m_connection;
    std::thread::id m_thread;
    std::map<Key, rt::Ref<ManagedObject>> m_registered;
    std::vector<rt::Ref<ManagedObject>> m_inserted;  // not saved yet
    std::map<const ManagedObject*, rt::Ref<ManagedObject>> m_changed;
    std::map<std::uint64_t, ChangeObserver> m_didSaveObservers;
    std::map<std::uint64_t, ChangeObserver> m_didChangeObservers;
    std::uint64_t m_nextObserver = 1;
};

}  // namespace db
