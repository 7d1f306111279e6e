#pragma once
// The one way the messaging code reads and writes the message store. The guarded operations turn every
// store error into a fixed fallback, one log line naming the operation and the error, and a call of the
// debug hook, so that a damaged store never stops the client. The shortcuts build fetch requests from an
// entity name, an optional predicate, an optional order and paging (0 = not set) and run them on a context.
//
// A null context is a store that is not open: its fetches answer nothing, its counts 0, its saves NO and
// its inserts null, without a log line.

#include "platform/db/Context.h"
#include "platform/db/FetchedResultsController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

using ManagedObjects = std::vector<rt::Ref<db::ManagedObject>>;

// The count a failed count answers (the store's "not found").
inline constexpr std::uint32_t kCountNotFound = 2147483647;

// The debug hook of store failures. It counts them; a breakpoint goes here.
void CoreDataDebugError();
std::uint64_t coreDataDebugErrorCount();

// --- guarded operations ---
const db::EntityDescription* entityForNameEx(std::string_view entityName, db::Context* context);
rt::Ref<db::ManagedObject> insertNewObjectForEntityForNameEx(std::string_view entityName, db::Context* context);
// Null when the controller cannot be made (no context).
rt::Ref<db::FetchedResultsController> initWithFetchRequestEx(const db::FetchRequest& request,
                                                            const rt::Ref<db::Context>& context,
                                                            const std::string& sectionNameKeyPath,
                                                            const std::string& cacheName);
bool performFetchEx(db::FetchedResultsController& controller, fnd::Error* error = nullptr);
// A null request is a request that could not be built, and fails like one.
std::optional<ManagedObjects> executeFetchRequestEx(db::Context* context, const db::FetchRequest* request,
                                                    fnd::Error* error = nullptr);
std::uint32_t countForFetchRequestEx(db::Context* context, const db::FetchRequest* request,
                                     fnd::Error* error = nullptr);
void insertObjectEx(db::Context* context, const rt::Ref<db::ManagedObject>& object);
void deleteObjectEx(db::Context* context, const rt::Ref<db::ManagedObject>& object);
bool saveEx(db::Context* context, fnd::Error* error = nullptr);

// --- request builders ---
// None, with a log line, when the entity name is empty.
std::optional<db::FetchRequest> fetchRequestWithEntityName(db::Context* context, std::string_view entityName,
                                                           db::PredicateRef predicate,
                                                           std::vector<db::SortDescriptor> sortDescriptors,
                                                           std::uint32_t fetchOffset, std::uint32_t fetchBatchSize,
                                                           std::uint32_t fetchLimit = 0);
std::optional<db::FetchRequest> fetchRequestWithEntityName(db::Context* context, std::string_view entityName,
                                                           db::PredicateRef predicate = nullptr,
                                                           std::optional<db::SortDescriptor> sortDescriptor = {},
                                                           std::uint32_t fetchOffset = 0,
                                                           std::uint32_t fetchBatchSize = 0,
                                                           std::uint32_t fetchLimit = 0);

// --- shortcuts ---
std::uint32_t getCountWithEntityName(db::Context* context, std::string_view entityName,
                                     db::PredicateRef predicate = nullptr,
                                     std::optional<db::SortDescriptor> sortDescriptor = {},
                                     std::uint32_t fetchOffset = 0, std::uint32_t fetchBatchSize = 0,
                                     std::uint32_t fetchLimit = 0);
// None when the fetch fails; an empty list when nothing matches.
std::optional<ManagedObjects> getObjectsWithEntityName(db::Context* context, std::string_view entityName,
                                                       db::PredicateRef predicate = nullptr,
                                                       std::optional<db::SortDescriptor> sortDescriptor = {},
                                                       std::uint32_t fetchOffset = 0,
                                                       std::uint32_t fetchBatchSize = 0,
                                                       std::uint32_t fetchLimit = 0);

// --- fetched-results controllers ---
// Null, with a log line, for a null request; null when the first fetch fails.
rt::Ref<db::FetchedResultsController> fetchedResultsControllerWithFetcheRequet(const rt::Ref<db::Context>& context,
                                                                              const db::FetchRequest* request,
                                                                              const std::string& sectionNameKeyPath = {},
                                                                              const std::string& cacheName = {});

}  // namespace zm::msg
