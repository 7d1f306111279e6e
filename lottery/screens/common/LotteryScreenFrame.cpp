/*
 * Dresses a screen's navigation bar and shows helper views on it: a shared loading overlay, a
 * modal form and a page for empty results. These are free functions that keep no record per
 * screen: the title's parts live in the navigation item's title view and are found again by tag.
 * The title therefore has to be set before a subheading or an arrow is added, and the arrow before
 * it can be rotated. The loading overlay and its delay timer are the only shared state, one of
 * each for all screens.
 */
#include "lottery/screens/common/LotteryScreenFrame.h"

#include "lottery/screens/common/UIFactories.h"
#include "core/RYX.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/BarSkin.h"
#include "shell/screens/Colors.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/MainLoop.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Class.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm::lottery {
namespace {

constexpr double kButtonHeight = 30;
constexpr double kMinimumButtonWidth = 40;
constexpr double kArrowSize = 15;

gfx::Color barTextShadow() { return colorWithRed(170, 34, 0, 1); }

// Gives null when the image is missing, so callers pass the result straight on. The caps are the
// left and top parts that keep their size when the image is stretched.
gfx::ImageRef stretchable(const std::string& name, int left, int top) {
    auto image = lotteryImage(name);
    return image ? image->stretchableImage(left, top) : nullptr;
}

// Holds what differs between left and right bar buttons. The extra width is added to the measured
// title, and the left cap goes to both background images.
struct BarButtonLook {
    const char* normal;
    const char* highlighted;
    int leftCap;
    double titleLeftInset;
    double extraWidth;
};

constexpr BarButtonLook kLeftLook{"back_bar_button_bg", "back_bar_button_bg_highlighted", 11, 6, 18};
constexpr BarButtonLook kRightLook{"bar_button_bg", "bar_button_bg_highlighted", 5, 0, 10};

// Shared builder behind the four button functions. A missing title counts as an empty one, and an
// empty image name leaves the button without an image.
rt::Ref<ui::BarButtonItem> barButton(const BarButtonLook& look, const std::optional<std::string>& title,
                                     const std::string& image, bool keepImageWhenHighlighted,
                                     std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const auto normal = stretchable(look.normal, look.leftCap, 15);
    button->setBackgroundImage(normal, ui::ControlStateNormal);
    button->setBackgroundImage(normal, ui::ControlStateSelected);
    button->setBackgroundImage(stretchable(look.highlighted, look.leftCap, 15), ui::ControlStateHighlighted);
    const gfx::Font font = gfx::Font::systemFont(14);
    button->titleLabel()->setFont(font);
    button->setTitle(title.value_or(""), ui::ControlStateNormal);
    button->setTitle(title.value_or(""), ui::ControlStateHighlighted);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->setTitleShadowColor(barTextShadow(), ui::ControlStateNormal);
    button->titleLabel()->setShadowOffset({0, 1});
    button->setTitleEdgeInsets({-1, look.titleLeftInset, 0, 0});
    if (!image.empty())
        button->setImage(lotteryImage(image), ui::ControlStateNormal);
    if (keepImageWhenHighlighted)
        button->setAdjustsImageWhenHighlighted(false);
    // Only the title is measured, not the image. A title 28 wide gives 28 + 18 = 46 with the left
    // look, while 28 + 10 = 38 with the right look is raised to 40.
    const double width = std::max(kMinimumButtonWidth, gfx::widthOfText(title.value_or(""), font) + look.extraWidth);
    button->setFrame({0, 0, width, kButtonHeight});
    // The action may be an empty function, and calling one would throw, so it is tested on each
    // touch.
    button->addAction([action = std::move(action)](ui::Control&) {
        if (action)
            action();
    }, ui::ControlEventTouchUpInside);
    auto item = ui::BarButtonItem::createWithCustomView(button);
    item->setStyle(ui::BarButtonItemStyle::Bordered);
    return item;
}

// Null when there is no title view or when it is not a label. Callers then build a new label.
rt::Ref<ui::Label> titleLabelOf(ui::ViewController& screen) {
    return std::dynamic_pointer_cast<ui::Label>(screen.navigationItem()->titleView());
}

// The shared overlay and its pending display.
struct LoadingOverlay {
    rt::Ref<HUDActivityView> view;
    std::shared_ptr<fnd::Timer> pending;
};

// Created on first use and shared by all screens, so showing the overlay on one screen takes it
// from another.
LoadingOverlay& loadingOverlay() {
    static LoadingOverlay overlay;
    return overlay;
}

// The timer is invalidated before it is released, so a display that was still waiting does not
// fire later. Does nothing when none is waiting.
void cancelPendingDisplay() {
    auto& overlay = loadingOverlay();
    if (overlay.pending)
        overlay.pending->invalidate();
    overlay.pending.reset();
}

}  // namespace

