/*
 * Shows one month of day tiles and slides to another. The grid owns two month views that take
 * turns: slide fills the hidden one from the logic, moves both, then swaps them, so m_front is the
 * month on screen. Month views take no touches; the grid finds the tile under the finger itself.
 * Touching down or moving only selects a tile, and lifting the finger reports the day to the
 * delegate.
 */
#include "trip/screens/TarvGridView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"

#include <cmath>

namespace zm {

ui::Ref<TarvMonthView> TarvMonthView::create(const gfx::Rect& frame) {
    auto view = ui::makeRef<TarvMonthView>(frame);
    view->setOpaque(false);
    view->setClipsToBounds(true);
    // Touches pass through to the grid, which handles them for all tiles.
    view->setUserInteractionEnabled(false);
    // Six rows cover the longest month layout. Tiles are stored row by row, so the index is row *
    // 7 + column, and filling them in order lays the days out by week.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column) {
            auto tile = TarvTileView::create({column * TarvTileView::kTileSize, row * TarvTileView::kTileSize});
            view->m_tiles.push_back(tile);
            view->addSubview(tile);
        }
    return view;
}

void TarvMonthView::showDatesLeadingAdjacentDatesTrailingAdjacentDatesFirstSelectableDateLastSelectableDate(
    const std::vector<TarvDate>& dates, const std::vector<TarvDate>& leading, const std::vector<TarvDate>& trailing,
    const std::optional<TarvDate>& firstSelectable, const std::optional<TarvDate>& lastSelectable) {
    // Shared by the three calls below, so each list continues where the one before it stopped.
    // Days beyond the 42 tiles are dropped.
    std::size_t index = 0;
    const auto show = [&](const std::vector<TarvDate>& days, bool adjacent) {
        for (const TarvDate& day : days) {
            if (index >= m_tiles.size())
                return;
            const auto& tile = m_tiles[index++];
            tile->resetState();
            tile->setDate(day);
            using Type = TarvTileView::Type;
            // The order sets the priority: a day outside the selectable range is unselectable even
            // if it is today or belongs to an adjacent month, and today is marked as such only
            // within its own month.
            if ((firstSelectable && day.compare(*firstSelectable) < 0) ||
                (lastSelectable && day.compare(*lastSelectable) > 0))
                tile->setType(Type::Unselectable);
            else if (adjacent)
                tile->setType(Type::Adjacent);
            else if (day.isToday())
                tile->setType(Type::Today);
            else
                tile->setType(Type::Regular);
        }
    };
    show(leading, true);
    show(dates, false);
    show(trailing, true);
    // Rounds up to whole weeks: 35 days give 5 rows, 36 give 6. The frame below shrinks to that
    // height, and clipping hides the unused rows.
    m_numWeeks = static_cast<int>((index + 6) / 7);
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), m_numWeeks * TarvTileView::kTileSize + 1});
    setNeedsDisplay();
}

// Returns null, with a log entry, if no tile holds the date. A tile without a date matches
// nothing.
ui::Ref<TarvTileView> TarvMonthView::tileForDate(const TarvDate& date) const {
    for (const auto& tile : m_tiles)
        if (tile->date() == date)
            return tile;
    fnd::logText(fnd::LogLevel::Error, "trip.calendar", "Failed to find corresponding tile for date " + date.description());
    return nullptr;
}

void TarvMonthView::markTilesForDates(const std::vector<TarvDate>& dates) {
    // Sets the mark on every tile either way, so marks from an earlier call are cleared.
    for (const auto& tile : m_tiles)
        tile->setMarked(tile->date() && std::find(dates.begin(), dates.end(), *tile->date()) != dates.end());
}

ui::Ref<TarvTileView> TarvMonthView::firstTileOfMonth() const {
    for (const auto& tile : m_tiles)
        if (!tile->belongsToAdjacentMonth())
            return tile;
    return nullptr;
}

gfx::Size TarvMonthView::sizeThatFits(gfx::Size) const {
    return {bounds().width(), m_numWeeks * TarvTileView::kTileSize + 1};
}

