/*
 * Turns an item's detail model into a strip of small badges that wrap within the view's width.
 * Each setup drops the old badges, collects the new ones in display order in m_iconViews, has
 * layoutSubviews place them and takes the height from the last one's frame. Layout reads only
 * m_iconViews, m_mallBadge and the bounds, so it can run again without the model.
 */
#include "shopping/item/screens/ZMKgwItemServiceIconView.h"

#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "core/ZMMemoryCache.h"
#include "models/ZMItemPromotion.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include <set>

namespace zm {

// A name that gives 48 x 24 comes out 48 * 16 / 24 = 32 wide at height 16. The positive-size check
// also keeps a zero height out of the division.
gfx::Size iconSizeForName(const std::string& name, double height) {
    const gfx::Size named = HTTPImageView::getImageSize(name);
    if (named.width <= 0 || named.height <= 0)
        return {height, height};
    return {named.width * height / named.height, height};
}

ui::Ref<ZMKgwItemServiceIconView> ZMKgwItemServiceIconView::create(gfx::Rect frame) {
    return ui::makeRef<ZMKgwItemServiceIconView>(frame);
}

ZMKgwItemServiceIconView::ZMKgwItemServiceIconView(gfx::Rect frame)
    : ui::View(frame), m_sharedIconCache(ZMMemoryCache::cacheWithName(kIconCacheName)) {}

ui::Ref<ui::Label> ZMKgwItemServiceIconView::promotionIconViewWithName(const std::string& name) {
    auto label = ZMInsetsLabel::create({2, 2, 2, 2});
    label->setBackgroundColor(gfx::Color::rgb255(235, 92, 60));
    label->setTextColor(gfx::Color::white(1));
    label->setFont(gfx::Font::boldSystemFont(11));
    label->layer().cornerRadius = 4;
    label->setText(name);
    label->sizeToFit();
    return label;
}

void ZMKgwItemServiceIconView::setupIconsFromItemDetail(const ZMKgwItemDetailModel_v3& model) {
    for (const auto& icon : m_iconViews)
        icon->removeFromSuperview();
    m_iconViews.clear();
    // Reset together with the list, because the list owns the badge that this plain pointer refers
    // to.
    m_mallBadge = nullptr;
    const auto& info = model.mrfItemInfo();
    if (model.externalPromotion() || (info && !info->activityPrice().empty())) {
        auto badge = promotionIconViewWithName(kGroupBuyLabel);
        m_iconViews.push_back(badge);
        addSubview(badge);
        // Leaves before the layout and height steps, so the view keeps the height it was created
        // with.
        return;
    }
    if (model.item() && (model.item()->tagValue() & 4)) {
        auto mall = ui::ImageView::create({0, 2, 12, 12});
        mall->setImage(imageWithName("auction_icon_mall.png"));
        m_mallBadge = mall.get();
        m_iconViews.push_back(mall);
        addSubview(mall);
    }
    for (const auto& guarantee : model.guarantees()) {
        if (!guarantee || guarantee->icon().empty())
            continue;
        const gfx::Size size = iconSizeForName(guarantee->icon(), 16);
        auto icon = HTTPImageView::create({0, 0, size.width, size.height});
        icon->setMemoryCache(m_sharedIconCache);
        icon->setShowPlaceHolderWithCache(true);
        std::string address = guarantee->icon();
        if (!AppExecEnvHelper::isRetinaDisplay())
            address += "_24x24.jpg";
        icon->setUrl(address);
        if (!icon->url().empty()) {
            m_iconViews.push_back(icon);
            addSubview(icon);
        }
    }
    // insert().second is false for a name already seen, so promotions A, B, A give two badges in
    // first-seen order.
    std::set<std::string> named;
    for (const auto& promotion : model.promotion()) {
        if (!promotion || promotion->name().empty() || !named.insert(promotion->name()).second)
            continue;
        auto badge = promotionIconViewWithName(promotion->name());
        m_iconViews.push_back(badge);
        addSubview(badge);
    }
    // Called directly because the height below needs final frames: a last badge 16 high in the
    // second row ends at 18 + 16 = 34.
    layoutSubviews();
    gfx::Rect frame = this->frame();
    frame.size.height = m_iconViews.empty() ? 0 : m_iconViews.back()->frame().maxY();
    setFrame(frame);
}

void ZMKgwItemServiceIconView::layoutSubviews() {
    const double width = bounds().width();
    double x = 0;
    int row = 0;
    for (const auto& icon : m_iconViews) {
        const gfx::Size size = icon->bounds().size;
        // At width 230, badges 100 wide land at x 0 and 106; a third would end at 312, so it opens
        // a new row. The x > 0 test lets a badge wider than the view stay at the start of its row
        // instead of leaving that row empty.
        if (x > 0 && x + size.width > width) {
            x = 0;
            ++row;
        }
        const double offset = icon.get() == m_mallBadge ? 2 : 0;
        icon->setFrame({x, offset + kRowStep * row, size.width, size.height});
        x = icon->frame().maxX() + kGap;
    }
}

}  // namespace zm
