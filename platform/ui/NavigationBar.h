#pragma once
// The bar at the top of a navigation controller: a stack of navigation items, bar style, tint colour
// and background images per bar metrics.

#include "platform/ui/Control.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>

namespace ui {

enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

// A button of the bar: the back button or a bar button item without a custom view. It draws the
// background pictures its item has for its state (the back item's back-button pictures for the back
// button), read when drawn so that a skin set later shows; without them the bar's own look.
class NavigationBarButton : public Control {
public:
    friend struct ui::Access;
    static Ref<NavigationBarButton> create(std::string title, bool back, bool done);
    std::string className() const override { return "NavigationBarButton"; }
    std::string displayedText() const override { return m_title; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    bool isBackButton() const { return m_back; }
    void setItem(Weak<BarButtonItem> item) { m_item = std::move(item); }
    // The picture drawn for the current state; none without an item or pictures.
    gfx::ImageRef currentBackgroundImage() const;

protected:
    NavigationBarButton(std::string title, bool back, bool done)
        : Control({}), m_title(std::move(title)), m_back(back), m_done(done) {}

private:
    std::string m_title;
    bool m_back;
    bool m_done;
    Weak<BarButtonItem> m_item;
};

class NavigationBar : public View {
public:
    friend struct ui::Access;
    // A subview with this tag is the bar's own background picture: it stays behind every subview added later.
    static constexpr int kBackgroundImageTag = 101010;
    static Ref<NavigationBar> create(gfx::Rect frame = {0, 0, 320, 44}) { return makeRef<NavigationBar>(frame); }
    std::string className() const override { return "NavigationBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override;
    // The font of the top item's title.
    static gfx::Font titleFont() { return gfx::Font::boldSystemFont(20); }

    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style) { m_barStyle = style; }
    const std::optional<gfx::Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    virtual void setBackgroundImage(gfx::ImageRef image, BarMetrics metrics);
    gfx::ImageRef backgroundImage(BarMetrics metrics) const;

    const std::vector<Ref<NavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<Ref<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(const Ref<NavigationItem>& item, bool animated = false);
    Ref<NavigationItem> popNavigationItemAnimated(bool animated = false);
    Ref<NavigationItem> topItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    Ref<NavigationItem> backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2]; }
    // The back button's title: the back item's back bar button title, else its title, else "Back" as the
    // bundle's string table words it;
    // empty when there is no back button.
    std::string backButtonTitle() const;
    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }
    // The top item's views in the bar: the back button, the left and right items (their custom views,
    // else buttons) and the title view; none when absent.
    const Ref<View>& backButtonView() const { return m_backButton; }
    const Ref<View>& leftItemView() const { return m_leftView; }
    const Ref<View>& rightItemView() const { return m_rightView; }
    void layoutSubviews() override;
    void didAddSubview(View* subview) override;

protected:
    explicit NavigationBar(gfx::Rect frame) : View(frame) {}

private:
    friend class NavigationItem;
    // One of the bar's items changed: its views are made again at the next layout, its title drawn again.
    void itemDidChange(const NavigationItem& item);
    // The bar becomes the one the item tells of its changes.
    void hold(const Ref<NavigationItem>& item);

    BarStyle m_barStyle = BarStyle::Default;
    std::optional<gfx::Color> m_tintColor;
    bool m_translucent = false;
    std::map<int, gfx::ImageRef> m_backgroundImages;
    std::vector<Ref<NavigationItem>> m_items;
    std::function<void()> m_backAction;
    // What the item views were made for: they are made again when it changes.
    std::vector<const void*> m_madeFor;
    std::string m_madeBackTitle;
    Ref<View> m_backButton;
    Ref<View> m_leftView;
    Ref<View> m_rightView;
    Ref<View> m_titleView;

    void syncItemViews();
};

}  // namespace ui
