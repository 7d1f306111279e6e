/*
 * Lays out equal cells in a scroll view and keeps views only for the slots in sight. Launching
 * sizes the cells, appends the slots the data source counts, places each from an earlier one, sets
 * the content size and fills the visible slots. After that a change of the content offset runs the
 * same visibility pass, which asks the data source for a view or moves one to the reuse queue.
 * Sizes, gaps, insets and orientation are read during the launch, so they have to be set before
 * it.
 */
#include "lottery/screens/common/DLGridView.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {

rt::Ref<DLGridViewCell> DLGridViewCell::create(gfx::Rect frame) {
    auto cell = ui::makeRef<DLGridViewCell>(frame);
    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(cell, &DLGridViewCell::tapGestureHandler);
    cell->addGestureRecognizer(tap);
    auto press = ui::LongPressGestureRecognizer::create();
    press->addTarget(cell, &DLGridViewCell::longPressGestureHandler);
    cell->addGestureRecognizer(press);
    return cell;
}

DLGridViewCell::DLGridViewCell(gfx::Rect frame) : ui::View(frame) {}

void DLGridViewCell::tapGestureHandler(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizerState::Ended)
        tellDelegate(DLGridView::kGestureTap);
}

void DLGridViewCell::longPressGestureHandler(ui::GestureRecognizer& recognizer) {
    // Once per press, when it is recognised.
    if (recognizer.state() == ui::GestureRecognizerState::Began)
        tellDelegate(DLGridView::kGestureLongPress);
}

// Passes on the kind of gesture but not which cell it was. Both links are weak, so once the grid
// or its delegate is gone the gesture is dropped.
void DLGridViewCell::tellDelegate(int gesture) const {
    if (auto grid = gridView())
        if (auto delegate = grid->theDelegate())
            delegate->HandleGridViewCellGesture(gesture);
}

bool DLGridViewCell::isOutGridview() const {
    auto grid = gridView();
    return grid && grid->bounds().contains(frame());
}

rt::Ref<DLGridView> DLGridView::create(gfx::Rect frame) { return ui::makeRef<DLGridView>(frame); }

DLGridView::DLGridView(gfx::Rect frame) : ui::ScrollView(frame) {
    m_cellTagArray.reserve(2);
    setScrollEnabled(true);
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::darkGray());
    setShowsHorizontalScrollIndicator(false);
}

void DLGridView::calcItemSize() {
    // A size set by the caller or worked out by an earlier launch is kept, so later changes of the
    // frame or the line size do not alter it.
    if (m_itemSize.width > 0 && m_itemSize.height > 0)
        return;
    const double w = frame().width(), h = frame().height();
    const double columns = m_lineSize.width, rows = m_lineSize.height;
    const auto& e = m_edgeInsets;
    if (rows == 0 && columns == 0)
        return;  // nothing to divide by: no cell can be placed
    // With one count at 0 the cells are square and sized from the other count. For a width of 320,
    // side insets of 10, 3 columns and gaps of 5, the side is trunc((320 - 20 - 10) / 3) = 96.
    if (rows == 0) {
        const double side = std::trunc((w - e.left - e.right - m_gapSize.width * (columns - 1)) / columns);
        m_itemSize = {side, side};
    } else if (columns == 0) {
        const double side = std::trunc((h - e.top - e.bottom - m_gapSize.height * (rows - 1)) / rows);
        m_itemSize = {side, side};
    } else {
        m_itemSize = {std::trunc((w - m_gapSize.width * (columns - 1) - e.left - e.right) / columns),
                      std::trunc((h - m_gapSize.height * (rows - 1) - e.top - e.bottom) / rows)};
    }
}

// Derives a frame from a slot already placed, so slots must be filled in ascending order. With
// orientation 0, 2 rows, cells of 50 x 40, gaps of 5 and insets of 10, slot 0 is at (10, 10), slot
// 1 below it at (10, 55), and slot 2 beside slot 0 at (65, 10).
gfx::Rect DLGridView::placeSlot(std::size_t n) const {
    const bool byColumn = m_orientation == 0;
    // Cells of one line: a column's rows, or a row's columns; 0 puts every cell in one line.
    const auto perLine = static_cast<std::size_t>(byColumn ? m_lineSize.height : m_lineSize.width);
    if (perLine > 0 && n >= perLine) {
        gfx::Rect r = m_cellTagArray[n - perLine].contentFrame;
        if (byColumn)
            r.origin.x += r.width() + m_gapSize.width;
        else
            r.origin.y += r.height() + m_gapSize.height;
        return r;
    }
    if (n >= 1) {
        gfx::Rect r = m_cellTagArray[n - 1].contentFrame;
        if (byColumn)
            r.origin.y += r.height() + m_gapSize.height;
        else
            r.origin.x += r.width() + m_gapSize.width;
        return r;
    }
    // Only slot 0 takes its size from the item size. The others copy the frame they start from, so
    // slots appended by a second launch keep the size of the earlier ones.
    return {m_edgeInsets.left, m_edgeInsets.top, m_itemSize.width, m_itemSize.height};
}

void DLGridView::launchGridCells() {
    calcItemSize();
    if (auto source = theDataSource()) {
        const int count = source->gridViewNumberOfGridsInSection(*this, 0);
        for (int i = 0; i < count; ++i)
            m_cellTagArray.emplace_back();
    }
    // Without a positive size the slots stay unplaced: the content size becomes 0 and the
    // visibility pass skips them. Slots placed by an earlier launch keep their frames.
    if (m_itemSize.width > 0 && m_itemSize.height > 0)
        for (std::size_t n = 0; n < m_cellTagArray.size(); ++n)
            if (!m_cellTagArray[n].isPlaced())
                m_cellTagArray[n].contentFrame = placeSlot(n);
    calcContentSize();
    scrollViewDidScroll();
}

