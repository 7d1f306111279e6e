/*
 * Fills m_auctions from two sources, an optional HTTP list of random items and pages of search
 * results, and shows it through three reused page views. viewDidLoad starts the random list, and
 * both its outcomes can lead on to loadData; an answer with items ends in showItems, which
 * recounts the pages and redraws. m_currentPage is the page on view and m_previousPage the slot, 0
 * to 2, that it occupies; after a turn scrollViewDidEndDecelerating rotates the views so that the
 * page is back in the middle slot. m_isLoading stays set from loadData until the items are shown
 * or the attempt is given up.
 */
#include "shopping/search/category/HomeStrollAroundController.h"

#include "shopping/search/category/PageTurnToolbar.h"

#include "models/KGWSearchRequest.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/router/QueryString.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <cmath>

namespace zm {
namespace {

constexpr double kSwitcherSegmentWidth = 40;
constexpr double kSwitcherSegmentHeight = 30;
constexpr const char* kResendName = "resendEmptySearch";
constexpr const char* kPageTurnName = "pageTurn";

// Resource pictures are drawn at the screen's scale: the URL cache reads them so.
gfx::ImageRef picture(const char* name) { return imageWithName(name); }

// A random-items entry as an item: its texts (empty when missing) and its decimal "item_id" as the id.
rt::Ref<ZMWapItem> randomItemFromJSON(const fnd::Value& entry) {
    const auto text = [&entry](const char* key) { return fnd::Value(entry[key].stringValue()); };
    const std::string id = entry["item_id"].stringValue();
    std::int64_t numIid = 0;
    // Up to 18 digits always fit into 64 bits, so stoll cannot overflow. Any other text, such as
    // "12a" or "-5", leaves 0, and touchedOnItem then goes by the item's link.
    if (!id.empty() && id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos)
        numIid = std::stoll(id);
    return ZMModel::modelWithJSON<ZMWapItem>(fnd::Value::dictionary({{"title", text("title")},
                                                                      {"price", text("price")},
                                                                      {"pic_url", text("pic_url")},
                                                                      {"nick", text("item_nick")},
                                                                      {"auctionURL", text("url")},
                                                                      {"num_iid", fnd::Value(numIid)}}));
}

}  // namespace

// searchRequestSucceeded draws from this list from the second empty answer in a row onwards.
const std::vector<std::string>& HomeStrollAroundController::searchKeywords() {
    static const std::vector<std::string> keywords{
        "incase iphone", "incase macbook", "belkin macbook", "belkin ipad", "belkin iphone", "Elecom",
        "speck iphone", "Capdase iphone", "Capdase ipad", "macBook Air", "itaste studio IPAD",
        "iPad Camera Connection", "华为 e5", "ipad case", "macally ipad", "B&W Zepplin", "mini displayPort",
        "magic mouse", "moshi", "bose sounddock", "bose c5", "iskin", "apple", "mac pro", "mac mini", "imac",
        "macbook pro", "macbook", "itouch", "ipad", "zezevo 4", "zezevo 3gs", "ipod", "zezevo 3g", "zezevo"};
    return keywords;
}

ui::Ref<HomeStrollAroundController> HomeStrollAroundController::create() {
    return ui::makeRef<HomeStrollAroundController>();
}

// The seed is the time in thousandths, reduced below 2 to the power of 32 first, because
// converting a larger double to a 32-bit integer is undefined.
HomeStrollAroundController::HomeStrollAroundController()
    : m_randomItemsSource(fnd::Settings::shared().stringValue("category.randomItemsAddress")),
      m_random(static_cast<std::uint32_t>(std::fmod(fnd::now() * 1000.0, 4294967296.0))) {}

HomeStrollAroundController::~HomeStrollAroundController() {
    // Delayed calls are posted with this as their owner, so this one call removes both the waiting
    // resend and the waiting page turn.
    fnd::MainLoop::main().cancelDelayed(this);
    // An id of 0 means that no random-items request is under way; both of its outcomes reset it.
    if (m_queue && m_loadRandomRequest)
        m_queue->cancel(m_loadRandomRequest);
    if (m_searchRequest)
        m_searchRequest->cancel();
    if (m_scrollView)
        m_scrollView->setDelegate({});
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
}

void HomeStrollAroundController::describeClass(rt::ClassDescription<HomeStrollAroundController>& d) {
    using C = HomeStrollAroundController;
    // The seven property names are the same ones urlConfigurableKeys returns; keep the two lists
    // in step.
    d.add("randomItemsSource", &C::randomItemsSource, &C::setRandomItemsSource)
        .add("moreItemsSourceURL", &C::moreItemsSourceURL, &C::setMoreItemsSourceURL)
        .add("loadMoreItemsFromWap", &C::loadMoreItemsFromWap, &C::setLoadMoreItemsFromWap)
        .add("randomItemsUseRandomSort", &C::randomItemsUseRandomSort, &C::setRandomItemsUseRandomSort)
        .add("initialItemListType", &C::initialItemListType, &C::setInitialItemListType)
        .add("hidesListTypeSwitcher", &C::hidesListTypeSwitcher, &C::setHidesListTypeSwitcher)
        .add("trackCode", &C::trackCode, &C::setTrackCode)
        .method("setRandomItemsSource:", &C::setRandomItemsSource)
        .method("setMoreItemsSourceURL:", &C::setMoreItemsSourceURL)
        .method("setLoadMoreItemsFromWap:", &C::setLoadMoreItemsFromWap)
        .method("setRandomItemsUseRandomSort:", &C::setRandomItemsUseRandomSort)
        .method("dataForUserTrack", &C::dataForUserTrack)
        .method("touchedOnItem:", &C::touchedOnItemValue);
}

std::vector<std::string> HomeStrollAroundController::urlConfigurableKeys() const {
    return {"randomItemsSource", "moreItemsSourceURL",   "loadMoreItemsFromWap", "randomItemsUseRandomSort",
            "initialItemListType", "hidesListTypeSwitcher", "trackCode"};
}

ui::Weak<HomeStrollAroundController> HomeStrollAroundController::weakSelf() {
    return std::static_pointer_cast<HomeStrollAroundController>(self());
}

fnd::Value HomeStrollAroundController::dataForUserTrack() const {
    auto data = fnd::Value::dictionary({{"randomItemsSource", m_randomItemsSource}, {"moreItemsSourceURL", m_moreItemsSourceURL}});
    if (!m_trackCode.empty())
        data.set("_pageName_", fnd::Value(m_trackCode));
    return data;
}

const std::array<ui::Ref<HomeStrollListView>, 3>& HomeStrollAroundController::pageViews() const {
    return m_itemListType == OneItemPerPage ? m_itemSingleViews : m_itemListViews;
}

ui::Ref<ui::BarButtonItem> HomeStrollAroundController::backButton() const {
    return m_toolbar ? m_toolbar->backButton() : nullptr;
}

ui::Ref<ui::BarButtonItem> HomeStrollAroundController::forwardButton() const {
    return m_toolbar ? m_toolbar->forwardButton() : nullptr;
}

// --- start ---

void HomeStrollAroundController::viewDidLoad() {
    ZMLeftCancelViewController::viewDidLoad();
    if (title().empty())
        setTitle(kDefaultTitle);

    m_searchRequest = KGWSearchRequest::create();
    m_searchRequest->setNeedsUserSession(false);
    m_searchRequest->setPageSize(kSearchPageSize);
    m_searchRequest->setPageNo(0);
    m_searchRequest->setKeyword("");
    const auto weak = weakSelf();
    m_searchRequest->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto screen = weak.lock())
            screen->searchRequestSucceeded(answered);
    });
    m_searchRequest->setFailBlock([weak](RYXRequest&) {
        if (auto screen = weak.lock())
            screen->searchRequestFailed();
    });
    if (!m_moreItemsSourceURL.empty()) {
        // Applied after the defaults above, so the parameters of the link can replace them. A link
        // that cannot be parsed counts as an empty dictionary. Pages are then asked for in order
        // from 1 rather than at random.
        m_searchRequest->configureWithDictionary(fnd::Value(queryParamsFromString(m_moreItemsSourceURL).value_or(fnd::Dictionary())));
        m_moreItemsPage = 1;
    }

    const gfx::Size size = view()->bounds().size;
    m_scrollView = ui::ScrollView::create({0, 0, size.width, size.height - 44});
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    // Three widths, one for each page view; the list itself can have far more pages than that.
    m_scrollView->setContentSize({size.width * 3, size.height - 44});
    // Swiping stays off until showItems has something to show.
    m_scrollView->setScrollEnabled(false);
    m_scrollView->setShowsHorizontalScrollIndicator(true);
    m_scrollView->setDelegate(selfAs<ui::ScrollViewDelegate>(this));
    view()->addSubview(m_scrollView);
    // The pages wait one width to the right until the first items arrive.
    m_scrollView->setContentOffset({-size.width, 0});

    m_randomItemsLoaded = false;
    m_currentPage = 0;
    m_previousPage = 0;
    m_isScrolling = false;
    m_isFirstFrame = true;
    m_auctions.clear();

    // Without a random source this already sends the first search, before the toolbar and the page
    // views exist. showItems uses both, so an answer must not come back before this method has
    // finished.
    loadRandomItems();
    setupToolbar();
    setupPageViews();
    // Has to come last: a different initial list type runs listTypeChanged, which needs the page
    // views and the toolbar's buttons.
    setupListTypeSwitcher();
}

