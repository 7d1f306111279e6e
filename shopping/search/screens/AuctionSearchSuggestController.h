#pragma once
// The search tab's root ("SearchTabRootController"): a search bar whose field carries the search-type button
// ("宝贝:" items, "店铺:" shops), the history and hot-search panel under it and, while an item keyword is
// typed, the service's keyword suggestions over the panel. A submit pushes the item results
// ("NewAuctionSearchController") or the shop results ("ZMShopSearchController") with the keyword and sends
// the pushed screen the start selector ("searchKeywordDidSetting:"), which records and starts the search.
// The item results screen also uses an instance, never shown, as its suggestion table's source.

#include "shopping/search/screens/SearchSuggestions.h"
#include "shopping/search/screens/ZMMenuController.h"
#include "shopping/search/screens/ZMSearchSuggestDefaultViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMSearchBar;

// The tab's own bar draws nothing: the picture behind it shows.
class SearchSuggestNavigationBar : public ui::NavigationBar {
public:
    friend struct ui::Access;
    static ui::Ref<SearchSuggestNavigationBar> create(gfx::Rect frame) {
        return ui::makeRef<SearchSuggestNavigationBar>(frame);
    }
    std::string className() const override { return "SearchSuggestNavigationBar"; }
    void drawRect(gfx::GraphicsContext&, const gfx::Rect&) override {}

protected:
    explicit SearchSuggestNavigationBar(gfx::Rect frame) : ui::NavigationBar(frame) {}
};

class AuctionSearchSuggestController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::SearchBarDelegate,
                                       public ZMSearchSuggestDefaultDelegate,
                                       public ZMMenuControllerDelegate {
public:
    friend struct ui::Access;
    enum SearchType { kItemSearch = 0, kShopSearch = 1 };
    static constexpr int kTypeMenuTag = 100;
    static constexpr double kLayoutHeight = 480;
    static constexpr double kBarHeight = 44;
    static constexpr double kSuggestTableHeight = 200;
    static constexpr const char* kDefaultStartSelector = "searchKeywordDidSetting:";

    static ui::Ref<AuctionSearchSuggestController> create();
    ~AuctionSearchSuggestController() override;
    static void describeClass(rt::ClassDescription<AuctionSearchSuggestController>& d);

    static std::string titleForSearchType(int type);
    // Views taller than the layout's 480 points give the suggestions the extra room (and 20 more).
    static double suggestTableHeightForViewHeight(double viewHeight);

    const SearchSuggestionList& suggestList() const { return m_suggestList; }
    bool loadingSuggest() const { return m_fetcher->isLoading(); }
    const ui::Ref<SearchSuggestNavigationBar>& navBar() const { return m_navBar; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ZMSearchBar>& searchBar() const { return m_searchBar; }
    const ui::Ref<ui::ImageView>& searchNavBarView() const { return m_searchNavBarView; }
    const ui::Ref<ui::ImageView>& searchBgView() const { return m_searchBgView; }
    const std::string& searchKeyword() const { return m_searchKeyword; }
    void setSearchKeyword(std::string keyword) { m_searchKeyword = std::move(keyword); }
    const std::string& searchStartSelector() const { return m_searchStartSelector; }
    void setSearchStartSelector(std::string selector) { m_searchStartSelector = std::move(selector); }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    int searchType() const { return m_searchType; }
    // Also retitles the type button.
    void setSearchType(int type);
    const ui::Ref<ZMSearchSuggestDefaultViewController>& ctrl() const { return m_ctrl; }
    const std::shared_ptr<SearchSuggestionFetcher>& fetcher() const { return m_fetcher; }
    // The type menu on show, if any.
    ui::Ref<ZMMenuController> typeMenu() const { return m_typeMenu.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // The panel's choice: type "0" items, another shops; no keyword puts the keyboard away.
    void searchWithTypeString(const std::optional<std::string>& type, const std::optional<std::string>& keyword) override;
    void showSearchTypeMenu();
    void zmMenuControllerClickedButtonIndex(ZMMenuController& menu, int index) override;
    // An answer of the suggestion service (also the results screen's, forwarded): shown as it is.
    void requestFinished(SearchSuggestionList list);
    // A failed request: nothing to suggest.
    void requestFailed();
    // Enables or disables the bar's cancel button, when it has one.
    void setSearchBarActive(bool active);

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_suggestList.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

protected:
    AuctionSearchSuggestController();
    void initSetup();
    // The tab's root: its pictures on the tab bar item, then initSetup.
    void setUpAsTabRoot();

private:
    void hideSuggestions();
    void submit();

    SearchSuggestionList m_suggestList;
    std::shared_ptr<SearchSuggestionFetcher> m_fetcher;
    ui::Ref<SearchSuggestNavigationBar> m_navBar;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ZMSearchBar> m_searchBar;
    ui::Ref<ui::ImageView> m_searchNavBarView;
    ui::Ref<ui::ImageView> m_searchBgView;
    std::string m_searchKeyword;
    std::string m_searchStartSelector;
    rt::Weak<rt::Object> m_delegate;
    int m_searchType = kItemSearch;
    ui::Ref<ZMSearchSuggestDefaultViewController> m_ctrl;
    ui::Weak<ZMMenuController> m_typeMenu;
};

}  // namespace zm
