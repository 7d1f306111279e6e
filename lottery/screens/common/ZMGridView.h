#pragma once
// The lottery's grid: a scroll view that places cells in equal slots, row by row (or column by column).
// A data source gives the cells; the grid measures the slot from its first cell (style 1001) or divides
// its frame by the rows and columns the source names (style 1002), keeps a cache of the cells it placed
// and a queue of cells for reuse, and follows a finger sliding over the cells: the cell under the finger
// hears moveInCell, the one it leaves moveOutCell, the one it is lifted over moveEnd. The ball grids of
// the betting screen subclass the cell; the button group and the filter screens wrap their buttons as
// content views of plain cells.

#include "platform/runtime/Ref.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

class ZMGridView;

class ZMGridViewCell : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<ZMGridViewCell> create(gfx::Rect frame = {});
    std::string className() const override { return "ZMGridViewCell"; }

    const rt::Ref<ui::View>& contentView() const { return m_contentView; }
    // Stores the view and lays it at the cell's current frame rectangle (origin included).
    void setContentView(rt::Ref<ui::View> view);
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    rt::Ref<ZMGridView> gridView() const { return m_gridView.lock(); }
    void setGridView(const rt::Ref<ZMGridView>& grid) { m_gridView = grid; }

    // For a tap recognizer a subclass attaches: an ended tap selects this cell through its grid.
    void handleTap(ui::GestureRecognizer& recognizer);

    // Hooks for subclasses; the plain cell does nothing.
    virtual void moveInCell() {}
    virtual void moveOutCell() {}
    virtual void moveEnd() {}
    virtual void setSelected(bool) {}
    virtual void updateShow() {}

protected:
    explicit ZMGridViewCell(gfx::Rect frame);

private:
    void LayoutGridCell();

    rt::Ref<ui::View> m_contentView;
    int m_index = 0;
    rt::Weak<ZMGridView> m_gridView;
};

class ZMGridViewDataSource {
public:
    virtual ~ZMGridViewDataSource() = default;
    virtual int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) = 0;
    // The cell for index 0 is also asked for to measure the slot, so it comes with its final size.
    virtual rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) = 0;
    // Style 1002 only; none: no answer.
    virtual std::optional<int> numOfRowInGrid() { return std::nullopt; }
    virtual std::optional<int> numOfColInGrid() { return std::nullopt; }
};

// Asked by the grid's owner and its cells, never by the grid itself. None: no answer.
class ZMGridViewDelegate {
public:
    virtual ~ZMGridViewDelegate() = default;
    virtual std::optional<int> gridViewWillSelectGridAtIndex(ZMGridView&, int) { return std::nullopt; }
    virtual std::optional<int> gridViewWillDeselectGridAtIndex(ZMGridView&, int) { return std::nullopt; }
    virtual std::optional<int> gridViewDidSelectGridAtIndex(ZMGridView&, int) { return std::nullopt; }
    virtual std::optional<int> gridViewDidDeselectGridAtIndex(ZMGridView&, int) { return std::nullopt; }
};

class ZMGridView : public ui::ScrollView {
public:
    friend struct ui::Access;
    static constexpr int kStyleCellSized = 1001;
    static constexpr int kStyleFixedGrid = 1002;
    static constexpr int kOrientationRows = 1005;
    static constexpr int kOrientationColumns = 1006;

    static rt::Ref<ZMGridView> create(gfx::Rect frame, int style);
    std::string className() const override { return "ZMGridView"; }

    void constructWithDefaultOption();

    rt::Ref<ZMGridViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(rt::Weak<ZMGridViewDataSource> source);
    rt::Ref<ZMGridViewDelegate> gridDelegate() const { return m_gridDelegate.lock(); }
    void setGridDelegate(rt::Weak<ZMGridViewDelegate> delegate) { m_gridDelegate = std::move(delegate); }