void HomeStrollAroundController::setupToolbar() {
    // The screen owns the toolbar, so handlers that held the screen strongly would keep both alive
    // for good.
    const auto weak = weakSelf();
    m_toolbar = PageTurnToolbar::create(
        view()->bounds().size.width,
        [weak] {
            if (auto screen = weak.lock())
                screen->backButtonClicked();
        },
        [weak] {
            if (auto screen = weak.lock())
                screen->forwardButtonClicked();
        });
}

void HomeStrollAroundController::setupPageViews() {
    const gfx::Rect area = m_scrollView->bounds();
    for (std::size_t i = 0; i < 3; ++i) {
        // One slot after another: with a width of 320 the views start at 0, 320 and 640.
        const gfx::Rect frame{area.size.width * static_cast<double>(i), 0, area.size.width, area.size.height};
        m_itemListViews[i] = HomeStrollListView::initWithFrame(frame);
        m_itemSingleViews[i] = HomeStrollSingleView::initWithFrame(frame);
        for (const auto& page : {m_itemListViews[i], m_itemSingleViews[i]}) {
            page->setDelegate(self());
            page->setHidden(true);
        }
        // Only the four-item views are attached, matching the type that setupListTypeSwitcher
        // starts with; listTypeChanged exchanges the sets.
        m_scrollView->addSubview(m_itemListViews[i]);
    }
}

