/*
 * Builds a two-button popup menu and the small type button that sits inside a search field. A menu
 * is a full-size view holding an invisible catcher button with the box of choices above it. It
 * goes on screen through showInView and leaves when the catcher or a filled choice is tapped, the
 * latter after its index has gone to the delegate. The search-field helpers are separate from the
 * menu: one installs a button as the left view, the other finds it there again to change its
 * title.
 */
#include "shopping/search/screens/ZMMenuController.h"

#include "shell/common/ImageCategories.h"

#include "platform/ui/Animation.h"

#include <cmath>

namespace zm {
namespace {
const gfx::Rect kMenuFrame{0, 0, 320, 480};
const gfx::Rect kBoxFrame{0, 0, 154, 112};
constexpr double kButtonInset = 7;
constexpr double kButtonHeight = 44;
// Paired by index with kSelectedBackgrounds, so both arrays must keep the same length. With a
// height of 44 the buttons span 15 to 59 and 60 to 104 inside the 112-point box.
constexpr double kButtonTops[] = {15, 60};
constexpr const char* kSelectedBackgrounds[] = {"zmmenu_selected_bg1", "zmmenu_selected_bg2"};
}  // namespace

ui::Ref<ZMMenuContainerView> ZMMenuContainerView::create() {
    auto box = ui::makeRef<ZMMenuContainerView>(kBoxFrame);
    box->build();
    return box;
}

void ZMMenuContainerView::build() {
    const gfx::Rect bounds = this->bounds();
    auto background = ui::ImageView::create(bounds);
    background->setImage(imageWithName("zm_search_menu_backgroundview"));
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(background);
    auto separator = ui::ImageView::create({kButtonInset, 58, bounds.width() - 2 * kButtonInset, 2});
    separator->setImage(imageWithName("zmmenu_seprator"));
    addSubview(separator);
    // For the 154-point box this gives 154 - 2 * 7 = 140.
    const double width = std::trunc(bounds.width() - 2 * kButtonInset);
    for (std::size_t index = 0; index < std::size(kButtonTops); ++index) {
        auto button = ui::Button::create({kButtonInset, kButtonTops[index], width, kButtonHeight});
        button->setBackgroundImage(imageWithName(kSelectedBackgrounds[index]), ui::ControlStateHighlighted);
        button->setTitleColor(gfx::Color::whiteColor());
        button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateHighlighted);
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        addSubview(button);
        m_buttons.push_back(button);
    }
}

// Two steps are needed because build calls shared_from_this, which works only once a shared
// pointer owns the menu and so cannot run in the constructor.
ui::Ref<ZMMenuController> ZMMenuController::initWithItems(fnd::Array items) {
    auto menu = ui::makeRef<ZMMenuController>(kMenuFrame);
    menu->build(std::move(items));
    return menu;
}

void ZMMenuController::build(fnd::Array items) {
    m_items = std::move(items);
    setBackgroundColor(gfx::Color::clear());
    auto self = std::static_pointer_cast<ZMMenuController>(shared_from_this());
    // A touch beside the box closes the menu.
    auto catcher = ui::Button::create(bounds());
    catcher->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The menu owns the catcher and the catcher owns this closure, so a strong reference here
    // would form a cycle and the menu would never be freed.
    catcher->addAction([weak = ui::Weak<ZMMenuController>(self)](ui::Control&) {
        if (auto menu = weak.lock())
            menu->hideZMMenu();
    }, ui::ControlEventTouchUpInside);
    addSubview(catcher);
    // Added after the catcher so that the box lies above it and its buttons receive their own
    // taps.
    m_menuContainer = ZMMenuContainerView::create();
    addSubview(m_menuContainer);
    const auto& buttons = m_menuContainer->buttons();
    // The shorter of the two lists decides: items past the second button are ignored, and a button
    // without an item keeps no title, picture or target.
    for (std::size_t index = 0; index < std::min(m_items.size(), buttons.size()); ++index) {
        const fnd::Value& item = m_items[index];
        const auto& button = buttons[index];
        button->setImage(imageWithName(item["image"].stringValue()));
        if (const std::string highlighted = item["highlighted_image"].stringValue(); !highlighted.empty())
            button->setImage(imageWithName(highlighted), ui::ControlStateHighlighted);
        button->setTitle(item["title"].stringValue());
        button->setImageEdgeInsets({0, -55, 0, 0});
        button->setTitleEdgeInsets({0, -40, 0, 0});
        button->addTarget(self, &ZMMenuController::menuButtonClicked, ui::ControlEventTouchUpInside);
    }
}

void ZMMenuController::showInView(ui::View& host, gfx::Rect targetRect) {
    const gfx::Rect box = m_menuContainer->frame();
    // Only the origin of targetRect counts; the box keeps its own size. A target of {10, 40, 41,
    // 26} puts the box at {10, 40, 154, 112}.
    m_menuContainer->setFrame({targetRect.origin, box.size});
    setFrame(host.bounds());
    host.addSubview(shared_from_this());
    // Reset on each showing, so that a menu shown again fades in as well. The catcher is not
    // animated and takes touches at once.
    m_menuContainer->setAlpha(0);
    const auto container = m_menuContainer;
    ui::Animation::animateWithDuration(0.25, [container] { container->setAlpha(1); });
}

void ZMMenuController::hideZMMenu() { removeFromSuperview(); }

void ZMMenuController::menuButtonClicked(ui::Control& button) {
    // Keeps the menu alive to the end of the method, since the delegate may drop its reference and
    // hideZMMenu takes the menu out of the host that holds it.
    auto protector = shared_from_this();
    const auto& buttons = m_menuContainer->buttons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        // Buttons are matched by identity, so the index reported is the position of the item in
        // the array given to initWithItems.
        if (buttons[index].get() != &button)
            continue;
        if (auto delegate = m_delegate.lock())
            delegate->zmMenuControllerClickedButtonIndex(*this, static_cast<int>(index));
        break;
    }
    hideZMMenu();
}

void makeMultiTypeSearchBar(ui::TextField& field, std::function<void()> action) {
    auto button = ui::Button::create({0, 0, 41, 26});
    button->setImage(imageWithName("SearchMenuIcon"));
    button->setTitleColor(gfx::Color::white(173 / 255.0));
    button->setTitleEdgeInsets({0, 0, 0, 0});
    button->setImageEdgeInsets({-1, -5, 0, -2});
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    if (action)
        button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    // The button is stored nowhere else; setMultiTypeTitle relies on finding it as the left view.
    field.setLeftView(button);
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

void makeMultiTypeSearchBar(ui::SearchBar& bar, std::function<void()> action) {
    makeMultiTypeSearchBar(*bar.searchField(), std::move(action));
}

void setMultiTypeTitle(ui::TextField& field, const std::string& title) {
    // The cast gives null both for a missing left view and for one of another type, so either case
    // falls through quietly.
    if (auto button = std::dynamic_pointer_cast<ui::Button>(field.leftView()))
        button->setTitle(title);
}

void setMultiTypeTitle(ui::SearchBar& bar, const std::string& title) { setMultiTypeTitle(*bar.searchField(), title); }

}  // namespace zm
