/*
 * Draws a row of equal-width buttons and reports taps on them by index. setItems rebuilds the
 * buttons together with the items, so one index names the same entry in both lists. A tap runs the
 * button's action, which calls the bar's tap handler; the bar does not select anything itself, so
 * the handler's owner has to call setSelectedItem.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Drawing.h"

namespace ui {

namespace {

// One button of the bar: shows its item's title and badge.
class TabBarButton : public Control {
public:
    friend struct ui::Access;
    static Ref<TabBarButton> create(const Ref<TabBarItem>& item) { return makeRef<TabBarButton>(item); }
    std::string className() const override { return "TabBarButton"; }
    std::string displayedText() const override {
        auto item = m_item.lock();
        return item ? item->title() : std::string();
    }

    // The icon above the title, lit when selected, and the badge at the top right.
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override {
        auto item = m_item.lock();
        if (!item)
            return;
        const bool selected = isSelected();
        if (selected) {
            ctx.setFillColor(gfx::Color::white(1, 0.15));
            ctx.beginPath();
            ctx.addRoundedRect(rect.inset(2, 3), gfx::CornerRadii::all(4));
            ctx.fillPath();
        }
        // Disabled outranks selected, so a selected button that is disabled gets the grey ink.
        // Only the placeholder square uses it.
        const gfx::Color ink = !isEnabled() ? gfx::Color::white(0.35)
                               : selected   ? drawing::palette::controlBlue()
                                            : gfx::Color::white(0.6);
        // In a 64 by 48 button the icon covers y 4 to 34 and the title starts at 48 - 14 = 34,
        // right below it.
        const gfx::Rect icon(rect.midX() - 15, rect.minY() + 4, 30, 30);
        const gfx::ImageRef image = selected && item->finishedSelectedImage() ? item->finishedSelectedImage()
                                    : item->finishedUnselectedImage()        ? item->finishedUnselectedImage()
                                                                             : item->image();
        if (image) {
            ctx.drawImage(image, icon, gfx::ContentMode::ScaleAspectFit);
        } else {
            ctx.setFillColor(ink);
            ctx.beginPath();
            ctx.addRoundedRect(icon.inset(5, 5), gfx::CornerRadii::all(4));
            ctx.fillPath();
        }
        drawing::centredText(ctx, item->title(), {rect.minX() + 1, rect.maxY() - 14, rect.width() - 2, 12},
                             TabBar::titleFont(), selected ? gfx::Color::whiteColor() : gfx::Color::white(0.6));
        if (item->badgeValue())
            drawing::badge(ctx, {rect.maxX() - 4, rect.minY() + 1}, *item->badgeValue());
    }

protected:
    explicit TabBarButton(const Ref<TabBarItem>& item) : Control({}), m_item(item) {}

private:
    // Weak, so a button does not keep its item alive; once the item is gone it draws nothing and
    // its text is empty.
    Weak<TabBarItem> m_item;
};

}  // namespace

void TabBar::setItems(std::vector<Ref<TabBarItem>> items, bool) {
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    m_items = std::move(items);
    // The bar holds the buttons and they hold these actions, so a strong reference here would form
    // a cycle.
    Weak<View> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto button = TabBarButton::create(m_items[i]);
        button->setEnabled(m_items[i]->isEnabled());
        button->addAction([weakSelf, i](Control&) {
            auto bar = std::static_pointer_cast<TabBar>(weakSelf.lock());
            if (bar && bar->m_onTap)
                bar->m_onTap(i);
        }, ControlEventTouchUpInside);
        m_buttons.push_back(button);
        addSubview(button);
    }
    // A selection that left the list is forgotten. One that stayed is kept, but the new buttons
    // are not lit until setSelectedItem runs.
    if (auto selected = selectedItem(); selected && std::find(m_items.begin(), m_items.end(), selected) == m_items.end())
        m_selectedItem.reset();
    setNeedsLayout();
    layoutIfNeeded();
}

// Items are compared by identity, so null or an item from outside the bar unselects the buttons.
void TabBar::setSelectedItem(const Ref<TabBarItem>& item) {
    m_selectedItem = item;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_buttons[i]->setSelected(m_items[i] == item);
}

void TabBar::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    if (m_backgroundImage) {
        ctx.drawImage(m_backgroundImage, rect);
        return;
    }
    drawing::barBackground(ctx, rect, m_tintColor.value_or(drawing::palette::barBlack()));
}

std::vector<Ref<Control>> TabBar::buttons() const { return m_buttons; }

void TabBar::layoutSubviews() {
    if (m_buttons.empty())
        return;
    // With a width of 320 and 5 items a button is 64 wide and the third starts at x 128.
    const double width = bounds().width() / static_cast<double>(m_buttons.size());
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setFrame({width * static_cast<double>(i), 1, width, bounds().height() - 1});
        m_buttons[i]->setEnabled(m_items[i]->isEnabled());
    }
}

}  // namespace ui
