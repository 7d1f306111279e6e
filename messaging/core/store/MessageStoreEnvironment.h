#pragma once
// What the message store asks of the messaging environment: whose store to open, and where to record the
// user whose store is open (compared at the next login).

#include <string>

namespace zm::msg {

class MessageStoreEnvironment {
public:
    virtual ~MessageStoreEnvironment() = default;
    // The logged-in messaging user id; "" when none is stored.
    virtual std::string getUserId() = 0;
    virtual void setDatabaseUserId(const std::string& userId) = 0;
};

}  // namespace zm::msg
