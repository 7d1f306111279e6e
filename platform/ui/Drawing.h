#pragma once
// Shapes the built-in views share when they paint: bar backgrounds, bordered buttons, chevrons, check
// marks, badges and centred text. Colours follow the phone's classic look.

#include "platform/graphics/GraphicsContext.h"

#include <optional>
#include <string>

namespace ui::drawing {

namespace palette {
inline gfx::Color barBlue() { return gfx::Color::rgb255(109, 132, 162); }
inline gfx::Color barBlack() { return gfx::Color::rgb255(20, 20, 20); }
inline gfx::Color selectionBlue() { return gfx::Color::rgb255(5, 140, 245); }
inline gfx::Color controlBlue() { return gfx::Color::rgb255(0, 122, 255); }
inline gfx::Color separator() { return gfx::Color::rgb255(224, 224, 224); }
inline gfx::Color placeholder() { return gfx::Color::white(0.7); }
inline gfx::Color track() { return gfx::Color::white(0.72); }
inline gfx::Color badgeRed() { return gfx::Color::rgb255(230, 20, 20); }
inline gfx::Color destructiveRed() { return gfx::Color::rgb255(210, 30, 30); }
}  // namespace palette

gfx::Color lighter(const gfx::Color& c, double amount);
gfx::Color darker(const gfx::Color& c, double amount);

// A bar: a vertical gradient around base, a light top edge and a dark bottom hairline.
void barBackground(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& base);
// A bordered, rounded button face (pressed: darker).
void buttonFace(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& fill, const gfx::Color& stroke,
                double radius, bool pressed = false);
// A bar button: a rounded face in a darker tint with its title (and a pointed left end for back); a disabled
// button's title is dimmed.
void barButton(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& tint, const std::string& title,
               bool back = false, bool done = false, bool enabled = true);
// ">" of the given height around a point.
void chevron(gfx::GraphicsContext& ctx, gfx::Point center, double height, const gfx::Color& color,
             double lineWidth = 3);
void checkmark(gfx::GraphicsContext& ctx, const gfx::Rect& rect, const gfx::Color& color);
// A red oval with white text, its top right at the point.
void badge(gfx::GraphicsContext& ctx, gfx::Point topRight, const std::string& text);
// One line, centred in the rectangle both ways (truncated at the tail to its width).
void centredText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& rect, const gfx::Font& font,
                 const gfx::Color& color);
// One line at the left (or right) of the rectangle, centred vertically.
void lineText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& rect, const gfx::Font& font,
              const gfx::Color& color, gfx::TextAlignment alignment = gfx::TextAlignment::Left);

}  // namespace ui::drawing