// Spans from the first slot to the last and adds the insets, so it has to run again whenever slots
// are added or removed.
void DLGridView::calcContentSize() {
    if (m_cellTagArray.empty() || !m_cellTagArray.front().isPlaced()) {
        setContentSize({0, 0});
        return;
    }
    const gfx::Rect& first = m_cellTagArray.front().contentFrame;
    const gfx::Rect& last = m_cellTagArray.back().contentFrame;
    // With a first slot at x 10, a last slot ending at 330 and side insets of 10, this is 330 - 10
    // + 20 = 340.
    const double across = std::trunc(last.maxX() - first.x() + m_edgeInsets.left + m_edgeInsets.right);
    const double down = std::trunc(last.maxY() - first.y() + m_edgeInsets.top + m_edgeInsets.bottom);
    // The side across the scrolling direction is capped at the bounds, so the grid scrolls one way
    // only.
    if (m_orientation == 0)
        setContentSize({across, std::min(down, bounds().height())});
    else
        setContentSize({std::min(across, bounds().width()), down});
}

// When the data source is gone or returns no cell the slot stays empty, and the next visibility
// pass asks for it again.
void DLGridView::showCellForSlot(std::size_t index) {
    auto source = theDataSource();
    if (!source)
        return;
    auto cell = source->gridViewCellForGridAtIndexPath(*this, static_cast<int>(index));
    if (!cell)
        return;
    // The source may hand back a reused view, so the link to the grid and the frame are set anew
    // each time. Without the link its gestures would not reach the delegate.
    cell->setGridView(selfRef());
    cell->setFrame(m_cellTagArray[index].contentFrame);
    addSubview(cell);
    m_cellTagArray[index].gridCell = std::move(cell);
}

// The view goes into the queue before the slot lets go of it, so it stays alive for reuse. An
// empty slot is left as it is.
void DLGridView::recycle(cellTagItem& slot) {
    if (!slot.gridCell)
        return;
    m_reuseGridCellQueue.push_back(slot.gridCell);
    slot.gridCell->removeFromSuperview();
    slot.gridCell.reset();
}

// Compares slot frames with the bounds and acts only on slots whose state changed, so repeated
// calls with the same bounds do not replace views already shown.
void DLGridView::scrollViewDidScroll() {
    const gfx::Rect visible = bounds();
    for (std::size_t i = 0; i < m_cellTagArray.size(); ++i) {
        cellTagItem& slot = m_cellTagArray[i];
        if (!slot.isPlaced())
            continue;
        const bool seen = slot.contentFrame.intersects(visible);
        if (seen && !slot.gridCell)
            showCellForSlot(i);
        else if (!seen && slot.gridCell)
            recycle(slot);
    }
}

rt::Ref<DLGridViewCell> DLGridView::cellForGridAtIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_cellTagArray.size())
        return nullptr;
    return m_cellTagArray[static_cast<std::size_t>(index)].gridCell;
}

int DLGridView::indexOfGridViewCell(const DLGridViewCell& cell) const {
    // Exact comparison works because a shown cell gets its frame copied from its slot.
    const gfx::Point origin = cell.frame().origin;
    for (std::size_t i = 0; i < m_cellTagArray.size(); ++i)
        if (m_cellTagArray[i].contentFrame.origin == origin)
            return static_cast<int>(i);
    return -1;
}

rt::Ref<DLGridViewCell> DLGridView::dequeueReusableCellWithIdentifier() {
    if (m_reuseGridCellQueue.empty())
        return nullptr;
    auto cell = m_reuseGridCellQueue.front();
    m_reuseGridCellQueue.pop_front();
    return cell;
}

void DLGridView::deleteCellAtIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_cellTagArray.size())
        return;
    // The slot goes first, then the data source is told the old index, and the content size is
    // computed last from the new final slot.
    deletelocalDataAtIndex(index);
    if (auto source = theDataSource())
        source->gridViewCommitEditingStyleForGridAtIndexPath(*this, 0, index);
    calcContentSize();
}

// Moves views, not frames. With views A, B, C and D all in sight, deleting index 1 queues B, puts
// C into slot 1 and D into slot 2, and drops slot 3. The walk stops at the first slot that is out
// of view.
void DLGridView::deletelocalDataAtIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_cellTagArray.size())
        return;
    const gfx::Rect visible = bounds();
    std::size_t hole = static_cast<std::size_t>(index);
    recycle(m_cellTagArray[hole]);
    for (std::size_t j = hole + 1; j < m_cellTagArray.size(); ++j) {
        cellTagItem& h = m_cellTagArray[hole];
        h.gridCell = std::move(m_cellTagArray[j].gridCell);
        m_cellTagArray[j].gridCell.reset();
        if (!h.contentFrame.intersects(visible)) {
            recycle(h);  // out of view: no view belongs there
            break;
        }
        if (!h.gridCell)
            showCellForSlot(hole);
        if (h.gridCell)
            h.gridCell->setFrame(h.contentFrame);
        hole = j;
    }
    // A view the walk left in the last slot would stay in the grid without a slot.
    recycle(m_cellTagArray.back());
    m_cellTagArray.pop_back();
}

}  // namespace zm::lottery
