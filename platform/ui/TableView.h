#pragma once
// A scrolling list of rows in sections. Cells are asked of the data source only for visible rows and
// reused by identifier; begin/end updates check the data source's counts against the inserts and
// deletes and report a mismatch as an error value (the table then reloads to stay consistent).
// A left swipe over a row (the driver's swipe, a swipe recognizer of the table) shows that row's delete
// confirmation button when the data source and delegate let the row be deleted; see swipeToDelete below.
// A successful update shows its final state at once and records one animation per change
// ("TableView.insertRows", "TableView.deleteRows", "TableView.reloadRows", "TableView.insertSections",
// "TableView.deleteSections", "TableView.reloadSections"): the table and the cells of inserted or
// reloaded rows on screen, over kRowAnimationDuration (0 with TableViewRowAnimation::None).
// An update asks the delegate the heights of its inserted and reloaded rows (and of every row of an
// inserted or reloaded section) only; the other rows keep theirs, so an update costs what it changes, not
// the length of the table. A row whose height follows from a neighbour's is reloaded by the data source.

#include "platform/foundation/Result.h"
#include "platform/ui/Animation.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <set>

namespace ui {

class GestureRecognizerDelegate;

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t tableViewNumberOfRowsInSection(TableView&, std::size_t section) = 0;
    virtual Ref<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::size_t> numberOfSectionsInTableView(TableView&) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, std::size_t) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, std::size_t) { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(TableView&) { return std::nullopt; }
    virtual std::optional<std::size_t> tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string&,
                                                                                  std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<bool> tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<bool> tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
    virtual void tableViewMoveRowAtIndexPathToIndexPath(TableView&, const IndexPath&, const IndexPath&) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, std::size_t) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, std::size_t) { return std::nullopt; }
    virtual Ref<View> tableViewViewForHeaderInSection(TableView&, std::size_t) { return nullptr; }
    virtual Ref<View> tableViewViewForFooterInSection(TableView&, std::size_t) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    // Answer another path to select it instead, or an empty optional inside the optional to refuse.
    virtual std::optional<std::optional<IndexPath>> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                                            const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                                 const IndexPath&) {
        return std::nullopt;
    }
    // A row going into swipe-to-delete (before its delete button shows), and that row leaving it.
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
public:
    friend struct ui::Access;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kRowAnimationDuration = 0.3;

    static Ref<TableView> create(gfx::Rect frame, TableViewStyle style = TableViewStyle::Plain);
    std::string className() const override { return "TableView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    TableViewStyle style() const { return m_style; }

    void setDataSource(Weak<TableViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    Ref<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDelegate(Weak<TableViewDelegate> delegate);
    Ref<TableViewDelegate> tableDelegate() const { return m_tableDelegate.lock(); }

    // --- data ---
    // Asks the data source again (counts and heights now; cells at the next layout).
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    void beginUpdates();
    // Checks the data source's new counts against the recorded changes; a mismatch is an error (also
    // kept in lastUpdateError) and the table reloads everything. The completion runs on the main loop
    // once the update's animations are over (finished false after a mismatch), never inside the call.
    fnd::Status endUpdates(Animation::Completion completion = {});
    // Outside begin/end these are updates of their own; their outcome is lastUpdateError().
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    const std::optional<fnd::Error>& lastUpdateError() const { return m_lastUpdateError; }

    std::size_t numberOfSections();
    std::size_t numberOfRowsInSection(std::size_t section);

    // --- cells ---
    Ref<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Visible cells in index path order.
    std::vector<Ref<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The visible cell of a row; none when the row is not on screen.
    Ref<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const gfx::Rect& rect);

    // --- geometry ---
    gfx::Rect rectForSection(std::size_t section);
    gfx::Rect rectForHeaderInSection(std::size_t section);
    gfx::Rect rectForFooterInSection(std::size_t section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& path);
    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    const Ref<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(const Ref<View>& view);
    const Ref<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(const Ref<View>& view);
    // The header or footer view shown for a section (the delegate's, or a label with the title).
    Ref<View> headerViewForSection(std::size_t section);
    Ref<View> footerViewForSection(std::size_t section);

    // --- selection and editing ---
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {m_selected.begin(), m_selected.end()}; }
    void selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    // What a tap on a row does: will-select, select, did-select (with the delegate's say).
    void userSelectRowAtIndexPath(const IndexPath& path);
    void userTapAccessoryOfRowAtIndexPath(const IndexPath& path);
    // What the delete (or insert) button of an editable row does.
    void commitEditingStyleForRowAtIndexPath(TableViewCellEditingStyle style, const IndexPath& path);
    // A person drags a row to another place while editing (when the data source lets it move).
    bool userMoveRowAtIndexPathToIndexPath(const IndexPath& from, const IndexPath& to);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    // --- swipe to delete ---
    // While the table is not editing, a row that the data source lets edit and whose editing style is
    // Delete (at least one of them answered so) goes into editing alone: its cell hears setEditing(true)
    // and shows its delete confirmation button (the delegate's title, else "删除"), whose tap ends the
    // swipe and commits the delete. One row at a time; a right swipe, a tap on any row, a reload, the
    // row leaving the screen and editing the whole table end it. Answers whether the row went into it.
    bool swipeToDeleteRowAtIndexPath(const IndexPath& path);
    // Not editing, and the data source and delegate let the row be deleted.
    bool canSwipeToDeleteRowAtIndexPath(const IndexPath& path);
    // A row the data source lets edit with the Delete style (at least one of them answered so).
    bool isDeletableRowAtIndexPath(const IndexPath& path);
    // While editing: the round control of a deletable row shows (hides, when shown) its delete
    // confirmation button, whose tap commits the delete. One row at a time.
    bool toggleDeleteConfirmationForRowAtIndexPath(const IndexPath& path);
    void endSwipeToDelete();
    const std::optional<IndexPath>& swipedRow() const { return m_swipedRow; }

    // --- look ---
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { m_separatorStyle = style; }
    const std::optional<gfx::Color>& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(std::optional<gfx::Color> color) { m_separatorColor = std::move(color); }
    const Ref<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const Ref<View>& view);
    std::vector<std::string> sectionIndexTitles();

    void layoutSubviews() override;

