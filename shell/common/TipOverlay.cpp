/*
 * Builds a notice from a loosely typed content value and fades it in and out. makeTipOverlay
 * assembles the whole view before anything is on screen; showTipOverlay then puts it up, and
 * hideTipOverlay, which the close button also calls, takes it down. The two fades share the
 * overlay's alpha, which the end of a hide reads to learn whether the notice was shown again in
 * the meantime.
 */
#include "shell/common/TipOverlay.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace zm {
namespace {

// Taller than any notice line can be: the text metrics count lines in whole numbers.
constexpr double kUnlimitedHeight = 100000;

ui::Ref<ui::Label> tipLabel(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

}  // namespace

// The match is exact, so "Red" gives none just as a number does, and the caller picks the
// fallback.
std::optional<gfx::Color> tipColour(const fnd::Value& name) {
    if (name.isString() && name.stringValue() == "red")
        return gfx::Color::red();
    if (name.isString() && name.stringValue() == "white")
        return gfx::Color::whiteColor();
    return std::nullopt;
}

ui::Ref<ui::View> makeTipOverlay(const gfx::Rect& frame, const fnd::Value& content, gfx::ImageRef background,
                                 gfx::ImageRef closeImage, std::function<void()> closed) {
    auto overlay = ui::View::create(frame);
    overlay->setBackgroundColor(gfx::Color::darkGray());
    auto picture = ui::ImageView::createWithImage(std::move(background));
    // The origin is 0, 0 because the picture is placed in the overlay's own coordinates, wherever
    // the frame puts the overlay.
    picture->setFrame({0, 0, frame.width(), frame.height()});
    // The light background picture at a quarter of its strength over the dark grey keeps white and red lines
    // readable.
    picture->setAlpha(0.25);
    // Added first, so the button and the texts lie above it.
    overlay->addSubview(picture);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // In a frame 320 wide the button starts at 283 and ends flush with the right edge.
    button->setFrame({frame.width() - 37, 0, 37, 37});
    button->setImage(std::move(closeImage), ui::ControlStateNormal);
    // The button holds the notice it closes, weakly: the notice holds the button.
    button->addAction([notice = ui::Weak<ui::View>(overlay), closed = std::move(closed)](ui::Control&) {
        // If the notice is already gone, nothing fades and `closed` does not run from here.
        if (auto shown = notice.lock())
            hideTipOverlay(shown, closed);
    }, ui::ControlEventTouchUpInside);
    overlay->addSubview(button);

    // Colours fall back in two steps: an unknown default becomes white, and a line with an unknown
    // colour takes the default. With default "red", a line marked "blue" comes out red.
    const gfx::Color fallback = tipColour(content["defaultColor"]).value_or(gfx::Color::whiteColor());
    auto heading = tipLabel({20, 25, 260, 19}, gfx::Font::systemFont(17), fallback);
    heading->setText(content["title"].stringValue());
    overlay->addSubview(heading);
    double y = 45;
    const fnd::Value& detail = content["detail"];
    // Without an array of lines the notice is complete with its picture, button and heading.
    if (!detail.isArray())
        return overlay;
    const gfx::Font font = gfx::Font::systemFont(15);
    for (const fnd::Value& line : detail.arrayValue()) {
        const std::string text = line["content"].stringValue();
        // Measuring uses the font the label will draw with, so the measured height fits the
        // wrapped text.
        const gfx::Size size = gfx::sizeWithFontConstrainedToSize(text, font, {280, kUnlimitedHeight},
                                                                  gfx::LineBreakMode::WordWrap);
        auto label = tipLabel({20, y, size.width, size.height}, font, tipColour(line["color"]).value_or(fallback));
        label->setNumberOfLines(0);
        label->setText(text);
        overlay->addSubview(label);
        // Lines follow each other without a gap: heights of 18 and 36 put the first three at 45,
        // 63 and 99.
        y += size.height;
    }
    return overlay;
}

void showTipOverlay(ui::ViewController& screen, const ui::Ref<ui::View>& overlay) {
    if (!screen.showOverlay(overlay, screen.overlayHost()))
        return;
    // Set outside the animation, so the fade has 0 to start from.
    overlay->setAlpha(0);
    ui::Animation::animateWithDuration(kTipFadeDuration, [overlay] { overlay->setAlpha(1); });
}

void hideTipOverlay(const ui::Ref<ui::View>& overlay, std::function<void()> closed) {
    // Both blocks hold the notice strongly, which keeps it alive until the fade has ended. The
    // notice is off its host before `closed` runs; when it stays because it was shown again,
    // `closed` is not called.
    ui::Animation::animateWithDuration(kTipFadeDuration, [overlay] { overlay->setAlpha(0); },
                                       [overlay, closed = std::move(closed)](bool) {
                                           // Shown again while it faded: it stays.
                                           if (overlay->alpha() != 0)
                                               return;
                                           overlay->removeFromSuperview();
                                           if (closed)
                                               closed();
                                       });
}

}  // namespace zm
