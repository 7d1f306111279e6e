#pragma once
// Factories of the lottery screens: buttons and labels with the module's text shadow, cutting and
// aspect-fit scaling of pictures, and short alerts.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <string>

namespace zm::lottery {

inline constexpr const char* kPlainAlertTitle = "提示";

// The bundle picture of that name (".png" added) at the screen's scale, read as the URL cache reads
// bundle pictures; none when the bundle has none.
gfx::ImageRef lotteryImage(const std::string& name);
// Its address in the URL cache ("bundle://<name>.png").
std::string lotteryImageURL(const std::string& name);
// The same picture stretchable with those caps; none when the bundle has none.
gfx::ImageRef lotteryStretchableImage(const std::string& name, int leftCap, int topCap);

// --- buttons ---
// A custom button with a zero frame: title and shadow colours for the normal state, shadow (0, 1), font.
rt::Ref<ui::Button> buttonWithTitleColor(const gfx::Color& titleColor, const gfx::Color& shadowColor, const gfx::Font& font);
// 0: the match choice button, 1: the pass-method confirm button; none for any other type.
rt::Ref<ui::Button> CPButtonWithType(int type);

// --- labels ---
// Zero frame, shadow (0, 1), clear background, centred text.
rt::Ref<ui::Label> labelWithTextColor(const gfx::Color& textColor, const gfx::Color& shadowColor, const gfx::Font& font);
// The background colour is taken but the label's background stays clear.
rt::Ref<ui::Label> LabelWithFrame(const gfx::Rect& frame, const gfx::Color& backgroundColor, const std::string& text,
                                  const gfx::Color& textColor, const gfx::Font& font, gfx::TextAlignment alignment,
                                  const gfx::Color& shadowColor, gfx::Size shadowSize);

// --- pictures (sizes in the picture's pixels) ---
gfx::ImageRef getSubImage(const gfx::ImageRef& image, const gfx::Rect& rect);
// A picture of exactly size with the picture scaled to fit, centred (offsets truncated), the rest clear.
gfx::ImageRef scaleToSize(const gfx::ImageRef& image, gfx::Size size);
// The insets that centre the picture scaled to fit inside rect.
gfx::EdgeInsets getEdgeInsets(const gfx::ImageRef& image, const gfx::Rect& rect);

// --- alerts, shown at once without delegate ---
// "提示", the message and the button.
rt::Ref<ui::AlertView> showAlertButtonTitle(const std::string& message, const std::string& buttonTitle);
// No title, "确定", closed after the seconds unless the user closed it first.
rt::Ref<ui::AlertView> showAlertDismissAfterTime(const std::string& message, double seconds);
rt::Ref<ui::AlertView> showAlertButtonTitleDismissAfterTime(const std::string& message, const std::string& buttonTitle,
                                                           double seconds);

// The Done key over the number pad's empty key ("完成", as the driver and a person find it), laid in the
// keyboard's window while the keyboard is up; the keyboard takes it away when it goes down.
class NumberPadDoneKey {
public:
    explicit NumberPadDoneKey(std::function<void()> action);
    // Over the empty key of the pad shown now, in front of the keys (laid anew when the focus moved to
    // another field); nothing when no pad is up.
    void lay();
    void remove();
    const rt::Ref<ui::Button>& button() const { return m_button; }

private:
    rt::Ref<ui::Button> m_button;
};

}  // namespace zm::lottery