    void setMargin(int margin);
    int margin() const { return m_margin; }
    int rowMargin() const { return m_rowMargin; }
    void setRowMargin(int margin) { m_rowMargin = margin; }
    int colMargin() const { return m_colMargin; }
    void setColMargin(int margin) { m_colMargin = margin; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int gridViewStyle() const { return m_gridViewStyle; }
    void setGridViewStyle(int style) { m_gridViewStyle = style; }
    bool allowSelection() const { return m_allowSelection; }
    void setAllowSelection(bool allow) { m_allowSelection = allow; }
    bool isSingle() const { return m_isSingle; }
    void setIsSingle(bool single) { m_isSingle = single; }
    const std::vector<int>& selectIndex() const { return m_selectIndex; }
    void setSelectIndex(std::vector<int> indexes) { m_selectIndex = std::move(indexes); }
    // The placed cells in subview order; none before the first layout and after clearing.
    const std::optional<std::vector<rt::Ref<ZMGridViewCell>>>& cellViewArrayCache() const { return m_cache; }
    int itemWidth() const { return m_itemWidth; }
    int itemHeight() const { return m_itemHeight; }
    int rowCount() const { return m_rowCount; }
    int colCount() const { return m_colCount; }
    int itemCount() const { return m_itemCount; }
    const std::vector<rt::Ref<ZMGridViewCell>>& reuseGridCellQueue() const { return m_reuseQueue; }

    void reloadGridView();
    void layoutSubviews() override;
    bool loadFromDataSource();
    bool warpGridView();
    void layoutGridView();
    void computeRowAndColCount();
    bool getRowAndCol();
    gfx::Size computeContentSize();
    // Derived anew from the data source each time: (0, 0) without cells.
    gfx::Size contentSize();
    gfx::Rect getItemFrameAtIndex(int index) const;
    gfx::Rect getContentViewFrame(const gfx::Rect&) const;
    void reComputeCellFrame(const std::vector<rt::Ref<ZMGridViewCell>>& cells);
    bool insertViewAtIndex(int index, const rt::Ref<ZMGridViewCell>& cell);
    bool removeViewAtIndex(int index, bool animated);
    bool updateCellViewArrayCache();
    rt::Ref<ZMGridViewCell> getCellFromSubviewAtIndex(int index);
    // -1 when the view is not one of the grid's cells.
    int getIndexOfObject(const ui::View& view);
    rt::Ref<ZMGridViewCell> dequeueReusableCellWithIdentifier();
    int getCellIndexWithPoint(gfx::Point point) const;
    void selectItemWithIndex(int index);
    int addSelectItemIndex(int index);
    void clearSelectedCells();
    void updateShow();

    void didAddSubview(ui::View* view) override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void scrollViewDidScroll();

    const rt::Ref<ZMGridViewCell>& currentMoveInCell() const { return m_currentMoveInCell; }

protected:
    ZMGridView(gfx::Rect frame, int style);
    void contentOffsetDidChange() override;

private:
    // The grid's cell at a point of the grid (a cell's subviews count as the cell).
    rt::Ref<ZMGridViewCell> cellHitAt(gfx::Point point);
    rt::Ref<ZMGridViewCell> firstCell();
    gfx::Size firstCellSize();
    // The cached cell at an index of 0 .. itemCount - 1; none when there is none.
    rt::Ref<ZMGridViewCell> cachedCell(int index);

    int m_itemWidth = 0, m_itemHeight = 0;
    int m_rowCount = 0, m_colCount = 0;
    int m_itemCount = 0;
    std::vector<rt::Ref<ZMGridViewCell>> m_reuseQueue;
    rt::Ref<ZMGridViewCell> m_currentMoveInCell;
    rt::Weak<ZMGridViewDataSource> m_dataSource;
    rt::Weak<ZMGridViewDelegate> m_gridDelegate;
    std::optional<std::vector<rt::Ref<ZMGridViewCell>>> m_cache;
    int m_margin = 10, m_rowMargin = 10, m_colMargin = 10;
    int m_orientation = kOrientationRows;
    int m_gridViewStyle = kStyleCellSized;
    bool m_allowSelection = true;
    std::vector<int> m_selectIndex;
    bool m_isSingle = false;
};

}  // namespace zm::lottery
