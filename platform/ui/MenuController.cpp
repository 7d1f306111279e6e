/*
 * Shows a bar of text buttons in its own window beside a target rectangle and runs the action of
 * the tapped one. The items and the target have to be set before the menu is made visible, because
 * the geometry is worked out once, at that moment; later changes appear only after hiding and
 * showing again. The window is kept hidden between showings and its content is rebuilt for each. A
 * tap finds its item again by title, hides the menu and then runs the action.
 */
#include "platform/ui/MenuController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMenuBarHeight = 38;
constexpr double kMenuArrowHeight = 10;
constexpr double kMenuItemPadding = 12;
constexpr double kMenuScreenInset = 4;

// The bar and its arrow, drawn under the item buttons.
class MenuBarView : public View {
public:
    // arrowX and the separators are x positions in this view's own coordinates, so the caller
    // takes the window's x off the target's before passing the arrow.
    MenuBarView(gfx::Rect frame, double arrowX, bool arrowDown, std::vector<double> separators)
        : View(frame), m_arrowX(arrowX), m_arrowDown(arrowDown), m_separators(std::move(separators)) {
        setBackgroundColor(gfx::Color::clear());
    }
    std::string className() const override { return "EditMenuBar"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) override {
        // With the arrow down the bar covers y 0 to 38 and the arrow 38 to 48; with the arrow up
        // the arrow covers 0 to 10 and the bar starts at 10.
        const double barY = m_arrowDown ? 0 : kMenuArrowHeight;
        const gfx::Rect bar{0, barY, bounds().width(), kMenuBarHeight};
        ctx.setFillColor(gfx::Color::rgb255(30, 30, 30).withAlpha(0.92));
        ctx.beginPath();
        ctx.addRoundedRect(bar, gfx::CornerRadii::all(7));
        ctx.fillPath();
        ctx.beginPath();
        const double tipY = m_arrowDown ? bar.maxY() + kMenuArrowHeight : 0;
        const double baseY = m_arrowDown ? bar.maxY() : barY;
        ctx.moveTo({m_arrowX - kMenuArrowHeight, baseY});
        ctx.lineTo({m_arrowX, tipY});
        ctx.lineTo({m_arrowX + kMenuArrowHeight, baseY});
        ctx.closePath();
        ctx.fillPath();
        ctx.setFillColor(gfx::Color::white(0.35));
        for (const double x : m_separators)
            ctx.fillRect({x, barY + 6, 1, kMenuBarHeight - 12});
    }

private:
    double m_arrowX;
    bool m_arrowDown;
    std::vector<double> m_separators;
};

}  // namespace

MenuController& MenuController::sharedMenuController() {
    static MenuController instance;
    return instance;
}

void MenuController::setMenuVisible(bool visible, bool) {
    // Asking for the state already held posts nothing and does not lay the menu out again, so the
    // two notifications stay paired.
    if (visible == m_visible)
        return;
    // Posted before the flag changes and before showWindow reads the items and the target, so an
    // observer told at once can still set them for this showing.
    if (visible)
        fnd::NotificationCenter::defaultCenter().postNotificationName(kMenuControllerWillShowMenuNotification, this);
    m_visible = visible;
    if (visible) {
        showWindow();
    } else {
        if (m_window)
            m_window->setHidden(true);
        fnd::NotificationCenter::defaultCenter().postNotificationName(kMenuControllerDidHideMenuNotification, this);
    }
}

