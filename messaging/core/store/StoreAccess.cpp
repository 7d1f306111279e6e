#include "messaging/core/store/StoreAccess.h"

#include "platform/foundation/Log.h"

#include <atomic>

namespace zm::msg {

namespace {

constexpr fnd::Logger kStoreAccessLog("msg.store");

std::atomic<std::uint64_t> g_debugErrors{0};

// The log line and hook call of a guarded operation that fell back.
void reportFailure(std::string_view line, const fnd::Error& error, fnd::Error* out) {
    kStoreAccessLog.error(line, error.describe());
    CoreDataDebugError();
    if (out)
        *out = error;
}

fnd::Error noRequest() { return fnd::makeError("msg.store", 1, "no fetch request"); }

}  // namespace

void CoreDataDebugError() { ++g_debugErrors; }

std::uint64_t coreDataDebugErrorCount() { return g_debugErrors.load(); }

const db::EntityDescription* entityForNameEx(std::string_view entityName, db::Context* context) {
    if (!context) {
        reportFailure("NSEntityDescription entityForName exception:%@",
                      fnd::makeError("msg.store", 2, "no context for entity " + std::string(entityName)), nullptr);
        return nullptr;
    }
    return context->model().entityNamed(entityName);
}

rt::Ref<db::ManagedObject> insertNewObjectForEntityForNameEx(std::string_view entityName, db::Context* context) {
    if (!context) {
        reportFailure("NSEntityDescription insertNewObjectForEntityForName exception:%@",
                      fnd::makeError("msg.store", 2, "no context for entity " + std::string(entityName)), nullptr);
        return nullptr;
    }
    auto object = context->insertNewObject(entityName);
    if (!object) {
        reportFailure("NSEntityDescription insertNewObjectForEntityForName exception:%@", object.error(), nullptr);
        return nullptr;
    }
    return *object;
}

rt::Ref<db::FetchedResultsController> initWithFetchRequestEx(const db::FetchRequest& request,
                                                            const rt::Ref<db::Context>& context,
                                                            const std::string& sectionNameKeyPath,
                                                            const std::string& cacheName) {
    if (!context) {
        reportFailure("NSFetchedResultsController initWithFetchRequest exception:%@",
                      fnd::makeError("msg.store", 2, "no context"), nullptr);
        return nullptr;
    }
    return db::FetchedResultsController::create(request, context, sectionNameKeyPath, cacheName);
}

bool performFetchEx(db::FetchedResultsController& controller, fnd::Error* error) {
    if (auto fetched = controller.performFetch(); !fetched) {
        reportFailure("NSFetchedResultsController performFetchEx exception:%@", fetched.error(), error);
        return false;
    }
    return true;
}

std::optional<ManagedObjects> executeFetchRequestEx(db::Context* context, const db::FetchRequest* request,
                                                    fnd::Error* error) {
    if (!context)
        return std::nullopt;
    if (!request) {
        reportFailure("NSManagedObjectContext executeFetchRequest exception:%@", noRequest(), error);
        return std::nullopt;
    }
    auto objects = context->executeFetchRequest(*request);
    if (!objects) {
        reportFailure("NSManagedObjectContext executeFetchRequest exception:%@", objects.error(), error);
        return std::nullopt;
    }
    return std::move(*objects);
}

std::uint32_t countForFetchRequestEx(db::Context* context, const db::FetchRequest* request, fnd::Error* error) {
    if (!context)
        return 0;
    if (!request) {
        reportFailure("NSManagedObjectContext countForFetchRequest exception:%@", noRequest(), error);
        return kCountNotFound;
    }
    auto count = context->countForFetchRequest(*request);
    if (!count) {
        reportFailure("NSManagedObjectContext countForFetchRequest exception:%@", count.error(), error);
        return kCountNotFound;
    }
    return *count > kCountNotFound ? kCountNotFound : static_cast<std::uint32_t>(*count);
}

void insertObjectEx(db::Context* context, const rt::Ref<db::ManagedObject>& object) {
    if (!context)
        return;
    if (auto inserted = context->insertObject(object); !inserted)
        reportFailure("NSManagedObjectContext insertObject exception:%@", inserted.error(), nullptr);
}

void deleteObjectEx(db::Context* context, const rt::Ref<db::ManagedObject>& object) {
    if (!context)
        return;
    if (auto deleted = context->deleteObject(object); !deleted)
        reportFailure("NSManagedObjectContext deleteObject exception:%@", deleted.error(), nullptr);
}

bool saveEx(db::Context* context, fnd::Error* error) {
    if (!context)
        return false;
    auto saved = context->save();
    if (!saved) {
        reportFailure("NSManagedObjectContext save exception:%@", saved.error(), error);
        return false;
    }
    return true;
}

std::optional<db::FetchRequest> fetchRequestWithEntityName(db::Context* context, std::string_view entityName,
                                                           db::PredicateRef predicate,
                                                           std::vector<db::SortDescriptor> sortDescriptors,
                                                           std::uint32_t fetchOffset, std::uint32_t fetchBatchSize,
                                                           std::uint32_t fetchLimit) {
    if (entityName.empty()) {
        kStoreAccessLog.error("fetchRequestWithEntityName entityName is nil");
        return std::nullopt;
    }
    // An unknown name keeps the request: its fetch fails and answers the fallback.
    (void)entityForNameEx(entityName, context);
    db::FetchRequest request;
    request.entityName = std::string(entityName);
    request.predicate = std::move(predicate);
    request.sortDescriptors = std::move(sortDescriptors);
    request.fetchOffset = fetchOffset;
    request.fetchBatchSize = fetchBatchSize;
    request.fetchLimit = fetchLimit;
    return request;
}

std::optional<db::FetchRequest> fetchRequestWithEntityName(db::Context* context, std::string_view entityName,
                                                           db::PredicateRef predicate,
                                                           std::optional<db::SortDescriptor> sortDescriptor,
                                                           std::uint32_t fetchOffset, std::uint32_t fetchBatchSize,
                                                           std::uint32_t fetchLimit) {
    std::vector<db::SortDescriptor> sorts;
    if (sortDescriptor)
        sorts.push_back(std::move(*sortDescriptor));
    return fetchRequestWithEntityName(context, entityName, std::move(predicate), std::move(sorts), fetchOffset,
                                      fetchBatchSize, fetchLimit);
}

std::uint32_t getCountWithEntityName(db::Context* context, std::string_view entityName, db::PredicateRef predicate,
                                     std::optional<db::SortDescriptor> sortDescriptor, std::uint32_t fetchOffset,
                                     std::uint32_t fetchBatchSize, std::uint32_t fetchLimit) {
    if (!context)
        return 0;
    auto request = fetchRequestWithEntityName(context, entityName, std::move(predicate), std::move(sortDescriptor),
                                              fetchOffset, fetchBatchSize, fetchLimit);
    return countForFetchRequestEx(context, request ? &*request : nullptr);
}

std::optional<ManagedObjects> getObjectsWithEntityName(db::Context* context, std::string_view entityName,
                                                       db::PredicateRef predicate,
                                                       std::optional<db::SortDescriptor> sortDescriptor,
                                                       std::uint32_t fetchOffset, std::uint32_t fetchBatchSize,
                                                       std::uint32_t fetchLimit) {
    if (!context)
        return std::nullopt;
    auto request = fetchRequestWithEntityName(context, entityName, std::move(predicate), std::move(sortDescriptor),
                                              fetchOffset, fetchBatchSize, fetchLimit);
    return executeFetchRequestEx(context, request ? &*request : nullptr);
}

rt::Ref<db::FetchedResultsController> fetchedResultsControllerWithFetcheRequet(const rt::Ref<db::Context>& context,
                                                                              const db::FetchRequest* request,
                                                                              const std::string& sectionNameKeyPath,
                                                                              const std::string& cacheName) {
    if (!request) {
        kStoreAccessLog.error("fetchedResultsControllerWithFetcheRequet fetchRequest is nil");
        return nullptr;
    }
    // Controllers keep no cache, so every one starts from a fresh fetch whatever its cache name.
    auto controller = initWithFetchRequestEx(*request, context, sectionNameKeyPath, cacheName);
    if (!controller || !performFetchEx(*controller))
        return nullptr;
    return controller;
}

}  // namespace zm::msg
