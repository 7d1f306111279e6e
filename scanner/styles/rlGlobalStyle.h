#pragma once
// The scanner's style sheet: the toolkit's default sheet plus named text classes (for styled labels,
// buttons and "<span class>" markup), boxes for styled text, card backgrounds and embossed buttons.
// Instance styles are asked of the installed sheet by name (`styleWithSelector`); class styles (the card
// backgrounds and "greenBox") of the class itself (`classStyleNamed`). Every style is built anew when asked.
// The scanner screen installs a new sheet while it is open and puts the previous one back (`install`,
// `restore`).

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/StyleSheet.h"
#include "platform/ui/Styles.h"

#include <optional>
#include <string>

namespace zm {

class rlGlobalStyle : public ui::StyleSheet {
public:
    // A text class: what it sets; a partial class leaves the rest to the label.
    struct TextClass {
        std::optional<gfx::Font> font;
        std::optional<gfx::Color> color;
        std::optional<double> minimumFontSize;
        std::optional<gfx::Color> shadowColor;
        std::optional<gfx::Size> shadowOffset;
        std::optional<gfx::TextAlignment> alignment;
        std::optional<ui::VerticalAlignment> verticalAlignment;
        std::optional<gfx::LineBreakMode> lineBreakMode;
        std::optional<int> numberOfLines;  // 0: unlimited
    };

    static rt::Ref<rlGlobalStyle> create() { return rt::Ref<rlGlobalStyle>(new rlGlobalStyle()); }

    // Installs a new sheet as the global one; answers the sheet it replaced, for `restore`.
    static rt::Ref<ui::StyleSheet> install();
    static void restore(rt::Ref<ui::StyleSheet> previous);

    // The text class of that name; none for a name that is not a text class.
    static std::optional<TextClass> textClassNamed(const std::string& name);
    // The font of a text class, as the scanner measures texts with it; none when the class sets no font.
    static std::optional<gfx::Font> fontOfClass(const std::string& name);
    // The class styles: "CardStyleAbout", "CardStyle", "CardStyleShrink", "CardStyleLast", "CardStyleMove",
    // "CardStyle1" ... "CardStyle6" and "greenBox" (its text in the global sheet's link colour).
    static rt::Ref<ui::Style> classStyleNamed(const std::string& name);
    static rt::Ref<ui::Style> CardStyle1() { return classStyleNamed("CardStyle1"); }

protected:
    rlGlobalStyle();
};

}  // namespace zm
