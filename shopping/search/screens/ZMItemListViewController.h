#pragma once
// The base screen of every paged item list (search results, shop page, browse history, favourites): the
// items of a ZMItemListModel in one table, in three display modes (list, small pictures three a row, big
// pictures), with up to three views above the first row chosen by listViewFlag: the subclass's pinned view
// (0x100), the mode bar (0x001) and the pull-down header (0x010). While more pages exist the table ends in a
// loading row, paged by the toolkit's page loader (PageLoader.h): its sight asks the model for the next
// page; a failed page turns it into "数据加载失败" / "请检查您的设备是否已联网, 点击重新加载", which asks again
// when tapped. Cells load their pictures on a dropping queue that
// waits while the list decelerates; the model pre-loads the pictures of the rows ahead. A failed first page
// of a search or shop list shows the failure view. Main thread only.

#include "platform/ui/Button.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class DroppableNetworkQueue;
class ZMErrorView;
class ZMItemListModel;
class ZMPulrTableViewPullRefresh;

class ZMItemListViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    enum ListType { ListTypeList = 0, ListTypeSmallPicture = 1, ListTypeBigPicture = 2 };
    enum ListViewFlag : int { ShowListSwitchView = 0x001, ShowRefreshView = 0x010, ShowCustomView = 0x100 };
    static constexpr int kMaxQueuedPictures = 7;
    static constexpr int kPreLoadCellCount = 4;
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedDetail = "请检查您的设备是否已联网, 点击重新加载";
    // The answer claimed items but listed none.
    static constexpr const char* kNoItemsTitle = "没有找到宝贝";
    static constexpr const char* kNoItemsDetail = "点击重新加载";

    static ui::Ref<ZMItemListViewController> create();
    // The screen is the model's delegate ("loadDataSuccess", "loadDataFailed:").
    static ui::Ref<ZMItemListViewController> createWithItemListModel(const rt::Ref<ZMItemListModel>& model);
    ~ZMItemListViewController() override;
    static void describeClass(rt::ClassDescription<ZMItemListViewController>& d);

    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    int initialItemListType() const { return m_initialItemListType; }
    // Also the current mode.
    void setInitialItemListType(int type);
    int currentListType() const { return m_currentListType; }
    // The mode and its items per row.
    void setCurrentListType(int type);
    const rt::Ref<ZMItemListModel>& itemListModel() const { return m_itemListModel; }
    void setItemListModel(rt::Ref<ZMItemListModel> model) { m_itemListModel = std::move(model); }
    int numberOfItemsPerLineInSmallMode() const { return m_numberOfItemsPerLineInSmallMode; }
    void setNumberOfItemsPerLineInSmallMode(int count) { m_numberOfItemsPerLineInSmallMode = count; }
    int currentNumberOfItemsPerLine() const { return m_currentNumberOfItemsPerLine; }
    int listViewFlag() const { return m_listViewFlag; }
    // Lays the extra views out again once the table exists.
    void setListViewFlag(int flags);
    bool alwaysShowCustomView() const { return m_alwaysShowCustomView; }
    void setAlwaysShowCustomView(bool show) { m_alwaysShowCustomView = show; }
    bool needPreLoad() const { return m_needPreLoad; }
    void setNeedPreLoad(bool need) { m_needPreLoad = need; }
    const ui::Ref<ZMPulrTableViewPullRefresh>& refreshView() const { return m_refreshView; }
    const ui::Ref<ui::View>& listSwitchView() const { return m_listSwitchView; }
    const ui::Ref<ui::View>& customView() const { return m_customView; }
    const ui::Ref<ZMErrorView>& noResultView() const { return m_noResultView; }
    // Takes the failure view off the screen.
    void removeNoResultView();
    // The view over the list with its texts; its button loads again.
    void showNoResultView(const std::string& title, const std::string& detail);
    const std::shared_ptr<DroppableNetworkQueue>& auctionImageNetworkQueue() const { return m_auctionImageNetworkQueue; }
    ui::Button* modeButton(int type) const;
    double refreshViewHeight() const { return m_refreshViewHeight; }
    double listSwitchViewHeight() const { return m_listSwitchViewHeight; }
    double customViewHeight() const { return m_customViewHeight; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    // The separator of the current mode, then a reload.
    virtual void refreshDisplay();
    // A mode button was touched (its tag is the mode).
    void searchTypeBtnTouched(ui::Control& button);
    void switchToListType(int type);
    void resetSearchTypeView();
    void resetViewsHeight();
    // Closes the header after an answer: table reloaded, inset back, header normal and stamped.
    void hidePullRefreshView();
    virtual void loadDataSuccess();
    virtual void loadDataFailed(const rt::Ref<rt::Object>& error);
    // The subclasses' reload of the first page (the failure view's button).
    virtual void loadData() {}

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

protected:
    ZMItemListViewController();

    virtual ui::Ref<ZMPulrTableViewPullRefresh> createRefreshView();
    virtual ui::Ref<ui::View> createListTypeSwitchView();
    // The subclass's pinned view (with bit 0x100); none here.
    virtual ui::Ref<ui::View> createCustomView() { return nullptr; }

    virtual ui::Ref<ui::TableViewCell> tableViewListCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path);
    virtual ui::Ref<ui::TableViewCell> tableViewSmallCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path);
    virtual ui::Ref<ui::TableViewCell> tableViewBigCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path);
    virtual bool tableViewCanEditListRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }
    virtual bool tableViewCanEditSmallRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }
    virtual bool tableViewCanEditBigRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }
    virtual void tableViewCommitEditingStyleForListRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                                  const ui::IndexPath&) {}
    virtual void tableViewCommitEditingStyleForSmallRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                                   const ui::IndexPath&) {}
    virtual void tableViewCommitEditingStyleForBigRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                                 const ui::IndexPath&) {}

    // Rows of items in the current mode (the loading row not counted).
    std::size_t itemRowCount() const;
    // The model's item at an index; none past the list.
    rt::Ref<rt::Object> itemAtIndex(std::size_t index) const;
    void becomeModelDelegate();
    // The paging of the loading row, its ask (the model's next page) bound to this screen on first use.
    ui::PageLoader& pager();
    // The loading row ending the list (for subclasses with rows of their own): its sight asks for the
    // model's next page unless the failure view covers the list.
    ui::Ref<ui::TableViewCell> loadingRowForTable(ui::TableView& table);
    // A tap on the loading row: after a failure, the page again.
    void loadingRowTapped(ui::TableView& table);
    // The paging from the model's current list on (another kind of entries shows).
    void restartPaging();

