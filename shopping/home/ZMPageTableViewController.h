#pragma once
// A page screen that draws a table page: one table whose sections and rows come from the page's
// layouts, read from the page at every call; a pull-to-refresh strip above the content (pulled past
// 65 points and released, the page loads again from the network); and, in full-screen mode, drags
// that hide or show the bars.

#include "shopping/home/ZMPageViewController.h"

#include "platform/ui/PullRefreshHeaderView.h"
#include "platform/ui/TableView.h"

namespace zm {

class ZMPageTableViewController : public ZMPageViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kLoadingInset = 60;
    static constexpr double kPullDistance = 65;
    static constexpr double kFullScreenDragThreshold = 2;
    static constexpr double kAssumedScreenHeight = 460;
    static constexpr double kEndDistance = 50;

    static rt::Ref<ZMPageTableViewController> create() { return ui::makeRef<ZMPageTableViewController>(); }
    static void describeClass(rt::ClassDescription<ZMPageTableViewController>& d);

    // Made on first use once the page exists; fitted below the title strip on every call.
    ui::Ref<ui::TableView> tableView();
    const ui::Ref<ui::PullRefreshHeaderView>& headerView();
    rt::Ref<ZMPageTable> pageTable() const;
    void setTableViewAttributes();
    ui::Ref<ui::View> fullScreenView() override { return tableView(); }
    void invalidateSubviews() override;

    void loadView() override;
    void viewDidUnload() override;
    void modelDidStartLoad(ui::Model& model) override;
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;
    void modelDidCancelLoad(ui::Model& model) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView, gfx::Point velocity,
                                                                  gfx::Point& target) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    std::optional<bool> scrollViewShouldScrollToTop(ui::ScrollView& scrollView) override;

    // Set when the view loads; the first cell request clears the grouped table's backdrop and it.
    bool needRemoveTableBgView() const { return m_needRemoveTableBgView; }

protected:
    ZMPageTableViewController() = default;
    void didShowModel() override;

private:
    rt::Ref<ZMTableSection> sectionAt(std::size_t section) const;
    rt::Ref<ZMTableRow> rowAt(const ui::IndexPath& path) const;
    bool isPageLoading();
    void animateInset(double duration, double top);
    void showHeaderLoading();

    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ui::PullRefreshHeaderView> m_headerView;
    gfx::Point m_lastContentOffset;
    bool m_needRemoveTableBgView = false;
};

}  // namespace zm
