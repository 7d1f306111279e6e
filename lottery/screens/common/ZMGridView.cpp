/*
 * Lays out cells from a data source in rows or columns inside a scroll view, and tracks touches
 * and selection on them. On the first layout pass the grid reads the item count, derives rows,
 * columns and item size, then asks for each cell, places it and adds it as a subview. The cache is
 * then rebuilt from the subviews; its presence marks the grid as laid out, and lookups, insertion,
 * removal and scrolling work on it. Cells taken out by scrolling or by an unanimated removal wait
 * in a reuse queue for the data source.
 */
#include "lottery/screens/common/ZMGridView.h"

#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace zm::lottery {
namespace {

constexpr double kRemovalFadeDuration = 1.0;

// Rounds up for positive counts: 7 items at 3 a row give (7 + 2) / 3 = 3 rows. A divisor of zero
// or less yields 0 instead of a division fault.
int ceilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

// --- cell ---

rt::Ref<ZMGridViewCell> ZMGridViewCell::create(gfx::Rect frame) { return ui::makeRef<ZMGridViewCell>(frame); }

ZMGridViewCell::ZMGridViewCell(gfx::Rect frame) : ui::View(frame) {}

void ZMGridViewCell::setContentView(rt::Ref<ui::View> view) {
    m_contentView = std::move(view);
    LayoutGridCell();
}

void ZMGridViewCell::LayoutGridCell() {
    if (!m_contentView)
        return;
    m_contentView->setFrame(frame());
    addSubview(m_contentView);
}

void ZMGridViewCell::handleTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended)
        return;
    // The grid is found through the superview, so a tap on a cell that is no longer in a grid does
    // nothing. The index is the one last set by layoutGridView or reComputeCellFrame.
    if (auto grid = std::dynamic_pointer_cast<ZMGridView>(superview()))
        grid->selectItemWithIndex(m_index);
}

// --- grid ---

rt::Ref<ZMGridView> ZMGridView::create(gfx::Rect frame, int style) { return ui::makeRef<ZMGridView>(frame, style); }

ZMGridView::ZMGridView(gfx::Rect frame, int style) : ui::ScrollView(frame), m_gridViewStyle(style) {
    m_reuseQueue.reserve(2);
    constructWithDefaultOption();
}

void ZMGridView::constructWithDefaultOption() {
    m_itemCount = 0;
    m_margin = m_rowMargin = m_colMargin = 10;
    m_cache.reset();
    m_orientation = kOrientationRows;
    m_allowSelection = true;
    m_isSingle = false;
    setClipsToBounds(false);
    setScrollEnabled(false);
}

// The source is held weakly, so its owner must keep it alive. The count is asked here only to
// reserve room for selections; cells are loaded by the next layout pass without a cache or by
// reloadGridView. A negative count is raised to 0, because the cast to size_t would turn it into a
// huge reservation.
void ZMGridView::setDataSource(rt::Weak<ZMGridViewDataSource> source) {
    m_dataSource = std::move(source);
    if (auto s = dataSource())
        m_selectIndex.reserve(static_cast<std::size_t>(std::max(0, s->GridViewNumberOfCellsInSection(*this, 0))));
}

void ZMGridView::setMargin(int margin) { m_margin = m_rowMargin = m_colMargin = margin; }

// Asks the source anew on each call. A load in the measured style does so three times, for the
// counts, the item size and the content size, before layoutGridView requests index 0 again, so the
// source must cope with repeated requests for it.
rt::Ref<ZMGridViewCell> ZMGridView::firstCell() {
    auto source = dataSource();
    return source ? source->GridViewItemForIndex(*this, 0) : nullptr;
}

gfx::Size ZMGridView::firstCellSize() {
    auto cell = firstCell();
    return cell ? cell->frame().size : gfx::Size{};
}