void HomeStrollAroundController::setupListTypeSwitcher() {
    m_switcher = ZMSegmentControl::create(2, {kSwitcherSegmentWidth, kSwitcherSegmentHeight}, picture("bar_button_seperator.png"), 0,
                                          selfAs<ZMSegmentControlDelegate>(this));
    m_switcher->setSelectedSegmentIndex(0);
    if (!m_hidesListTypeSwitcher)
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_switcher));
    // Starts from the type whose views are attached, because listTypeChanged removes the current
    // set and returns early when the type is unchanged. It also ignores an unknown initial value,
    // in which case the first button stays the marked one.
    m_itemListType = FourItemsPerPage;
    if (m_initialItemListType != FourItemsPerPage) {
        listTypeChanged(m_initialItemListType);
        m_switcher->dimAllButtonsExcept(m_switcher->buttons().at(m_initialItemListType == OneItemPerPage ? 1 : 0).get());
    }
}

ui::Ref<ui::Button> HomeStrollAroundController::buttonFor(ZMSegmentControl&, std::size_t index) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, kSwitcherSegmentWidth, kSwitcherSegmentHeight});
    button->setAdjustsImageWhenHighlighted(false);
    const bool four = index == 0;
    button->setImage(picture(four ? "list_mode_fourpic.png" : "list_mode_onepic.png"));
    button->setBackgroundImage(picture(four ? "left_icon_bar_button.png" : "right_icon_bar_button.png"));
    const auto pressed = picture(four ? "left_icon_bar_button_selected.png" : "right_icon_bar_button_selected.png");
    button->setBackgroundImage(pressed, ui::ControlStateHighlighted);
    button->setBackgroundImage(pressed, ui::ControlStateSelected);
    return button;
}

