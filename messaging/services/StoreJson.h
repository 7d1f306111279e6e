#pragma once
// Store rows from and to JSON: the operations on managed objects and contexts that the web answers use.
// Values are converted to each attribute's declared type; the context operations answer none, nothing or
// kCountNotFound for a missing context or entity.

#include "messaging/core/store/StoreAccess.h"
#include "platform/db/Context.h"
#include "platform/db/ManagedObject.h"

#include <string_view>

namespace zm::msg {

// Copies the values of `json` under the row's attribute names onto the row, each converted to the
// attribute's type (a number for a text attribute is stored as text). Nulls, absent keys, keys that name
// no attribute and values without a conversion (a list for a number) are skipped. Nothing is saved.
void setValuesForKeysWithJSONDictionary(db::ManagedObject& row, const fnd::Dictionary& json);

// A new row of the named entity, inserted into the context when `shouldInsert`; null for an unknown entity
// or no context.
rt::Ref<db::ManagedObject> createObjectInEntityWithName(db::Context* context, std::string_view entityName,
                                                       bool shouldInsert);
// The matching rows in the given order; none for no context, an unknown entity or a failed fetch.
std::optional<ManagedObjects> objectsInEntityWithName(db::Context* context, std::string_view entityName,
                                                      db::PredicateRef predicate,
                                                      std::vector<db::SortDescriptor> sortDescriptors = {});
// Deletes the matching rows; does not save.
void deleteObjecsInEntityWithName(db::Context* context, std::string_view entityName, db::PredicateRef predicate);
// The number of matching rows; kCountNotFound for no context, an unknown entity or a failed count.
std::uint32_t numberOfObjectsInEntityWithName(db::Context* context, std::string_view entityName,
                                              db::PredicateRef predicate);

}  // namespace zm::msg
