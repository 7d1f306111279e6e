#pragma once
// The promotions of an item: a time-limited discount, a directional price, spend-and-get-a-gift offers
// and a group-buy offer. The price promotion in force is, by priority, the group buy, the directional
// price, then the time-limited discount.

#include "core/ZMModel.h"
#include "models/ZMItemDirectionalPromotion.h"
#include "models/ZMItemLimitPromotion.h"
#include "models/ZMItemManjiusongPromotion.h"
#include "models/ZMItemMrfPromotion.h"

#include <string>
#include <vector>

namespace zm {

class ZMItem;

class ZMItemPromotion : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemPromotion>& d);

    // The item the promotions belong to; not owned. Every promotion held, now or later, gets it too.
    rt::Ref<ZMItem> item() const { return m_item.lock(); }
    void setItem(const rt::Ref<ZMItem>& item);

    const rt::Ref<ZMItemLimitPromotion>& limit_prom() const { return m_limit_prom; }
    void setLimit_prom(rt::Ref<ZMItemLimitPromotion> promotion);
    const rt::Ref<ZMItemDirectionalPromotion>& fix_prom() const { return m_fix_prom; }
    void setFix_prom(rt::Ref<ZMItemDirectionalPromotion> promotion);
    const std::vector<rt::Ref<ZMItemManjiusongPromotion>>& mjs_prom() const { return m_mjs_prom; }
    void setMjs_prom(std::vector<rt::Ref<ZMItemManjiusongPromotion>> promotions);
    const rt::Ref<ZMItemMrfPromotion>& mrf_prom() const { return m_mrf_prom; }
    void setMrf_prom(rt::Ref<ZMItemMrfPromotion> promotion);

    bool hasMirafeoPromotion() const { return m_mrf_prom && m_mrf_prom->hasPromotion(); }
    bool hasLimitPromotion() const { return m_limit_prom && m_limit_prom->hasPromotion(); }
    bool hasDirectionalPromotion() const { return m_fix_prom && m_fix_prom->hasPromotion(); }
    bool hasManjiusongPromotion() const { return !m_mjs_prom.empty(); }
    bool hasPricePromotion() const {
        return hasMirafeoPromotion() || hasLimitPromotion() || hasDirectionalPromotion();
    }
    bool hasPromotion() const { return hasPricePromotion() || hasManjiusongPromotion(); }

    // The price promotion in force; null when none is.
    rt::Ref<ZMItemPromotionBase> effectedPricePromotion() const;
    // Those of the promotion in force: empty, false and 0 without one.
    std::string promotionId() const;
    bool isSellerPayPostage() const;
    int limitBuyCount() const;
    // The promotion in force's prices, else the item's.
    std::vector<std::string> priceRange() const;
    std::string priceRangeString() const;

private:
    void adopt(ZMItemPromotionBase* promotion) const;

    rt::Weak<ZMItem> m_item;
    rt::Ref<ZMItemLimitPromotion> m_limit_prom;
    rt::Ref<ZMItemDirectionalPromotion> m_fix_prom;
    std::vector<rt::Ref<ZMItemManjiusongPromotion>> m_mjs_prom;
    rt::Ref<ZMItemMrfPromotion> m_mrf_prom;
};

}  // namespace zm
