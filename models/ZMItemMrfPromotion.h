#pragma once
// A joined group-buy offer of an item: its key and the group-buy item with the price in fen.

#include "models/ZMItemPromotionBase.h"
#include "models/ZMMrfItem.h"

#include <string>
#include <vector>

namespace zm {

class ZMItemMrfPromotion : public ZMItemPromotionBase {
public:
    static void describeClass(rt::ClassDescription<ZMItemMrfPromotion>& d) {
        d.add("mrfKey", &ZMItemMrfPromotion::m_mrfKey).add("mrfItem", &ZMItemMrfPromotion::m_mrfItem);
    }

    ZM_PROPERTY(std::string, mrfKey, setMrfKey);  // the key of the joined group buy
    ZM_PROPERTY(rt::Ref<ZMMrfItem>, mrfItem, setMrfItem);

    bool hasPromotion() const override { return !m_mrfKey.empty(); }
    // The group-buy price in yuan ("%0.2f"); the item's prices until the group-buy item is known.
    std::vector<std::string> priceRange() const override;
    bool isSellerPayPostage() const override { return m_mrfItem && m_mrfItem->pay_postage() == "true"; }
};

}  // namespace zm
