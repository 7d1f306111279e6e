#pragma once
// The shop search ("ZMShopSearchController"): shops found by keyword through the gateway, ten a page, with
// a switch of what the keyword is matched against (all, the shop's name, its main items) as the table's
// header and a two-line title (the keyword and "共%d个店铺"). Paged by the toolkit's page loader: the
// load-more row's sight asks for the next page, a page without shops ends the list whatever "num" says;
// a failed first page shows the failure view, a failed later page the failure row, each asking again
// when tapped. One request object serves every page: a
// new search or a switch of the type cancels the page under way. A tap on a shop opens its shop page. Made
// by the search tab (type "店铺"), the home page's search box and the router's shop-search host, each
// giving the keyword with "setSearchKeyword:".

#include "shopping/search/shop/ShopTableController.h"

#include "core/ZMUserTrack.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageLoader.h"

#include <string>
#include <vector>

namespace zm {

class AuctionSearchSuggestController;
class GrayedSegmentedControl;
class HUDActivityView;
class KGWShopSearchRequest;
class ZMErrorView;
class ZMWapShop;

class ZMShopSearchController : public ShopTableController, public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMShopSearchController";
    static constexpr int kPageSize = 10;
    static constexpr double kRowHeight = 92;
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedDetail = "请检查您的设备是否已联网, 点击重新加载";
    // The types of the switch's segments: all, the shop's name, its main items.
    static constexpr const char* kSearchTypes[] = {"all", "name", "tag"};

    static ui::Ref<ZMShopSearchController> create();
    ~ZMShopSearchController() override;
    static void describeClass(rt::ClassDescription<ZMShopSearchController>& d);

    const std::string& searchKeyword() const { return m_searchKeyword; }
    // Before the view loads: the view's loading starts the search.
    void setSearchKeyword(const std::string& keyword) { m_searchKeyword = keyword; }
    const std::string& searchType() const { return m_searchType; }
    // -1 while unknown.
    int totalCount() const { return m_totalCount; }
    // The last page that arrived (the page under way while one loads).
    int currentPage() const { return m_currentPage; }
    bool isLoading() const { return m_pager.isLoading(); }
    const std::vector<rt::Ref<ZMWapShop>>& shops() const { return m_shops; }
    const rt::Ref<KGWShopSearchRequest>& searchRequest() const { return m_searchRequest; }
    const ui::Ref<GrayedSegmentedControl>& resultOrderSegment() const { return m_resultOrderSegment; }
    const ui::Ref<ui::Label>& searchTitleLabel() const { return m_searchTitleLabel; }
    const ui::Ref<ui::Label>& searchCountLabel() const { return m_searchCountLabel; }
    const ui::Ref<ZMErrorView>& noResultView() const { return m_noResultView; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    const rt::Ref<AuctionSearchSuggestController>& searchSuggestController() const { return m_searchSuggestController; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // A new search for the keyword (also the keyword entry's search start): type "all", page 1.
    void searchKeywordDidSetting(const std::string& keyword);
    // The switch's event: the same keyword again from page 1 for the selected type.
    void quickResultOrderClicked(ui::Control& segment);
    // The next page (the failed one again after a failure), unless one is under way; a new search's first
    // page cancels the page under way.
    void loadNextPage();
    void resetData();
    void refreshTitle();
    void showLoadingHUD();
    // The "搜索" button: the keyword entry with the keyword, for shops.
    void showSearchKeyword();
    void popViewController();
    fnd::Value dataForUserTrack() const override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView& table) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMShopSearchController() : ShopTableController(ui::TableViewStyle::Plain) {}

private:
    void setup();
    void setupSearchButton();
    void askPage(int page);
    void requestSucceeded();
    void requestFailed();
    void removeNoResultView();
    void hideLoadingHUD();

    ui::PageLoader m_pager;
    int m_totalCount = -1;
    int m_currentPage = 0;
    std::vector<rt::Ref<ZMWapShop>> m_shops;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    ui::Ref<ui::Label> m_searchTitleLabel;
    ui::Ref<ui::Label> m_searchCountLabel;
    std::string m_searchType = "all";
    std::string m_searchKeyword;
    ui::Ref<GrayedSegmentedControl> m_resultOrderSegment;
    rt::Ref<AuctionSearchSuggestController> m_searchSuggestController;
    rt::Ref<KGWShopSearchRequest> m_searchRequest;
    ui::Ref<ZMErrorView> m_noResultView;
};

}  // namespace zm