ui::Ref<TarvGridView> TarvGridView::create(const gfx::Rect& frame, std::shared_ptr<TarvLogic> logic,
                                           ui::Weak<TarvViewDelegate> delegate) {
    auto grid = ui::makeRef<TarvGridView>(gfx::Rect{frame.x(), frame.y(), kGridWidth, frame.height()});
    grid->setClipsToBounds(true);
    grid->setBackgroundColor(gfx::Color::whiteColor());
    grid->m_delegate = std::move(delegate);
    grid->m_front = TarvMonthView::create({0, 0, kGridWidth, frame.height()});
    grid->m_back = TarvMonthView::create({0, 0, kGridWidth, frame.height()});
    grid->m_back->setHidden(true);
    // The back view goes in at index 0 and the front at index 1; slide exchanges these two
    // positions.
    grid->addSubview(grid->m_back);
    grid->addSubview(grid->m_front);
    // Comes last because it jumps to the selected month, for which both month views must exist.
    grid->setLogic(std::move(logic));
    return grid;
}

void TarvGridView::setLogic(std::shared_ptr<TarvLogic> logic) {
    m_logic = std::move(logic);
    jumpToSelectedMonth();
}

std::optional<TarvDate> TarvGridView::selectedDate() const {
    return m_selectedTile ? m_selectedTile->date() : std::nullopt;
}

void TarvGridView::showLogicIn(TarvMonthView& monthView) const {
    monthView.showDatesLeadingAdjacentDatesTrailingAdjacentDatesFirstSelectableDateLastSelectableDate(
        m_logic->daysInSelectedMonth(), m_logic->daysInFinalWeekOfPreviousMonth(),
        m_logic->daysInFirstWeekOfFollowingMonth(), m_logic->firstSelectableDate(), m_logic->lastSelectableDate());
}

// Brings in the logic's selected month, so the logic must already have moved to it. Up places the
// new month below the old one, Down above it, and Jump puts it in place at once.
void TarvGridView::slide(Slide direction) {
    if (!m_logic)
        return;
    m_transitioning = true;
    // The tiles are about to show other days: no tile stays selected.
    m_selectedTile.reset();
    m_highlightedTile.reset();
    // Filled before the geometry is worked out, because this sets the number of weeks and the
    // height used below.
    showLogicIn(*m_back);
    const double tile = TarvTileView::kTileSize;
    // If the two months share a week, that row appears in both views. They then overlap by one
    // row, so the week is not seen twice during the slide.
    const bool keepOneRow = (direction == Slide::Up && !m_logic->daysInFinalWeekOfPreviousMonth().empty()) ||
                            (direction == Slide::Down && !m_logic->daysInFirstWeekOfFollowingMonth().empty());
    // Going Down to a 5-week month with a shared week gives a top of 1 - 5 = -4 tiles, so its last
    // row lies on the old month's first row. Going Up, its first row lies on the old month's last.
    const double backHeight = m_back->numWeeks() * tile;
    double backTop = 0;
    if (direction == Slide::Down)
        backTop = (keepOneRow ? 1 : 0) * tile - backHeight;
    else if (direction == Slide::Up)
        backTop = m_front->frame().maxY() - (keepOneRow ? tile : 0);
    m_back->setHidden(false);
    m_back->setFrame({0, backTop, kGridWidth, m_back->frame().height()});

    const bool jump = direction == Slide::Jump;
    // A jump runs the same steps with animations off. The earlier setting is remembered and
    // restored at the end, so animations elsewhere are not affected.
    const bool animationsWere = ui::Animation::areAnimationsEnabled();
    if (jump)
        ui::Animation::setAnimationsEnabled(false);
    ui::Animation::beginAnimations("TarvSwitchMonths");
    ui::Animation::setAnimationDuration(0.5);
    // Held weakly so that a running animation does not keep the grid alive.
    auto weak = ui::Weak<TarvGridView>(std::static_pointer_cast<TarvGridView>(shared_from_this()));
    ui::Animation::setAnimationDidStop([weak](const std::string&, bool) {
        if (auto grid = weak.lock()) {
            grid->m_transitioning = false;
            // The views have been swapped by the time this runs, so m_back is the month that slid
            // out.
            grid->m_back->setHidden(true);
        }
    });
    // The old month moves by -backTop, just the distance the new one covers to reach 0, so both
    // travel as one sheet.
    m_front->setFrame({0, -backTop, kGridWidth, m_front->frame().height()});
    m_back->setFrame({0, 0, kGridWidth, m_back->frame().height()});
    m_front->setAlpha(0);
    // The incoming view may have been faded to 0 when it slid out earlier, so it has to be made
    // opaque again.
    m_back->setAlpha(1);
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), m_back->frame().height()});
    // Swaps the roles and then the subview positions, keeping the new front view on top at index
    // 1.
    std::swap(m_front, m_back);
    exchangeSubviewAtIndexWithSubviewAtIndex(0, 1);
    ui::Animation::commitAnimations();
    ui::Animation::setAnimationsEnabled(animationsWere);
}

