/*
 * Copies JSON values onto store rows and creates, fetches, deletes and counts rows by entity name.
 * The context functions resolve the name through entityIn() first, so a null context or unknown
 * name ends the call before any row is touched. The work itself goes through the functions ending
 * in Ex, and saving is left to the caller.
 */
#include "messaging/services/StoreJson.h"

#include "platform/foundation/Log.h"

namespace zm::msg {

namespace {

constexpr fnd::Logger kLog("msg.varnel");

const db::EntityDescription* entityIn(db::Context* context, std::string_view entityName) {
    if (!context || entityName.empty()) return nullptr;
    return context->model().entityNamed(entityName);
}

}  // namespace

void setValuesForKeysWithJSONDictionary(db::ManagedObject& row, const fnd::Dictionary& json) {
    // The loop runs over the entity's attributes rather than the JSON keys, so extra keys in the
    // answer are never looked at.
    for (const auto& attribute : row.entity().attributes()) {
        const fnd::Value* value = json.find(attribute.name);
        // A null in the answer leaves the row's current value in place; it does not clear it.
        if (!value || value->isNull()) continue;
        fnd::Value converted = db::valueForAttributeType(*value, attribute.type);
        if (converted.isNull()) {
            kLog.debug("%@.%@: the answer's value has no conversion to the attribute's type", row.entityName(),
                       attribute.name);
            continue;
        }
        row.setValue(attribute.name, converted);
    }
}

rt::Ref<db::ManagedObject> createObjectInEntityWithName(db::Context* context, std::string_view entityName,
                                                       bool shouldInsert) {
    const auto* entity = entityIn(context, entityName);
    if (!entity) return nullptr;
    // The row is built outside the context and enters it only through insertObjectEx(), so with
    // shouldInsert false the insertion is up to the caller.
    auto row = db::ManagedObject::create(context->store()->sharedModel(), *entity);
    if (shouldInsert) insertObjectEx(context, row);
    return row;
}

std::optional<ManagedObjects> objectsInEntityWithName(db::Context* context, std::string_view entityName,
                                                      db::PredicateRef predicate,
                                                      std::vector<db::SortDescriptor> sortDescriptors) {
    // Tested apart from the entity because the log branch below reads the context's model to list
    // the known names.
    if (!context) return std::nullopt;
    if (!entityIn(context, entityName)) {
        std::string names;
        for (const auto& entity : context->model().entities()) names += (names.empty() ? "" : ", ") + entity->name();
        kLog.info("entity doesn't exist in entities:%@", names);
        return std::nullopt;
    }
    db::FetchRequest request{std::string(entityName), std::move(predicate), std::move(sortDescriptors)};
    fnd::Error error;
    auto rows = executeFetchRequestEx(context, &request, &error);
    if (!rows) kLog.info("error:%@", error.describe());
    return rows;
}

void deleteObjecsInEntityWithName(db::Context* context, std::string_view entityName, db::PredicateRef predicate) {
    if (!entityIn(context, entityName)) return;
    // The rows are fetched in full before the first delete, and a failed fetch deletes nothing.
    if (auto rows = objectsInEntityWithName(context, entityName, std::move(predicate)))
        for (const auto& row : *rows) deleteObjectEx(context, row);
}

std::uint32_t numberOfObjectsInEntityWithName(db::Context* context, std::string_view entityName,
                                              db::PredicateRef predicate) {
    // Lets callers tell an unknown entity from one with zero matching rows.
    if (!entityIn(context, entityName)) return kCountNotFound;
    db::FetchRequest request;
    request.entityName = std::string(entityName);
    request.predicate = std::move(predicate);
    return countForFetchRequestEx(context, &request);
}

}  // namespace zm::msg
