// A seller's products: the model's request URL and answers, and the product browser against the sandbox's
// seller lists (30, 14 and no products, and a failing list), paging to its loading page, and each fault of
// the list service costing one request per arrival on the loading page.

#include "shopping/home/tests/PageScreenTestSupport.h"

#include "shopping/home/ZMCRMProductsViewController.h"
#include "shopping/home/ZMCRMShowCaseProductsView.h"
#include "shopping/search/category/HomeStrollListView.h"

#include "shell/common/ActivityHUD.h"
#include "shell/router/QueryString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RequestQueue.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/PageFaults.h"

namespace {

using zm::ZMCRMProductsModel;
using zm::ZMCRMProductsViewController;
using zm::ZMCRMShowCaseProductsView;

// Copies the characters into a vector of its own, so the text passed in need not outlive the call.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The "data" object of a request URL.
fnd::Value dataOf(const std::string& url) {
    // A query that cannot be read falls back to an empty dictionary instead of an empty optional
    // being dereferenced. Parsing the text lets tests compare the decoded object rather than its
    // percent escapes.
    return fnd::Json::read(zm::queryParamsFromString(url).value_or(fnd::Dictionary())["data"].stringValue());
}

// Fixture for tests that drive a real browser screen or only its model. The window and navigation
// stack stay null until open() runs, so a test that reads them must call it first.
class SellerProductsTest : public hometest::PageSandboxTest {
protected:
    // The JSON goes into the query escaped, because raw quotes and braces do not belong in a URL.
    // The name is pasted into the JSON unescaped, so it must hold no quote or backslash: thirty
    // gives {"list": "thirty"} before escaping.
    std::string listURL(const std::string& list) {
        return sandboxBase() + "/go/crm/seller_items.htm?data=" + zm::stringForHttpRequest(R"({"list": ")" + list + R"("})");
    }
    // The browser on a navigation stack in a window, its first load answered.
    ui::Ref<ZMCRMProductsViewController> open(const std::string& list) {
        auto screen = ZMCRMProductsViewController::create();
        screen->initWithCRMURL(listURL(list));
        window = makeWindow();
        // A plain controller lies beneath the browser, so popping the browser leaves another
        // controller on top, which the failure test checks.
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        settle(*screen);
        return screen;
    }
    void settle(ZMCRMProductsViewController& screen) {
        // This waits for the end of loading, not for success, so a failed load settles too. The
        // idle run afterwards lets work queued by the answer finish before a test looks at the
        // pages.
        EXPECT_TRUE(runUntil([&] { return !screen.crmProductsModel()->isLoading(); }));
        runUntilIdle();
    }
    // The titles of the products the page at the index shows; "loading" for the activity view.
    static std::vector<std::string> pageTitles(ZMCRMProductsViewController& screen, std::size_t index) {
        // A missing page gives "none", which keeps it apart from a page that exists but shows no
        // text and gives an empty list.
        auto page = screen.scrollView()->pageAtIndex(index);
        if (!page)
            return {"none"};
        // The loading page is recognised by identity with the screen's own activity view, before
        // any labels are searched.
        if (page.get() == screen.loadingActivityView().get())
            return {"loading"};
        std::vector<std::string> titles;
        // Labels without text are skipped, so the size of the result counts filled titles: a page
        // with two products gives 2, not 4.
        for (const auto& label : ui::testing::findViewsOfClass(*page, "Label"))
            if (auto text = label->displayedText(); !text.empty())
                titles.push_back(text);
        return titles;
    }

