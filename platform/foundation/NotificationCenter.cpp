/*
 * Delivers notifications synchronously, on the posting thread, to the handlers whose name and
 * object filters match. Registrations live in one list under a mutex; adding, removing and posting
 * each sweep out entries whose owner has died. A post copies the matching entries under the lock
 * and calls them after releasing it, so handlers may add, remove or post themselves.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>

namespace fnd {

struct NotificationCenter::Entry {
    std::uint64_t id = 0;
    // Tells an entry without an owner from one whose owner died: an empty weak_ptr reports expired
    // as well.
    bool hasOwner = false;
    std::weak_ptr<void> owner;
    const void* ownerAddress = nullptr;
    std::string name;
    const void* object = nullptr;
    Handler handler;
    std::atomic<bool> active{true};

    bool expired() const { return hasOwner && owner.expired(); }
    // An empty name hears every name and a null object every sender. An entry for object p does
    // not hear a post whose object is null.
    bool hears(const Notification& n) const {
        return (name.empty() || name == n.name) && (object == nullptr || object == n.object);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() = default;

// Call with the mutex held. The kept entries stay in registration order, which is also the order
// of delivery. The removed ones are returned rather than destroyed here, because destroying a
// handler's captures may call back into the center.
NotificationCenter::Entries NotificationCenter::extractLocked(const std::function<bool(const Entry&)>& match) {
    Entries kept;
    Entries removed;
    for (auto& entry : m_entries) {
        if (entry->expired() || (match && match(*entry))) {
            entry->active = false;
            removed.push_back(std::move(entry));
        } else {
            kept.push_back(std::move(entry));
        }
    }
    m_entries = std::move(kept);
    return removed;
}

ObserverHandle NotificationCenter::add(std::shared_ptr<Entry> entry) {
    // Declared before the lock so that it is destroyed after the unlock; the removeObserver
    // functions rely on the same order.
    Entries removed;
    std::lock_guard lock(m_mutex);
    removed = extractLocked(nullptr);
    entry->id = m_nextId++;
    m_entries.push_back(entry);
    return ObserverHandle(entry->id);
}

ObserverHandle NotificationCenter::addObserver(std::weak_ptr<void> owner, std::string name, const void* object,
                                               Handler handler) {
    const std::shared_ptr<void> alive = owner.lock();
    if (!alive || !handler) return {};
    auto entry = std::make_shared<Entry>();
    entry->hasOwner = true;
    entry->owner = std::move(owner);
    entry->ownerAddress = alive.get();
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::move(handler);
    return add(std::move(entry));
}

ObserverHandle NotificationCenter::addObserverForName(std::string name, const void* object, Handler handler) {
    if (!handler) return {};
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->handler = std::move(handler);
    return add(std::move(entry));
}

void NotificationCenter::removeObserver(ObserverHandle handle) {
    if (!handle) return;
    Entries removed;
    std::lock_guard lock(m_mutex);
    removed = extractLocked([&](const Entry& e) { return e.id == handle.m_id; });
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name, const void* object) {
    Entries removed;
    std::lock_guard lock(m_mutex);
    removed = extractLocked([&](const Entry& e) {
        // Entries without an owner never match here and go only by their handle. A given object
        // removes just the entries registered for it, not those registered for any object.
        return e.hasOwner && e.ownerAddress == owner && (name.empty() || e.name == name) &&
               (object == nullptr || e.object == object);
    });
}

void NotificationCenter::removeObserver(const void* owner) {
    removeObserver(owner, std::string_view(), nullptr);
}

void NotificationCenter::postNotification(const Notification& notification) {
    Entries snapshot;
    Entries removed;
    {
        std::lock_guard lock(m_mutex);
        removed = extractLocked(nullptr);
        for (const auto& entry : m_entries) {
            if (entry->hears(notification)) snapshot.push_back(entry);
        }
    }
    for (const auto& entry : snapshot) {
        // A handler called earlier in this post may have removed this entry; the snapshot still
        // holds it, and the flag keeps it from being called.
        if (!entry->active) continue;
        std::shared_ptr<void> keepAlive;
        if (entry->hasOwner) {
            // Holds the owner until its handler returns, even if the last other reference goes
            // meanwhile.
            keepAlive = entry->owner.lock();
            if (!keepAlive) continue;
        }
        entry->handler(notification);
    }
}

void NotificationCenter::postNotificationName(std::string name, const void* object, Value userInfo) {
    postNotification(Notification{std::move(name), object, std::move(userInfo), Value()});
}

}  // namespace fnd
