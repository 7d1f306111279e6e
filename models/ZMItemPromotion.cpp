/*
 * Links an item to its promotions and picks the one that sets the price. The setters and setItem
 * both pass through adopt, so item and promotions may arrive in either order. The price, id,
 * postage and purchase-limit queries all start from effectedPricePromotion and fall back to a
 * default when it gives null. Gift offers get the item too but take no part in that choice.
 */
#include "models/ZMItemPromotion.h"

#include "models/ZMItem.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

void ZMItemPromotion::describeClass(rt::ClassDescription<ZMItemPromotion>& d) {
    // Registers getter and setter pairs instead of fields, so that a promotion filled by name
    // still passes through adopt.
    d.add("limit_prom", &ZMItemPromotion::limit_prom, &ZMItemPromotion::setLimit_prom)
        .add("fix_prom", &ZMItemPromotion::fix_prom, &ZMItemPromotion::setFix_prom)
        .add("mjs_prom", &ZMItemPromotion::mjs_prom, &ZMItemPromotion::setMjs_prom)
        .add("mrf_prom", &ZMItemPromotion::mrf_prom, &ZMItemPromotion::setMrf_prom);
}

// Const because it changes the promotion and not this object. A null slot is skipped.
void ZMItemPromotion::adopt(ZMItemPromotionBase* promotion) const {
    if (promotion)
        promotion->setItem(item());
}

void ZMItemPromotion::setItem(const rt::Ref<ZMItem>& item) {
    // For the same item nothing is left to do, as the setters have already passed it on.
    if (item == m_item.lock())
        return;
    // Must come before the adopt calls, which read the item back through item(). A null item is
    // passed on too and clears the promotions' links.
    m_item = item;
    adopt(m_limit_prom.get());
    adopt(m_fix_prom.get());
    for (const auto& promotion : m_mjs_prom)
        adopt(promotion.get());
    adopt(m_mrf_prom.get());
}

// A promotion attached after the item gets the item as well, so that its prices are never those of no item.
void ZMItemPromotion::setLimit_prom(rt::Ref<ZMItemLimitPromotion> promotion) {
    m_limit_prom = std::move(promotion);
    adopt(m_limit_prom.get());
}

void ZMItemPromotion::setFix_prom(rt::Ref<ZMItemDirectionalPromotion> promotion) {
    m_fix_prom = std::move(promotion);
    adopt(m_fix_prom.get());
}

void ZMItemPromotion::setMjs_prom(std::vector<rt::Ref<ZMItemManjiusongPromotion>> promotions) {
    m_mjs_prom = std::move(promotions);
    // Null entries in the list are tolerated here, as adopt checks for them.
    for (const auto& promotion : m_mjs_prom)
        adopt(promotion.get());
}

void ZMItemPromotion::setMrf_prom(rt::Ref<ZMItemMrfPromotion> promotion) {
    m_mrf_prom = std::move(promotion);
    adopt(m_mrf_prom.get());
}

// The order of the tests is the priority. With both a directional price and a limit discount in
// force, m_fix_prom is returned and the discount is ignored, not combined.
rt::Ref<ZMItemPromotionBase> ZMItemPromotion::effectedPricePromotion() const {
    if (hasMirafeoPromotion())
        return m_mrf_prom;
    if (hasDirectionalPromotion())
        return m_fix_prom;
    if (hasLimitPromotion())
        return m_limit_prom;
    return nullptr;
}

std::string ZMItemPromotion::promotionId() const {
    // The choice is made once and held, so the test and the call concern the same promotion.
    auto promotion = effectedPricePromotion();
    return promotion ? promotion->promotionId() : std::string();
}

bool ZMItemPromotion::isSellerPayPostage() const {
    auto promotion = effectedPricePromotion();
    return promotion && promotion->isSellerPayPostage();
}

int ZMItemPromotion::limitBuyCount() const {
    auto promotion = effectedPricePromotion();
    return promotion ? promotion->limitBuyCount() : 0;
}

std::vector<std::string> ZMItemPromotion::priceRange() const {
    if (auto promotion = effectedPricePromotion())
        return promotion->priceRange();
    // Without a promotion this asks the item for priceRange, whereas the promotions' base class
    // asks for priceRangeWithSku.
    auto owner = item();
    return owner ? owner->priceRange() : std::vector<std::string>{};
}

std::string ZMItemPromotion::priceRangeString() const {
    return fnd::componentsJoinedByString(priceRange(), "~");
}

}  // namespace zm