void TarvGridView::selectDate(const TarvDate& date) {
    // A date that is not on show leaves the selection as it is.
    if (auto tile = m_front->tileForDate(date))
        selectWithoutReporting(tile);
}

void TarvGridView::markTilesForDates(const std::vector<TarvDate>& dates) { m_front->markTilesForDates(dates); }

// Moves the selection from the old tile to the new one without telling the delegate; null just
// clears it. Used for selection from code and while the finger is still down.
void TarvGridView::selectWithoutReporting(const ui::Ref<TarvTileView>& tile) {
    if (m_selectedTile && m_selectedTile != tile)
        m_selectedTile->setSelected(false);
    m_selectedTile = tile;
    if (tile)
        tile->setSelected(true);
}

// Selects and also reports the day to the delegate. A null tile or one without a date is not
// reported.
void TarvGridView::setSelectedTile(const ui::Ref<TarvTileView>& tile) {
    selectWithoutReporting(tile);
    if (!tile || !tile->date())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectDate(*tile->date());
}

void TarvGridView::setHighlightedTile(const ui::Ref<TarvTileView>& tile) {
    if (m_highlightedTile && m_highlightedTile != tile)
        m_highlightedTile->setHighlighted(false);
    m_highlightedTile = tile;
    if (tile)
        tile->setHighlighted(true);
}

gfx::Size TarvGridView::sizeThatFits(gfx::Size) const { return {kGridWidth, m_front->frame().height()}; }

ui::Ref<TarvTileView> TarvGridView::choosableTileAt(const ui::Touch& touch) const {
    const gfx::Point point = touch.locationInView(m_front.get());
    // Only tiles in visible rows count; those past the last week are not part of the month shown.
    const std::size_t shown = static_cast<std::size_t>(m_front->numWeeks()) * 7;
    for (std::size_t i = 0; i < shown && i < m_front->tiles().size(); ++i) {
        const auto& tile = m_front->tiles()[i];
        const gfx::Point origin = tile->origin();
        // The right and bottom edges are excluded, so a point on a shared border belongs to one
        // tile only.
        if (point.x >= origin.x && point.x < origin.x + TarvTileView::kTileSize && point.y >= origin.y &&
            point.y < origin.y + TarvTileView::kTileSize)
            return tile->isUnSelectable() ? nullptr : tile;
    }
    return nullptr;
}

void TarvGridView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    // With no choosable tile under the finger, the last selection stays.
    if (auto tile = touches.empty() ? nullptr : choosableTileAt(touches.front()))
        selectWithoutReporting(tile);
}

void TarvGridView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    touchesBegan(touches, event);
}

void TarvGridView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event&) {
    // Keeps the grid alive until the method returns, as the delegate may let go of it when told of
    // the choice.
    auto protector = shared_from_this();
    if (auto tile = touches.empty() ? nullptr : choosableTileAt(touches.front()))
        setSelectedTile(tile);
}

void TarvGridView::touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) {
    // Clears the selection altogether; the tile selected before the touch began is not restored.
    if (m_selectedTile)
        m_selectedTile->setSelected(false);
    m_selectedTile.reset();
}

}  // namespace zm