// Refreshes the count, the rows and columns, the item size and the scrollable size, without
// touching the cells. False means there is no source or nothing to show, and the count is then
// exactly 0.
bool ZMGridView::loadFromDataSource() {
    auto source = dataSource();
    m_itemCount = source ? source->GridViewNumberOfCellsInSection(*this, 0) : 0;
    if (m_itemCount <= 0) {
        m_itemCount = 0;
        return false;
    }
    if (m_gridViewStyle == kStyleFixedGrid) {
        m_rowCount = source->numOfRowInGrid().value_or(0);
        m_colCount = source->numOfColInGrid().value_or(0);
        // Must come before getRowAndCol, which divides this content size among the fixed rows and
        // columns.
        setContentSize(frame().size);
        getRowAndCol();
    } else {
        // Here the order is reversed: the first cell's size decides the counts, and the content
        // size follows from them.
        computeRowAndColCount();
        getRowAndCol();
        setContentSize(computeContentSize());
    }
    return true;
}

void ZMGridView::computeRowAndColCount() {
    const gfx::Size c = firstCellSize();
    // At least one row and column: a first cell wider than the grid, or a grid without size, still places
    // its cells (one a row) instead of dividing by zero.
    if (m_orientation == kOrientationRows) {
        // One margin is added to the width because n columns have only n - 1 gaps: with a width of
        // 320, cells of 100 and margins of 10, 330 / 110 gives 3 columns, and 7 items then need 3
        // rows.
        m_colCount = std::max(1, static_cast<int>((frame().width() + m_colMargin) / (c.width + m_colMargin)));
        m_rowCount = ceilDiv(m_itemCount, m_colCount);
    } else {
        m_rowCount = std::max(1, static_cast<int>((frame().height() + m_rowMargin) / (c.height + m_rowMargin)));
        m_colCount = ceilDiv(m_itemCount, m_rowCount);
    }
}

bool ZMGridView::getRowAndCol() {
    if (m_itemCount <= 0)
        return false;
    if (m_gridViewStyle == kStyleFixedGrid) {
        // The base class is named on purpose: this class's own contentSize reloads from the source
        // and would come back here without end.
        const gfx::Size content = ui::ScrollView::contentSize();
        // The gaps are taken off before dividing: 320 wide with 3 columns and margins of 10 gives
        // (320 - 20) / 3 = 100. Fractions are dropped, and a count of 0 gives size 0.
        m_itemWidth = m_colCount > 0 ? static_cast<int>((content.width - m_colMargin * (m_colCount - 1)) / m_colCount) : 0;
        m_itemHeight = m_rowCount > 0 ? static_cast<int>((content.height - m_rowMargin * (m_rowCount - 1)) / m_rowCount) : 0;
    } else {
        const gfx::Size c = firstCellSize();
        m_itemWidth = static_cast<int>(c.width);
        m_itemHeight = static_cast<int>(c.height);
    }
    return true;
}

gfx::Size ZMGridView::computeContentSize() {
    const gfx::Size c = firstCellSize();
    gfx::Size size;
    if (m_orientation == kOrientationRows) {
        // More items than columns take the grid's full width; otherwise the width shrinks to the
        // items. Two cells of 100 with a margin of 10 need 210.
        size.width = m_colCount < m_itemCount ? frame().width() : m_itemCount * c.width + m_colMargin * (m_itemCount - 1);
        const int rows = ceilDiv(m_itemCount, m_colCount);
        size.height = rows * c.height + m_rowMargin * (rows - 1);
    } else if (m_orientation == kOrientationColumns) {
        size.height = m_rowCount < m_itemCount ? frame().height() : m_itemCount * c.height + m_rowMargin * (m_itemCount - 1);
        size.width = m_colCount * c.width + m_colMargin * (m_colCount - 1);
    }
    return size;
}

// Not a plain getter: it reads the source again and updates the counts, the item size and the
// scroll view's content size on the way. Without items the result is zero.
gfx::Size ZMGridView::contentSize() { return loadFromDataSource() ? computeContentSize() : gfx::Size{}; }