protected:
    TableView(gfx::Rect frame, TableViewStyle style);

private:
    struct Section {
        std::size_t rows = 0;
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // rows + 1 entries, relative to the first row
        Ref<View> header;
        Ref<View> footer;
    };
    struct Update {
        enum Kind { InsertRows, DeleteRows, ReloadRows, InsertSections, DeleteSections, ReloadSections } kind;
        std::vector<IndexPath> rows;
        std::vector<std::size_t> sections;
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic;
    };

    void installSwipeRecognizer();
    // Per section of the new model, per row: the height an update leaves a row, or none to ask the delegate.
    using KeptRowHeights = std::vector<std::vector<std::optional<double>>>;
    void ensureLoaded();
    void rebuildModel(const KeptRowHeights& kept = {});
    void reloadKeepingHeights(const KeptRowHeights& kept);
    KeptRowHeights keptRowHeights(const std::vector<Update>& updates) const;
    double contentTop() const;
    void recycleAllCells();
    void recycle(const IndexPath& path, const Ref<TableViewCell>& cell);
    // The delegate's view, else one showing the data source's title (titled then says so), else none.
    Ref<View> makeSupplementaryView(std::size_t section, bool header, bool* titled = nullptr);
    void record(Update update);
    fnd::Status validateUpdates();
    void recordAnimations(const std::vector<Update>& updates, Animation::Completion completion);

    TableViewStyle m_style;
    Weak<TableViewDataSource> m_dataSource;
    Weak<TableViewDelegate> m_tableDelegate;
    bool m_loaded = false;
    std::vector<Section> m_sections;
    std::map<IndexPath, Ref<TableViewCell>> m_visible;
    std::map<std::string, std::vector<Ref<TableViewCell>>> m_reusePool;
    std::set<IndexPath> m_selected;
    int m_updateDepth = 0;
    std::vector<std::size_t> m_countsBeforeUpdate;
    std::vector<Update> m_updates;
    std::vector<Animation::Completion> m_updateCompletions;  // of nested endUpdates, run with the outer one
    std::optional<fnd::Error> m_lastUpdateError;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    Ref<View> m_tableHeaderView;
    Ref<View> m_tableFooterView;
    Ref<View> m_backgroundView;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
    // Gives a deletable row its editing control while editing, else takes it away.
    void showEditingControl(TableViewCell& cell, const IndexPath& path);
    // Makes the row the one confirming its deletion (the delegate's title, else "删除") and shows the cell's
    // button, whose tap commits the delete while the row still is that one. beforeShowing runs once the
    // row is marked, before the button shows.
    void showDeleteConfirmation(TableViewCell& cell, const IndexPath& path, const std::function<void()>& beforeShowing = {});
    std::optional<IndexPath> m_swipedRow;
    // Decides where the sideways swipe recognizers take a swipe.
    Ref<GestureRecognizerDelegate> m_swipeGate;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    std::optional<gfx::Color> m_separatorColor;
};

}  // namespace ui