// Leaves the bar alone when the screen is not in a navigation controller yet, so call it once the
// screen is on the stack.
void loadNavBackground(ui::ViewController& screen) {
    if (!hasBarButtonAppearance())
        return;
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    navigation->navigationBar()->setBackgroundImage(lotteryImage("navigationbar_bg"), ui::BarMetrics::Default);
    navigation->navigationBar()->setClipsToBounds(true);
}

rt::Ref<ui::BarButtonItem> navLeftButtonWithTitle(const std::optional<std::string>& title, std::function<void()> action) {
    return barButton(kLeftLook, title, {}, false, std::move(action));
}

rt::Ref<ui::BarButtonItem> navRightButtonWithTitle(const std::optional<std::string>& title, std::function<void()> action) {
    return barButton(kRightLook, title, {}, false, std::move(action));
}

rt::Ref<ui::BarButtonItem> navLeftButtonWithTitleImage(const std::optional<std::string>& title, const std::string& image,
                                                       std::function<void()> action) {
    return barButton(kLeftLook, title, image, false, std::move(action));
}

rt::Ref<ui::BarButtonItem> navRightButtonWithTitleImage(const std::optional<std::string>& title, const std::string& image,
                                                        std::function<void()> action) {
    // The only variant that turns off the image adjustment on highlight.
    return barButton(kRightLook, title, image, true, std::move(action));
}

// Moves the items' custom views into one container, since the result is a single bar item. Each
// view is forced to a width of 40 with gaps of 5: three items give a container 130 wide with views
// at 0, 45 and 90. No items give null.
rt::Ref<ui::BarButtonItem> navRightButtons(const std::vector<rt::Ref<ui::BarButtonItem>>& items) {
    if (items.empty())
        return nullptr;
    const double n = static_cast<double>(items.size());
    auto container = ui::View::create({0, 0, 40 * n + 5 * (n - 1), kButtonHeight});
    container->setBackgroundColor(gfx::Color::clear());
    double x = 0;
    for (const auto& item : items) {
        // An item without a custom view adds nothing, but its place stays blank because x moves on
        // regardless.
        if (const auto& view = item->customView()) {
            view->setFrame({x, 0, 40, kButtonHeight});
            container->addSubview(view);
        }
        x += 45;
    }
    return ui::BarButtonItem::createWithCustomView(container);
}

// No title means no change, whereas an empty string does set an empty title. An existing label is
// reused, which keeps its tap recogniser and its arrow.
void setNavTitle(ui::ViewController& screen, const std::optional<std::string>& title) {
    if (!title)
        return;
    if (auto label = titleLabelOf(screen)) {
        label->setText(*title);
        const double width = gfx::widthOfText(*title, label->font());
        gfx::Rect frame = label->frame();
        frame.size.width = std::ceil(width);
        // The tag search can return the label itself, hence the second test. For a text 100.4 wide
        // the width becomes 101, the arrow goes to x = 103 and the label's width ends up as 116.
        if (auto arrow = label->viewWithTag(kTitleArrowTag); arrow && arrow != label) {
            arrow->setFrame({frame.size.width + 2, arrow->frame().y(), kArrowSize, kArrowSize});
            frame.size.width += kArrowSize;
        }
        label->setFrame(frame);
        return;
    }
    auto label = ui::Label::create();
    label->setFont(gfx::Font::boldSystemFont(21));
    label->setText(*title);
    // Measures the font and text, so both must be set before this call.
    label->sizeToFit();
    label->setTextColor(gfx::Color::whiteColor());
    label->setShadowColor(barTextShadow());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    // Labels ignore touches by default, and the tap added by addExtensionWithAction needs them.
    label->setUserInteractionEnabled(true);
    label->setClipsToBounds(false);
    screen.navigationItem()->setTitleView(label);
}

