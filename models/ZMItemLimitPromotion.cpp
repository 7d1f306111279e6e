/*
 * Turns the limit discount's stored texts into numbers and applies the rate to the prices the base
 * class gives.
 */
#include "models/ZMItemLimitPromotion.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

float ZMItemLimitPromotion::limitPromotionRate() const {
    // The divisor 1000.0 keeps the fraction: "850" gives 0.85, where integer division would give
    // 0.
    return static_cast<float>(fnd::intValue(m_lpp) / 1000.0);
}

std::vector<std::string> ZMItemLimitPromotion::priceRange() const {
    std::vector<std::string> prices = ZMItemPromotionBase::priceRange();
    const double rate = fnd::intValue(m_lpp) / 1000.0;
    // Returning early keeps the original texts, since the loop would rewrite "12" as "12.00".
    if (rate == 1.0)
        return prices;
    // At "850" a price of "20.00" becomes "17.00"; an empty list stays empty.
    for (std::string& price : prices)
        price = fnd::stringWithFormat("%0.2f", fnd::prefixDouble(price) * rate);
    return prices;
}

int ZMItemLimitPromotion::limitBuyCount() const { return fnd::intValue(m_lpc); }

}  // namespace zm
