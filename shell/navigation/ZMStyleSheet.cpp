/*
 * Registers named styles, each a function from the control state to a drawing style, and install
 * makes a sheet of them the global one.
 */
#include "shell/navigation/ZMStyleSheet.h"

#include "platform/ui/Styles.h"

namespace zm {

void ZMStyleSheet::install() { ui::StyleSheet::setGlobalStyleSheet(create()); }

ZMStyleSheet::ZMStyleSheet() {
    addStyle("pageDot:", [](unsigned state) {
        // The state is a bit mask, so a dot that is both selected and highlighted is white too.
        return pageDotWithColor(state & ui::ControlStateSelected ? gfx::Color::whiteColor()
                                                                  : gfx::Color::rgb255(170, 170, 170));
    });
    addStyle("palvoBrandButton:", [](unsigned state) {
        auto picture = ui::ImageStyle::create();
        picture->contentMode = gfx::ContentMode::ScaleAspectFill;
        picture->size = {100, 40};
        auto chain = ui::ShapeStyle::withShape(ui::RoundedRectangleShape::withRadius(10));
        chain->then(ui::BoxStyle::create())->then(picture);
        if (state & (ui::ControlStateHighlighted | ui::ControlStateSelected)) {
            auto blend = ui::BlendStyle::create();
            // SourceAtop paints only where something is already drawn, so the half-transparent
            // black darkens the button but not the area outside its rounded corners.
            blend->blendMode = gfx::BlendMode::SourceAtop;
            chain->then(blend)->then(ui::SolidFillStyle::withColor(gfx::Color::black().withAlpha(0.5)));
        }
        return chain;
    });
    addStyle("pullDownButton:", [](unsigned) {
        auto picture = ui::ImageStyle::create();
        picture->contentMode = gfx::ContentMode::Top;
        picture->size = {30, 16};
        return picture;
    });
}

}  // namespace zm
