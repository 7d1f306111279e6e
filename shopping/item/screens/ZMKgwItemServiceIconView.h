#pragma once
// The service badges of the item summary: the mall badge, the buyer-guarantee icons and one coloured label
// per promotion name, flowed into rows 18 points apart; a group-buying offer shows only the "米拉斐" label.

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace zm {

class ZMKgwItemDetailModel_v3;
class ZMMemoryCache;

class ZMKgwItemServiceIconView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr const char* kIconCacheName = "kgw_item_service_icon_cache";
    static constexpr const char* kGroupBuyLabel = "米拉斐";
    static constexpr double kRowStep = 18;
    static constexpr double kGap = 6;
    static ui::Ref<ZMKgwItemServiceIconView> create(gfx::Rect frame);
    std::string className() const override { return "ZMKgwItemServiceIconView"; }

    // Makes the badges, lays them out and, unless it is a group-buying offer, sets the height to the last
    // badge's bottom (0 without badges).
    void setupIconsFromItemDetail(const ZMKgwItemDetailModel_v3& model);
    static ui::Ref<ui::Label> promotionIconViewWithName(const std::string& name);
    const std::vector<ui::Ref<ui::View>>& iconViews() const { return m_iconViews; }
    void layoutSubviews() override;

protected:
    explicit ZMKgwItemServiceIconView(gfx::Rect frame);

private:
    rt::Ref<ZMMemoryCache> m_sharedIconCache;
    std::vector<ui::Ref<ui::View>> m_iconViews;
    const ui::View* m_mallBadge = nullptr;
};

// The size an icon named with its size ("name-W-H.png") is drawn at, `height` high; a name without a
// positive size gives height x height.
gfx::Size iconSizeForName(const std::string& name, double height);

}  // namespace zm
