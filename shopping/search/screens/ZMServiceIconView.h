#pragma once
// The strip of small badges on item rows, result cards and the shop information screen: the payment
// service's seller authentication, the mall mark, one badge per promised-service bit, the quality mark and
// the three price-promotion marks. Flags only take effect at the next rebuild (setIcons, setPromotedService,
// setFromItem); badges are laid out left to right, 2 points apart, centred in the strip's height.
// sizeToFit uses each badge's fixed width budget, which differs from its frame.

#include "platform/ui/View.h"

#include <cstdint>

namespace zm {

class ZMWapItem;

class ZMServiceIconView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr int kPromotedServiceBadgeCount = 5;
    static ui::Ref<ZMServiceIconView> create(gfx::Rect frame = {}) { return ui::makeRef<ZMServiceIconView>(frame); }
    std::string className() const override { return "ZMServiceIconView"; }

    // The bit set and the mall and promotion flags from the item, then one rebuild. The authentication
    // and quality flags are left alone.
    void setFromItem(const ZMWapItem& item);
    void setPromotedService(std::uint32_t services);
    std::uint32_t promotedService() const { return m_promotedService; }
    // Rebuilds the badges from the flags and the bit set.
    void setIcons();

    double totalIconsWidth() const { return m_totalIconsWidth; }
    // The bounds become the width budget by 16, the centre staying where it was.
    void sizeToFit();
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

    bool onlyShowPromotedServicesAndMall() const { return m_onlyShowPromotedServicesAndMall; }
    void setOnlyShowPromotedServicesAndMall(bool only) { m_onlyShowPromotedServicesAndMall = only; }
    bool showMallIcon() const { return m_showMallIcon; }
    void setShowMallIcon(bool show) { m_showMallIcon = show; }
    bool showOstrinoAuthenticationIcon() const { return m_showOstrinoAuthenticationIcon; }
    void setShowOstrinoAuthenticationIcon(bool show) { m_showOstrinoAuthenticationIcon = show; }
    bool showLimitTimePromotion() const { return m_showLimitTimePromotion; }
    void setShowLimitTimePromotion(bool show) { m_showLimitTimePromotion = show; }
    bool showDirectionalPromotion() const { return m_showDirectionalPromotion; }
    void setShowDirectionalPromotion(bool show) { m_showDirectionalPromotion = show; }
    bool showMirafeoPromotion() const { return m_showMirafeoPromotion; }
    void setShowMirafeoPromotion(bool show) { m_showMirafeoPromotion = show; }
    bool showQualityService() const { return m_showQualityService; }
    void setShowQualityService(bool show) { m_showQualityService = show; }

    // One step each of setIcons: adds its badge(s) when the condition holds.
    void setOstrinoAuthenticationIcon();
    void setMallIcon();
    void setPromotedServiceIcon();
    void setQualityServiceIcon();
    void setLimitTimePromotionIcon();
    void setDirectionalPromotionIcon();
    void setMirafeoPromotionIcon();

protected:
    explicit ZMServiceIconView(gfx::Rect frame) : ui::View(frame) {}

private:
    void addBadge(const std::string& picture, gfx::Rect frame, double budget, bool naturalSize = false);

    double m_totalIconsWidth = 0;
    std::uint32_t m_promotedService = 0;
    bool m_onlyShowPromotedServicesAndMall = false;
    bool m_showMallIcon = false;
    bool m_showOstrinoAuthenticationIcon = false;
    bool m_showLimitTimePromotion = false;
    bool m_showDirectionalPromotion = false;
    bool m_showMirafeoPromotion = false;
    bool m_showQualityService = false;
};

}  // namespace zm
