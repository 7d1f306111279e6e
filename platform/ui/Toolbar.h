#pragma once
// A bar of items: fixed spaces keep their width, flexible spaces share what is left, the other items
// take their own width (custom view, title or image).

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"

namespace ui {

enum class ToolbarPosition { Any = 0, Bottom = 1, Top = 2 };

// The view of a toolbar item without a custom view: its image, its title (plain) or a bar button
// (bordered, done); a tap performs the item's action.
class ToolbarButton : public Control {
public:
    friend struct ui::Access;
    static Ref<ToolbarButton> create(const Ref<BarButtonItem>& item) { return makeRef<ToolbarButton>(item); }
    std::string className() const override { return "ToolbarButton"; }
    std::string displayedText() const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // Follows the item's enabled state as it is now.
    bool acceptsTouches() const override;
    Ref<BarButtonItem> item() const { return m_item.lock(); }

protected:
    explicit ToolbarButton(const Ref<BarButtonItem>& item);

private:
    Weak<BarButtonItem> m_item;
};

class Toolbar : public View {
public:
    friend struct ui::Access;
    static Ref<Toolbar> create(gfx::Rect frame = {0, 0, 320, 44}) { return makeRef<Toolbar>(frame); }
    std::string className() const override { return "Toolbar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    const std::vector<Ref<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<Ref<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    const std::optional<gfx::Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    void setBackgroundImage(gfx::ImageRef image, ToolbarPosition, BarMetrics) { m_backgroundImage = std::move(image); }
    const gfx::ImageRef& backgroundImage() const { return m_backgroundImage; }

    // Where each item sits (10-point margins and gaps).
    gfx::Rect frameForItemAtIndex(std::size_t index) const;
    // The item's view in the bar: its custom view, else its ToolbarButton; none for spaces.
    Ref<View> viewForItemAtIndex(std::size_t index) const;
    void layoutSubviews() override;
    // As wide as its items (without flexible spaces), margins and gaps; as high as it is.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit Toolbar(gfx::Rect frame) : View(frame) {}

private:
    std::vector<gfx::Rect> itemFrames() const;

    std::vector<Ref<BarButtonItem>> m_items;
    std::vector<Ref<View>> m_itemViews;  // by item, null for spaces
    BarStyle m_barStyle = BarStyle::Default;
    std::optional<gfx::Color> m_tintColor;
    bool m_translucent = false;
    gfx::ImageRef m_backgroundImage;
};

// The width an item takes on a bar: its custom view's, its set width, its title's (bold 12 pt plus 20)
// or 30 for an image or system item; flexible spaces take 0 here.
double barButtonItemWidth(const BarButtonItem& item);

}  // namespace ui
