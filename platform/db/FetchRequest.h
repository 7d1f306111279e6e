#pragma once
// What a fetch asks for: an entity, an optional predicate, an order, and paging. A numeric field of 0 means
// "not set": no offset, no batching, no limit.

#include "platform/db/Predicate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {

struct FetchRequest {
    std::string entityName;
    PredicateRef predicate;  // null: every object
    std::vector<SortDescriptor> sortDescriptors;
    std::uint32_t fetchOffset = 0;
    // With a batch size the objects come back as faults, read a batch of that many rows at a time when one
    // of the batch is first touched; without one every row is read by the fetch.
    std::uint32_t fetchBatchSize = 0;
    std::uint32_t fetchLimit = 0;
};

}  // namespace db
