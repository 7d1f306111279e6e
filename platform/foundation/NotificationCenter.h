#pragma once
// Notifications: a centre delivers a named notification, with its sender and a user-info dictionary, to
// every observer registered for that name and sender. Delivery is synchronous on the posting thread, in
// registration order, over a snapshot of the observers: one added during a delivery hears the next
// notification, one removed during a delivery is not called afterwards.
//
// Observers are weak: a registration names an owner, and once the owner is destroyed its handlers are
// never called again (and are dropped). The owner is kept alive while its handler runs. A handler
// should not hold its owner strongly, or the owner never dies.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity
    Value userInfo;                // a dictionary, or null
    // A value the notification carries for its observers (a reply, a file path) where the poster has no
    // sender to name; null when it carries none. Observers never filter on it.
    Value payload;
};

// One registration, for removal.
class ObserverHandle {
public:
    ObserverHandle() = default;
    explicit operator bool() const { return m_id != 0; }
    bool operator==(const ObserverHandle&) const = default;

private:
    friend class NotificationCenter;
    explicit ObserverHandle(std::uint64_t id) : m_id(id) {}
    std::uint64_t m_id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // An empty name hears every name; a null object hears every sender. Answers an empty handle when the
    // owner is already gone or the handler is empty.
    ObserverHandle addObserver(std::weak_ptr<void> owner, std::string name, const void* object, Handler handler);
    // A registration without an owner: it lasts until removed by its handle.
    ObserverHandle addObserverForName(std::string name, const void* object, Handler handler);

    void removeObserver(ObserverHandle handle);
    // The owner's registrations for name (empty: every name) and object (null: every object). The owner
    // is the address it was registered with (the pointer its shared_ptr held).
    void removeObserver(const void* owner, std::string_view name, const void* object = nullptr);
    // Every registration of the owner.
    void removeObserver(const void* owner);

    void postNotification(const Notification& notification);
    void postNotificationName(std::string name, const void* object = nullptr, Value userInfo = Value());

private:
    struct Entry;
    using Entries = std::vector<std::shared_ptr<Entry>>;
    ObserverHandle add(std::shared_ptr<Entry> entry);
    // Moves the matching entries and those of dead owners out, marked inactive. The caller lets them go
    // after releasing the lock: a handler may own objects whose destructors use the centre.
    Entries extractLocked(const std::function<bool(const Entry&)>& match);

    std::mutex m_mutex;
    Entries m_entries;
    std::uint64_t m_nextId = 1;
};

}  // namespace fnd