private:
    void setSeparatorForListType(int type);
    void animateTopInset(double top, double duration);
    void updateQueueSuspension();
    // Picture queue limit for the current mode.
    int queueLimitForCurrentMode() const;

    ui::Ref<ui::TableView> m_tableView;
    int m_initialItemListType = ListTypeList;
    int m_currentListType = ListTypeList;
    rt::Ref<ZMItemListModel> m_itemListModel;
    int m_numberOfItemsPerLineInSmallMode = 3;
    int m_currentNumberOfItemsPerLine = 1;
    std::shared_ptr<DroppableNetworkQueue> m_auctionImageNetworkQueue;
    ui::Ref<ui::Button> m_listBtn;
    ui::Ref<ui::Button> m_smallBtn;
    ui::Ref<ui::Button> m_bigBtn;
    ui::Ref<ZMPulrTableViewPullRefresh> m_refreshView;
    ui::Ref<ui::View> m_listSwitchView;
    ui::Ref<ui::View> m_customView;
    int m_listViewFlag = ShowListSwitchView;
    double m_refreshViewHeight = 60;
    double m_listSwitchViewHeight = 55;
    double m_customViewHeight = 0;
    bool m_alwaysShowCustomView = true;
    ui::Ref<ZMErrorView> m_noResultView;
    bool m_needPreLoad = true;
    ui::PageLoader m_pager;
    bool m_pagerReady = false;
    std::size_t m_itemsPaged = 0;  // the items when the last page arrived
    int m_preLoadCellCount = kPreLoadCellCount;
};

}  // namespace zm
