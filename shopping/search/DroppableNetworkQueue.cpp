/*
 * Sends each request straight to the HTTP queue or holds it in a deque, depending on whether that
 * queue is suspended. Only held requests fall to the limit; those already sent stay with the HTTP
 * queue. Resuming puts the held ones through the same choice again.
 */
#include "shopping/search/DroppableNetworkQueue.h"

#include <algorithm>

namespace zm {

DroppableNetworkQueue::DroppableNetworkQueue(const std::string& name, int maxConcurrentExchanges,
                                             double defaultTimeout)
    : m_queue(net::HttpQueue::create(name, maxConcurrentExchanges, defaultTimeout)) {}

DroppableNetworkQueue::~DroppableNetworkQueue() {
    cancelAllOperations();
}

void DroppableNetworkQueue::addOperation(Operation operation) {
    if (!m_queue->isSuspended()) {
        m_queue->send(std::move(operation.request), std::move(operation.handlers), std::move(operation.caller));
        return;
    }
    // Room is made before the push: with a limit of 5 and 5 held, a sixth request drops the first.
    // The loop also catches up after the limit was lowered.
    while (m_queuedOperations.size() >= static_cast<std::size_t>(m_maxQueuedOperationCount))
        m_queuedOperations.pop_front();
    m_queuedOperations.push_back(std::move(operation));
}

void DroppableNetworkQueue::setSuspended(bool suspended) {
    // The queue has to resume first, since addOperation() asks it and would otherwise hold every
    // request again.
    m_queue->setSuspended(suspended);
    if (!suspended)
        reAddOperations();
}

void DroppableNetworkQueue::reAddOperations() {
    std::deque<Operation> held;
    // Emptying the member first keeps the loop off a deque that addOperation() may itself push to
    // if the queue is still suspended.
    held.swap(m_queuedOperations);
    for (Operation& operation : held)
        addOperation(std::move(operation));
}

void DroppableNetworkQueue::cancelAllOperations() {
    m_queuedOperations.clear();
    m_queue->cancelAll();
}

void DroppableNetworkQueue::setMaxQueuedOperationCount(int count) {
    // With a limit of 0 the loop in addOperation() would never end and would pop from an empty
    // deque.
    m_maxQueuedOperationCount = std::max(1, count);
}

}  // namespace zm
