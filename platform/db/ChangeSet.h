#pragma once
// Identities of stored objects, and what one save changed.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

struct ObjectID {
    std::string entityName;
    std::int64_t key = 0;  // the row key; 0 while the object has not been saved

    bool isTemporary() const { return key == 0; }
    auto operator<=>(const ObjectID&) const = default;
};

struct ChangeSet {
    std::uint64_t storeIdentity = 0;  // Store::identity() of the store the save wrote to
    std::vector<ObjectID> inserted;
    std::vector<ObjectID> updated;
    std::vector<ObjectID> deleted;

    bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

}  // namespace db
