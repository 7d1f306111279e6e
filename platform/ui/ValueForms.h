#pragma once
// How toolkit values travel as fnd::Value: properties set by key (documents, interface files), styles
// and their parts. Writers give dictionaries; readers also take the short text forms and answer none
// for a value they cannot read.
//
//   colour  {"red","green","blue","alpha"} in 0..1; "#RRGGBB", "#RRGGBBAA"; a name ("red", "clear", ...)
//   font    {"name","size"} (a name containing "Bold" is bold); a number: the system font of that size
//   point   {"x","y"}; "{x, y}"
//   size    {"width","height"}; "{w, h}"
//   insets  {"top","left","bottom","right"}; "{top, left, bottom, right}"
//   rect    {"x","y","width","height"}; "{{x, y}, {w, h}}"
//   picture a URL text: the picture the URL cache holds for it ("bundle://name": a picture of the
//           bundle); pictures have no form to read back (null)

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <optional>

namespace ui {

fnd::Value colorValue(const gfx::Color& color);
std::optional<gfx::Color> readColor(const fnd::Value& value);
fnd::Value fontValue(const gfx::Font& font);
std::optional<gfx::Font> readFont(const fnd::Value& value);
fnd::Value pointValue(gfx::Point point);
std::optional<gfx::Point> readPoint(const fnd::Value& value);
fnd::Value sizeValue(gfx::Size size);
std::optional<gfx::Size> readSize(const fnd::Value& value);
fnd::Value insetsValue(const gfx::EdgeInsets& insets);
std::optional<gfx::EdgeInsets> readInsets(const fnd::Value& value);
fnd::Value rectValue(const gfx::Rect& rect);
std::optional<gfx::Rect> readRect(const fnd::Value& value);
fnd::Value imageValue(const gfx::ImageRef& image);
gfx::ImageRef imageFromValue(const fnd::Value& value);

}  // namespace ui
