#pragma once
// The item search results ("NewAuctionSearchController", route "itemSearch"): the item list screen over a
// ZMKgwSearchItemListModel with a keyword bar pinned over the list (the keyword and "共%d件宝贝"; a tap
// opens an in-place keyword editor with suggestions over a dimmed list) and the sort bar as the table's
// header ("人气", "信用", "价格" ascending then descending, "销量"). All search state lives in the model's
// one request; a new keyword clears every filter and the sort order. Made by the search tab (which hands
// over its suggestion controller), by the home page, the category screens and the URL router.

#include "shopping/search/screens/AuctionFilterBaseController.h"
#include "shopping/search/screens/SearchSuggestions.h"
#include "shopping/search/screens/ZMHDAuctionCategoryFilterViewController.h"
#include "shopping/search/screens/ZMItemListViewController.h"

#include "core/PluginCategory.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Url.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SearchBar.h"

#include <memory>
#include <optional>
#include <string>

namespace zm {

class AuctionDetailCellView;
class AuctionLocationFilterController;
class AuctionSearchFilterController;
class AuctionSearchSuggestController;
class GrayedSegmentedControl;
class ZMKgwSearchItemListModel;

class NewAuctionSearchController : public ZMItemListViewController,
                                   public ui::SearchBarDelegate,
                                   public PluginCategory,
                                   public ZMUserTrackData,
                                   public AuctionFilterDelegate,
                                   public ZMHDAuctionCategoryFilterDelegate,
                                   public PopoverViewRectChanged,
                                   public ui::NavigationControllerDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "NewAuctionSearchController";
    static constexpr const char* kRouteScheme = "itemSearch";
    static constexpr double kKeywordBarHeight = 29;
    static constexpr double kSortBarHeight = 38;
    static constexpr double kKeyboardHeight = 216;
    static constexpr int kKeywordBarBackgroundTag = 3002;
    static constexpr int kKeywordBarLineTag = 3001;
    static constexpr const char* kPageName = "Page_SearchItemList";
    static constexpr int kDetailCellViewTag = 1001;
    static constexpr double kPopoverWidth = 250;
    static constexpr double kPopoverMaxHeight = 320;
    // The popover's top in the window: under the keyword bar.
    static constexpr double kPopoverTop = 98;
    static constexpr double kPopoverCornerRadius = 3.5;
    enum class Filter { Category, Location, Options };

    static ui::Ref<NewAuctionSearchController> create();
    ~NewAuctionSearchController() override;
    static void describeClass(rt::ClassDescription<NewAuctionSearchController>& d);

    // While set, a screen that loads its view does not start its first search by itself.
    static const std::optional<std::string>& autoSearchKeyword();
    static void setAutoSearchKeyword(std::optional<std::string> keyword);

    const std::optional<std::string>& searchKeyword() const { return m_searchKeyword; }
    // Ignored for nil, "" and the current keyword; a new one starts a new search with no filters.
    void setSearchKeyword(const std::string& keyword);
    // The search tab's submit: the history entry "宝贝:<keyword>", then the keyword.
    void searchKeywordDidSetting(const std::string& keyword);
    bool showSearchButton() const { return m_showSearchButton; }
    void setShowSearchButton(bool show) { m_showSearchButton = show; }
    bool forceLoadData() const { return m_forceLoadData; }
    void setForceLoadData(bool force);
    const rt::Ref<AuctionSearchSuggestController>& searchSuggestController() const { return m_searchSuggestController; }
    void setSearchSuggestController(const rt::Ref<AuctionSearchSuggestController>& controller);
    const rt::Ref<ZMKgwSearchItemListModel>& searchItemListModel() const { return m_searchItemListModel; }
    void setSearchItemListModel(const rt::Ref<ZMKgwSearchItemListModel>& model);
    // The query of a search address: "q" the keyword, "title" the title, the rest the request's filters.
    void configureFromQueryUrl(const std::string& url);
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kRouteScheme); }
    std::string sampleURL() const override { return "itemSearch://xxx?q=ss"; }
    fnd::Value dataForUserTrack() const override;

    const ui::Ref<GrayedSegmentedControl>& resultOrderSegment() const { return m_resultOrderSegment; }
    const ui::Ref<ui::Label>& searchKeywordLabel() const { return m_searchKeywordLabel; }
    const ui::Ref<ui::Label>& searchCountLabel() const { return m_searchCountLabel; }
    const ui::Ref<ui::Button>& searchKeyButton() const { return m_searchKeyButton; }
    const ui::Ref<ui::View>& auctionSearchView() const { return m_auctionSearchView; }
    const ui::Ref<ui::SearchBar>& auctionSearchBar() const { return m_auctionSearchBar; }
    const ui::Ref<ui::TableView>& suggestTableview() const { return m_suggestTableview; }
    const std::shared_ptr<SearchSuggestionFetcher>& suggestFetcher() const { return m_suggestFetcher; }
    bool isEditingKeyword() const { return m_auctionSearchView && m_auctionSearchView->superview(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    void loadData() override;
    void resetData();
    void loadDataSuccess() override;
    void refreshTitle();
    void setSearchKeyWordWithNumberString(const std::string& keyword, const std::string& count);
    void setCustomViewHeight(double height);
    // The sort bar's event: the order of the tapped segment, a search when it changed.
    void quickResultOrderClicked(ui::Control& segment);
    // A filter changed: the list starts again from page 1 with the new settings.
    void applyFilterSettingsInThisViewHasChanged(bool changed);
    // The "搜索" button of a screen at the root of its stack: the suggestion screen with the keyword.
    void showSearchKeyword();
    void popViewController();

    // The keyword editor.
    void searchKeyBtnClicked();
    void searchKeyViewCancelButtonClicked();
    void keyboardWillShow(const fnd::Value& userInfo);
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar&) override { searchKeyViewCancelButtonClicked(); }

    // The swipe panels: a swipe over a list row slides a card with the item's location, badges and favourite
    // button over it; one row at a time, closed when the list is dragged, reset or left.
    int editingRow() const { return m_editingRow; }
    int prevEditingRow() const { return m_prevEditingRow; }
    void showDetailCellView(ui::TableViewCell& cell);
    void hideDetailCellView(ui::TableViewCell& cell);
    void hideAllDetailCellView();
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) override;
    void tableViewWillBeginEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // The filter buttons ("类目", "所在地", "筛选") and their pages in one popover.
    void catBtnClicked() { openFilter(Filter::Category); }
    void locationBtnClicked() { openFilter(Filter::Location); }
    void filterBtnClicked() { openFilter(Filter::Options); }
    const ui::Ref<ui::BarButtonItem>& filterButton(Filter filter) const;
    const std::shared_ptr<ui::PopoverController>& popoverController() const { return m_popoverController; }
    // The plain container: the pages draw the popover themselves.
    static ui::PopoverContainerProperties popoverViewProperties();
    // A black shadow of radius 4 around the popover's view.
    static void addShadowForPopover(ui::PopoverController& popover);
    const ui::Ref<ZMHDAuctionCategoryFilterViewController>& catFilterController() const { return m_catFilterController; }
    const ui::Ref<AuctionLocationFilterController>& locationFilterController() const { return m_locationFilterController; }
    const ui::Ref<AuctionSearchFilterController>& searchFilterController() const { return m_searchFilterController; }
    void didChooseCategoryItem(const rt::Ref<ZMItemNavCat>& category) override;
    void searchFilterFinishedSetting(AuctionFilterBaseController& page) override;
    void heightChangedTobe(ui::ViewController& page) override;
    void navigationControllerWillShowViewControllerAnimated(ui::NavigationController&, ui::ViewController&, bool) override;
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigation, ui::ViewController&,
                                                           bool) override;

