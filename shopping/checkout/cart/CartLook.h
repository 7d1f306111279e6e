#pragma once
// What the cart screens share of their look: the bundle's pictures and the few colours and label shapes
// that several of them use.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

#include <string>

namespace zm::cartlook {

// A picture of the resources by name; none when missing.
gfx::ImageRef picture(const std::string& name);

inline gfx::Color darkText() { return gfx::Color::white(34 / 255.0); }
inline gfx::Color greyText() { return gfx::Color::white(102 / 255.0); }
inline gfx::Color lightGreyText() { return gfx::Color::white(0.6); }
inline gfx::Color rowBackground() { return gfx::Color::white(249 / 255.0); }
// The thin lines between rows.
inline gfx::Color line238() { return gfx::Color::white(238 / 255.0); }
inline gfx::Color line221() { return gfx::Color::white(221 / 255.0); }
// Promotion texts and the group sums.
inline gfx::Color promotionOrange() { return gfx::Color::rgb255(255, 118, 0); }
inline gfx::Color summaryOrange() { return gfx::Color::rgb255(255, 80, 0); }

// A one-line label on a clear background.
ui::Ref<ui::Label> label(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& color,
                         ui::TextAlignment alignment = ui::TextAlignment::Left);
// A 1-point line along the bottom of the row as it is now, kept there when the table gives the row its height
// (a new cell is 44 high, whatever height its row gets).
ui::Ref<ui::View> bottomLine(const ui::View& row, const gfx::Color& color);

// The bold 12-point font of promotion texts, and whether a promotion text is wider than the 300 points
// its row shows (then the row leads to the whole text).
gfx::Font promotionFont();
bool isWidePromotionText(const std::string& text);

}  // namespace zm::cartlook
