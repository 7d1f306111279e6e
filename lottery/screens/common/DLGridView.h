#pragma once
// A scroll view of equal cells laid out column by column (orientation 0, scrolling sideways) or row by
// row (any other orientation, scrolling down). Every cell position has a slot; only the slots inside the
// visible area hold cell views, which the data source supplies and which go to a reuse queue when their
// slot leaves the area. Cells report taps and long presses to the grid's delegate.

#include "platform/runtime/Ref.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <deque>
#include <string>
#include <vector>

namespace zm::lottery {

class DLGridView;

class DLGridViewCell : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<DLGridViewCell> create(gfx::Rect frame = {});
    std::string className() const override { return "DLGridViewCell"; }

    // The grid shows the cell; not owned, so that a grid and its cells do not keep each other alive.
    rt::Ref<DLGridView> gridView() const { return m_gridView.lock(); }
    void setGridView(const rt::Ref<DLGridView>& grid) { m_gridView = grid; }

    void tapGestureHandler(ui::GestureRecognizer& recognizer);
    void longPressGestureHandler(ui::GestureRecognizer& recognizer);
    // Yes when the grid's bounds wholly contain the cell (inside, despite the name).
    bool isOutGridview() const;

protected:
    explicit DLGridViewCell(gfx::Rect frame);

private:
    void tellDelegate(int gesture) const;

    rt::Weak<DLGridView> m_gridView;
};

// One cell position of the grid: its frame (width 0: not placed yet) and the view showing it, if any.
struct cellTagItem {
    gfx::Rect contentFrame;
    rt::Ref<DLGridViewCell> gridCell;

    bool isPlaced() const { return contentFrame.width() != 0; }
};

class DLGridViewDatasource {
public:
    virtual ~DLGridViewDatasource() = default;
    virtual int gridViewNumberOfGridsInSection(DLGridView& grid, int section) = 0;
    virtual rt::Ref<DLGridViewCell> gridViewCellForGridAtIndexPath(DLGridView& grid, int index) = 0;
    // After the slot has left the grid.
    virtual void gridViewCommitEditingStyleForGridAtIndexPath(DLGridView&, int /*style*/, int /*index*/) {}
};

class DLGridViewDelegate {
public:
    virtual ~DLGridViewDelegate() = default;
    // 0: a tap, 1: a long press, on some cell.
    virtual void HandleGridViewCellGesture(int gesture) = 0;
};

class DLGridView : public ui::ScrollView {
public:
    friend struct ui::Access;
    static constexpr int kGestureTap = 0;
    static constexpr int kGestureLongPress = 1;

    static rt::Ref<DLGridView> create(gfx::Rect frame = {});
    std::string className() const override { return "DLGridView"; }

    // Places the slots the data source adds (a second launch appends more), then the visible cells.
    void launchGridCells();
    void calcItemSize();
    void calcContentSize();
    // Gives views to the visible slots that have none and takes them from the slots out of view.
    void scrollViewDidScroll();

    // None outside the slots or for a slot without a view.
    rt::Ref<DLGridViewCell> cellForGridAtIndex(int index) const;
    // The first slot whose frame starts where the cell's does; -1 when none.
    int indexOfGridViewCell(const DLGridViewCell& cell) const;
    // The oldest queued view; none when the queue is empty.
    rt::Ref<DLGridViewCell> dequeueReusableCellWithIdentifier();
    void deleteCellAtIndex(int index);
    // Removes the slot: the views after it move one slot back, the slots' frames stay.
    void deletelocalDataAtIndex(int index);
    // Cells are placed by the operations above only.
    void layoutSubviews() override {}

    gfx::Size itemSize() const { return m_itemSize; }
    void setItemSize(gfx::Size size) { m_itemSize = size; }
    gfx::Size gapSize() const { return m_gapSize; }
    void setGapSize(gfx::Size size) { m_gapSize = size; }
    // Width: cells of a row (columns); height: cells of a column (rows).
    gfx::Size lineSize() const { return m_lineSize; }
    void setLineSize(gfx::Size size) { m_lineSize = size; }
    const gfx::EdgeInsets& edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(gfx::EdgeInsets insets) { m_edgeInsets = insets; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    const std::vector<cellTagItem>& cellTagArray() const { return m_cellTagArray; }
    const std::deque<rt::Ref<DLGridViewCell>>& reuseGridCellQueue() const { return m_reuseGridCellQueue; }
    rt::Ref<DLGridViewDatasource> theDataSource() const { return m_dataSource.lock(); }
    void setTheDataSource(rt::Weak<DLGridViewDatasource> source) { m_dataSource = std::move(source); }
    rt::Ref<DLGridViewDelegate> theDelegate() const { return m_delegate.lock(); }
    void setTheDelegate(rt::Weak<DLGridViewDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    explicit DLGridView(gfx::Rect frame);
    void contentOffsetDidChange() override { scrollViewDidScroll(); }

private:
    rt::Ref<DLGridView> selfRef() { return std::static_pointer_cast<DLGridView>(shared_from_this()); }
    gfx::Rect placeSlot(std::size_t n) const;
    // The data source's view for the slot, shown in the grid at the slot's frame.
    void showCellForSlot(std::size_t index);
    void recycle(cellTagItem& slot);

    gfx::Size m_lineSize;
    gfx::Size m_gapSize;
    std::vector<cellTagItem> m_cellTagArray;
    std::deque<rt::Ref<DLGridViewCell>> m_reuseGridCellQueue;
    gfx::Size m_itemSize;
    gfx::EdgeInsets m_edgeInsets;
    int m_orientation = 0;
    rt::Weak<DLGridViewDatasource> m_dataSource;
    rt::Weak<DLGridViewDelegate> m_delegate;
};

}  // namespace zm::lottery