protected:
    NewAuctionSearchController();
    void initSetup();
    void setup();
    ui::Ref<ui::View> createCustomView() override;
    ui::Ref<ui::TableViewCell> tableViewListCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool tableViewCanEditListRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }

private:
    void setupQuickOrderView();
    void setSearchButtonAndRequest();
    void setFilterButton();
    void openFilter(Filter filter);
    // The page's stack, made with the page on first use.
    const ui::Ref<ui::NavigationController>& filterStack(Filter filter);
    // The height of the page's content (the location page always the popover's most); the popover's view
    // shows at most kPopoverMaxHeight of it.
    double popoverHeightFor(Filter filter);
    // Where the popover's view sits for content of that height: centred under the keyword bar.
    gfx::Rect popoverViewFrame(double height);
    // The button's view and the rectangle the popover points at, in the view two levels up.
    std::pair<ui::View*, gfx::Rect> popoverAnchor(Filter filter) const;
    fnd::Dictionary filterSnapshot() const;
    // One bounce of a view 12 points to the right and back.
    static void shakeView(ui::View& view);
    void removeDetailCellView(const ui::Ref<ui::View>& panel);
    ui::Ref<ui::TableViewCell> visibleCellOfRow(int row) const;
    void buildKeywordEditor();
    void removeFailureView();
    // The index of the sort bar's segment showing the request's order, -1 for none.
    int segmentOfCurrentOrder() const;

    std::optional<std::string> m_searchKeyword;
    bool m_inited = false;
    ui::Ref<GrayedSegmentedControl> m_resultOrderSegment;
    rt::Ref<AuctionSearchSuggestController> m_searchSuggestController;
    bool m_showSearchButton = true;
    bool m_forceLoadData = false;
    rt::Ref<ZMKgwSearchItemListModel> m_searchItemListModel;
    ui::Ref<ui::View> m_auctionSearchView;
    ui::Ref<ui::SearchBar> m_auctionSearchBar;
    ui::Ref<ui::TableView> m_suggestTableview;
    ui::Ref<ui::Button> m_searchKeyButton;
    ui::Ref<ui::Label> m_searchKeywordLabel;
    ui::Ref<ui::Label> m_searchCountLabel;
    std::shared_ptr<SearchSuggestionFetcher> m_suggestFetcher;
    std::shared_ptr<ui::PopoverController> m_popoverController;
    ui::Ref<ZMHDAuctionCategoryFilterViewController> m_catFilterController;
    ui::Ref<AuctionLocationFilterController> m_locationFilterController;
    ui::Ref<AuctionSearchFilterController> m_searchFilterController;
    ui::Ref<ui::NavigationController> m_catFilterNavController;
    ui::Ref<ui::NavigationController> m_locationFilterNavController;
    ui::Ref<ui::NavigationController> m_filterNavController;
    ui::Ref<ui::View> m_rightNavigationBarItem;
    ui::Ref<ui::BarButtonItem> m_catBtn;
    ui::Ref<ui::BarButtonItem> m_locationBtn;
    ui::Ref<ui::BarButtonItem> m_filterBtn;
    // The request's filter settings when the open page was shown: a page that changes none reloads nothing.
    fnd::Dictionary m_settingsWhenOpened;
    std::optional<Filter> m_openFilter;
    ui::Ref<AuctionDetailCellView> m_detailCellViews[2];
    int m_availableDetailCellViewIdx = 0;
    int m_prevEditingRow = -1;
    int m_editingRow = -1;
    bool m_changeShakeCell = false;
};

}  // namespace zm