    // Held by the fixture so that the window and stack outlive open(). Each call of open()
    // replaces both.
    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

// The page is merged into whatever data object the URL already has. The first case keeps x=1 and
// drops the fragment, the second keeps seller and adds currentPage after it, and the third
// discards text that is not JSON. A page size of 0 is left out, while 20 is written.
TEST_F(SellerProductsTest, TheRequestCarriesThePageInItsDataObject) {
    struct Case {
        std::string url;
        std::uint32_t pageSize;
        std::string expectedData;
        std::string prefix;
    };
    const Case cases[] = {
        {"http://crm.sandbox.test:8080/list.htm?x=1#top", 0, R"({"currentPage":3})", "http://crm.sandbox.test:8080/list.htm?x=1&data="},
        {"http://crm.sandbox.test/list.htm?data=%7B%22seller%22%3A%227%22%7D", 0, R"({"seller":"7","currentPage":3})",
         "http://crm.sandbox.test/list.htm?data="},
        {"http://crm.sandbox.test/list.htm?data=not-json", 20, R"({"currentPage":3,"pageSize":20})", "http://crm.sandbox.test/list.htm?data="},
    };
    for (const Case& c : cases) {
        auto model = ZMCRMProductsModel::initWithCRMURL(c.url);
        model->setCurrentPage(3);
        model->setPageSize(c.pageSize);
        const std::string url = model->crmProductURL();
        // Only the part before the escaped value is compared as text. The value itself is checked
        // decoded, as written JSON, so the order of its keys counts as well.
        EXPECT_EQ(url.substr(0, c.prefix.size()), c.prefix) << url;
        EXPECT_EQ(fnd::Json::write(dataOf(url)), c.expectedData) << c.url;
    }
}

// Feeds answers straight to the model without a request. The second argument of readAnswer tells a
// load of more products (true) from a fresh one (false).
TEST_F(SellerProductsTest, AnswersBecomeItemsAFreshLoadReplacesTheListAndMoreAppends) {
    auto model = ZMCRMProductsModel::initWithCRMURL("http://crm.sandbox.test/list.htm");
    // The total comes as a string here and as a number in the later answers; both forms must be
    // read.
    model->readAnswer(bytesOf(R"({"data": {"totalItem": "30", "itemList": [
        {"id": "2001", "title": "a", "normalPrice": "35.90", "marketPrice": "29.50", "picUrl": "http://p.test/x/1.jpg_250x250.jpg"},
        {"title": "b"}]}})"), false);
    EXPECT_EQ(model->totalCount(), 30u);
    ASSERT_EQ(model->products().size(), 2u);
    // Refers to an item of the current list, so use it only before the fresh load below replaces
    // that list.
    const auto& first = *model->products()[0];
    EXPECT_EQ(first.num_iid(), 2001);
    EXPECT_EQ(first.title(), "a");
    EXPECT_EQ(first.price(), "35.90");
    EXPECT_EQ(first.promotionPrice(), "29.50");
    EXPECT_EQ(first.pic_url(), "http://p.test/x/1.jpg") << "the size suffix is removed";
    EXPECT_EQ(model->products()[1]->num_iid().value_or(0), 0) << "no id reads as 0";
    EXPECT_EQ(model->products()[1]->price(), "");

    model->readAnswer(bytesOf(R"({"data": {"totalItem": 30, "itemList": [{"id": "3"}]}})"), true);
    EXPECT_EQ(model->products().size(), 3u) << "a more load appends";
    model->readAnswer(bytesOf(R"({"data": {"totalItem": 14, "itemList": [{"id": "4"}]}})"), false);
    EXPECT_EQ(model->products().size(), 1u) << "a fresh load replaces an outdated list";
    EXPECT_EQ(model->totalCount(), 14u);
    // An answer without data, one that is not JSON and one whose data is not an object must all
    // leave the list and total alone, even though each is read as a fresh load.
    for (const char* nothing : {R"({"error": 1})", "<html>", R"({"data": "x"})"}) {
        model->readAnswer(bytesOf(nothing), false);
        EXPECT_EQ(model->products().size(), 1u) << nothing;
        EXPECT_EQ(model->totalCount(), 14u) << nothing;
    }
}