// The segment index is used directly as the list type, so the order of the buttons must follow the
// values of FourItemsPerPage and OneItemPerPage.
void HomeStrollAroundController::touchUpInsideSegmentIndex(std::size_t index) { listTypeChanged(static_cast<int>(index)); }

void HomeStrollAroundController::viewWillAppear(bool animated) {
    ZMLeftCancelViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    if (m_toolbar)
        m_toolbar->screenWillAppear(*this);
}

void HomeStrollAroundController::viewWillDisappear(bool animated) {
    ZMLeftCancelViewController::viewWillDisappear(animated);
    if (m_toolbar)
        m_toolbar->screenWillDisappear();
}

// --- loading ---

void HomeStrollAroundController::showLoadingView() {
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create({0, 0, 320, 320});
        m_loadingView->setCenter({160, 160});
    }
    // The view is kept and reused; this check lets several loads in a row ask for it without
    // adding it twice.
    if (!m_loadingView->superview())
        view()->addSubview(m_loadingView);
}

void HomeStrollAroundController::removeLoadingView() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

void HomeStrollAroundController::loadRandomItems() {
    showLoadingView();
    // A missing address is handled like a failed request: the screen goes straight on to the
    // search.
    if (m_randomItemsSource.empty()) {
        randomItemsRequestFailed();
        return;
    }
    if (!m_queue)
        m_queue = net::HttpQueue::create("StrollAround");
    // A request can outlast the screen, so both handlers do nothing once it is gone.
    const auto weak = weakSelf();
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto screen = weak.lock())
            screen->randomItemsRequestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto screen = weak.lock())
            screen->randomItemsRequestFailed();
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    m_loadRandomRequest = m_queue->send(net::HttpRequest(m_randomItemsSource), std::move(handlers), caller);
}

std::vector<rt::Ref<ZMWapItem>> HomeStrollAroundController::randArray(std::vector<rt::Ref<ZMWapItem>> list) {
    // A shuffle in place: position i swaps with a random position from i to the end, possibly
    // itself. With three items the first draw is from 0 to 2 and the second from 1 to 2. Writing
    // the test as i + 1 < size keeps an empty list from reaching size() - 1, which would wrap
    // around.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(i, list.size() - 1);
        std::swap(list[i], list[pick(m_random)]);
    }
    return list;
}

void HomeStrollAroundController::randomItemsRequestFinished(const net::HttpResponse& response) {
    m_loadRandomRequest = 0;
    // Every status outside 200 to 299 takes the failure path, and the body is not read.
    if (response.statusCode < 200 || response.statusCode >= 300) {
        randomItemsRequestFailed();
        return;
    }
    const fnd::Value answer =
        fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    std::vector<rt::Ref<ZMWapItem>> items;
    for (const auto& entry : answer.arrayValue())
        if (entry.isDictionary())
            items.push_back(randomItemFromJSON(entry));
    m_randomItems = m_randomItemsUseRandomSort ? randArray(std::move(items)) : std::move(items);
    m_randomItemsLoaded = true;
    // If more can be loaded, the random items wait in m_randomItems to be mixed into the search
    // answer; otherwise they are the whole list and are shown at once.
    if (canLoadMore()) {
        loadData(true);
        return;
    }
    m_auctions.insert(m_auctions.end(), m_randomItems.begin(), m_randomItems.end());
    m_randomItems.clear();
    showItems();
}

void HomeStrollAroundController::randomItemsRequestFailed() {
    m_loadRandomRequest = 0;
    // A failure counts as loaded too, since the random list is not asked for again. The search
    // follows without the canLoadMore test of the success path.
    m_randomItemsLoaded = true;
    loadData(true);
}

void HomeStrollAroundController::loadData(bool showLoading) {
    // One search at a time: the request object is shared, and its page number must not change
    // while an answer is awaited.
    if (m_isLoading)
        return;
    if (showLoading)
        showLoadingView();
    m_isLoading = true;
    if (!m_moreItemsSourceURL.empty()) {
        // Sends the present number and then moves on: 1 for the first load, 2 for the next.
        m_searchRequest->setPageNo(m_moreItemsPage++);
    } else {
        // Both ends are included, so the page is one of 1 to 100, and the same page can be drawn
        // again later.
        std::uniform_int_distribution<std::uint32_t> page(1, 100);
        m_searchRequest->setPageNo(page(m_random));
    }
    m_searchRequest->sendRequest();
}