void setNavTitleView(ui::ViewController& screen, const rt::Ref<ui::View>& view) {
    screen.navigationItem()->setTitleView(view);
}

// Takes the screen out of the stack from beneath the one on top: [A, B, C] becomes [A, C] for B. A
// screen that is itself on top, or not in the stack, is left alone.
void removeFromUnderTop(ui::ViewController& screen) {
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    // This is a copy, so the erase reaches the navigation controller only through the setter
    // below. The change is not animated because the top screen stays the same.
    auto stack = navigation->viewControllers();
    const auto me = std::find(stack.begin(), stack.end(), screen.self());
    if (me == stack.end() || me + 1 == stack.end())
        return;
    stack.erase(me);
    navigation->setViewControllers(stack, false);
}

void goBackAction(ui::ViewController& screen) {
    if (auto* navigation = screen.navigationController())
        navigation->popViewControllerAnimated(true);
}

void backNavigationBarWithTitle(ui::ViewController& screen, const std::optional<std::string>& title) {
    loadNavBackground(screen);
    auto self = screen.self();
    // The screen's navigation item holds the button, and the button holds this action. A strong
    // reference here would form a cycle and keep the screen alive.
    screen.navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kBackTitle), [w = ui::Weak<ui::ViewController>(self)] {
        if (auto s = w.lock())
            goBackAction(*s);
    }));
    setNavTitle(screen, title);
}

// Widens the title view and puts the text, led by a dash, after the title. A title 117 wide
// including a 15 wide arrow, with a new subheading 40 wide, gets the subheading at x = 102, a
// total width of 157 and the arrow at 142. Without a title view nothing happens.
void setSubheading(ui::ViewController& screen, const std::string& text) {
    const auto& title = screen.navigationItem()->titleView();
    if (!title)
        return;
    auto subheading = std::dynamic_pointer_cast<ui::Label>(title->viewWithTag(kSubheadingTag));
    gfx::Rect frame = title->frame();
    if (!subheading || subheading == title) {
        subheading = ui::Label::create();
        subheading->setFont(gfx::Font::boldSystemFont(15));
        subheading->setTextColor(gfx::Color::whiteColor());
        subheading->setShadowColor(barTextShadow());
        subheading->setShadowOffset({0, 1});
        subheading->setBackgroundColor(gfx::Color::clear());
        subheading->setUserInteractionEnabled(true);
        subheading->setClipsToBounds(false);
        subheading->setTextAlignment(gfx::TextAlignment::Center);
        subheading->setTag(kSubheadingTag);
    } else {
        // A subheading from an earlier call is reused, and its width is taken off first, so
        // repeated calls do not keep adding to the title's width.
        frame = {0, 0, frame.width() - subheading->frame().width() - 2, frame.height()};
        title->setFrame(frame);
    }
    auto arrow = title->viewWithTag(kTitleArrowTag);
    if (arrow == title)
        arrow = nullptr;
    const double arrowWidth = arrow ? arrow->frame().width() : 0;
    subheading->setText("- " + text);
    const double fitted = std::ceil(gfx::widthOfText(subheading->text(), subheading->font()));
    subheading->setFrame({frame.width() - arrowWidth, 0, fitted, frame.height()});
    // The label now also spans the subheading, so its own text has to stay at the left edge to
    // avoid running under it.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(title))
        label->setTextAlignment(gfx::TextAlignment::Left);
    title->setFrame({0, 0, frame.width() + fitted, frame.height()});
    title->addSubview(subheading);
    if (arrow)
        arrow->setFrame({title->frame().width() - arrowWidth, arrow->frame().y(), kArrowSize, kArrowSize});
    // A title already shown in the bar is placed there again.
    if (auto bar = title->superview())
        bar->setNeedsLayout();
}

