/*
 * Builds the lottery screens' styled buttons, labels, scaled pictures and alerts, and places a
 * Done button over the keyboard. Bundle pictures go through lotteryImage, which asks the shared
 * URL cache, and the stretchable variants pass a missing picture on as null. scaleToSize and
 * getEdgeInsets share one aspect-fit calculation, the first drawing the result and the second
 * giving only its margins. The Done button is made once and then moved into the keyboard's window
 * by lay each time it is needed.
 */
#include "lottery/screens/common/UIFactories.h"

#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"

#include "platform/graphics/RasterContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {
namespace {

gfx::ImageRef stretchable(const std::string& name, int cap) {
    auto image = lotteryImage(name);
    return image ? image->stretchableImage(cap, cap) : nullptr;
}

// The scale that fits the picture's pixels into the box.
double fitScale(const gfx::Image& image, gfx::Size box) {
    // The smaller ratio wins so that both sides fit: a 200 x 100 picture in a 50 x 50 box gives
    // min(0.25, 0.5) = 0.25. Callers must rule out pictures without pixels first, since their size
    // is the divisor.
    return std::min(box.width / image.pixelWidth(), box.height / image.pixelHeight());
}

}  // namespace

std::string lotteryImageURL(const std::string& name) { return std::string(ui::kBundleURLScheme) + name + ".png"; }

gfx::ImageRef lotteryImage(const std::string& name) { return ui::URLCache::shared()->imageForURL(lotteryImageURL(name)); }

gfx::ImageRef lotteryStretchableImage(const std::string& name, int leftCap, int topCap) {
    auto image = lotteryImage(name);
    return image ? image->stretchableImage(leftCap, topCap) : nullptr;
}

rt::Ref<ui::Button> buttonWithTitleColor(const gfx::Color& titleColor, const gfx::Color& shadowColor, const gfx::Font& font) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitleColor(titleColor, ui::ControlStateNormal);
    button->setTitleShadowColor(shadowColor, ui::ControlStateNormal);
    button->titleLabel()->setShadowOffset({0, 1});
    button->titleLabel()->setFont(font);
    return button;
}

rt::Ref<ui::Button> CPButtonWithType(int type) {
    static const char* const kBackgrounds[][2] = {
        {"lottery_button_selectMatch_normal", "lottery_button_selectMatch_highlight"},
        {"lottery_button_ok_passMethodVIew_normal", "lottery_button_ok_passMethodVIew_highlight"},
    };
    // The type indexes the two-row table directly, so anything but 0 and 1 has to leave here;
    // callers passing a computed type must expect null.
    if (type < 0 || type > 1)
        return nullptr;
    auto button = buttonWithTitleColor(colorWithRed(65, 31, 29, 1), gfx::Color::whiteColor(), gfx::Font::systemFont(15));
    // A cap of 5 on both axes keeps the corners intact when the button is given a larger frame
    // than its picture.
    button->setBackgroundImage(stretchable(kBackgrounds[type][0], 5), ui::ControlStateNormal);
    button->setBackgroundImage(stretchable(kBackgrounds[type][1], 5), ui::ControlStateHighlighted);
    return button;
}

rt::Ref<ui::Label> labelWithTextColor(const gfx::Color& textColor, const gfx::Color& shadowColor, const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setTextColor(textColor);
    label->setShadowColor(shadowColor);
    label->setFont(font);
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

rt::Ref<ui::Label> LabelWithFrame(const gfx::Rect& frame, const gfx::Color&, const std::string& text,
                                  const gfx::Color& textColor, const gfx::Font& font, gfx::TextAlignment alignment,
                                  const gfx::Color& shadowColor, gfx::Size shadowSize) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    label->setTextColor(textColor);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setShadowColor(shadowColor);
    label->setShadowOffset(shadowSize);
    return label;
}

gfx::ImageRef getSubImage(const gfx::ImageRef& image, const gfx::Rect& rect) { return cropImageToRect(image, rect); }