void HomeStrollAroundController::searchRequestSucceeded(RYXRequest& request) {
    std::vector<rt::Ref<ZMWapItem>> items;
    // Entries that do not hold a ZMWapItem are skipped and so do not count towards the page size
    // below.
    for (const auto& entry : request.responseJSON()["items"].arrayValue())
        if (auto item = std::dynamic_pointer_cast<ZMWapItem>(entry.objectValue()))
            items.push_back(item);
    // Fewer items than asked for marks the end of the results. An empty answer sets the flag as
    // well, yet the resends below still take place.
    if (items.size() < kSearchPageSize)
        m_isLoadFinished = true;
    if (items.empty()) {
        // Counts empty answers in a row. The limit is tested after counting, so with a limit of n
        // the answer number n + 1 ends the attempts.
        ++m_emptyAnswers;
        if (m_emptyAnswers > kMaxEmptyAnswerResends) {
            // Nothing more comes: the pages show what is loaded, the waiting random items too.
            m_emptyAnswers = 0;
            m_auctions.insert(m_auctions.end(), m_randomItems.begin(), m_randomItems.end());
            m_randomItems.clear();
            showItems();
            return;
        }
        // The first resend repeats the search as it was; from the second empty answer on, a random
        // keyword replaces the old one.
        if (m_emptyAnswers >= 2) {
            std::uniform_int_distribution<std::size_t> pick(0, searchKeywords().size() - 1);
            m_searchRequest->setKeyword(searchKeywords()[pick(m_random)]);
        }
        // The wait doubles each time: 1, 2, 4 and so on for the first, second and third empty
        // answer. m_isLoading stays set meanwhile, so no other load can start.
        const double delay = std::ldexp(1.0, m_emptyAnswers - 1);
        fnd::MainLoop::main().postAfter(delay, [weak = weakSelf()] {
            if (auto screen = weak.lock())
                screen->resendEmptySearch();
        }, this, kResendName);
        return;
    }
    m_emptyAnswers = 0;
    if (m_randomItems.empty()) {
        m_auctions.insert(m_auctions.end(), items.begin(), items.end());
    } else {
        // Puts up to two random items in front of every two search items. With random items R1 to
        // R3 and search items S1 to S4 the result is R1 R2 S1 S2 R3 S3 S4. Random items left over
        // wait in m_randomItems for the next answer.
        for (std::size_t i = 0; i < items.size(); i += 2) {
            for (int moved = 0; moved < 2 && !m_randomItems.empty(); ++moved) {
                m_auctions.push_back(m_randomItems.front());
                m_randomItems.erase(m_randomItems.begin());
            }
            m_auctions.push_back(items[i]);
            // An odd number of search items leaves the last pair with one.
            if (i + 1 < items.size())
                m_auctions.push_back(items[i + 1]);
        }
    }
    showItems();
}

void HomeStrollAroundController::resendEmptySearch() {
    // A screen that left its stack asks nothing more.
    if (!navigationController()) {
        // showItems will not run on this path, so the loading state has to be ended here.
        m_isLoading = false;
        removeLoadingView();
        return;
    }
    // Sent directly because loadData would return at once: m_isLoading is still set from the first
    // attempt. The page number stays the same.
    m_searchRequest->sendRequest();
}

