#pragma once
// Orders of an older contact model (users, groups and recent-contact entries). Nothing in this client
// fills that model; the orders are kept for its lists. Each answers -1 (first before second), 0 or 1.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

class User : public rt::Object {
public:
    std::optional<std::int64_t> status;  // online status; 0 or none sorts last
    std::string namePinYin;
};

class Group : public rt::Object {
public:
    std::int64_t groupId = 0;
    std::vector<rt::Ref<User>> users;
};

struct ContactSortDescriptor {
    // Objects that are not exactly users are the same; else the lower status, then the pinyin name, first.
    static int compareObjectToObject(const rt::Object* first, const rt::Object* second);
};

struct GroupSortDescriptor {
    // Objects that are not exactly groups are the same; the special groups (-6, -5, 0) by the higher id
    // first, the others by the larger membership first.
    static int compareObjectToObject(const rt::Object* first, const rt::Object* second);
};

struct RecentContactSortDescriptor {
    // Values that are not dictionaries are the same; the later "latestMessageTime" first, an entry without
    // it after.
    static int compareObjectToObject(const fnd::Value& first, const fnd::Value& second);
};

}  // namespace zm::msg
