#pragma once
// A time-limited discount of an item: a rate in thousandths applied to the item's prices.

#include "models/ZMItemPromotionBase.h"

#include <string>
#include <vector>

namespace zm {

class ZMItemLimitPromotion : public ZMItemPromotionBase {
public:
    static void describeClass(rt::ClassDescription<ZMItemLimitPromotion>& d) {
        d.add("idValue", &ZMItemLimitPromotion::m_idValue)
            .add("limitQantity", &ZMItemLimitPromotion::m_limitQantity)
            .add("lpc", &ZMItemLimitPromotion::m_lpc)
            .add("limitPromotionPrice", &ZMItemLimitPromotion::m_limitPromotionPrice)
            .add("remainingTime", &ZMItemLimitPromotion::m_remainingTime)
            .add("isInlimitPromotion", &ZMItemLimitPromotion::m_isInlimitPromotion)
            .add("lpp", &ZMItemLimitPromotion::m_lpp);
    }

    ZM_PROPERTY(std::string, idValue, setIdValue);            // promotion id
    ZM_PROPERTY(std::string, limitQantity, setLimitQantity);  // quantity limit
    ZM_PROPERTY(std::string, lpc, setLpc);                    // purchase limit per buyer
    ZM_PROPERTY(std::string, limitPromotionPrice, setLimitPromotionPrice);
    ZM_PROPERTY(std::string, remainingTime, setRemainingTime);
    ZM_PROPERTY(std::string, isInlimitPromotion, setIsInlimitPromotion);  // "true" while it runs
    ZM_PROPERTY(std::string, lpp, setLpp);                                // rate in thousandths

    // In force: an id and a running discount.
    bool hasPromotion() const override { return !m_idValue.empty() && m_isInlimitPromotion == "true"; }
    // The item's prices at the rate ("%0.2f"); at a rate of exactly 1 the item's texts unchanged.
    std::vector<std::string> priceRange() const override;
    std::string promotionId() const override { return m_idValue; }
    int limitBuyCount() const override;
    float limitPromotionRate() const;
    float limitPromotionRatio() const { return limitPromotionRate(); }
};

}  // namespace zm
