#pragma once
// The on-screen keyboard: shown while a text input is first responder. Showing and hiding post the
// keyboard notifications with the keyboard's begin and end frames (screen coordinates) and the
// animation duration in their user info; the "did" notifications follow after that duration.
// The keyboard is a window of its own above the application's (window()), as on the phone: it holds the
// system keys (a KeyboardView laid out for the input's keyboard type, its return key titled by the
// input's return key type) or the input's inputView in their place (a face keyboard), with the
// inputAccessoryView on top. Its frame is the
// keyboard's frame, the one the notifications carry. A screen may lay a view over the keys (a Done key
// over the number pad's empty key) by adding it to the keyboard window while it is up. Keys type into
// the first responder of the window the input belongs to.

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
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

// The system keys, one view a key showing its title (so a tap on a title finds the key). Keys are named
// by what they type; "delete", "return", "space" and "" (the number pad's empty key, lower left) do
// what they say or nothing. As on the phone, the number, phone and decimal pads have no return key: a
// screen that wants one lays its own key over the empty one, or ends editing another way (a table
// scrolled).
class KeyboardView : public View {
public:
    friend struct ui::Access;
    static Ref<KeyboardView> create(KeyboardType type, ReturnKeyType returnKeyType = ReturnKeyType::Default);
    std::string className() const override { return "KeyboardView"; }
    KeyboardType keyboardType() const { return m_type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    bool isPad() const;
    const std::vector<std::string>& keys() const { return m_keys; }
    // What the key shows ("完成" for the return key of an input that asks for Done).
    std::string titleOfKey(const std::string& key) const;
    void setFrame(const gfx::Rect& frame) override;
    // Where a key lies in the view (a zero rectangle for a key it lacks).
    gfx::Rect frameOfKey(const std::string& key) const;
    std::optional<std::string> keyAtPoint(gfx::Point point) const;
    // What a tap on the key does to the first responder.
    void pressKey(const std::string& key);

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    KeyboardView(KeyboardType type, ReturnKeyType returnKeyType);

private:
    std::vector<gfx::Rect> keyFrames() const;
    void placeKeys();
    KeyboardType m_type;
    ReturnKeyType m_returnKeyType;
    std::vector<std::string> m_keys;
    std::vector<Ref<View>> m_caps;  // one a key, in the order of m_keys
};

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
