/*
 * Keeps undelivered notify bodies per login id, oldest first, fed by the server's undelivered
 * handler. Reading returns a copy and removes nothing; messages leave through remove() or when a
 * full box takes a new one.
 */
#include "sandbox/MessagingOffline.h"

#include "sandbox/MessagingServer.h"

#include <algorithm>

namespace zm::sandbox {

void MessagingOfflineBox::keep(const std::string& loginId, std::string notifyBody) {
    std::lock_guard lock(m_mutex);
    auto& box = m_boxes[loginId];
    // A full box drops its oldest message.
    if (box.size() >= kMaxKeptPerAccount)
        box.erase(box.begin());
    box.push_back(std::move(notifyBody));
}

std::vector<std::string> MessagingOfflineBox::messagesFor(const std::string& loginId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_boxes.find(loginId);
    return it == m_boxes.end() ? std::vector<std::string>() : it->second;
}

void MessagingOfflineBox::remove(const std::string& loginId, std::size_t count) {
    std::lock_guard lock(m_mutex);
    const auto it = m_boxes.find(loginId);
    if (it == m_boxes.end())
        return;
    auto& box = it->second;
    // Takes the oldest ones; the limit keeps the range inside the box, so removing 5 of 3 empties
    // it.
    box.erase(box.begin(), box.begin() + static_cast<std::ptrdiff_t>(std::min(count, box.size())));
}

std::shared_ptr<MessagingOfflineBox> addMessagingOfflineBox(MessagingServer& server) {
    auto box = std::make_shared<MessagingOfflineBox>();
    server.setUndeliveredHandler(
        [box](const std::string& loginId, const std::string& notifyBody) { box->keep(loginId, notifyBody); });
    return box;
}

}  // namespace zm::sandbox
