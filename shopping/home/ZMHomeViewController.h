#pragma once
// The home page: a table page whose title view is the search box (ZMHomeSearchBar). Its page document
// is taken from the cache at any age (the bundle's "home_page.json" on a first start) and reloaded when
// the cached copy is older than the page's age, or on a return to the foreground 300 s after the last
// display; a failed load never shows the error block but falls back to the cached or the bundled page.
// The search box searches items (with live suggestions) or shops and hands the search to the search tab.
// Until the stored version reaches 2.0 a hint covers the window above the tab bar after each display.

#include "shopping/home/ZMHomeSearchBar.h"
#include "shopping/home/ZMPageTableViewController.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/SearchDisplayController.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm {

class ZMHomeViewController : public ZMPageTableViewController,
                             public ui::SearchBarDelegate,
                             public ui::SearchDisplayDelegate {
public:
    friend struct ui::Access;
    enum SearchType : std::uint32_t { kItemSearch = 0, kShopSearch = 1 };
    static constexpr int kHintTag = 1101;
    static constexpr double kForegroundReloadAge = 300;
    static constexpr double kHintDelay = 0.5;
    static constexpr float kHintVersion = 2.0f;
    static constexpr double kFallbackRefreshDelay = 0.05;
    static constexpr double kScrollBackDelay = 0.05;
    static constexpr double kSuggestionRowHeight = 44;
    static constexpr const char* kBundlePageFile = "home_page.json";
    static constexpr const char* kSuggestionCellIdentifier = "AuctionSearchSuggestionCell";
    // On the suggestion service's base address ("appServices.suggestBase"), the keyword appended escaped.
    static constexpr const char* kSuggestionPath = "/sug?code=utf-8&q=";
    static constexpr const char* kItemPlaceholder = "请输入宝贝关键字";
    static constexpr const char* kShopPlaceholder = "请输入店铺关键字";
    static constexpr const char* kItemSearchClick = "Page_Home_Button-ItemSearch";
    static constexpr const char* kShopSearchClick = "Page_Home_Button-ShopSearch";

    static rt::Ref<ZMHomeViewController> create();
    static void describeClass(rt::ClassDescription<ZMHomeViewController>& d);
    ~ZMHomeViewController() override;

    // The framework's set-up, then a page model that takes a cached page document of any age.
    void setupWithPageURL(const std::string& pageURL) override;

    bool needForceReload() const { return m_needForceReload; }
    const std::optional<fnd::Date>& lastForceReloadTime() const { return m_lastForceReloadTime; }
    std::uint32_t currentSearchType() const { return m_currentSearchType; }
    bool loadingSuggestions() const { return m_loadingSuggestions; }
    // Each suggestion: the keyword and the approximate number of items.
    const std::vector<std::pair<std::string, std::string>>& suggestionList() const { return m_suggestionList; }

    // The search box: the page's view tagged 1001, when it is one.
    ui::Ref<ZMHomeSearchBar> searchBarContainer();
    // The box's search bar, wired to the page on first access; none without a box.
    ui::Ref<ZMSearchBar> searchBar();
    const ui::Ref<ui::SearchDisplayController>& theSearchDisplayController() const { return m_searchDisplayController; }
    // The search-type menu (two rows at (8, 66)); made on first use.
    const ui::Ref<ui::View>& searchMenu();
    const ui::Ref<ui::Button>& shopSearchBackgroundView();

    void autoReload();
    void setSearchTypeTitle();
    void onClickSearchTypeMenu(ui::Control&);
    // The type menu's choice: 0 items, 1 shops.
    void searchMenuClickedButtonIndex(std::uint32_t index);
    void refreshSearchDisplayBackground();
    void deactiveSearchDisplay(ui::Control&);
    void getSearchSuggestions();
    // The suggestion service's answer; a text that is not JSON or has no "result" array empties the list.
    void requestFinished(const net::HttpResponse& response);
    void requestFailed();
    void gotoSearchResult(const std::string& keyword);
    void showNewVersionHintView();
    // The hint this page showed, while it shows.
    ui::Ref<ui::View> newVersionHint();
    static void onClickNewVersionHintButton(ui::Control& hint);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void modelDidFinishLoad(ui::Model& model) override;

    std::optional<bool> searchBarShouldBeginEditing(ui::SearchBar&) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) override;
    void searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) override;
    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                               const std::string& text) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView& table) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, std::size_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView& table, std::size_t section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMHomeViewController() = default;
    void didShowModel() override;
    void showError(bool show) override;

private:
    bool isResultsTable(const ui::TableView& table) const;
    // Drops the search display and, with a search bar, makes a new one over it.
    void rebuildSearchDisplayController();
    void detachSearchDisplayController();
    void cancelSuggestionRequest();
    // Stores the bundle's (or the cached) page under the page URL and shows it from there.
    void fallBackToStoredPage();

    bool m_needForceReload = false;
    std::optional<fnd::Date> m_lastForceReloadTime;
    std::uint32_t m_currentSearchType = kItemSearch;
    bool m_loadingSuggestions = false;
    net::HttpToken m_suggestionRequest = 0;
    std::vector<std::pair<std::string, std::string>> m_suggestionList;
    ui::Ref<ui::SearchDisplayController> m_searchDisplayController;
    ui::Ref<ui::View> m_searchMenu;
    ui::Ref<ui::Button> m_shopSearchBackgroundView;
    ui::Ref<ui::Button> m_searchTypeButton;
    // The hint lies in the window, outside the page's view; the window holds it.
    ui::Weak<ui::View> m_newVersionHint;
    // Failures since the last display: the first falls back to the cached page, the next to the bundle's.
    int m_fallbacks = 0;
};

}  // namespace zm
