#pragma once
// The on-screen keyboard: shown while a text input is first responder. Showing and hiding post the
// keyboard notifications with the keyboard's begin and end frames (screen coordinates) and the
// animation duration in their user info; the "did" notifications follow after that duration.
// The keyboard is a window of its own above the application's (window()), as on the phone: it holds the
// system keys (a KeyboardView laid out for the input's keyboard type, its return key titled by the
// input's return key type; the Chinese keys are taller by their candidate bar) or the input's inputView in
// their place (a face keyboard), with the inputAccessoryView on top. Its frame is the
// keyboard's frame, the one the notifications carry. A screen may lay a view over the keys (a Done key
// over the number pad's empty key) by adding it to the keyboard window while it is up. Keys type into
// the first responder of the window the input belongs to.

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Types.h"

#include <string>
#include <vector>

namespace ui {

class Responder;
class View;
class Window;

// Above the application's windows and the status bar; in front of the window of the input it types into
// when that one is higher (an alert's text field).
inline constexpr double kKeyboardWindowLevel = 10;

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
    // The keyboard's window while it is up (none when hidden); its frame is frame().
    static Ref<Window> window();
    // The system keys while they are shown (none under an input view).
    static Ref<KeyboardView> keyView();
    // The first responder the keys type into.
    static Ref<View> input();
    // The input's views or keyboard type changed while it is first responder: shows the new ones and
    // announces a new height (a face keyboard swapped in for the keys and back).
    static void reloadInputViews();
    static void resetForTesting();
};

}  // namespace ui
