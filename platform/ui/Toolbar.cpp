/*
 * Lays out a bar's items from left to right and builds the views that show them. setItems fills
 * m_itemViews with one entry per item, null for spaces, so an index means the same item there, in
 * m_items and in the result of itemFrames. Frames are not stored: layoutSubviews and
 * frameForItemAtIndex compute them afresh from the current widths.
 */
#include "platform/ui/Toolbar.h"

#include "platform/graphics/TextMetrics.h"

namespace ui {

namespace {
constexpr double kGap = 10;
}  // namespace

// The order of the tests decides: a custom view wins over a set width, and a set width over the
// title. A fixed space without a width takes 0, not the 30 of an image item.
double barButtonItemWidth(const BarButtonItem& item) {
    if (item.systemItem() == BarButtonSystemItem::FlexibleSpace)
        return 0;
    if (item.customView())
        return item.customView()->frame().width();
    if (item.width() > 0)
        return item.width();
    if (item.systemItem() == BarButtonSystemItem::FixedSpace)
        return 0;
    if (!item.title().empty())
        return gfx::sizeWithFont(item.title(), gfx::Font::boldSystemFont(12)).width + 20;
    return 30;
}

ToolbarButton::ToolbarButton(const Ref<BarButtonItem>& item) : Control({}), m_item(item) {
    // The button holds its item weakly, so a tap after the item is gone does nothing.
    addAction(
        [](Control& control) {
            if (auto target = static_cast<ToolbarButton&>(control).item())
                target->sendAction();
        },
        ControlEventTouchUpInside);
}

bool ToolbarButton::acceptsTouches() const {
    auto target = item();
    return target && target->isEnabled() && Control::acceptsTouches();
}

std::string ToolbarButton::displayedText() const {
    auto target = item();
    return target ? target->title() : std::string();
}

void Toolbar::setItems(std::vector<Ref<BarButtonItem>> items, bool) {
    // A custom view may have moved to another parent since; it is removed only if it still sits in
    // this bar.
    for (auto& view : m_itemViews)
        if (view && view->superview().get() == this)
            view->removeFromSuperview();
    m_items = std::move(items);
    m_itemViews.clear();
    for (auto& item : m_items) {
        Ref<View> view = item->customView();
        if (!view && !item->isSpace())
            view = ToolbarButton::create(item);
        if (view)
            addSubview(view);
        // Pushed even when null, which keeps the indexes aligned with m_items.
        m_itemViews.push_back(view);
    }
    setNeedsLayout();
}

Ref<View> Toolbar::viewForItemAtIndex(std::size_t index) const {
    return index < m_itemViews.size() ? m_itemViews[index] : nullptr;
}

std::vector<gfx::Rect> Toolbar::itemFrames() const {
    std::vector<gfx::Rect> frames;
    double fixed = kGap;
    int flexible = 0;
    for (auto& item : m_items) {
        fixed += barButtonItemWidth(*item) + kGap;
        flexible += item->systemItem() == BarButtonSystemItem::FlexibleSpace;
    }
    // In a bar 320 wide with two 50-point items around a flexible space, fixed is 10 + 60 + 10 +
    // 60 = 140 and the share 180. The items then start at 10 and 260, and the last ends at 310.
    // When the items alone overfill the bar, the share is 0.
    const double share = flexible > 0 ? std::max(0.0, bounds().width() - fixed) / flexible : 0;
    double x = kGap;
    for (auto& item : m_items) {
        const double w = item->systemItem() == BarButtonSystemItem::FlexibleSpace ? share : barButtonItemWidth(*item);
        const double h = item->customView() ? item->customView()->frame().height() : 30;
        // Centred vertically: a height of 30 in a bar of 44 gives y = 7.
        frames.push_back({x, (bounds().height() - h) / 2, w, h});
        x += w + kGap;
    }
    return frames;
}

gfx::Size Toolbar::sizeThatFits(gfx::Size) const {
    // Flexible spaces take nothing: the bar as narrow as its items with their margins and gaps.
    double width = kGap;
    for (auto& item : m_items)
        if (item->systemItem() != BarButtonSystemItem::FlexibleSpace)
            width += barButtonItemWidth(*item) + kGap;
    return {width, bounds().height()};
}

gfx::Rect Toolbar::frameForItemAtIndex(std::size_t index) const {
    auto frames = itemFrames();
    return index < frames.size() ? frames[index] : gfx::Rect{};
}

void Toolbar::layoutSubviews() {
    auto frames = itemFrames();
    for (std::size_t i = 0; i < m_itemViews.size(); ++i) {
        if (!m_itemViews[i])
            continue;
        m_itemViews[i]->setFrame(frames[i]);
    }
}

}  // namespace ui
