#pragma once
// The tab bar: one button per item (a "TabBarButton" control the driver can tap), the selected item,
// badges, and background and selection-indicator images.

#include "platform/ui/Control.h"
#include "platform/ui/TabBarItem.h"

#include <functional>

namespace ui {

class TabBar : public View {
public:
    friend struct ui::Access;
    static Ref<TabBar> create(gfx::Rect frame = {0, 0, 320, 49}) { return makeRef<TabBar>(frame); }
    std::string className() const override { return "TabBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // The font of the items' titles.
    static gfx::Font titleFont() { return gfx::Font::boldSystemFont(10); }

    const std::vector<Ref<TabBarItem>>& items() const { return m_items; }
    virtual void setItems(std::vector<Ref<TabBarItem>> items, bool animated = false);
    Ref<TabBarItem> selectedItem() const { return m_selectedItem.lock(); }
    virtual void setSelectedItem(const Ref<TabBarItem>& item);
    // The buttons, one per item, in item order.
    std::vector<Ref<Control>> buttons() const;

    const gfx::ImageRef& backgroundImage() const { return m_backgroundImage; }
    virtual void setBackgroundImage(gfx::ImageRef image) { m_backgroundImage = std::move(image); }
    const gfx::ImageRef& selectionIndicatorImage() const { return m_selectionIndicatorImage; }
    virtual void setSelectionIndicatorImage(gfx::ImageRef image) { m_selectionIndicatorImage = std::move(image); }
    const std::optional<gfx::Color>& tintColor() const { return m_tintColor; }
    virtual void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }
    const std::optional<gfx::Color>& selectedImageTintColor() const { return m_selectedImageTintColor; }
    virtual void setSelectedImageTintColor(std::optional<gfx::Color> color) { m_selectedImageTintColor = std::move(color); }

    // Called when a person taps the button of an item (the tab bar controller listens).
    void setItemTapHandler(std::function<void(std::size_t index)> handler) { m_onTap = std::move(handler); }
    void layoutSubviews() override;

protected:
    explicit TabBar(gfx::Rect frame) : View(frame) {}

private:
    std::vector<Ref<TabBarItem>> m_items;
    std::vector<Ref<Control>> m_buttons;
    Weak<TabBarItem> m_selectedItem;
    gfx::ImageRef m_backgroundImage;
    gfx::ImageRef m_selectionIndicatorImage;
    std::optional<gfx::Color> m_tintColor;
    std::optional<gfx::Color> m_selectedImageTintColor;
    std::function<void(std::size_t)> m_onTap;
};

}  // namespace ui
