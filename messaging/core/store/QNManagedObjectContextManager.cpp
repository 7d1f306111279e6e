/*
 * Opens the current user's message database on first use and hands each thread a context on it.
 * The main thread's context is kept with the model and the store under one mutex, those of other
 * threads in a table under a second one, and no method takes one mutex while it holds the other. A
 * save on another thread is posted to the main loop and merged there into the main context.
 * beginDealCoreData and endDealCoreData bracket several saves that should share one context. After
 * a reset, the next access builds everything again for the user id given then.
 */
#include "messaging/core/store/QNManagedObjectContextManager.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <atomic>

#include <sys/stat.h>

namespace zm::msg {

namespace {

constexpr fnd::Logger kLog("msg.store");
constexpr const char* kStoreFileName = "message.db";

bool isMainThread() { return fnd::MainLoop::main().isMainThread(); }

}  // namespace

QNManagedObjectContextManager& QNManagedObjectContextManager::shareQNManagedObjectContextManager() {
    static QNManagedObjectContextManager manager;  // made once, under the language's own lock
    return manager;
}

QNManagedObjectContextManager::QNManagedObjectContextManager() = default;

// A context can outlive the manager if a caller still holds it; with its flag cleared, its saves
// post nothing more.
QNManagedObjectContextManager::~QNManagedObjectContextManager() { removeNotificationsForContexts(); }

// Takes effect at the next opening: a store already open stays until resetManagedObjectContexts.
void QNManagedObjectContextManager::setEnvironment(rt::Weak<MessageStoreEnvironment> environment) {
    std::lock_guard lock(m_stackMutex);
    m_environment = std::move(environment);
}

// The id becomes one path component, so "/" must not pass: "user_1.a" is accepted, "a/b" is not.
// The check goes byte by byte, which also refuses letters outside ASCII.
bool QNManagedObjectContextManager::isSafeUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 255 || userId == "." || userId == "..")
        return false;
    return std::all_of(userId.begin(), userId.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// A null model is not kept, so the next call tries to build it again.
std::shared_ptr<const db::Model> QNManagedObjectContextManager::managedObjectModel() {
    std::lock_guard lock(m_stackMutex);
    if (!m_model)
        m_model = makeMessengerModel();
    return m_model;
}

// A failed opening leaves m_store null, which is what makes the next access try again.
rt::Ref<db::Store> QNManagedObjectContextManager::persistentStoreCoordinator() {
    std::lock_guard lock(m_stackMutex);
    if (!m_store)
        m_store = openStore();
    return m_store;
}

// Runs under the stack lock.
rt::Ref<db::Store> QNManagedObjectContextManager::openStore() {
    // The manager holds the environment only weakly; this reference keeps it alive until the
    // opening is done. If it is gone, the id is empty and no store is opened. Its methods are
    // called with m_stackMutex held, so they must not call back into the manager's locking
    // methods: the mutex is not recursive.
    auto environment = m_environment.lock();
    const std::string userId = environment ? environment->getUserId() : std::string();
    const bool usable = isSafeUserId(userId);
    if (!usable)
        kLog.error("userid is not correct when opening persistentStoreCoordinator");
    if (!m_model)
        m_model = makeMessengerModel();
    if (!m_model) {
        kLog.error("managedObjectModel is nil when opening persistentStoreCoordinator");
        return nullptr;
    }
    // Without a folder of its own the user gets no store, rather than one in the Caches root.
    if (!usable)
        return nullptr;

    // The folder is made and set to mode 0700, open to its owner alone, before the database file
    // is created in it.
    const std::string folder = fnd::Paths::join(fnd::Paths::cachesFolder(), userId);
    if (auto created = fnd::createDirectory(folder); !created) {
        kLog.error("Unresolved error2 %@, %@", created.error().describe(), folder);
        CoreDataDebugError();
        return nullptr;
    }
    ::chmod(folder.c_str(), 0700);
    auto store = db::Store::open(fnd::Paths::join(folder, kStoreFileName), m_model);
    if (!store) {
        // Said once per kind of failure: the next access tries again.
        if (!m_openFailure || m_openFailure->domain != store.error().domain || m_openFailure->code != store.error().code) {
            kLog.error("Unresolved error2 %@, %@", store.error().describe(), store.error().domain);
            CoreDataDebugError();
        }
        // Kept for storageIsFull(), and compared at the next failure to decide whether to log it.
        m_openFailure = store.error();
        return nullptr;
    }
    m_openFailure.reset();
    // The opening has worked even here: the old file was moved aside, and the user goes on with
    // the store that replaced it.
    if (const auto& replaced = (*store)->replacedBecause()) {
        kLog.error("Unresolved error %@, %@; the old file is %@", replaced->describe(), replaced->domain,
                   (*store)->movedAsideTo().value_or(""));
        CoreDataDebugError();
    }
    // Recorded only once the store is open, so a failed opening does not change which user the
    // environment has on record.
    if (environment)
        environment->setDatabaseUserId(userId);
    return *store;
}

bool QNManagedObjectContextManager::storageIsFull() const {
    std::lock_guard lock(m_stackMutex);
    return m_openFailure && db::Store::meansStorageFull(*m_openFailure);
}

// The answer depends on the calling thread, so a context should be fetched on the thread that uses
// it and not handed on to another.
rt::Ref<db::Context> QNManagedObjectContextManager::managedObjectContext() {
    return isMainThread() ? mainContext() : otherThreadContext();
}

rt::Ref<db::Context> QNManagedObjectContextManager::mainThreadManagedObjectContext() { return mainContext(); }

rt::Ref<db::Context> QNManagedObjectContextManager::mainContext() {
    std::lock_guard lock(m_stackMutex);
    if (m_mainContext)
        return m_mainContext;
    // Calls openStore directly because persistentStoreCoordinator would lock m_stackMutex a second
    // time and hang.
    if (!m_store)
        m_store = openStore();
    if (!m_store) {
        kLog.error("persistentStoreCoordinator is nil when initing managedObjectContext");
        return nullptr;
    }
    auto context = db::Context::create(m_store);
    if (!context) {
        kLog.error("Unresolved error %@, %@", context.error().describe(), context.error().domain);
        CoreDataDebugError();
        return nullptr;
    }
    m_mainContext = *context;
    return m_mainContext;
}

// The table's lock is let go before the store is asked for, which takes the other mutex and may
// open a file. Nobody else adds an entry under this thread's id in the meantime.
rt::Ref<db::Context> QNManagedObjectContextManager::otherThreadContext() {
    const auto thread = std::this_thread::get_id();
    {
        std::lock_guard lock(m_lock);
        // Checked on each access, before the thread's own entry is looked up. With 10 entries an
        // eleventh is still added; the next access finds 11, drops them all, the caller's own
        // included, and leaves a table of one.
        if (m_managedObjectContextsForOtherThread.size() > kMaxOtherThreadContexts) {
            stopObserving(m_managedObjectContextsForOtherThread);
            m_managedObjectContextsForOtherThread.clear();
        }
        auto found = m_managedObjectContextsForOtherThread.find(thread);
        if (found != m_managedObjectContextsForOtherThread.end())
            return found->second.context;
    }
    auto store = persistentStoreCoordinator();
    if (!store)
        return nullptr;
    auto context = db::Context::create(store);
    if (!context) {
        kLog.error("Unresolved error %@, %@", context.error().describe(), context.error().domain);
        CoreDataDebugError();
        return nullptr;
    }
    // Shared by the table entry and the observer, so any thread can silence the observer without
    // touching a context that belongs to another thread.
    auto observing = std::make_shared<std::atomic<bool>>(true);
    // Lets a posted merge find out that the manager is gone: m_lifetime dies with it, and the
    // lambda then does nothing with its pointer.
    std::weak_ptr<int> alive = m_lifetime;
    (*context)->addDidSaveObserver([this, observing, alive](const db::ChangeSet& changes) {
        if (!observing->load())
            return;
        // The change set is captured by copy, since the merge runs later on the main loop, when
        // the observer's argument may no longer exist.
        fnd::MainLoop::main().post([this, alive, changes] {
            if (alive.lock())
                managedObjectContextDidSave(changes);
        });
    });
    std::lock_guard lock(m_lock);
    m_managedObjectContextsForOtherThread[thread] = OtherContext{*context, observing};
    return *context;
}

void QNManagedObjectContextManager::managedObjectContextDidSave(const db::ChangeSet& changes) {
    // Posts itself to the main loop and returns at once, so the caller must not count on the merge
    // being done.
    if (!isMainThread()) {
        std::weak_ptr<int> alive = m_lifetime;
        fnd::MainLoop::main().post([this, alive, changes] {
            if (alive.lock())
                managedObjectContextDidSave(changes);
        });
        return;
    }
    rt::Ref<db::Context> context;
    {
        // Only the reference is copied under the lock. The merge runs without it, so whatever it
        // sets off may ask the manager for a context without hanging.
        std::lock_guard lock(m_stackMutex);
        context = m_mainContext;
    }
    if (context)
        context->mergeChangesFromContextDidSave(changes);
}

// Without a store there is no context and the result is none, just as after a successful save.
std::optional<fnd::Error> QNManagedObjectContextManager::saveCoreData() {
    std::optional<fnd::Error> result;
    auto context = managedObjectContext();
    if (context && context->hasChanges()) {
        fnd::Error error;
        if (!saveEx(context.get(), &error)) {
            kLog.error("saveCoreData error %@", error.describe());
            CoreDataDebugError();
            result = error;
        }
    }
    if (!isMainThread()) {
        std::lock_guard lock(m_lock);
        const auto thread = std::this_thread::get_id();
        // Outside a pass the thread's context is dropped here, also when the save failed or there
        // was nothing to save, and the next access makes a new one. The flag is cleared only after
        // saveEx, because the observer ignores a save once it is cleared.
        if (!m_dealStateForOtherThread.count(thread)) {
            auto found = m_managedObjectContextsForOtherThread.find(thread);
            if (found != m_managedObjectContextsForOtherThread.end()) {
                found->second.observing->store(false);
                m_managedObjectContextsForOtherThread.erase(found);
            }
        }
    }
    return result;
}

// The mark is a flag and not a count: after two begins, the first end closes the pass. On the main
// thread there is nothing to mark, as its context stays anyway.
void QNManagedObjectContextManager::beginDealCoreData() {
    if (isMainThread())
        return;
    std::lock_guard lock(m_lock);
    m_dealStateForOtherThread[std::this_thread::get_id()] = true;
}

// The mark goes first, so that the save below also drops the context. The lock is released before
// that save, which takes it again.
void QNManagedObjectContextManager::endDealCoreData() {
    if (!isMainThread()) {
        std::lock_guard lock(m_lock);
        m_dealStateForOtherThread.erase(std::this_thread::get_id());
    }
    (void)saveCoreData();
}

// Drops the context without saving it. On the main thread this does nothing, as its context is
// never in the table.
void QNManagedObjectContextManager::discardManagedObjectContextForOtherThread() {
    std::lock_guard lock(m_lock);
    auto found = m_managedObjectContextsForOtherThread.find(std::this_thread::get_id());
    if (found == m_managedObjectContextsForOtherThread.end())
        return;
    found->second.observing->store(false);
    m_managedObjectContextsForOtherThread.erase(found);
}

void QNManagedObjectContextManager::stopObserving(std::map<std::thread::id, OtherContext>& contexts) {
    for (auto& [thread, entry] : contexts)
        entry.observing->store(false);
}

// The contexts stay in the table and remain usable; only their later saves are no longer passed on
// to the main context.
void QNManagedObjectContextManager::removeNotificationsForContexts() {
    std::lock_guard lock(m_lock);
    stopObserving(m_managedObjectContextsForOtherThread);
}

void QNManagedObjectContextManager::resetManagedObjectContexts() {
    // Declared ahead of the locks so that it is destroyed after them: the contexts are released
    // with neither mutex held.
    std::map<std::thread::id, OtherContext> dropped;
    {
        std::lock_guard lock(m_lock);
        stopObserving(m_managedObjectContextsForOtherThread);
        dropped.swap(m_managedObjectContextsForOtherThread);
    }
    // The store goes together with the contexts made on it. The environment stays, and so do the
    // marks of passes still running.
    std::lock_guard lock(m_stackMutex);
    m_mainContext.reset();
    m_store.reset();
    m_model.reset();
    m_openFailure.reset();
}

std::size_t QNManagedObjectContextManager::otherThreadContextCount() const {
    std::lock_guard lock(m_lock);
    return m_managedObjectContextsForOtherThread.size();
}

}  // namespace zm::msg
