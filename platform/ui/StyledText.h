#pragma once
// Styled text from a small markup, parsed by the web view's HTML parser into attributed text:
//   <span class="name">  the font and colour of the global style sheet's text style "name"
//   <b>, <strong>        bold in the size around it
//   <a href="...">       a link (coloured by the sheet's "linkText:" style, else blue, and underlined)
//   <br>                 a line break
// Other elements keep their text. Text is kept as written (blanks included); without line breaks,
// line ends become blanks. Outside text is put into markup only through escapeMarkup, so markup
// characters in it show literally.

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"

#include <string>
#include <string_view>

namespace ui {

struct MarkupOptions {
    bool lineBreaks = true;  // false: <br> and line ends become blanks
    bool links = true;       // false: <a> keeps its text without a link
};

// Characters without a font of a class get baseFont (bold ones its bold cut); colours are left to
// whoever lays the text out.
gfx::AttributedString attributedTextFromMarkup(std::string_view markup, const gfx::Font& baseFont,
                                               const MarkupOptions& options = {});

// Marks the links and phone numbers fnd::detectData finds (types: fnd::DataDetectorTypes) as links
// ("tel:" ones for numbers) in the link colour, underlined; text already linked keeps its link.
void addDetectedLinks(gfx::AttributedString& text, unsigned types);

// Text with &, <, >, " and ' written as entities.
std::string escapeMarkup(std::string_view text);
// <span class="className">text</span> with both escaped.
std::string spanMarkup(std::string_view className, std::string_view text);

}  // namespace ui
