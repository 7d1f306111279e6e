#pragma once
// The common base of an item's promotion kinds. Its answers are the defaults: no promotion, the item's
// own price range, no promotion id, the buyer pays postage, no purchase limit.

#include "core/ZMModel.h"

#include <string>
#include <vector>

namespace zm {

class ZMItem;

class ZMItemPromotionBase : public ZMModel {
public:
    // The item the promotion belongs to; not owned (the item owns its promotions).
    rt::Ref<ZMItem> item() const { return m_item.lock(); }
    void setItem(const rt::Ref<ZMItem>& item) { m_item = item; }

    virtual bool hasPromotion() const { return false; }
    // The item's priceRangeWithSku; empty without an item.
    virtual std::vector<std::string> priceRange() const;
    // priceRange joined by "~".
    std::string priceRangeString() const;
    virtual std::string promotionId() const { return {}; }
    virtual bool isSellerPayPostage() const { return false; }
    virtual int limitBuyCount() const { return 0; }

private:
    rt::Weak<ZMItem> m_item;
};

}  // namespace zm
