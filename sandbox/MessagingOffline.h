#pragma once
// Messages the sandbox's messaging server could not deliver: a chat message or receipt whose receiver has
// no logged-in session is kept, as the IM notify the receiver would have got, until the offline-message
// service hands it out. At most kMaxKeptPerAccount per account (the oldest go first).

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zm::sandbox {

class MessagingServer;

class MessagingOfflineBox {
public:
    static constexpr std::size_t kMaxKeptPerAccount = 500;

    void keep(const std::string& loginId, std::string notifyBody);
    // The kept notify bodies of the account, oldest first.
    std::vector<std::string> messagesFor(const std::string& loginId) const;
    // Forgets the account's oldest `count` messages.
    void remove(const std::string& loginId, std::size_t count);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_boxes;
};

// Makes the server keep what it cannot deliver in a new box.
std::shared_ptr<MessagingOfflineBox> addMessagingOfflineBox(MessagingServer& server);

}  // namespace zm::sandbox
