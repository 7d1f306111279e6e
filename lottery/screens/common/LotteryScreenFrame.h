#pragma once
// The common look and hand-offs of every lottery screen, as free functions over its controller: the
// navigation bar's background, the left and right bar buttons, the title label with an optional
// subheading and a drop-down arrow, the shadow under the bar, the delayed loading overlay, the empty
// result page, the real-name form and finding a controller of a class on the navigation stack.
//
// The loading overlay is one HUDActivityView for the whole process with at most one pending display:
// showing it on another screen moves it there.

#include "platform/runtime/Ref.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Class;
}
namespace ui {
class NavigationController;
}

namespace zm::lottery {

inline constexpr int kSubheadingTag = 1234;
inline constexpr int kTitleArrowTag = 1235;
inline constexpr double kLoadingOverlayDelay = 0.2;
inline constexpr const char* kBackTitle = "返回";
inline constexpr const char* kRealNameFormClass = "UserInfoAddController";

// An action that calls the method on the screen while it lives (a button does not keep its screen).
template <class T>
std::function<void()> weakAction(const rt::Ref<T>& target, void (T::*method)()) {
    return [w = rt::Weak<T>(target), method] {
        if (auto t = w.lock())
            ((*t).*method)();
    };
}

// --- navigation bar ---
void loadNavBackground(ui::ViewController& screen);
// Bordered items whose custom views are the skinned buttons (a missing title counts as width 0).
rt::Ref<ui::BarButtonItem> navLeftButtonWithTitle(const std::optional<std::string>& title, std::function<void()> action);
rt::Ref<ui::BarButtonItem> navRightButtonWithTitle(const std::optional<std::string>& title, std::function<void()> action);
// The same with the named bundle picture for the normal state (the right one is not darkened while
// highlighted).
rt::Ref<ui::BarButtonItem> navLeftButtonWithTitleImage(const std::optional<std::string>& title, const std::string& image,
                                                       std::function<void()> action);
rt::Ref<ui::BarButtonItem> navRightButtonWithTitleImage(const std::optional<std::string>& title, const std::string& image,
                                                        std::function<void()> action);
// One item holding the custom views of the items side by side (40 x 30 each, 5 apart); none for none.
rt::Ref<ui::BarButtonItem> navRightButtons(const std::vector<rt::Ref<ui::BarButtonItem>>& items);
void setNavTitle(ui::ViewController& screen, const std::optional<std::string>& title);
void setNavTitleView(ui::ViewController& screen, const rt::Ref<ui::View>& view);
void goBackAction(ui::ViewController& screen);
// Takes the screen out of its navigation stack while another lies over it (a betting screen leaves from
// under the stake list it pushed); found by identity, so a back tap in between takes no other screen.
void removeFromUnderTop(ui::ViewController& screen);
// Background, a left button "返回" that pops the screen, and the title.
void backNavigationBarWithTitle(ui::ViewController& screen, const std::optional<std::string>& title);
void setSubheading(ui::ViewController& screen, const std::string& text);
// A drop-down arrow after the title; a tap on the title runs the action and turns the arrow.
void addExtensionWithAction(ui::ViewController& screen, std::function<void()> action);
void rotateArrow(ui::ViewController& screen);
void addShadow(ui::ViewController& screen, const std::string& imageName);
// The first controller of the stack, from the root, of the class or a subclass; none when there is none.
rt::Ref<ui::ViewController> findViewControllerOfClass(const rt::Class* cls, const ui::NavigationController* navigation);
rt::Ref<ui::ViewController> findViewControllerOfClass(const std::string& className,
                                                     const ui::NavigationController* navigation);

// --- real-name form (only while logged in; the form is made by class name) ---
void showEditUserInfoFromTarget(ui::ViewController& screen, const rt::Ref<rt::Object>& target,
                                const std::string& successSelector, const std::string& cancelSelector);
void showEditUserInfo(ui::ViewController& screen);

// --- loading overlay and empty page ---
// Shows the overlay on the screen after kLoadingOverlayDelay, cancelling a display still pending; the
// text is not shown.
void showLoadingViewWithText(ui::ViewController& screen, const std::string& text);
// Now: nothing when the overlay is already in the screen's view.
void showLoadingView(ui::ViewController& screen);
// Cancels a pending display and takes the overlay out of whatever view holds it.
void hideLoadingView();
// The process-wide overlay (none before its first display).
rt::Ref<ui::View> sharedLoadingOverlay();
rt::Ref<ui::View> createNoResultPageWithImage(ui::ViewController& screen, const std::string& imageName,
                                              const std::string& prompt, double originY);

}  // namespace zm::lottery
