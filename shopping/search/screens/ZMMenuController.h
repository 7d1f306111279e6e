#pragma once
// The search-type menu: a box of two picture-and-title buttons over a clear catcher that closes it. Its
// delegate hears the chosen button's index; the menu's tag tells the delegate which menu spoke. Also the
// type button at the left of a search field ("宝贝:" / "店铺:").

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <string>
#include <vector>

namespace zm {

class ZMMenuController;

class ZMMenuControllerDelegate {
public:
    virtual ~ZMMenuControllerDelegate() = default;
    virtual void zmMenuControllerClickedButtonIndex(ZMMenuController& menu, int index) = 0;
};

// The box of the menu's buttons, top first.
class ZMMenuContainerView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMMenuContainerView> create();
    std::string className() const override { return "ZMMenuContainerView"; }
    const std::vector<ui::Ref<ui::Button>>& buttons() const { return m_buttons; }

protected:
    explicit ZMMenuContainerView(gfx::Rect frame) : ui::View(frame) {}
    void build();

private:
    std::vector<ui::Ref<ui::Button>> m_buttons;
};

class ZMMenuController : public ui::View {
public:
    friend struct ui::Access;
    // Each item: "title", "image" and optionally "highlighted_image" (picture names).
    static ui::Ref<ZMMenuController> initWithItems(fnd::Array items);
    std::string className() const override { return "ZMMenuController"; }

    const fnd::Array& items() const { return m_items; }
    const ui::Ref<ZMMenuContainerView>& menuContainer() const { return m_menuContainer; }
    void setDelegate(ui::Weak<ZMMenuControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The box at the rectangle's origin, the menu over the host's bounds, faded in.
    void showInView(ui::View& host, gfx::Rect targetRect);
    void hideZMMenu();
    void menuButtonClicked(ui::Control& button);

protected:
    explicit ZMMenuController(gfx::Rect frame) : ui::View(frame) {}
    void build(fnd::Array items);

private:
    fnd::Array m_items;
    ui::Ref<ZMMenuContainerView> m_menuContainer;
    ui::Weak<ZMMenuControllerDelegate> m_delegate;
};

// The type button as the field's left view; action runs on a tap (none: the button only shows the type).
void makeMultiTypeSearchBar(ui::TextField& field, std::function<void()> action);
void makeMultiTypeSearchBar(ui::SearchBar& bar, std::function<void()> action);
// Retitles the type button; nothing when the left view is no button.
void setMultiTypeTitle(ui::TextField& field, const std::string& title);
void setMultiTypeTitle(ui::SearchBar& bar, const std::string& title);

}  // namespace zm
