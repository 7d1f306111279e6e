#pragma once
// The page of one seller's shop ("NewShopController", route "shop"): the shop's items in the item list
// screen with a sort bar as the table's header ("人气", "新品", "价格" ascending then descending, "销量"), a
// "筛选" filter popover (sort and price range), a two-line title (the shop and the result count) and a
// tab bar of its own over the application's: shop home (100), in-shop search (101), shop categories
// (103) and shop information (102). The left button reads "离开店铺", or "返回" while a category's items
// show, and steps back a level before it leaves the shop. Made with initWithSellerNick: or
// initWithSellerNick:sellerId: by the shop search, the item page, the router and other screens; a
// seller known only by nick is looked up before the first page. All search state lives in the model's
// one request. Main thread only.

#include "shopping/search/screens/AuctionFilterBaseController.h"
#include "shopping/search/screens/ZMItemListViewController.h"
#include "shopping/search/shop/ZMShopCategoriesViewController.h"

#include "core/PluginCategory.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Url.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SearchBar.h"

#include <optional>
#include <string>

namespace zm {

class AuctionSearchFilterController;
class GrayedSegmentedControl;
class ZMShopInfoController;
class ZMShopItemListModel;
class ZMTabBar;

class NewShopController : public ZMItemListViewController,
                          public ui::SearchBarDelegate,
                          public ZMShopCategoriesDelegate,
                          public AuctionFilterDelegate,
                          public ui::NavigationControllerDelegate,
                          public PluginCategory,
                          public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "NewShopController";
    static constexpr const char* kRouteScheme = "shop";
    static constexpr const char* kPageName = "Page_Shop";
    enum Tab { HomeTab = 100, SearchTab = 101, InfoTab = 102, CategoriesTab = 103 };
    // Why the list was last reloaded (page tracking).
    enum Reason { SortChanged = 0, KeywordSearched = 1, CategoryChosen = 2, FilterApplied = 3, Initial = 4 };
    static constexpr double kTabBarHeight = 49;
    static constexpr double kSortBarHeight = 38;
    static constexpr double kPopoverWidth = 250;
    static constexpr double kPopoverMaxHeight = 320;
    static constexpr double kPopoverTop = 98;
    static constexpr double kTabBarFadeDuration = 0.3;

    static ui::Ref<NewShopController> create();
    static ui::Ref<NewShopController> initWithSellerNick(const std::string& nick, const std::string& sellerId = {});
    ~NewShopController() override;
    static void describeClass(rt::ClassDescription<NewShopController>& d);

    // The selector forms ("initWithSellerNick:", "initWithSellerNick:sellerId:") on a made page.
    void setSellerNick(const std::string& nick);
    void setSellerNickAndId(const std::string& nick, const std::string& sellerId);
    const std::string& shopOwner() const;
    const std::string& shopOwnerUserId() const;
    const std::optional<std::string>& searchKeyword() const { return m_searchKeyword; }
    // Also the request's keyword, so that the first page carries it; "" is no keyword.
    void setSearchKeyword(const std::string& keyword);
    const std::optional<fnd::Value>& selectedCategory() const { return m_selectedCategory; }
    const rt::Ref<ZMShopItemListModel>& shopItemModel() const { return m_shopItemModel; }
    int reason() const { return m_reason; }

