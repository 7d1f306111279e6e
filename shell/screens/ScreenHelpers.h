#pragma once
// What every screen can do through these helpers: the progress overlay over its navigation controller,
// the login road, back and dismiss, a label factory, and the default start and end of its requests.
//
// The progress overlay (a HUDActivityView of shell/common) lives in the navigation controller's view
// (it covers the bar too and outlives a replaced screen view). Each add makes a new overlay tagged
// kProgressingViewTag; each remove takes away the first one found: two adds need two removes.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace zm {

inline constexpr int kProgressingViewTag = 111110;
inline constexpr const char* kProgressingText = "正在加载";
// The route of the login screen, and the selectors it sends to the screen that opened it (when that
// screen answers them) after a login or a cancel.
inline constexpr const char* kLoginScheme = "login";
inline constexpr const char* kLoginControllerClass = "LoginWindowController";
inline constexpr const char* kLoginSuccessSelector = "loginSuccess";
inline constexpr const char* kLoginFailedSelector = "loginFailed";

void addProgressingView(ui::ViewController& screen);
// Nothing when the screen's navigation controller has no view.
void addProgressingViewWithMessage(ui::ViewController& screen, const std::string& text);
void removeProgressingView(ui::ViewController& screen);
// The default start and end of a request made for the screen: the overlay with "正在加载", then away.
void requestStart(ui::ViewController& screen);
void requestEnd(ui::ViewController& screen);

// Registers the login screen class for "login" and presents a login screen over the screen, with the
// screen as its target and the success and cancel selectors in its route. Nothing when no login screen
// can be made.
void showLogin(const ui::Ref<ui::ViewController>& screen);
// A request found the login missing or expired: the login road.
void handleHttpEngineShouldLogin(const ui::Ref<ui::ViewController>& screen);

// What popBack runs before the screen leaves: the flight module installs "cancel every flight
// request" here; nothing happens without it.
void setCancelAllRequestsHook(std::function<void()> hook);
// The overlay away, the hook, then the screen popped (animated).
void popBack(ui::ViewController& screen);
// Dismisses what the screen presents, or the screen when it was presented (animated).
void dismissBack(ui::ViewController& screen);

// A label with that frame, text colour and font on a clear background.
ui::Ref<ui::Label> getLabelWithTextColor(const gfx::Color& color, const gfx::Font& font, const gfx::Rect& frame);

}  // namespace zm
