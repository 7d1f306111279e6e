#pragma once
// "收藏夹": the favourite items (in the item list's three modes) or the favourite shops, one kind at a
// time, switched by a two-segment control in the navigation bar. Both kinds page in as the loading row
// shows and stay loaded while the screen lives; "编辑" deletes entries (items only in list mode); an empty
// kind shows a view that leads to the love-shopping channel, a failure a view that reloads. A logout
// empties the list and returns the stack to its root.

#include "shopping/search/screens/ZMItemListViewController.h"

#include "shell/common/Badges.h"

#include <string>

namespace zm {

class ZMFavoriteItemListModel;

class ZMFavoriteListController : public ZMItemListViewController, public ZMSegmentControlDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "收藏夹";
    static constexpr const char* kItemsTitle = "宝贝收藏";
    static constexpr const char* kShopsTitle = "店铺收藏";
    static constexpr const char* kEmptySubtitle = "您的收藏夹还是空的,先去随便逛逛吧";
    static constexpr double kShopRowHeight = 92;
    static constexpr int kItemsAndRefresh = ShowListSwitchView | ShowRefreshView;  // 17
    static constexpr int kRefreshOnly = ShowRefreshView;                            // 16

    static ui::Ref<ZMFavoriteListController> create();
    static void describeClass(rt::ClassDescription<ZMFavoriteListController>& d);

    const rt::Ref<ZMFavoriteItemListModel>& favoriteListModel() const { return m_favoriteListModel; }
    int initDisplayList() const { return m_initDisplayList; }
    // Before the view loads: 1 items first, 0 shops first.
    void setInitDisplayList(int list) { m_initDisplayList = list; }
    const ui::Ref<ZMSegmentControl>& favTypeSwitcher() const { return m_favTypeSwitcher; }
    const rt::Ref<ui::BarButtonItem>& editButton() const { return m_editButton; }
    // The current empty or error view, on screen or not.
    const ui::Ref<ZMErrorView>& emptyOrErrorView() const { return m_noResultView; }
    bool showsShops() const;

    void favTypeChanged(std::size_t index);
    void setEditBtnStatus();
    void editButtonClicked();
    void gotoLoveView();
    void reloadfavoriteList();
    void clearDataFinished();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void refreshDisplay() override;
    void loadDataSuccess() override;
    void loadDataFailed(const rt::Ref<rt::Object>& error) override;

    ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) override;
    void touchUpInsideSegmentIndex(std::size_t index) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                     const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t) override;

protected:
    ZMFavoriteListController() = default;

private:
    void showEmptyView(bool empty);
    void replaceNoResultView(ui::Ref<ZMErrorView> view);
    void track(const char* control);

    rt::Ref<ZMFavoriteItemListModel> m_favoriteListModel;
    ui::Ref<ZMSegmentControl> m_favTypeSwitcher;
    rt::Ref<ui::BarButtonItem> m_editButton;
    int m_initDisplayList = 1;
    ui::Ref<ZMErrorView> m_noResultView;
};

}  // namespace zm
