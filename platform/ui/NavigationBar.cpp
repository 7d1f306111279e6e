/*
 * Keeps a stack of navigation items and shows the top one as views: a left item or a back button,
 * a title view and a right item. Changes to the stack or to a held item only ask for layout. The
 * layout pass first brings the views in line with the top item, rebuilding them when their sources
 * differ from last time, and then places them, the title last because it gets the room the others
 * leave.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/foundation/StringTable.h"
#include "platform/graphics/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kNavigationBarButtonHeight = 30;
constexpr double kEdge = 5;

// A width set on the item wins. Otherwise the text gets 20 more, with a floor of 48: text 50 wide
// gives 70, text 20 wide gives 48.
double itemWidth(const BarButtonItem& item) {
    return item.width() > 0 ? item.width()
                            : std::max(48.0, gfx::widthOfText(item.title(), gfx::Font::boldSystemFont(12)) + 20);
}

// The item's own view, else a button that performs its action.
Ref<View> viewForItem(const Ref<BarButtonItem>& item) {
    if (item->customView())
        return item->customView();
    auto button = NavigationBarButton::create(item->title(), false, item->style() == BarButtonItemStyle::Done);
    button->setEnabled(item->isEnabled());
    // The button takes its background pictures from this item, in currentBackgroundImage.
    button->setItem(item);
    item->setShownButton(button);
    button->setFrame({0, 0, itemWidth(*item), kNavigationBarButtonHeight});
    // Held weakly, so the button's action does not keep the item alive; a tap after the item is
    // gone does nothing.
    Weak<BarButtonItem> weak = item;
    button->addAction(
        [weak](Control&) {
            if (auto target = weak.lock())
                target->sendAction();
        },
        ControlEventTouchUpInside);
    return button;
}

}  // namespace

Ref<NavigationBarButton> NavigationBarButton::create(std::string title, bool back, bool done) {
    return makeRef<NavigationBarButton>(std::move(title), back, done);
}

// Disabled comes before highlighted, and highlighted before done or selected. A disabled Done
// button asks for the disabled picture and, if there is none, for the normal one, never for the
// selected one. Without an item there is no picture.
gfx::ImageRef NavigationBarButton::currentBackgroundImage() const {
    auto item = m_item.lock();
    if (!item)
        return nullptr;
    auto pictureFor = [&](unsigned state) {
        return m_back ? item->backButtonBackgroundImage(state) : item->backgroundImage(state);
    };
    unsigned state = ControlStateNormal;
    if (!isEnabled())
        state = ControlStateDisabled;
    else if (isHighlighted())
        state = ControlStateHighlighted;
    else if (m_done || isSelected())
        state = ControlStateSelected;
    if (auto picture = pictureFor(state))
        return picture;
    return pictureFor(ControlStateNormal);
}

// Keeps the background view beneath whatever is added after it; adding the background view itself
// moves nothing.
void NavigationBar::didAddSubview(View* subview) {
    if (!subview || subview->tag() == kBackgroundImageTag)
        return;
    for (const auto& view : subviews())
        if (view->tag() == kBackgroundImageTag) {
            const Ref<View> background = view;  // the list changes under the loop's reference
            sendSubviewToBack(background);
            return;
        }
}

void NavigationBar::syncItemViews() {
    auto top = topItem();
    // The addresses of the objects the views are made from, kept only to compare with the last
    // pass and not to be followed.
    std::vector<const void*> wanted;
    if (top)
        wanted = {top.get(), top->leftBarButtonItem().get(), top->rightBarButtonItem().get(), top->titleView().get(),
                  backItem() ? backItem()->backBarButtonItem().get() : nullptr};
    for (const auto& item : {top ? top->leftBarButtonItem() : nullptr, top ? top->rightBarButtonItem() : nullptr})
        if (item)
            wanted.push_back(item->customView().get());
    // Compared separately, because the title can change while the items stay the same objects.
    const std::string backTitle = backButtonTitle();
    // Layout can run many times for the same item; leaving early keeps the existing buttons, and
    // with them any touch in progress. A change inside a bar button item does not by itself cause
    // a rebuild here.
    if (wanted == m_madeFor && backTitle == m_madeBackTitle)
        return;
    m_madeFor = wanted;
    m_madeBackTitle = backTitle;
    for (auto* view : {&m_backButton, &m_leftView, &m_rightView, &m_titleView}) {
        // A custom or title view may have been moved to another parent since, and must then be
        // left there.
        if (*view && (*view)->superview().get() == this)
            (*view)->removeFromSuperview();
        view->reset();
    }
    if (!top)
        return;
    if (top->leftBarButtonItem()) {
        m_leftView = viewForItem(top->leftBarButtonItem());
    } else if (!backTitle.empty()) {
        auto back = NavigationBarButton::create(backTitle, true, false);
        // The text gets 26 more, up to 120: text 50 wide gives 76, text 100 wide gives 120.
        const double width = std::min(120.0, gfx::widthOfText(backTitle, gfx::Font::boldSystemFont(12)) + 26);
        back->setFrame({0, 0, width, kNavigationBarButtonHeight});
        if (auto backItem = this->backItem())
            back->setItem(backItem->backBarButtonItem());
        // The bar owns this button, so a strong reference in its action would keep both alive for
        // good.
        Weak<View> bar = weak_from_this();
        back->addAction(
            [bar](Control&) {
                auto self = std::static_pointer_cast<NavigationBar>(bar.lock());
                if (self && self->m_backAction)
                    self->m_backAction();
            },
            ControlEventTouchUpInside);
        m_backButton = back;
    }
    if (top->rightBarButtonItem())
        m_rightView = viewForItem(top->rightBarButtonItem());
    m_titleView = top->titleView();
    for (const auto& view : {m_backButton, m_leftView, m_rightView, m_titleView})
        if (view)
            addSubview(view);
}

void NavigationBar::layoutSubviews() {
    syncItemViews();
    const gfx::Rect rect = bounds();
    auto centreY = [&](const Ref<View>& view, double x) {
        const gfx::Size size = view->frame().size;
        view->setFrame({x, std::round(rect.midY() - size.height / 2), size.width, size.height});
    };
    // left and right close in on the room for the title. In a bar 320 wide with a left view of 61
    // and no right one, the room runs from 71 to 315, and a title view of 100 starts at (71 + 315
    // - 100) / 2 = 143: centred in the room, not in the bar.
    double left = rect.minX() + kEdge, right = rect.maxX() - kEdge;
    if (const Ref<View>& leftView = m_leftView ? m_leftView : m_backButton) {
        centreY(leftView, left);
        left += leftView->frame().size.width + kEdge;
    }
    if (m_rightView) {
        centreY(m_rightView, right - m_rightView->frame().size.width);
        right -= m_rightView->frame().size.width + kEdge;
    }
    if (!m_titleView)
        return;
    // A title view wider than the room between the items is narrowed to that room, so that it starts
    // where the room starts instead of under the left item or off the bar.
    const gfx::Rect title = m_titleView->frame();
    // When the side views leave no room at all, the title view keeps its width rather than getting
    // a zero or negative one.
    if (title.width() > right - left && right > left)
        m_titleView->setFrame({title.x(), title.y(), right - left, title.height()});
    centreY(m_titleView, std::round((left + right - m_titleView->frame().size.width) / 2));
}

std::string NavigationBar::displayedText() const {
    auto top = topItem();
    return top ? top->title() : std::string();
}

void NavigationBar::setBackgroundImage(gfx::ImageRef image, BarMetrics metrics) {
    m_backgroundImages[static_cast<int>(metrics)] = std::move(image);
    setNeedsDisplay();
}

// Null when no image was set for these metrics; there is no falling back to other metrics.
gfx::ImageRef NavigationBar::backgroundImage(BarMetrics metrics) const {
    auto it = m_backgroundImages.find(static_cast<int>(metrics));
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

void NavigationBar::hold(const Ref<NavigationItem>& item) {
    if (item)
        item->m_bar = std::static_pointer_cast<NavigationBar>(shared_from_this());
}

// A popped or replaced item keeps its link to this bar, so a change in one that is no longer held
// is ignored here.
void NavigationBar::itemDidChange(const NavigationItem& item) {
    if (std::none_of(m_items.begin(), m_items.end(), [&item](const Ref<NavigationItem>& held) { return held.get() == &item; }))
        return;
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::setItems(std::vector<Ref<NavigationItem>> items, bool) {
    m_items = std::move(items);
    for (const auto& item : m_items)
        hold(item);
    setNeedsLayout();
}

// A null item is not pushed, so the stack gains no empty entry this way.
void NavigationBar::pushNavigationItem(const Ref<NavigationItem>& item, bool) {
    if (item) {
        m_items.push_back(item);
        hold(item);
    }
    setNeedsLayout();
}

// The popped item's views stay until the next layout replaces them. An empty stack gives null.
Ref<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (m_items.empty())
        return nullptr;
    auto top = m_items.back();
    m_items.pop_back();
    setNeedsLayout();
    return top;
}

// An empty result means no back button. The text comes from the item below the top: its back
// button item's title if it has one, else its own title, else the localized "Back". With "Home"
// under "Details" the button reads "Home", unless the top item hides it or has a left item.
std::string NavigationBar::backButtonTitle() const {
    auto back = backItem();
    auto top = topItem();
    if (!back || (top && (top->hidesBackButton() || top->leftBarButtonItem())))
        return {};
    if (back->backBarButtonItem())
        return back->backBarButtonItem()->title();
    return back->title().empty() ? fnd::localizedString("Back") : back->title();
}

}  // namespace ui
