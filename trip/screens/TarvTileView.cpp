/*
 * Holds the state of one calendar day and paints it. The setters ignore an unchanged value and
 * otherwise ask for a redraw, so drawRect works from the stored date, type and flags alone, plus
 * the day's text looked up in the shared manager at drawing time. Being selected or being today
 * also enlarges the frame by one point, which makes the early returns matter for geometry as well
 * as for speed.
 */
#include "trip/screens/TarvTileView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMetrics.h"
#include "trip/screens/TripLook.h"

#include <cmath>

namespace zm {

gfx::Color PNColors::orange() { return gfx::Color::rgb255(255, 102, 0); }

TarvTileInfoManager& TarvTileInfoManager::sharedTileInfoMgr() {
    static TarvTileInfoManager instance;
    return instance;
}

// Formats the date to the map's key pattern, so the time of day plays no part in the lookup.
std::optional<std::string> TarvTileInfoManager::extraInfoForDate(fnd::Date date) const {
    const fnd::DateFormatter formatter("yyyy-MM-dd");
    const auto found = m_map.find(formatter.stringFromDate(date));
    if (found == m_map.end())
        return std::nullopt;
    return found->second;
}

ui::Ref<TarvTileView> TarvTileView::create(gfx::Point origin) { return ui::makeRef<TarvTileView>(origin); }

TarvTileView::TarvTileView(gfx::Point origin)
    : ui::View({origin.x, origin.y, kTileSize, kTileSize}), m_origin(origin), m_selected(0), m_highlighted(0),
      m_marked(0), m_type(0) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setClipsToBounds(false);
    // The grid takes the touches.
    setUserInteractionEnabled(false);
}

std::string TarvTileView::displayedText() const { return m_date ? std::to_string(m_date->day()) : std::string(); }

void TarvTileView::setDate(std::optional<TarvDate> date) {
    if (m_date == date)
        return;
    m_date = date;
    setNeedsDisplay();
}

// The right and top edges stay put: a tile at x 92 and 46 wide moves to x 91 and 47 wide, still
// ending at 138. The steps are relative, so each growth needs one matching shrink.
void TarvTileView::grow(bool larger) {
    const double step = larger ? 1 : -1;
    const gfx::Rect f = frame();
    setFrame({f.x() - step, f.y(), f.width() + step, f.height() + step});
}

// Without the early return a repeated call would grow the tile again. Today's tile already got its
// extra point from setType, so selecting it leaves the frame alone.
void TarvTileView::setSelected(bool selected) {
    if (static_cast<bool>(m_selected) == selected)
        return;
    m_selected = selected;
    if (!isToday())
        grow(selected);
    setNeedsDisplay();
}

