#pragma once
// A serial queue: tasks run one after another, in order, on one thread of the queue's own, named after
// its label (the first 15 bytes). Letting the queue go never waits: a task that runs (perhaps waiting
// for the main thread) ends on its own, and tasks that have not started are dropped. Its tasks count as
// background work under way (fnd::backgroundWorkUnderWay) until they end or are dropped.

#include <functional>
#include <memory>
#include <string>

namespace media {

class SerialQueue {
public:
    using Task = std::function<void()>;

    static std::shared_ptr<SerialQueue> create(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return m_label; }
    void async(Task task);
    // Whether the caller runs on this queue's thread.
    bool isCurrent() const;

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);
    SerialQueue(std::string label, std::shared_ptr<State> state)
        : m_label(std::move(label)), m_state(std::move(state)) {}

    std::string m_label;
    std::shared_ptr<State> m_state;
};

}  // namespace media
