/*
 * Flattens the nested item list of a group's answer before the base class fills the fields.
 */
#include "models/ZMMrfGroup.h"

namespace zm {

void ZMMrfGroup::setFromDictionary(const fnd::Dictionary& json) {
    fnd::Dictionary answer = json;
    // Read from json, not from the copy, so replacing "item_list" in the copy leaves it untouched.
    const fnd::Value& items = json["item_list"]["item_data"];
    // Without items the wrapper object gives way to an empty array, the shape the list field
    // takes.
    answer.set("item_list", items.isNull() ? fnd::Value::array() : items);
    ZMModel::setFromDictionary(answer);
}

}  // namespace zm
