/*
 * Supplies the default prices of a promotion by asking its item, and joins whichever prices apply
 * into one text.
 */
#include "models/ZMItemPromotionBase.h"

#include "models/ZMItem.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

std::vector<std::string> ZMItemPromotionBase::priceRange() const {
    // Locking the weak link keeps the item alive during the call.
    auto owner = item();
    return owner ? owner->priceRangeWithSku() : std::vector<std::string>{};
}

std::string ZMItemPromotionBase::priceRangeString() const {
    // The call is virtual, so a subclass's discounted prices are joined: "17.00" and "25.50" give
    // "17.00~25.50".
    return fnd::componentsJoinedByString(priceRange(), "~");
}

}  // namespace zm
