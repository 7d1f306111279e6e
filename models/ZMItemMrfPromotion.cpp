/*
 * Replaces the item's prices with the single group-buy price once the group-buy item is present.
 */
#include "models/ZMItemMrfPromotion.h"

#include "platform/foundation/StringFormat.h"

namespace zm {

std::vector<std::string> ZMItemMrfPromotion::priceRange() const {
    if (!m_mrfItem)
        return ZMItemPromotionBase::priceRange();
    // Fen to yuan: 1999 gives "19.99"; the divisor 100.0 keeps the two decimals.
    return {fnd::stringWithFormat("%0.2f", m_mrfItem->activity_price() / 100.0)};
}

}  // namespace zm