// Rows orientation fills across, the other one down. With 3 columns, items of 100 x 80 and margins
// of 10, index 5 is column 2, row 1, at (220, 90); filled down with 3 rows it is row 2, column 1,
// at (110, 180).
gfx::Rect ZMGridView::getItemFrameAtIndex(int index) const {
    int column = 0, row = 0;
    if (m_orientation == kOrientationRows && m_colCount > 0) {
        column = index % m_colCount;
        row = index / m_colCount;
    } else if (m_rowCount > 0) {
        row = index % m_rowCount;
        column = index / m_rowCount;
    }
    return {static_cast<double>(column * (m_itemWidth + m_colMargin)), static_cast<double>(row * (m_itemHeight + m_rowMargin)),
            static_cast<double>(m_itemWidth), static_cast<double>(m_itemHeight)};
}

gfx::Rect ZMGridView::getContentViewFrame(const gfx::Rect&) const {
    return {5, 5, static_cast<double>(m_itemWidth - 10), static_cast<double>(m_itemHeight - 10)};
}

// The argument only limits how many cells are handled; the cells moved and renumbered are those in
// the cache. The callers here pass the cache itself, rebuilt just before.
void ZMGridView::reComputeCellFrame(const std::vector<rt::Ref<ZMGridViewCell>>& cells) {
    if (!m_cache)
        return;
    for (std::size_t k = 0; k < cells.size() && k < m_cache->size(); ++k) {
        (*m_cache)[k]->setFrame(getItemFrameAtIndex(static_cast<int>(k)));
        (*m_cache)[k]->setIndex(static_cast<int>(k));
    }
}

void ZMGridView::layoutGridView() {
    auto source = dataSource();
    for (int i = 0; source && i < m_itemCount; ++i) {
        auto cell = source->GridViewItemForIndex(*this, i);
        // A null cell leaves its slot blank; the cells after it keep the places their own indices
        // give.
        if (!cell)
            continue;
        cell->setFrame(getItemFrameAtIndex(i));
        cell->setIndex(i);
        addSubview(cell);
    }
    // Setting the cache also stops layoutSubviews from loading everything again on the next pass.
    updateCellViewArrayCache();
}

void ZMGridView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    // Layout can run many times, but the source is read only while there is no cache. When it has
    // no items the cache stays unset, so the next pass asks again and picks up items that have
    // arrived since.
    if (m_cache)
        return;
    warpGridView();
    if (loadFromDataSource())
        layoutGridView();
}

void ZMGridView::reloadGridView() {
    if (!loadFromDataSource())
        return;
    // The old cells must go first: the cache is collected from the cells among the subviews and
    // would otherwise mix old and new.
    warpGridView();
    layoutGridView();
}

bool ZMGridView::warpGridView() {
    // A copy of the list, because removing a view changes the grid's own list during the loop.
    const auto views = subviews();
    for (const auto& view : views)
        if (std::dynamic_pointer_cast<ZMGridViewCell>(view))
            view->removeFromSuperview();
    m_cache.reset();
    return true;
}

// A cell's position in the cache is its order among the cell subviews, so changing the subview
// order and rebuilding renumbers the cells. Subviews of other classes are left out.
bool ZMGridView::updateCellViewArrayCache() {
    std::vector<rt::Ref<ZMGridViewCell>> cells;
    for (const auto& view : subviews())
        if (auto cell = std::dynamic_pointer_cast<ZMGridViewCell>(view))
            cells.push_back(std::move(cell));
    m_cache = std::move(cells);
    return true;
}

bool ZMGridView::insertViewAtIndex(int index, const rt::Ref<ZMGridViewCell>& cell) {
    const int cached = m_cache ? static_cast<int>(m_cache->size()) : 0;
    // An index equal to the cached count is allowed and appends. The source is not consulted, so
    // the caller must update it too, or the next reload goes back to the source's own count.
    if (!cell || index < 0 || index > cached)
        return false;
    insertSubviewAtIndex(cell, static_cast<std::size_t>(index));
    updateCellViewArrayCache();
    reComputeCellFrame(*m_cache);
    ++m_itemCount;
    return true;
}

