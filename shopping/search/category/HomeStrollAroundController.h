#pragma once
// Stroll around ("随便逛逛"): item pictures page by page, four to a page or one, on three reusable page
// views in a paged area so that paging never ends while items remain or can be loaded. Items come from a
// random-items JSON, from an item search fed page by page (configured by a search address), or both mixed
// two random items before each pair of search items. An empty search answer is asked again at most three
// times (1, 2 and 4 s later, with a random keyword from the second try on) while the screen is on its stack;
// then loading stops and the pages show what is loaded. A failed search page offers to leave. A tap opens
// the item page, or the item's address through the router. Main thread only.

#include "shopping/search/category/HomeStrollListView.h"

#include "core/ZMUserTrack.h"
#include "shell/common/Badges.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include "platform/net/HttpQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ui {
class BarButtonItem;
}  // namespace ui

namespace zm {

class HUDActivityView;
class KGWSearchRequest;
class PageTurnToolbar;
class RYXRequest;

class HomeStrollAroundController : public ZMLeftCancelViewController,
                                   public ui::ScrollViewDelegate,
                                   public ZMSegmentControlDelegate,
                                   public ui::AlertViewDelegate,
                                   public URLConfigurable,
                                   public ZMUserTrackData {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "HomeStrollAroundController";
    static constexpr const char* kDefaultTitle = "随便逛逛";
    static constexpr int kFailureAlertTag = 1000;
    static constexpr std::uint32_t kSearchPageSize = 20;
    static constexpr int kMaxEmptyAnswerResends = 3;
    static constexpr double kPageTurnDuration = 0.3;
    static constexpr double kPageTurnSettle = 0.4;
    enum ListType : int { FourItemsPerPage = 0, OneItemPerPage = 1 };

    static ui::Ref<HomeStrollAroundController> create();
    static void describeClass(rt::ClassDescription<HomeStrollAroundController>& d);
    ~HomeStrollAroundController() override;
    // The keywords a repeated empty search draws from.
    static const std::vector<std::string>& searchKeywords();

    // --- configuration ---
    const std::string& randomItemsSource() const { return m_randomItemsSource; }
    void setRandomItemsSource(std::string source) { m_randomItemsSource = std::move(source); }
    const std::string& moreItemsSourceURL() const { return m_moreItemsSourceURL; }
    void setMoreItemsSourceURL(std::string url) { m_moreItemsSourceURL = std::move(url); }
    bool loadMoreItemsFromWap() const { return m_loadMoreItemsFromWap; }
    void setLoadMoreItemsFromWap(bool load) { m_loadMoreItemsFromWap = load; }
    bool randomItemsUseRandomSort() const { return m_randomItemsUseRandomSort; }
    void setRandomItemsUseRandomSort(bool shuffle) { m_randomItemsUseRandomSort = shuffle; }
    int initialItemListType() const { return m_initialItemListType; }
    void setInitialItemListType(int type) { m_initialItemListType = type; }
    bool hidesListTypeSwitcher() const { return m_hidesListTypeSwitcher; }
    void setHidesListTypeSwitcher(bool hides) { m_hidesListTypeSwitcher = hides; }
    const std::string& trackCode() const { return m_trackCode; }
    void setTrackCode(std::string code) { m_trackCode = std::move(code); }
    std::vector<std::string> urlConfigurableKeys() const override;
    // The random items are loaded from randomItemsSource; moreItemsSourceURL only lends its query to the search.
    std::vector<std::string> urlAddressKeys() const override { return {"randomItemsSource"}; }
    // The screen's one generator (shuffles, random pages and keywords); seeded from the clock unless set.
    void seedRandomGenerator(std::uint32_t seed) { m_random.seed(seed); }

    // --- state ---
    const std::vector<rt::Ref<ZMWapItem>>& auctions() const { return m_auctions; }
    void setAuctions(std::vector<rt::Ref<ZMWapItem>> auctions) { m_auctions = std::move(auctions); }
    const std::vector<rt::Ref<ZMWapItem>>& randomItems() const { return m_randomItems; }
    void setRandomItems(std::vector<rt::Ref<ZMWapItem>> items) { m_randomItems = std::move(items); }
    int itemListType() const { return m_itemListType; }
    int currentPage() const { return m_currentPage; }
    int maxPage() const { return m_maxPage; }
    int previousPage() const { return m_previousPage; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadFinished() const { return m_isLoadFinished; }
    void setIsLoadFinished(bool finished) { m_isLoadFinished = finished; }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::array<ui::Ref<HomeStrollListView>, 3>& itemListViews() const { return m_itemListViews; }
    const std::array<ui::Ref<HomeStrollListView>, 3>& itemSingleViews() const { return m_itemSingleViews; }
    const std::array<ui::Ref<HomeStrollListView>, 3>& pageViews() const;
    ui::Ref<ui::BarButtonItem> backButton() const;
    ui::Ref<ui::BarButtonItem> forwardButton() const;
    const ui::Ref<PageTurnToolbar>& toolbar() const { return m_toolbar; }
    const ui::Ref<ZMSegmentControl>& listTypeSwitcher() const { return m_switcher; }
    const rt::Ref<KGWSearchRequest>& searchRequest() const { return m_searchRequest; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    // --- screen ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    fnd::Value dataForUserTrack() const override;

    void loadRandomItems();
    void loadData(bool showLoadingView);
    // A shuffled copy.
    std::vector<rt::Ref<ZMWapItem>> randArray(std::vector<rt::Ref<ZMWapItem>> list);
    void calcMaxPages();
    void refreshDisplay();
    void showDataOfPage(int page, HomeStrollListView& view);

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void backButtonClicked();
    void forwardButtonClicked();
    void listTypeChanged(int type);
    ui::Ref<ui::Button> buttonFor(ZMSegmentControl& control, std::size_t index) override;
    void touchUpInsideSegmentIndex(std::size_t index) override;
    void touchedOnItem(const rt::Ref<ZMWapItem>& item);
    // The page views' touch selector: the item as the runtime passes it.
    void touchedOnItemValue(const fnd::Value& item);
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;

protected:
    HomeStrollAroundController();

private:
    void randomItemsRequestFinished(const net::HttpResponse& response);
    void randomItemsRequestFailed();
    void searchRequestSucceeded(RYXRequest& request);
    void searchRequestFailed();
    void resendEmptySearch();
    void showItems();
    void showLoadingView();
    void removeLoadingView();
    bool canLoadMore() const { return m_loadMoreItemsFromWap && !m_isLoadFinished; }
    void updateButtons();
    void turnPage(double direction);
    void setupToolbar();
    void setupPageViews();
    void setupListTypeSwitcher();
    ui::Weak<HomeStrollAroundController> weakSelf();

    bool m_isLoading = false;
    rt::Ref<KGWSearchRequest> m_searchRequest;
    std::shared_ptr<net::HttpQueue> m_queue;
    net::HttpToken m_loadRandomRequest = 0;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<PageTurnToolbar> m_toolbar;
    std::vector<rt::Ref<ZMWapItem>> m_auctions;
    std::vector<rt::Ref<ZMWapItem>> m_randomItems;
    bool m_randomItemsLoaded = false;
    bool m_randomItemsUseRandomSort = true;
    std::array<ui::Ref<HomeStrollListView>, 3> m_itemSingleViews;
    std::array<ui::Ref<HomeStrollListView>, 3> m_itemListViews;
    int m_itemListType = FourItemsPerPage;
    int m_currentPage = 0;
    int m_maxPage = 0;
    int m_previousPage = 0;
    ui::Ref<ui::ScrollView> m_scrollView;
    bool m_isScrolling = false;
    bool m_isFirstFrame = true;
    ui::Ref<ZMSegmentControl> m_switcher;
    int m_initialItemListType = FourItemsPerPage;
    bool m_hidesListTypeSwitcher = false;
    std::string m_randomItemsSource;
    bool m_loadMoreItemsFromWap = true;
    std::string m_moreItemsSourceURL;
    std::uint32_t m_moreItemsPage = 0;
    bool m_isLoadFinished = false;
    std::string m_trackCode;
    int m_emptyAnswers = 0;
    std::mt19937 m_random;
};

}  // namespace zm
