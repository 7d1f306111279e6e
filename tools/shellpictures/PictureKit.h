#pragma once
// What every picture file of the generator draws with: the picture writer's types and the few drawing steps
// they all share (stars, gradient faces, edged faces, one centred line of text).

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"

#include <functional>
#include <string>

namespace zm::tools {

using PictureDraw = std::function<void(gfx::GraphicsContext&, double w, double h)>;
// Writes the picture drawn at w x h points to the path.
using PictureWriter = std::function<void(const std::string& path, double w, double h, const PictureDraw& draw)>;

// A regular star (or, with few points and a deep inner radius, a gem) around the centre, filled.
void star(gfx::GraphicsContext& ctx, gfx::Point c, double outer, double inner, int points);
// A top-to-bottom gradient over the rectangle.
void verticalGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, const gfx::Color& top, const gfx::Color& bottom);
// A top-to-bottom gradient over the rounded rectangle (radius 0: square corners).
void roundedGradient(gfx::GraphicsContext& ctx, const gfx::Rect& r, double radius, const gfx::Color& top,
                     const gfx::Color& bottom);
// A rounded gradient face inside a 1-point edge of its own colour.
PictureDraw edgedFace(const gfx::Color& top, const gfx::Color& bottom, const gfx::Color& edge, double radius);
// A triangle pointing up across the whole picture, filled inside a 1.5-point edge of its own colour.
PictureDraw upTriangle(const gfx::Color& fill, const gfx::Color& edge);
// One line of text, centred both ways in the rectangle and clipped to it.
void centredText(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, const gfx::Font& font,
                 const gfx::Color& ink);
// The same in the bold system font of that size.
void centredBold(gfx::GraphicsContext& ctx, const std::string& text, const gfx::Rect& r, double size,
                 const gfx::Color& ink);

}  // namespace zm::tools
