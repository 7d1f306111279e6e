#pragma once
// The cart tab's screen: the logged-in shopper's cart as the service returns it, a total bar over the list
// (units and price of the selected lines), the edit and select-all buttons on the left of the navigation
// bar and the settle button "结算" on its right, an empty view that leads to the favourites, an error view
// with reload and a loading overlay; it keeps tab 7's badge at the number of valid lines. It reloads the
// list whenever it comes into view. The selection is the process-wide one of the cart models.
//
// Editing (ZMCartViewControllerEditing.cpp): the edit mode with its bar over the tab bar, deleting by swipe,
// by selection and all invalid lines, moving lines to the favourites with a flying picture, and the lines
// the item editor hands back to delete or move after the next load.
//
// The change models report through runtime selectors (describeClass); the line cells' checks reach the
// screen through the responder chain ("selectBtnClicked:"). Main thread only.

#include "shopping/checkout/cart/ZMCartBagRequests.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class HTTPImageView;
class HUDActivityView;
class KGWRequest;
class ZMErrorView;
class ZMMutableBarButtonItems;

class ZMCartViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::ModelDelegate,
                             public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    using Lines = std::vector<rt::Ref<ZMCartBagListItem>>;

    static constexpr int kCartTabTag = 7;
    static constexpr double kHeaderHeight = 30;
    // Alert tags.
    static constexpr int kDeleteSelectedAlertTag = 200;
    static constexpr int kDeleteInvalidAlertTag = 201;
    // Edit bar button tags.
    enum EditBarTag { kSelectAllTag = 1, kDeleteTag = 2, kMoveTag = 3, kDeselectAllTag = 4 };

    // The screen as the main interface makes it: the tab pictures, the sync preference, the list model,
    // the login and logout observers.
    static rt::Ref<ZMCartViewController> create();
    static void describeClass(rt::ClassDescription<ZMCartViewController>& d);
    ~ZMCartViewController() override;

    const rt::Ref<ZMCartBagListModel>& cartModel() const { return m_cartModel; }
    bool isViewAppearing() const { return m_isViewAppearing; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- the list ---
    void loadTotalCartItems();
    void userLogIn();
    void userLogOut();
    void modelDidFinishLoad(ui::Model& model) override;
    void modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) override;
    // Nothing while the screen is not appearing.
    void refreshDisplay();
    void refreshTotalPrice();
    void refreshNavItem();
    void refreshBadgeValue();
    void showNoCartItemsView(bool show);
    void showLoadingView(bool show, const std::string& text = "正在加载", bool hideAutomatic = false);

    // --- choosing and opening ---
    // The sender is a line's check button; any other sender is ignored.
    void selectBtnClicked(const fnd::Value& sender);
    void tableViewHeaderViewAction(ui::Control& sender);
    void navItemSelectBtnClicked();
    void startBuy();
    void gotoFavouriteList();
    void showActivityViewController(const rt::Ref<ZMCartBagValidGroupItem>& group);

    // --- editing (ZMCartViewControllerEditing.cpp) ---
    void deleteItemAfterAppear(const rt::Ref<ZMCartBagListItem>& line) { m_tobeDeletedItem = line; }
    void moveItemAfterAppear(const rt::Ref<ZMCartBagListItem>& line) { m_tobeMovedItem = line; }
    void editCartList();
    void showEditTabBar(bool on, bool animated);
    void refreshEditTabbar();
    void tabBarButtonSeleceed(ui::Control& sender);
    void clearAllInvalidItems();
    void deleteCartItem(const rt::Ref<ZMCartBagListItem>& line, const rt::Ref<ZMCartBagValidGroupItem>& group);
    void deleteSeletedCartItems();
    void deleteItems(const Lines& lines);
    void moveItemsToFavList(const Lines& lines);
    void addToCartAnimationForItem(const rt::Ref<ZMCartBagListItem>& line);
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    // Action selectors of the change models.
    void deleteCartBagItemStart(const rt::Ref<KGWRequest>& request);
    void deleteCartBagItemFinished(const rt::Ref<KGWRequest>& request);
    void deleteCartBagItemFailed(const rt::Ref<KGWRequest>& request);
    void batchDeleteFinished(const rt::Ref<KGWRequest>& request);
    void batchDeleteFailed(const rt::Ref<KGWRequest>& request);
    void moveCartBagItemStart(const rt::Ref<KGWRequest>& request);
    void moveCartBagItemFinished(const rt::Ref<KGWRequest>& request);
    void moveCartBagItemFailed(const rt::Ref<KGWRequest>& request);

    const rt::Ref<ZMCartBagDeleteModel>& cartBagDeleteModel();
    const rt::Ref<ZMCartBagBatchDeleteModel>& batchDeleteModel();
    const rt::Ref<ZMCartBagMoveToFavModel>& moveToFavModel();

    // --- table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView& table) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      const ui::IndexPath& path) override;

    // What the screen shows (for its owner's tests and the driver).
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::Label>& totalPriceLabel() const { return m_totalPriceLabel; }
    const ui::Ref<ui::Label>& totalNumLabel() const { return m_totalNumLabel; }
    const ui::Ref<ui::BarButtonItem>& editItem() const { return m_editItem; }
    const ui::Ref<ui::BarButtonItem>& selectItem() const { return m_selectItem; }
    const ui::Ref<ui::BarButtonItem>& rightNavItem() const { return m_rightNavItem; }
    const ui::Ref<ZMErrorView>& errorView() const { return m_errorView; }
    const ui::Ref<ZMErrorView>& noDataView() const { return m_noDataView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    bool showEditBar() const { return m_showEditBar; }
    const ui::Ref<ui::View>& editTabBar() const { return m_editTabBar; }
    const ui::Ref<ui::View>& footView() const { return m_footView; }
    const ui::Ref<HTTPImageView>& moveToFavImg() const { return m_moveToFavImg; }
    const rt::Ref<ZMCartBagListItem>& tobeDeletedItem() const { return m_tobeDeletedItem; }
    const rt::Ref<ZMCartBagListItem>& tobeMovedItem() const { return m_tobeMovedItem; }

protected:
    ZMCartViewController() = default;
    // What creation does after the object exists.
    void setUp();

private:
    // What a row of the table shows.
    enum class RowKind { Activity, Line, Summary, InvalidLine, Empty };
    struct Row {
        RowKind kind = RowKind::Empty;
        rt::Ref<ZMCartBagValidGroupItem> group;
        rt::Ref<ZMCartBagListItem> line;
    };

    ZMCartBagList* list() const;
    std::size_t validGroupCount() const;
    std::uint32_t validLineCount() const;
    std::uint32_t invalidLineCount() const;
    bool isCartEmpty() const;
    Row rowAt(const ui::IndexPath& path) const;
    void buildNavigationItems();
    void buildTotalBar();
    void showAlert(const std::string& message, const std::string& button, int tag = 0,
                   std::optional<std::string> cancel = std::nullopt);
    void handlePendingLines();
    void refreshFooter();
    ui::Ref<ui::View> buildEditTabBar();
    ui::Ref<ui::Button> editTabbarButtonWithTitle(const std::string& title, const std::string& image, int tag);
    void applyUpdateInfos(const ZMCartBagBatchModel& model);

    rt::Ref<ZMCartBagListModel> m_cartModel;
    bool m_isViewAppearing = false;
    fnd::ObserverHandle m_loginObserver;
    fnd::ObserverHandle m_logoutObserver;

    ui::Ref<ZMMutableBarButtonItems> m_leftNavBarItem;
    ui::Ref<ui::BarButtonItem> m_editItem;
    ui::Ref<ui::BarButtonItem> m_selectItem;
    ui::Ref<ui::BarButtonItem> m_rightNavItem;
    ui::Ref<ui::View> m_totalPriceView;
    ui::Ref<ui::Label> m_totalPriceLabel;
    ui::Ref<ui::Label> m_totalNumLabel;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ZMErrorView> m_errorView;
    ui::Ref<ZMErrorView> m_noDataView;
    ui::Ref<HUDActivityView> m_loadingView;

    bool m_showEditBar = false;
    rt::Ref<ZMCartBagDeleteModel> m_cartBagDeleteModel;
    rt::Ref<ZMCartBagBatchDeleteModel> m_batchDeleteModel;
    rt::Ref<ZMCartBagMoveToFavModel> m_moveToFavModel;
    rt::Ref<ZMCartBagListItem> m_tobeDeletedItem;
    rt::Ref<ZMCartBagListItem> m_tobeMovedItem;
    ui::Ref<ui::View> m_editTabBar;
    ui::Ref<ui::View> m_footView;
    ui::Ref<HTTPImageView> m_moveToFavImg;
};

// A bar button's title and enabled state, on the item and on the custom view that shows it.
void setBarItemTitle(ui::BarButtonItem& item, const std::string& title);
void setBarItemEnabled(ui::BarButtonItem& item, bool enabled);

}  // namespace zm
