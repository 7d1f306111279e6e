/*
 * Builds and places the row of small badge pictures for an item. A rebuild in setIcons removes the
 * old badges and runs the icon steps in a fixed order, which is also the order on screen, since
 * layoutSubviews walks the subviews as they were added. addBadge adds a picture's budget to the
 * running width that sizeThatFits and sizeToFit report, while layout goes by the badges' frames.
 */
#include "shopping/search/screens/ZMServiceIconView.h"

#include "models/ZMItemPromotion.h"
#include "models/ZMWapItem.h"
#include "shell/common/ImageCategories.h"

#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"

#include <cmath>

namespace zm {
namespace {

constexpr double kStripHeight = 16;
constexpr double kBadgeGap = 2;
constexpr double kServiceBadgeBudget = 18;
// Picture keys of the promised services, by bit.
constexpr const char* kServiceKeys[ZMServiceIconView::kPromotedServiceBadgeCount] = {
    "fact", "jia1pei3", "sevendays_return", "thunder_delivery", "30days_repair"};

}  // namespace

void ZMServiceIconView::addBadge(const std::string& picture, gfx::Rect frame, double budget, bool naturalSize) {
    auto badge = ui::ImageView::create(frame);
    badge->setImage(imageWithName(picture));
    badge->setContentMode(naturalSize ? ui::ContentMode::Left : ui::ContentMode::ScaleToFill);
    badge->setBackgroundColor(gfx::Color::clear());
    badge->setOpaque(false);
    addSubview(badge);
    m_totalIconsWidth += budget;
}

void ZMServiceIconView::setOstrinoAuthenticationIcon() {
    if (m_showOstrinoAuthenticationIcon && !m_onlyShowPromotedServicesAndMall)
        addBadge("ostrino_user_authentication", {0, 1, 32, 15}, 34);
}

void ZMServiceIconView::setMallIcon() {
    if (m_showMallIcon)
        addBadge("auction_icon_mall", {0, 1, 15, 15}, 32, true);
}

void ZMServiceIconView::setPromotedServiceIcon() {
    for (int bit = 0; bit < kPromotedServiceBadgeCount; ++bit) {
        // Bit n picks entry n of kServiceKeys: a set of 5 (bits 0 and 2) gives the fact and
        // sevendays_return badges. Bits from 5 up are not looked at.
        if (m_promotedService & (1u << bit))
            addBadge(std::string("auction_icon_") + kServiceKeys[bit], {0, 0, 16, 16}, kServiceBadgeBudget);
    }
}

void ZMServiceIconView::setQualityServiceIcon() {
    if (m_showQualityService)
        addBadge("auction_icon_quality", {0, 0, 16, 16}, kServiceBadgeBudget);
}

void ZMServiceIconView::setLimitTimePromotionIcon() {
    if (m_showLimitTimePromotion && !m_onlyShowPromotedServicesAndMall)
        addBadge("limit-time-promotion", {0, 2, 56, 13}, 58);
}

void ZMServiceIconView::setDirectionalPromotionIcon() {
    if (m_showDirectionalPromotion && !m_onlyShowPromotedServicesAndMall)
        addBadge("directional-promotion", {0, 2, 52, 13}, 52);
}

void ZMServiceIconView::setMirafeoPromotionIcon() {
    if (m_showMirafeoPromotion && !m_onlyShowPromotedServicesAndMall)
        addBadge("auction_mrf_promotion", {0, 2, 37, 13}, 52);
}

void ZMServiceIconView::setIcons() {
    while (!subviews().empty()) {
        // The reference is copied, as the list entry it came from goes away when the badge leaves
        // its superview.
        const ui::Ref<ui::View> badge = subviews().back();
        badge->removeFromSuperview();
    }
    // Each step below adds to this sum, so it must start from zero or the last rebuild's budgets
    // would count again.
    m_totalIconsWidth = 0;
    setOstrinoAuthenticationIcon();
    setMallIcon();
    setPromotedServiceIcon();
    setQualityServiceIcon();
    setLimitTimePromotionIcon();
    setDirectionalPromotionIcon();
    setMirafeoPromotionIcon();
}

void ZMServiceIconView::setPromotedService(std::uint32_t services) {
    m_promotedService = services;
    setIcons();
    setNeedsLayout();
}

void ZMServiceIconView::setFromItem(const ZMWapItem& item) {
    // This call already rebuilds, but with the flags from before. The setIcons at the end is what
    // brings the new mall and promotion flags into view.
    setPromotedService(static_cast<std::uint32_t>(fnd::Value(item.promotedService()).intValue()));
    m_showMallIcon = item.isB2c() == "1";
    m_showDirectionalPromotion = m_showMirafeoPromotion = m_showLimitTimePromotion = false;
    const auto& promotion = item.itemPromotion();
    if (!m_onlyShowPromotedServicesAndMall && promotion && promotion->hasPromotion()) {
        m_showDirectionalPromotion = promotion->hasDirectionalPromotion();
        m_showMirafeoPromotion = promotion->hasMirafeoPromotion();
        m_showLimitTimePromotion = promotion->hasLimitPromotion();
    }
    setIcons();
    setNeedsLayout();
}

// With the mall mark and two services the width is 32 + 18 + 18 = 68, though layout ends the last
// badge at x = 51.
gfx::Size ZMServiceIconView::sizeThatFits(gfx::Size) const { return {m_totalIconsWidth, kStripHeight}; }

void ZMServiceIconView::sizeToFit() { setBounds({0, 0, m_totalIconsWidth, kStripHeight}); }

void ZMServiceIconView::layoutSubviews() {
    const double height = std::trunc(bounds().size.height);
    double x = 0;
    for (const auto& badge : subviews()) {
        const gfx::Size size = badge->frame().size;
        // In a strip 16 high, a badge of height 15 gets y = ceil(0.5) = 1 and one of 13 gets
        // ceil(1.5) = 2.
        badge->setFrame({x, std::ceil((height - size.height) / 2), size.width, size.height});
        x += size.width + kBadgeGap;
    }
}

}  // namespace zm