// Adds the arrow and a tap on the whole title view. Call it once per title view, since each call
// adds another arrow and another recogniser. A view set through setNavTitleView must accept
// touches itself for the tap to work.
void addExtensionWithAction(ui::ViewController& screen, std::function<void()> action) {
    const auto& title = screen.navigationItem()->titleView();
    if (!title)
        return;
    auto arrow = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_down_buttonGroup"));
    arrow->setTag(kTitleArrowTag);
    gfx::Rect frame = title->frame();
    // Room for the 15 wide arrow and a gap of 2. A title of 100 x 25 becomes 117 wide, with the
    // arrow at (102, 5).
    frame.size.width += 17;
    title->setFrame(frame);
    const gfx::Rect b = title->bounds();
    arrow->setFrame({b.x() + b.width() - kArrowSize, b.y() + (b.height() - kArrowSize) / 2, kArrowSize, kArrowSize});
    title->addSubview(arrow);
    auto tap = ui::TapGestureRecognizer::create();
    // The title view belongs to the screen, so a strong reference would form a cycle. The weak one
    // is locked only after the action has run, because the action may close the screen.
    tap->addAction([w = ui::Weak<ui::ViewController>(screen.self()), action = std::move(action)](ui::GestureRecognizer&) {
        if (action)
            action();
        if (auto s = w.lock())
            rotateArrow(*s);
    });
    title->addGestureRecognizer(tap);
}

// Flips the arrow between its normal position and a half turn. Going back sets the exact identity
// and does not add another rotation, which keeps the identity test reliable for the next call.
void rotateArrow(ui::ViewController& screen) {
    const auto& title = screen.navigationItem()->titleView();
    auto arrow = title ? title->viewWithTag(kTitleArrowTag) : nullptr;
    if (!arrow)
        return;
    ui::Animation::animateWithDuration(0.2, [arrow] {
        arrow->setTransform(arrow->transform().isIdentity() ? gfx::AffineTransform::rotation(-std::numbers::pi)
                                                            : gfx::AffineTransform::identity());
    });
}

// The shadow becomes a subview of the bar, which belongs to the navigation controller, so it stays
// there after this screen is popped. A further call adds a further shadow.
void addShadow(ui::ViewController& screen, const std::string& imageName) {
    auto* navigation = screen.navigationController();
    if (!navigation)
        return;
    const auto& bar = navigation->navigationBar();
    auto shadow = ui::ImageView::createWithImage(stretchable(imageName, 1, 0));
    shadow->setFrame({0, bar->frame().height(), bar->frame().width(), 10});
    bar->addSubview(shadow);
}

// Searches from the bottom of the stack and returns the first match, where a subclass of the class
// counts too. A null class or navigation controller gives none.
rt::Ref<ui::ViewController> findViewControllerOfClass(const rt::Class* cls, const ui::NavigationController* navigation) {
    if (!cls || !navigation)
        return nullptr;
    for (const auto& controller : navigation->viewControllers())
        if (controller->isKindOfClass(cls))
            return controller;
    return nullptr;
}

rt::Ref<ui::ViewController> findViewControllerOfClass(const std::string& className,
                                                     const ui::NavigationController* navigation) {
    return findViewControllerOfClass(rt::ClassRegistry::classNamed(className), navigation);
}

