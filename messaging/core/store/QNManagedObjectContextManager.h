#pragma once
// Owner of the message store's stack: the model, the store of the current user (Caches/<user id>/message.db),
// one context for the main thread and one per other thread. Saves of other threads' contexts are merged into
// the main context on the main loop, where its fetched-results controllers report them.
//
// A context of another thread lives until its thread saves outside a store pass, until more than 10 such
// contexts exist, or until the next reset. The user id comes from the environment that the messaging
// environment installs; an empty id, or one that is not a plain folder name, opens no store. A store that
// cannot be opened (a full disk) is tried again at the next access; its file is kept, and storageIsFull()
// says so until an opening works.

#include "messaging/core/store/MessageStoreEnvironment.h"
#include "platform/db/Context.h"
#include "platform/db/Model.h"
#include "platform/db/Store.h"
#include "platform/runtime/Ref.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zm::msg {

class QNManagedObjectContextManager {
public:
    // More other-thread contexts than this are all dropped before the next one is made.
    static constexpr std::size_t kMaxOtherThreadContexts = 10;

    static QNManagedObjectContextManager& shareQNManagedObjectContextManager();

    QNManagedObjectContextManager();
    ~QNManagedObjectContextManager();
    QNManagedObjectContextManager(const QNManagedObjectContextManager&) = delete;
    QNManagedObjectContextManager& operator=(const QNManagedObjectContextManager&) = delete;

    void setEnvironment(rt::Weak<MessageStoreEnvironment> environment);

    std::shared_ptr<const db::Model> managedObjectModel();
    // The current user's store; null when no store can be opened.
    rt::Ref<db::Store> persistentStoreCoordinator();
    // The last opening failed because the disk is full or will not be written.
    bool storageIsFull() const;
    // The calling thread's context; null without a store.
    rt::Ref<db::Context> managedObjectContext();
    rt::Ref<db::Context> mainThreadManagedObjectContext();

    // Saves the calling thread's context; none on success or when there was nothing to save.
    std::optional<fnd::Error> saveCoreData();
    void beginDealCoreData();
    void endDealCoreData();
    void discardManagedObjectContextForOtherThread();
    void removeNotificationsForContexts();
    void resetManagedObjectContexts();
    // Merges another thread's save into the main context (sent on to the main loop from other threads).
    void managedObjectContextDidSave(const db::ChangeSet& changes);

    std::size_t otherThreadContextCount() const;

    // Whether a user id may name the store's folder: letters, digits, "_", "-" and ".", not "." or "..".
    static bool isSafeUserId(const std::string& userId);

private:
    struct OtherContext {
        rt::Ref<db::Context> context;
        std::shared_ptr<std::atomic<bool>> observing;  // cleared to stop observing from any thread
    };

    rt::Ref<db::Context> mainContext();
    rt::Ref<db::Context> otherThreadContext();
    rt::Ref<db::Store> openStore();
    static void stopObserving(std::map<std::thread::id, OtherContext>& contexts);

    // Guards the model, the store and the main context.
    mutable std::mutex m_stackMutex;
    std::shared_ptr<const db::Model> m_model;
    rt::Ref<db::Store> m_store;
    rt::Ref<db::Context> m_mainContext;
    rt::Weak<MessageStoreEnvironment> m_environment;
    std::optional<fnd::Error> m_openFailure;  // of the last opening; none once one worked

    // Guards the two tables.
    mutable std::mutex m_lock;
    std::map<std::thread::id, OtherContext> m_managedObjectContextsForOtherThread;
    std::map<std::thread::id, bool> m_dealStateForOtherThread;

    // Merges posted to the main loop check it before they run.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

}  // namespace zm::msg