bool ZMGridView::removeViewAtIndex(int index, bool animated) {
    const int cached = m_cache ? static_cast<int>(m_cache->size()) : 0;
    if (index < 0 || index >= cached)
        return false;
    // Holds the cell on its own reference, since the cache entry disappears when settle rebuilds
    // the cache.
    auto cell = (*m_cache)[static_cast<std::size_t>(index)];
    // Closes the gap by rebuilding the cache and then placing the remaining cells by their new
    // positions. The weak reference keeps a running fade from prolonging the grid's life.
    auto settle = [w = rt::Weak<ZMGridView>(std::static_pointer_cast<ZMGridView>(shared_from_this()))] {
        if (auto grid = w.lock()) {
            grid->updateCellViewArrayCache();
            grid->reComputeCellFrame(*grid->m_cache);
        }
    };
    // During the fade the cell is still a subview and still cached, and the others move up only on
    // completion, though the item count drops at once. A faded cell is not queued for reuse; its
    // alpha has been set to 0.
    if (animated) {
        ui::Animation::animateWithDuration(
            kRemovalFadeDuration, 0, ui::AnimationOptionAllowUserInteraction | ui::AnimationOptionBeginFromCurrentState,
            [cell] { cell->setAlpha(0); },
            [cell, settle](bool) {
                cell->removeFromSuperview();
                settle();
            });
    } else {
        m_reuseQueue.push_back(cell);
        cell->removeFromSuperview();
        settle();
    }
    --m_itemCount;
    return true;
}

rt::Ref<ZMGridViewCell> ZMGridView::getCellFromSubviewAtIndex(int index) {
    if (!m_cache)
        updateCellViewArrayCache();
    if (index < 0 || index >= static_cast<int>(m_cache->size()))
        return nullptr;
    return (*m_cache)[static_cast<std::size_t>(index)];
}

int ZMGridView::getIndexOfObject(const ui::View& view) {
    // Rebuilt first so the answer matches the present subviews; the comparison is by identity, and
    // a view that is not a direct cell gives -1.
    updateCellViewArrayCache();
    for (std::size_t i = 0; i < m_cache->size(); ++i)
        if ((*m_cache)[i].get() == &view)
            return static_cast<int>(i);
    return -1;
}

// Hands out the cell that has waited longest, or null when none waits. Nothing is reset here, so
// the source must set content and selection anew.
rt::Ref<ZMGridViewCell> ZMGridView::dequeueReusableCellWithIdentifier() {
    if (m_reuseQueue.empty())
        return nullptr;
    auto cell = m_reuseQueue.front();
    m_reuseQueue.erase(m_reuseQueue.begin());
    return cell;
}

// The point is in the grid's coordinates, like the cell frames; a point in a margin between cells
// gives -1.
int ZMGridView::getCellIndexWithPoint(gfx::Point point) const {
    if (!m_cache)
        return -1;
    for (int i = 0; i < m_itemCount && i < static_cast<int>(m_cache->size()); ++i)
        if ((*m_cache)[static_cast<std::size_t>(i)]->frame().contains(point))
            return i;
    return -1;
}

rt::Ref<ZMGridViewCell> ZMGridView::cachedCell(int index) {
    // Unlike getCellFromSubviewAtIndex this does not build a missing cache, and it also stops at
    // the item count, which can be below the cache size while a removed cell fades.
    if (!m_cache || index < 0 || index >= m_itemCount || index >= static_cast<int>(m_cache->size()))
        return nullptr;
    return (*m_cache)[static_cast<std::size_t>(index)];
}

void ZMGridView::selectItemWithIndex(int index) {
    // The previous cell must be unmarked before addSelectItemIndex drops its index. In single mode
    // with 2 selected, choosing 5 unmarks cell 2, leaves {5} in the list and marks cell 5.
    if (m_isSingle && !m_selectIndex.empty())
        if (auto previous = getCellFromSubviewAtIndex(m_selectIndex.front()))
            previous->setSelected(false);
    addSelectItemIndex(index);
    if (auto cell = getCellFromSubviewAtIndex(index))
        cell->setSelected(true);
}

