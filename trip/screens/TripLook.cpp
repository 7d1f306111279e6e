/*
 * Builds the views, colours and measurements that several flight screens reuse. The badge builder
 * goes through the stretched picture, which goes through the bundle picture, so a missing picture
 * reaches the button as a null image.
 */
#include "trip/screens/TripLook.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/URLCache.h"

namespace zm::triplook {

gfx::ImageRef picture(const std::string& name) { return ui::URLCache::shared()->imageForURL("bundle://" + name); }

gfx::ImageRef stretchedPicture(const std::string& name, int leftCap) {
    // A missing picture is passed on as null rather than stretched.
    auto image = picture(name);
    return image ? image->stretchableImage(leftCap, 0) : nullptr;
}

gfx::Color blue() { return gfx::Color::rgba(0.22, 0.56, 0.78); }
gfx::Color orange() { return gfx::Color::rgba(1, 0.4, 0); }
// Dividing by 255.0 keeps the fraction: level 51 gives 0.2.
gfx::Color grey(int level) { return gfx::Color::white(level / 255.0); }

ui::Ref<ui::Button> badge(const gfx::Rect& frame, const std::string& pictureName, const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(stretchedPicture(pictureName, 10), ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    return button;
}

ui::Ref<ui::Label> label(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& color) {
    auto result = ui::Label::create(frame);
    result->setFont(font);
    result->setTextColor(color);
    result->setBackgroundColor(gfx::Color::clear());
    return result;
}

ui::Ref<ui::View> bottomLine(double rowHeight, double width) {
    // The line lies inside the row: a height of 52 puts it from 51.5 to 52.
    auto line = ui::View::create({0, rowHeight - 0.5, width, 0.5});
    line->setBackgroundColor(gfx::Color::white(0.8));
    // Follows the row's width when its superview is resized.
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    return line;
}

// Measures with the font the cabin cell gives its price label; the two must stay the same for the
// width to fit.
double priceWidth(const std::string& price) { return gfx::sizeWithFont(price, gfx::Font::boldSystemFont(18)).width; }

}  // namespace zm::triplook
