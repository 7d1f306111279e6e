#pragma once
// Target-action lists shared by controls, bar button items and gesture recognizers. A target is held
// weakly: its action runs only while the target lives. An action without a target always runs.

#include <functional>
#include <memory>
#include <vector>

namespace ui {

template <class... Args>
class TargetActionList {
public:
    using Action = std::function<void(Args...)>;

    // key identifies the target for removal (its address); target may be empty for a free action.
    void add(std::weak_ptr<void> target, const void* key, Action action, unsigned events = ~0u) {
        m_entries.push_back(Entry{std::move(target), key, key != nullptr, std::move(action), events});
    }
    // Removes the target's actions for these events (a null key: every target).
    void remove(const void* key, unsigned events = ~0u) {
        for (auto& e : m_entries)
            if (!key || e.key == key)
                e.events &= ~events;
        std::erase_if(m_entries, [](const Entry& e) { return e.events == 0; });
    }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    std::vector<const void*> targets() const {
        std::vector<const void*> out;
        for (auto& e : m_entries)
            if (e.key)
                out.push_back(e.key);
        return out;
    }
    // Runs the actions registered for any of events, in registration order, over a snapshot.
    void send(unsigned events, Args... args) const {
        const auto snapshot = m_entries;
        for (const Entry& e : snapshot) {
            if (!(e.events & events))
                continue;
            std::shared_ptr<void> alive = e.target.lock();
            if (e.hasTarget && !alive)
                continue;
            e.action(args...);
        }
    }

private:
    struct Entry {
        std::weak_ptr<void> target;
        const void* key;
        bool hasTarget;
        Action action;
        unsigned events;
    };
    std::vector<Entry> m_entries;
};

}  // namespace ui
