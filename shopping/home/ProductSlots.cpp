/*
 * Builds a product picture as a chain of style steps for one control state, and turns an item id
 * into a web address handed to the router. The strip variant picks a corner shape and a shade
 * kind, then goes through the general builder.
 */
#include "shopping/home/ProductSlots.h"

#include "shell/router/ZMURLRecognizeHelper.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Control.h"
#include "platform/ui/Styles.h"

namespace zm {

ui::Ref<ui::Style> productPictureStyle(unsigned state, gfx::Size size, ui::Ref<ui::Shape> shape, PressedShade shade) {
    auto picture = ui::ImageStyle::create();
    picture->contentMode = gfx::ContentMode::ScaleAspectFit;
    picture->size = size;
    ui::Ref<ui::Style> first = picture;
    if (shape) {
        first = ui::ShapeStyle::withShape(std::move(shape));
        first->then(picture);
    }
    if (state & (ui::ControlStateHighlighted | ui::ControlStateSelected)) {
        // The shade joins the end of the chain, so it covers the picture. A source-atop blend
        // before it keeps the fill to pixels already drawn; without it the fill covers the whole
        // shape.
        ui::Ref<ui::Style> last = picture;
        if (shade == PressedShade::OverPicture) {
            auto blend = ui::BlendStyle::create();
            blend->blendMode = gfx::BlendMode::SourceAtop;
            last = last->then(blend);
        }
        last->then(ui::SolidFillStyle::withColor(gfx::Color::black().withAlpha(0.5)));
    }
    return first;
}

ui::Ref<ui::Style> stripSlotStyle(unsigned state, gfx::Size size, bool lastSlot) {
    ui::Ref<ui::Shape> corner;
    // Slots other than the last pass a null shape, so their chain starts at the picture.
    if (lastSlot) {
        auto rounded = ui::RoundedRectangleShape::create();
        rounded->radii.bottomRight = 4;
        corner = rounded;
    }
    return productPictureStyle(state, size, corner, PressedShade::OverPicture);
}

void openItemWebPage(const std::string& itemId) {
    const std::string host = fnd::Settings::shared().stringValue("home.itemWebHost");
    ZMURLRecognizeHelper::handleOpenURL("http://" + host + "/item.htm?id=" + fnd::percentEscape(itemId));
}

}  // namespace zm
