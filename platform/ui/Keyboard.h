#pragma once
// The on-screen keyboard: shown while a text input is first responder. Showing and hiding post the
// keyboard notifications with the keyboard's begin and end frames (screen coordinates) and the
// animation duration in their user info; the "did" notifications follow after that duration.
// An input's inputView takes the keyboard's place and its inputAccessoryView sits on top of it; both are
// hosted in the input's window while the keyboard is up, and the frame covers both.

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Types.h"

namespace ui {

class Responder;
class View;
class Window;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// Rects travel in user info as dictionaries with "x", "y", "width" and "height".
fnd::Value valueWithRect(const gfx::Rect& rect);
gfx::Rect rectFromValue(const fnd::Value& value);

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static bool isVisible();
    static gfx::Rect frame();  // where it is (below the screen when hidden)
    static void show(Window& window, const Responder& input);
    static void hide();
    // While a first responder hands over to another input, the keyboard stays up.
    static void setHandingOver(bool handingOver);
    static bool isHandingOver();
    static Ref<View> hostedInputView();
    static Ref<View> hostedAccessoryView();
    static void resetForTesting();
};

}  // namespace ui