// A load brings twelve products and a page shows four, so 12 products make 3 pages plus the
// loading page, and 24 make 6 plus the loading page.
TEST_F(SellerProductsTest, ThirtyProductsPageToTheLoadingPageWhichLoadsTheNextTwelve) {
    auto screen = open("thirty");
    const auto& scroll = screen->scrollView();
    EXPECT_EQ(screen->crmProductsModel()->products().size(), 12u);
    EXPECT_EQ(scroll->numberOfPages(), 4u) << "three pages of four and the loading page";
    EXPECT_EQ(pageTitles(*screen, 0).size(), 4u);
    EXPECT_FALSE(screen->backButton()->isEnabled());
    EXPECT_TRUE(screen->forwardButton()->isEnabled());
    // This counts request pages of twelve products, not the screen pages of four.
    EXPECT_EQ(screen->nextPageNumber(), 2u);

    // Arriving at index 3, the loading page, is what starts the next load; nothing else here asks
    // for it.
    scroll->moveToPageAtIndex(3, false);
    EXPECT_EQ(pageTitles(*screen, 3), std::vector<std::string>{"loading"});
    EXPECT_TRUE(screen->crmProductsModel()->isLoading());
    EXPECT_EQ(dataOf(screen->crmProductsModel()->crmProductURL())["currentPage"].intValue(), 2);
    settle(*screen);
    EXPECT_EQ(screen->crmProductsModel()->products().size(), 24u);
    const auto& products = screen->crmProductsModel()->products();
    // The index that held the loading page now shows products, starting at 3 * 4 = 12.
    EXPECT_EQ(pageTitles(*screen, 3), (std::vector<std::string>{products[12]->title(), products[13]->title(),
                                                                products[14]->title(), products[15]->title()}));
    // 24 of the 30 products are held, so a loading page still follows the six full ones.
    EXPECT_EQ(scroll->numberOfPages(), 7u);

    // A tap on a product opens nothing without an item screen registered; one with id 0 is ignored.
    screen->touchedOnItem(nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Against a failing or lying seller list each arrival on the loading page costs one request (after a
// failure, reaching it again asks again), and the products are whole again once the service answers.
TEST_F(SellerProductsTest, EachFaultOfTheSellerListCostsOneRequestPerArrivalOnTheLoadingPage) {
    using zm::sandboxtest::PageFaultShows;
    // Must stay the same path as in listURL(), or the faults and the hit count would miss the
    // browser's requests.
    constexpr const char* kListPath = "/go/crm/seller_items.htm";
    ui::requestQueue()->setDefaultTimeout(0.5);  // gives up on a held request soon
    for (const auto& c : zm::sandboxtest::eachPageFault()) {
        SCOPED_TRACE(zm::sandbox::faultModeName(c.fault.mode));
        ui::URLCache::shared()->removeAll();  // the lists come from the service, not from the last round
        // The browser opens before this round's fault is set, so it holds twelve products when it
        // reaches the loading page.
        auto screen = open("thirty");
        ASSERT_EQ(screen->crmProductsModel()->products().size(), 12u);
        sandbox->faults().clear();
        // Set after the opening load, so the count below covers the arrival alone.
        sandbox->faults().set(kListPath, c.fault);
        const auto& scroll = screen->scrollView();
        scroll->moveToPageAtIndex(3, false);
        settle(*screen);
        // Lets time pass after the load has settled, so that an unwanted automatic retry would
        // show in the count.
        advance(1);
        runUntilIdle();
        EXPECT_EQ(sandbox->faults().hits(kListPath), 1u) << "one request for the arrival";
        switch (c.shows) {
            case PageFaultShows::FailureRow:
                ASSERT_TRUE(ui::testing::currentAlert());
                EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
                EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
                advance(1);
                // With twelve products the last product page is index 2, so confirming the alert
                // moves one page back from the loading page.
                EXPECT_EQ(scroll->currentPageIndex(), 2u) << "off the loading page";
                EXPECT_EQ(sandbox->faults().hits(kListPath), 1u) << "nothing until the user acts";
                // The fault is not cleared before this second arrival, yet its request is expected
                // to succeed and bring 12 + 12 products.
                scroll->moveToPageAtIndex(3, false);
                settle(*screen);
                EXPECT_EQ(screen->crmProductsModel()->products().size(), 24u) << "whole again";
                break;
            case PageFaultShows::End:
                EXPECT_EQ(screen->crmProductsModel()->products().size(), 12u);
                // Twelve products fill exactly three pages, and the loading page is gone, so this
                // browser has no further arrival to ask with. A newly opened one must start over.
                EXPECT_EQ(scroll->numberOfPages(), 3u) << "a load without products ends the pages, whatever its total";
                navigation->popViewControllerAnimated(false);
                runUntilIdle();
                screen = open("thirty");
                EXPECT_EQ(screen->crmProductsModel()->products().size(), 12u) << "whole again";
                // Read through the new screen, because scroll still refers to the view of the
                // browser that was popped.
                EXPECT_EQ(screen->scrollView()->numberOfPages(), 4u);
                break;
            // Here the answer still yields usable products despite the fault, so the second twelve
            // are appended.
            case PageFaultShows::Entries:
                EXPECT_EQ(screen->crmProductsModel()->products().size(), 24u);
                break;
        }
        navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }
}

// Twelve of fourteen products give three pages and the loading page. Once the other two arrive the
// count is still 4, because the loading page gives way to a last page of two products.
TEST_F(SellerProductsTest, FourteenProductsEndWithoutALoadingPage) {
    auto screen = open("fourteen");
    const auto& scroll = screen->scrollView();
    EXPECT_EQ(scroll->numberOfPages(), 4u);
    // Three steps lead from index 0 to index 3, the loading page, so the buttons must trigger the
    // load just as a direct move does.
    screen->forwardButtOnClicked();
    screen->forwardButtOnClicked();
    screen->forwardButtOnClicked();
    advance(1);
    EXPECT_EQ(scroll->currentPageIndex(), 3u);
    settle(*screen);
    EXPECT_EQ(screen->crmProductsModel()->products().size(), 14u);
    EXPECT_EQ(scroll->numberOfPages(), 4u) << "the last two products fill page 3";
    EXPECT_EQ(pageTitles(*screen, 3).size(), 2u);
    EXPECT_FALSE(screen->forwardButton()->isEnabled());
    EXPECT_TRUE(screen->backButton()->isEnabled());
}

// With no products to fall back to, confirming the alert leaves the browser altogether, whereas a
// failure with twelve products held only moves back a page.
TEST_F(SellerProductsTest, AFailureWithNothingHeldLeavesTheScreen) {
    auto screen = open("failing");
    ASSERT_TRUE(screen->loadError());
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    advance(1);
    EXPECT_NE(navigation->topViewController(), screen);
    // A held error stops a later appearance from trying again.
    screen->viewWillAppear(false);
    EXPECT_FALSE(screen->crmProductsModel()->isLoading());
}

TEST_F(SellerProductsTest, TheShowcaseShowsTheFirstThreeProductsWithTheirPrices) {
    auto showcase = ZMCRMShowCaseProductsView::create();
    // Sets the address by key, while the showcases below use the setter; both ways must start a
    // load.
    showcase->setValueForKey(fnd::Value(listURL("two")), "dataURL");
    // The load starts only after this delay. Without advancing the clock, isLoading() would still
    // be false and the wait below would end before any request.
    advance(ZMCRMShowCaseProductsView::kStartLoadDelay);
    ASSERT_TRUE(runUntil([&] { return !showcase->crmProductsModel()->isLoading(); }));
    runUntilIdle();
    const auto& products = showcase->crmProductsModel()->products();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(showcase->productIds()[0], std::to_string(*products[0]->num_iid()));
    EXPECT_EQ(showcase->productIds()[2], "") << "the third slot stays empty";
    // The badge shows the promotion price in its first label and the normal price in its second;
    // the casts drop the fraction.
    const auto& badge = *showcase->productPriceLabels()[0];
    // The integer part of each price: "94.00" shows 94, "112.80" shows 112.
    EXPECT_EQ(badge.priceLabel()->text(), "￥" + std::to_string(static_cast<int>(fnd::Value(products[0]->promotionPrice()).realValue())));
    EXPECT_EQ(badge.priceLabel2()->text(), "￥" + std::to_string(static_cast<int>(fnd::Value(products[0]->price()).realValue())));
    EXPECT_EQ(showcase->productPriceLabels()[2]->priceLabel()->text(), "");
    EXPECT_EQ(showcase->subviews().size(), 3u) << "three buttons, no overlay";
    // The left edge is 106.6 - 55 = 51.6, so the 50 wide badge ends at 101.6, 5 short of 106.6.
    EXPECT_EQ(showcase->productPriceLabels()[1]->frame(), (gfx::Rect{106.6 - 55, 70, 50, 50}));
    EXPECT_EQ(showcase->productButtons()[1]->imageForState(ui::ControlStateNormal), products[1]->pic_url());
    showcase->onClickProductButton(2);  // an empty slot opens nothing

    // A successful answer without products shows a text of its own, different from the one for a
    // failed load.
    auto empty = ZMCRMShowCaseProductsView::create();
    empty->setDataURL(listURL("none"));
    advance(ZMCRMShowCaseProductsView::kStartLoadDelay);
    ASSERT_TRUE(runUntil([&] { return !empty->crmProductsModel()->isLoading(); }));
    EXPECT_TRUE(ui::testing::findViewByText(*empty, "数据已过期"));

    auto failing = ZMCRMShowCaseProductsView::create();
    failing->setDataURL(listURL("failing"));
    advance(ZMCRMShowCaseProductsView::kStartLoadDelay);
    ASSERT_TRUE(runUntil([&] { return !failing->crmProductsModel()->isLoading(); }));
    EXPECT_TRUE(ui::testing::findViewByText(*failing, "数据加载失败"));
    // The failed load has ended, so a request started by this call would show as loading.
    failing->reloadIfNeeded();
    EXPECT_FALSE(failing->crmProductsModel()->isLoading()) << "no retry before a load succeeded";
}

}  // namespace
