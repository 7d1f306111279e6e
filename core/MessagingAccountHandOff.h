#pragma once
// How a shopping login reaches the messaging client, which the login screens do not link: the program
// installs a hand-off over its messaging account; without one a login hands nothing over. The password
// passes in memory only. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace zm {

class MessagingAccountHandOff {
public:
    virtual ~MessagingAccountHandOff() = default;
    // The shopping account's nick, its messaging id and the password just entered.
    virtual void setAccount(const std::string& originalUserId, const std::string& quilloUserId,
                            const std::string& password) = 0;
    // The messaging account as the account page shows it; without messaging, logged out and silent.
    virtual bool isLoggedIn() const { return false; }
    virtual bool isLoggedInOnce() const { return false; }
    virtual void login() {}
    virtual void logout() {}
    virtual std::int64_t unreadMessageCount() const { return 0; }
};

void setMessagingAccountHandOff(std::shared_ptr<MessagingAccountHandOff> handOff);
const std::shared_ptr<MessagingAccountHandOff>& messagingAccountHandOff();

}  // namespace zm