// Returns the index it replaced in single mode, or -1 when nothing was replaced. In multiple mode
// the index is appended without a check for duplicates.
int ZMGridView::addSelectItemIndex(int index) {
    int replaced = -1;
    if (m_isSingle && m_selectIndex.size() == 1) {
        replaced = m_selectIndex.front();
        m_selectIndex.clear();
    }
    m_selectIndex.push_back(index);
    return replaced;
}

void ZMGridView::clearSelectedCells() {
    for (int i = 0; i < m_itemCount; ++i)
        if (auto cell = cachedCell(i))
            cell->setSelected(false);
}

void ZMGridView::updateShow() {
    for (int i = 0; i < m_itemCount; ++i)
        if (auto cell = cachedCell(i))
            cell->updateShow();
}

void ZMGridView::didAddSubview(ui::View* view) {
    ui::ScrollView::didAddSubview(view);
    // shared_from_this needs the grid to be owned by a reference already, so cells cannot be added
    // from its constructor.
    if (auto* cell = dynamic_cast<ZMGridViewCell*>(view))
        cell->setGridView(std::static_pointer_cast<ZMGridView>(shared_from_this()));
}

rt::Ref<ZMGridViewCell> ZMGridView::cellHitAt(gfx::Point point) {
    // The hit is usually a view deep inside a cell, so the search climbs to the nearest cell. That
    // cell counts only when it is a direct child of this grid; reaching the grid itself means the
    // point hit no cell.
    for (auto view = hitTest(point, nullptr); view && view.get() != this; view = view->superview())
        if (auto cell = std::dynamic_pointer_cast<ZMGridViewCell>(view))
            return cell->superview().get() == this ? cell : nullptr;
    return nullptr;
}

void ZMGridView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::ScrollView::touchesBegan(touches, event);
    if (!m_allowSelection || touches.empty())
        return;
    if (auto cell = cellHitAt(touches.front().locationInView(this))) {
        // Remembered so that later moves can tell when the finger has changed cells.
        m_currentMoveInCell = cell;
        cell->moveInCell();
    }
}

void ZMGridView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // The base class sees moves only when selection is off or there are no touches; otherwise the
    // drag is used for tracking cells.
    if (!m_allowSelection || touches.empty()) {
        ui::ScrollView::touchesMoved(touches, event);
        return;
    }
    auto cell = cellHitAt(touches.front().locationInView(this));
    if (!cell) {
        if (m_currentMoveInCell)
            m_currentMoveInCell->moveOutCell();
    } else if (cell != m_currentMoveInCell) {
        // The new cell is entered before the old one is left, and the remembered cell changes last
        // because it is still needed for moveOutCell.
        cell->moveInCell();
        if (m_currentMoveInCell)
            m_currentMoveInCell->moveOutCell();
        m_currentMoveInCell = cell;
    }
}

void ZMGridView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    if (!m_allowSelection || touches.empty())
        return;
    // Keeps the grid alive to the end of the method, as the cell callbacks may run code that
    // releases it.
    auto keep = shared_from_this();
    if (m_currentMoveInCell)
        m_currentMoveInCell->moveOutCell();
    // The cell under the finger at release gets moveEnd, which need not be the one first touched;
    // a release between cells ends on none.
    if (auto cell = cellHitAt(touches.front().locationInView(this)))
        cell->moveEnd();
}

void ZMGridView::contentOffsetDidChange() {
    ui::ScrollView::contentOffsetDidChange();
    scrollViewDidScroll();
}

void ZMGridView::scrollViewDidScroll() {
    if (!m_cache)
        return;
    const gfx::Rect visible = bounds();
    for (const auto& cell : *m_cache) {
        // Cells already taken out remain in the cache, so the superview check keeps them from
        // being queued twice. The visible area is the scroll view's bounds, whose origin moves
        // with the content offset.
        if (cell->superview().get() != this || cell->frame().intersects(visible))
            continue;
        m_reuseQueue.push_back(cell);
        cell->removeFromSuperview();
    }
}

}  // namespace zm::lottery