void HomeStrollAroundController::searchRequestFailed() {
    removeLoadingView();
    m_isLoading = false;
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    // The tag is how alertViewWillDismissWithButtonIndex knows this alert when it closes.
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void HomeStrollAroundController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int) {
    // Closing the alert leaves the screen whichever button was used. This also applies when a
    // later page fails, although earlier items are already on view.
    if (alert.tag() == kFailureAlertTag && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void HomeStrollAroundController::showItems() {
    // Must come before refreshDisplay, which decides by m_maxPage in which slot the current page
    // goes.
    calcMaxPages();
    m_scrollView->setScrollEnabled(true);
    m_toolbar->forwardButton()->setEnabled(true);
    refreshDisplay();
    removeLoadingView();
    if (m_isFirstFrame) {
        m_isFirstFrame = false;
        ui::Animation::animateWithDuration(kPageTurnDuration, [scroll = m_scrollView] { scroll->setContentOffset({0, 0}); });
    }
    // Cleared at the end; from here forwardButtonClicked and loadData work again.
    m_isLoading = false;
}

// --- pages ---

void HomeStrollAroundController::calcMaxPages() {
    const int count = static_cast<int>(m_auctions.size());
    // Index of the last page, counted from 0, with a partly filled page counted as one: 9 items
    // give (9 + 3) / 4 - 1 = 2 in fours and 8 singly. An empty list gives -1.
    m_maxPage = m_itemListType == OneItemPerPage ? count - 1 : (count + 3) / 4 - 1;
    // While more can be loaded, one extra page stands after the last full count; arriving on it
    // makes scrollViewDidEndDecelerating load.
    if (canLoadMore())
        ++m_maxPage;
}

void HomeStrollAroundController::showDataOfPage(int page, HomeStrollListView& view) { view.showPage(m_auctions, page); }

void HomeStrollAroundController::refreshDisplay() {
    const double width = m_scrollView->bounds().size.width;
    const auto& views = pageViews();
    // Picks the page for slot 0 and the slot of the current page. Page 0 sits on the left, a page
    // with others after it in the middle, the last one on the right. With m_maxPage 5 and nothing
    // more to load, page 3 shows 2, 3, 4 and stands in slot 1, while page 5 shows 3, 4, 5 and
    // stands in slot 2.
    int first = 0;
    if (m_currentPage == 0) {
        m_previousPage = 0;
    } else if (m_currentPage < m_maxPage || canLoadMore()) {
        first = m_currentPage - 1;
        m_previousPage = 1;
    } else {
        first = m_currentPage - 2;
        m_previousPage = 2;
    }
    // The offset and m_previousPage must agree, since the next turn is recognised by comparing the
    // new slot with m_previousPage.
    m_scrollView->setContentOffset({width * m_previousPage, 0});
    for (int slot = 0; slot < 3; ++slot)
        showDataOfPage(first + slot, *views[slot]);
}

void HomeStrollAroundController::updateButtons() {
    m_toolbar->backButton()->setEnabled(m_currentPage > 0);
    m_toolbar->forwardButton()->setEnabled(m_currentPage < m_maxPage || canLoadMore());
}

void HomeStrollAroundController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    // Rounds the offset to the nearest slot. With a width of 320, an offset of 330 gives floor(170
    // / 320) + 1 = 1, and 150 gives floor(-10 / 320) + 1 = 0.
    const int slot = static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
    // The view came to rest where it was, as after a swipe that sprang back, so no page was
    // turned.
    if (slot == m_previousPage) {
        m_isScrolling = false;
        return;
    }
    m_currentPage += slot > m_previousPage ? 1 : -1;
    m_previousPage = slot;
    // The same choice as pageViews(), made again here because the rotation needs an array it can
    // change.
    auto& views = m_itemListType == OneItemPerPage ? m_itemSingleViews : m_itemListViews;
    // Rotating changes only the order in the array; each view must then be moved to the frame of
    // its new slot.
    const auto placeInSlots = [&views, width] {
        for (std::size_t i = 0; i < views.size(); ++i)
            views[i]->setFrame({width * static_cast<double>(i), 0, width, views[i]->bounds().size.height});
    };
    // Turned forward with pages still to come: the leftmost view moves to the right end and the
    // offset returns to the middle, so the visible page stays put. Only the new right neighbour
    // needs drawing: pages 4, 5, 6 become 5, 6, 7 with 6 current. On the last page the views stay
    // as they are and slot 2 remains current.
    if (slot == 2 && (m_currentPage < m_maxPage || canLoadMore())) {
        std::rotate(views.begin(), views.begin() + 1, views.end());
        placeInSlots();
        scrollView.setContentOffset({width, 0});
        showDataOfPage(m_currentPage + 1, *views[2]);
        // This is the extra page that calcMaxPages added; the search that fills it starts on
        // arrival.
        if (m_currentPage == m_maxPage && canLoadMore())
            loadData(true);
        m_previousPage = 1;
    } else if (slot == 0 && m_currentPage > 0) {
        // Rotating three views by two brings the last one to the front. Pages 4, 5, 6 become 3, 4,
        // 5 with 4 current, and only the left neighbour is drawn. Page 0 has no left neighbour and
        // stays in slot 0.
        std::rotate(views.begin(), views.begin() + 2, views.end());
        placeInSlots();
        scrollView.setContentOffset({width, 0});
        showDataOfPage(m_currentPage - 1, *views[0]);
        m_previousPage = 1;
    }
    updateButtons();
    m_isScrolling = false;
}

void HomeStrollAroundController::turnPage(double direction) {
    // Blocks both toolbar buttons until scrollViewDidEndDecelerating clears it, so one turn is
    // settled before the next begins.
    m_isScrolling = true;
    const double width = m_scrollView->bounds().size.width;
    ui::Animation::animateWithDuration(kPageTurnDuration, [scroll = m_scrollView, width, direction] {
        scroll->setContentOffset({scroll->contentOffset().x + direction * width, 0});
    });
    // A turn by button is settled by this delayed call, through the same method as a swipe;
    // without it the views would not be rotated and m_isScrolling would stay set.
    fnd::MainLoop::main().postAfter(kPageTurnSettle, [weak = weakSelf()] {
        if (auto screen = weak.lock())
            screen->scrollViewDidEndDecelerating(*screen->m_scrollView);
    }, this, kPageTurnName);
}

void HomeStrollAroundController::backButtonClicked() {
    // At offset 0 the current page is in the leftmost slot, with no view to its left.
    if (m_isScrolling || m_scrollView->contentOffset().x <= 0)
        return;
    turnPage(-1);
}

void HomeStrollAroundController::forwardButtonClicked() {
    // Going forward also waits for a running load, while going back does not. The last test stops
    // at the rightmost slot: with a width of 320 that is an offset of 960 - 320 = 640.
    if (m_isScrolling || m_isLoading ||
        m_scrollView->contentOffset().x >= m_scrollView->contentSize().width - m_scrollView->bounds().size.width)
        return;
    turnPage(1);
}

void HomeStrollAroundController::listTypeChanged(int type) {
    if (type == m_itemListType || (type != FourItemsPerPage && type != OneItemPerPage))
        return;
    // Must run before m_itemListType changes: pageViews() still returns the old set here and the
    // new one after the assignment.
    for (const auto& page : pageViews())
        page->removeFromSuperview();
    m_itemListType = type;
    const double width = m_scrollView->bounds().size.width;
    const auto& views = pageViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
        views[i]->setFrame({width * static_cast<double>(i), 0, width, m_scrollView->bounds().size.height});
        m_scrollView->addSubview(views[i]);
    }
    // Keeps the place in the list: page 3 of fours becomes single page 12, its first item, and
    // single page 14 becomes page 3 of fours. The position within a group of four is lost on the
    // way back.
    m_currentPage = type == OneItemPerPage ? m_currentPage * 4 : m_currentPage / 4;
    // The new type has a different last page, which both calls below depend on.
    calcMaxPages();
    updateButtons();
    refreshDisplay();
}

void HomeStrollAroundController::touchedOnItemValue(const fnd::Value& item) {
    // A value that does not hold a ZMWapItem becomes null here, and touchedOnItem ignores it.
    touchedOnItem(std::dynamic_pointer_cast<ZMWapItem>(item.objectValue()));
}

void HomeStrollAroundController::touchedOnItem(const rt::Ref<ZMWapItem>& item) {
    auto* navigation = navigationController();
    if (!item || !navigation)
        return;
    ui::Ref<ui::ViewController> screen;
    const std::int64_t id = item->num_iid().value_or(0);
    // Without a numeric id the item opens by its link; with neither, or with a link that yields no
    // controller, nothing is pushed.
    if (id == 0) {
        if (!item->auctionURL().empty())
            screen = ZMURLRecognizeHelper::controllerForUrl(item->auctionURL());
    } else {
        screen = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(id)});
    }
    if (screen)
        navigation->pushViewController(screen, true);
}

}  // namespace zm