gfx::ImageRef scaleToSize(const gfx::ImageRef& image, gfx::Size size) {
    // Keeps zero out of fitScale's division and refuses to draw onto an empty canvas; callers get
    // null for a missing picture and for an unusable size alike.
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0 || size.width <= 0 || size.height <= 0)
        return nullptr;
    const double s = fitScale(*image, size);
    const double w = image->pixelWidth() * s, h = image->pixelHeight() * s;
    // For a 200 x 100 picture in a 50 x 50 size the scaled picture is 50 x 25, and y is
    // trunc(12.5) = 12, so the odd half pixel goes to the bottom. Whole offsets keep the picture's
    // edge on a pixel boundary.
    const double x = std::trunc((size.width - w) / 2), y = std::trunc((size.height - h) / 2);
    auto scaled = gfx::renderImage(size, 1, false, [&](gfx::GraphicsContext& ctx) { ctx.drawImage(image, {x, y, w, h}); });
    return scaled ? *scaled : nullptr;
}

gfx::EdgeInsets getEdgeInsets(const gfx::ImageRef& image, const gfx::Rect& rect) {
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return {};
    const double s = fitScale(*image, rect.size);
    // Not truncated, unlike scaleToSize: 200 x 100 in 50 x 50 gives 12.5 above and below and 0 at
    // the sides. Only the size of rect counts, not its origin.
    const double vertical = (rect.height() - image->pixelHeight() * s) / 2;
    const double horizontal = (rect.width() - image->pixelWidth() * s) / 2;
    return {vertical, horizontal, vertical, horizontal};
}

rt::Ref<ui::AlertView> showAlertButtonTitle(const std::string& message, const std::string& buttonTitle) {
    return showAlertWithTitle(kPlainAlertTitle, {}, message, std::nullopt, buttonTitle, 0);
}

rt::Ref<ui::AlertView> showAlertDismissAfterTime(const std::string& message, double seconds) {
    return showAlertButtonTitleDismissAfterTime(message, kAlertOkTitle, seconds);
}

rt::Ref<ui::AlertView> showAlertButtonTitleDismissAfterTime(const std::string& message, const std::string& buttonTitle,
                                                           double seconds) {
    // The alert has to exist before the timer can be set on it. Its title is empty here, where
    // showAlertButtonTitle uses kPlainAlertTitle.
    auto alert = showAlertWithTitle("", {}, message, std::nullopt, buttonTitle, 0);
    autoDismissAfterTimeDelay(alert, seconds);
    return alert;
}

NumberPadDoneKey::NumberPadDoneKey(std::function<void()> action) {
    m_button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // A provisional place at the bottom left of the screen; lay replaces it with the real frame of
    // the key.
    m_button->setFrame({0, ui::Screen::bounds().height() - 53, 105, 53});
    m_button->setImage(lotteryImage("lottery_button_janpanOK_normal"));
    m_button->setImage(lotteryImage("lottery_button_janpanOK_highlight"), ui::ControlStateHighlighted);
    m_button->setAccessibilityLabel("完成");
    // The closure owns the action and does not refer to this object, so the button works even if
    // it outlives the NumberPadDoneKey. The action must not be empty, because calling an empty
    // std::function throws.
    m_button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
}

void NumberPadDoneKey::lay() {
    auto keys = ui::Keyboard::keyView();
    auto window = ui::Keyboard::window();
    // All three are needed: the key view to find the place, a pad layout for the key to exist, and
    // the window to hold the button. Otherwise the button stays where it was.
    if (!keys || !keys->isPad() || !window)
        return;
    // The key's frame is in the key view's coordinates while the button becomes a child of the
    // window, so it is converted before use.
    m_button->setFrame(keys->convertRectToView(keys->frameOfKey(""), window.get()));
    window->addSubview(m_button);
}

void NumberPadDoneKey::remove() { m_button->removeFromSuperview(); }

}  // namespace zm::lottery