void TarvTileView::setHighlighted(bool highlighted) {
    if (static_cast<bool>(m_highlighted) == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void TarvTileView::setMarked(bool marked) {
    if (static_cast<bool>(m_marked) == marked)
        return;
    m_marked = marked;
    setNeedsDisplay();
}

void TarvTileView::setType(Type type) {
    if (this->type() == type)
        return;
    // Read before m_type is overwritten, because only a step into or out of Today changes the
    // frame; Regular to Adjacent just redraws.
    const bool wasToday = isToday();
    m_type = static_cast<unsigned>(type);
    if (isToday() != wasToday)
        grow(isToday());
    setNeedsDisplay();
}

// Sets the frame from the stored origin instead of undoing growth steps, and writes the fields
// directly, since the setters would move the frame again. A type set afterwards starts from
// Regular at 46 x 46.
void TarvTileView::resetState() {
    setFrame({m_origin.x, m_origin.y, kTileSize, kTileSize});
    m_date.reset();
    m_selected = m_highlighted = m_marked = 0;
    m_type = 0;
    setNeedsDisplay();
}

void TarvTileView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (!m_date)
        return;
    gfx::Color numberColor = gfx::Color::rgb255(76, 76, 76);
    std::optional<gfx::Color> shadow = gfx::Color::whiteColor();
    gfx::ImageRef background;
    // The order of the cases decides the look when states combine: an unselectable day stays pale
    // even if selected, while a selected day of a neighbouring month gets the selected look
    // instead of the grey one.
    if (isUnSelectable()) {
        numberColor = gfx::Color::rgb255(209, 209, 209);
        shadow.reset();
    } else if (isToday() && m_selected) {
        background = triplook::stretchedPicture("tarv_bg_today_selected.png", 6);
        numberColor = gfx::Color::whiteColor();
        shadow = gfx::Color::black();
    } else if (isToday()) {
        background = triplook::stretchedPicture("tarv_bg_today.png", 6);
        numberColor = gfx::Color::whiteColor();
        shadow = gfx::Color::black();
    } else if (m_selected) {
        background = triplook::stretchedPicture("tarv_bg_selected.png", 1);
        numberColor = gfx::Color::whiteColor();
        shadow = gfx::Color::black();
    } else if (belongsToAdjacentMonth()) {
        numberColor = gfx::Color::rgb255(153, 153, 153);
        shadow.reset();
    }
    // The pictures cover the 45 x 45 points at the bottom left.
    if (background)
        ctx.drawImage(background, {0, kTileSize - 45, 45, 45});
    // Painted after the background and before the number, so it tints the picture but not the
    // digits.
    if (m_highlighted) {
        ctx.setFillColor(gfx::Color::white(0.25, 0.3));
        ctx.fillRect(bounds());
    }

    // Strokes the top and right edges only. Saving the state keeps the line settings from reaching
    // the drawing below.
    ctx.saveGState();
    ctx.setStrokeColor(gfx::Color::rgb255(204, 204, 204));
    ctx.setLineWidth(0.5);
    ctx.setLineCap(gfx::LineCap::Square);
    ctx.beginPath();
    ctx.moveTo({0.5, 0.5});
    ctx.lineTo({kTileSize + 0.5, 0.5});
    ctx.moveTo({kTileSize + 0.5, 0.5});
    ctx.lineTo({kTileSize + 0.5, kTileSize + 0.5});
    ctx.strokePath();
    ctx.restoreGState();

    const gfx::Font numberFont = gfx::Font::boldSystemFont(24);
    const std::string number = std::to_string(m_date->day());
    const gfx::Size size = gfx::sizeWithFont(number, numberFont);
    // Margins that centre the number: one 20 wide and 28 high gets left 13 and edge 9.
    const double edge = std::round((kTileSize - size.height) / 2);
    const double left = std::round((kTileSize - size.width) / 2);
    const double ascender = numberFont.ascender();
    const auto extra = TarvTileInfoManager::sharedTileInfoMgr().extraInfoForDate(m_date->NSDate());
    if (!extra || extra->empty()) {
        // The shadow is drawn first and one point lower, so the number covers all but its lower
        // rim.
        const double top = kTileSize - (edge + 6) - ascender;
        if (shadow) {
            ctx.setFillColor(*shadow);
            ctx.drawText(number, gfx::Point{left, top}, numberFont);
        }
        ctx.setFillColor(numberColor);
        ctx.drawText(number, gfx::Point{left, top - 1}, numberFont);
        return;
    }
    // With a text below, the number sits 5 points higher than it otherwise would and has no shadow
    // in any state.
    ctx.setFillColor(numberColor);
    ctx.drawText(number, gfx::Point{left, kTileSize - (edge + 12) - ascender}, numberFont);
    const gfx::Font extraFont = gfx::Font::boldSystemFont(12);
    ctx.setFillColor(PNColors::orange());
    ctx.drawText(*extra, gfx::Rect{0, edge + 20, kTileSize, extraFont.lineHeight()}, extraFont,
                 gfx::LineBreakMode::Clip, gfx::TextAlignment::Center, 1);
}

}  // namespace zm