    const ui::Ref<ZMTabBar>& shopTabBar() const { return m_shopTabBar; }
    const ui::Ref<ui::BarButtonItem>& rightFilterButton() const { return m_rightFilterButton; }
    const ui::Ref<ui::BarButtonItem>& leaveButton() const { return m_leaveButton; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& resultCountLabel() const { return m_resultCountLabel; }
    const ui::Ref<ui::View>& titleView() const { return m_titleView; }
    const ui::Ref<GrayedSegmentedControl>& resultOrderSegment() const { return m_resultOrderSegment; }
    const ui::Ref<ui::View>& shopSearchView() const { return m_shopSearchView; }
    const ui::Ref<ui::SearchBar>& shopSearchBar() const { return m_shopSearchBar; }
    const ui::Ref<ZMShopInfoController>& shopInfoController() const { return m_shopInfoController; }
    const ui::Ref<ui::NavigationController>& shopCategoriesController() const { return m_shopCategoriesController; }
    const ui::Ref<AuctionSearchFilterController>& searchFilterController() const { return m_searchFilterController; }
    const std::shared_ptr<ui::PopoverController>& popoverController() const { return m_popoverController; }
    int selectedTab() const;
    bool isShowingFilterButton();

    // Routes.
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return "shop://xxx?sellerId=123456&sellerNick=test001&searchKeyword=ss"; }
    // "sellerNick", "sellerId" and "searchKeyword" of the query.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    fnd::Value dataForUserTrack() const override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The list.
    void loadData() override;
    void resetData();
    void refreshDisplay() override;
    void loadDataSuccess() override;
    void refreshTitle();

    // Tabs: tags 100 to 103 only.
    void selectTab(int tag);
    void showShopHomeTab();
    void showShopSearchTab();
    void showShopCategoiresTab();
    void showShopInfoTab();

    // In-shop search.
    void showShopSearchView();
    void hideShopSearchView();
    void cancelShopSearch();
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

    // Categories.
    void shopCategoriesViewControllerDidEnterCategory(ZMShopCategoriesViewController& list,
                                                     const std::optional<fnd::Value>& category) override;
    void shopCategoriesViewControllerDidSelectedCategory(ZMShopCategoriesViewController& list,
                                                        const fnd::Value& category) override;
    // Both left buttons: a level back within the categories, else out of the shop.
    void popViewController();

    // Sort and filter.
    void quickResultOrderClicked(ui::Control& segment);
    void applyFilterSettingsInThisViewHasChanged(bool changed);
    void showSearchFilter();
    void searchFilterFinishedSetting(AuctionFilterBaseController& page) override;
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation, ui::ViewController&,
                                                           bool) override;

protected:
    NewShopController();

private:
    void initShopModel();
    void setupTabBar();
    void setupQuickOrderView();
    void resetSearchRequest();
    // The left button reads the title ("离开店铺" or "返回"); it stays behind the search's Cancel button.
    void setLeaveButtonTitle(const std::string& title);
    void showFilterButton(bool shown);
    // Takes the info and categories views off the page, except the one kept.
    void removeTabViews(const ui::ViewController* keep);
    void showTabView(const ui::Ref<ui::ViewController>& shown, const gfx::Rect& frame);
    void hideTabView(ui::ViewController& shown);
    bool categoriesListShown() const;
    int segmentOfCurrentOrder() const;
    std::pair<ui::View*, gfx::Rect> filterAnchor() const;
    void placePopover(double filterHeight, bool animated);
    ui::Weak<NewShopController> weakSelf();

    ui::Ref<ui::BarButtonItem> m_rightFilterButton;
    ui::Ref<ui::BarButtonItem> m_leaveButton;
    ui::Ref<ZMTabBar> m_shopTabBar;
    ui::Ref<ui::View> m_shopSearchView;
    ui::Ref<ui::SearchBar> m_shopSearchBar;
    ui::Ref<ui::View> m_titleView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_resultCountLabel;
    ui::Ref<GrayedSegmentedControl> m_resultOrderSegment;
    ui::Ref<ZMShopInfoController> m_shopInfoController;
    ui::Ref<ui::NavigationController> m_shopCategoriesController;
    ui::Ref<AuctionSearchFilterController> m_searchFilterController;
    ui::Ref<ui::NavigationController> m_filterNavController;
    std::shared_ptr<ui::PopoverController> m_popoverController;
    std::optional<fnd::Value> m_selectedCategory;
    rt::Ref<ZMShopItemListModel> m_shopItemModel;
    std::optional<std::string> m_searchKeyword;
    int m_reason = Initial;
};

}  // namespace zm