void MenuController::showWindow() {
    // The target on the screen: through its view's window.
    auto view = m_targetView.lock();
    // If the target view is gone, its rectangle is used as it stands, as screen coordinates.
    gfx::Rect target = m_targetRect;
    if (view) {
        target = view->convertRectToView(m_targetRect, nullptr);
        if (const Window* window = view->window())
            target = target.offset(window->frame().origin.x, window->frame().origin.y);
    }
    const gfx::Rect screen = Screen::bounds();
    const gfx::Font font = gfx::Font::boldSystemFont(14);
    std::vector<double> widths;
    double width = 0;
    for (const MenuItem& item : m_items) {
        // Rounded up so that the text is not cut: a title 40.3 wide makes a button of 41 + 24 =
        // 65.
        widths.push_back(std::ceil(gfx::sizeWithFont(item.title, font).width) + 2 * kMenuItemPadding);
        width += widths.back();
    }
    width = std::min(width, screen.width() - 2 * kMenuScreenInset);
    const double height = kMenuBarHeight + kMenuArrowHeight;
    // Above the target's top (the part of it on screen) with the arrow down, or below it pointing up.
    const double top = std::max(target.minY(), Screen::kStatusBarHeight);
    // A target whose top is at 100 puts the 48 high menu at 52, provided that is not under the
    // status bar; otherwise it goes below the target, held up by the screen's bottom edge if need
    // be.
    const bool above = top - height >= Screen::kStatusBarHeight;
    const double y = above ? top - height : std::min(target.maxY(), screen.maxY() - height);
    // Centred on the target, then pushed inside the screen. On a screen 320 wide, a menu of 100
    // for a target centred at 30 would start at -20 and is moved to 4; the arrow then stands at
    // 26, still under the target's middle.
    const double x = std::clamp(target.midX() - width / 2, kMenuScreenInset, screen.maxX() - kMenuScreenInset - width);
    const double arrowX = std::clamp(target.midX() - x, kMenuArrowHeight + 6, width - kMenuArrowHeight - 6);

    if (!m_window) {
        m_window = Window::create({x, y, width, height});
        m_window->setWindowLevel(kMenuWindowLevel);
        m_window->setBackgroundColor(gfx::Color::clear());
    }
    Application::sharedApplication().addWindow(m_window);
    // Works on a copy of the list, since each removal changes the window's own.
    for (const auto& sub : std::vector<Ref<View>>(m_window->subviews()))
        sub->removeFromSuperview();
    m_window->setFrame({x, y, width, height});
    std::vector<double> separators;
    double at = 0;
    // Running sums of the widths, one fewer than the items: 60, 50 and 70 give separators at 60
    // and 110. Writing i + 1 on the left keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < widths.size(); ++i)
        separators.push_back(at += widths[i]);
    // Added before the buttons so that it lies beneath them.
    m_window->addSubview(makeRef<MenuBarView>(gfx::Rect{0, 0, width, height}, arrowX, above, separators));
    double itemX = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({itemX, above ? 0 : kMenuArrowHeight, widths[i], kMenuBarHeight});
        button->setTitle(m_items[i].title);
        button->setTitleColor(gfx::Color::whiteColor());
        button->titleLabel()->setFont(font);
        // The action keeps a copy of the title, not a reference into m_items, which setMenuItems
        // may replace while the button exists.
        const std::string title = m_items[i].title;
        button->addAction([this, title](Control&) { tapMenuItem(title); }, ControlEventTouchUpInside);
        m_window->addSubview(button);
        itemX += widths[i];
    }
    m_window->setHidden(false);
}

void MenuController::setTargetRectInView(const gfx::Rect& rect, const Ref<View>& view) {
    m_targetRect = rect;
    m_targetView = view;
}

bool MenuController::tapMenuItem(const std::string& title) {
    if (!m_visible)
        return false;
    // With equal titles the first item wins, whichever button was tapped.
    for (const MenuItem& item : m_items) {
        if (item.title != title)
            continue;
        // Copied out first, because hiding posts a notification and the action itself may set new
        // items, which would destroy the function while it is needed. Hiding comes before the
        // action so that the action can show the menu again.
        auto action = item.action;
        setMenuVisible(false);
        if (action)
            action();
        return true;
    }
    return false;
}

// Hides without posting the notification; the next showing makes a new window.
void MenuController::resetForTesting() {
    if (m_window)
        m_window->setHidden(true);
    m_window = nullptr;
    m_visible = false;
    m_targetRect = {};
    m_targetView.reset();
    m_items.clear();
}

}  // namespace ui