// Does nothing unless the user is logged in. The form is created by class name and configured
// through selectors, so this code does not depend on its type.
void showEditUserInfoFromTarget(ui::ViewController& screen, const rt::Ref<rt::Object>& target,
                                const std::string& successSelector, const std::string& cancelSelector) {
    if (!RYX::isLoggedIn())
        return;
    auto form = makeNamedController(kRealNameFormClass);
    if (!form)
        return;
    // Each option is sent only if the form responds to its selector, so a form that lacks one is
    // still shown without it. A missing target or an empty selector name is not passed on.
    if (form->respondsToSelector("setIsModalView:"))
        form->performSelector("setIsModalView:", true);
    if (target && form->respondsToSelector("setDelegate:"))
        form->performSelector("setDelegate:", fnd::Value(target));
    if (!successSelector.empty() && form->respondsToSelector("setSuccessSel:"))
        form->performSelector("setSuccessSel:", successSelector);
    if (!cancelSelector.empty() && form->respondsToSelector("setCancelSel:"))
        form->performSelector("setCancelSel:", cancelSelector);
    // The form gets a navigation controller of its own, as it is presented over the screen and not
    // pushed on its stack.
    auto navigation = ui::NavigationController::createWithRootViewController(form);
    navigation->navigationBar()->setTintColor(colorWithRed(254, 134, 0, 1));
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    screen.presentViewController(navigation, true);
}

void showEditUserInfo(ui::ViewController& screen) { showEditUserInfoFromTarget(screen, nullptr, {}, {}); }

// Shows the overlay after a delay, so work that calls hideLoadingView before then shows none. A
// new call drops the display still waiting and starts the delay afresh.
void showLoadingViewWithText(ui::ViewController& screen, const std::string&) {
    cancelPendingDisplay();
    loadingOverlay().pending = fnd::MainLoop::main().scheduleTimer(
        kLoadingOverlayDelay, false, [w = ui::Weak<ui::ViewController>(screen.self())](fnd::Timer&) {
            // The timer fires once, so its record is cleared even when the screen is already gone.
            loadingOverlay().pending.reset();
            if (auto s = w.lock())
                showLoadingView(*s);
        });
}

// Shows the overlay at once. If it is already on this screen nothing changes; otherwise it is
// created, or resized to this screen, and adding it here removes it from the screen that had it.
void showLoadingView(ui::ViewController& screen) {
    auto& overlay = loadingOverlay();
    const auto& view = screen.view();
    if (overlay.view && overlay.view->superview() == view)
        return;
    if (!overlay.view)
        overlay.view = HUDActivityView::create(view->bounds());
    else
        overlay.view->setFrame(view->bounds());
    view->addSubview(overlay.view);
}

// Cancels the waiting display first, or the overlay could appear after it was hidden. It takes no
// screen, so it removes the overlay from whichever one shows it, and the view is kept for the next
// display.
void hideLoadingView() {
    cancelPendingDisplay();
    if (auto& view = loadingOverlay().view)
        view->removeFromSuperview();
}

// Null until the overlay has been shown for the first time; after that it is the same view, shown
// or not.
rt::Ref<ui::View> sharedLoadingOverlay() { return loadingOverlay().view; }

// Returns the page without adding it, so the caller has to put it into a view. Its size is taken
// from the screen's bounds at the time of the call.
rt::Ref<ui::View> createNoResultPageWithImage(ui::ViewController& screen, const std::string& imageName,
                                              const std::string& prompt, double originY) {
    const gfx::Rect bounds = screen.view()->bounds();
    auto page = ui::View::create(bounds);
    page->setBackgroundColor(gfx::Color::clear());
    auto image = ui::ImageView::createWithImage(lotteryImage(imageName));
    // In a width of 320 the image starts at (320 - 125) / 2 - 10 = 87.5, slightly left of centre.
    // With an originY of 60 the prompt below it starts at 60 + 125 + 10 = 195.
    image->setFrame({(bounds.width() - 125) / 2 - 10, originY, 125, 125});
    page->addSubview(image);
    auto label = ui::Label::create({0, image->frame().maxY() + 10, bounds.width(), 30});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorWithRed(187, 171, 158, 1));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setText(prompt);
    page->addSubview(label);
    return page;
}

}  // namespace zm::lottery
