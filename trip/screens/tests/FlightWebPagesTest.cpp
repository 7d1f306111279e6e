// The flight web pages: the plain page screen (title, toolbar, link decisions, the way back) and the
// special-price page (route, status line, the page's commands, the city list, refused and failing pages).

#include "TripScreenTestSupport.h"

#include "core/PlugInManager.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/ui/AlertView.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMWebViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMActivityWebViewController;
using zm::ZMWebViewController;

class FlightWebPagesTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        // The search form is one shared object that outlives a test. With the city names cleared,
        // a city found later must come from the test's own command.
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartCityName(std::nullopt);
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setArriveCityName(std::nullopt);
    }
    void TearDown() override {
        // A search leaves its day in the shared form. It is cleared here so that the next test
        // does not start with it, and before the base class takes its own set-up down.
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(std::nullopt);
        TripScreenTest::TearDown();
    }
    bool loaded(ZMWebViewController& screen) {
        // The end of loading is not the end of the work, so the queued work runs too before the
        // caller checks the screen. The comma operator drops the result of runUntilIdle() and
        // yields true; if the wait fails, the idle run is skipped and the result is false.
        return runUntil([&] { return !screen.webView()->isLoading(); }) && (runUntilIdle(), true);
    }
    // The special-price page opened by its route, as a link of the program opens it.
    ui::Ref<ZMActivityWebViewController> openRoute(const std::string& link, const std::string& title = "特价机票") {
        // Both values are escaped because the link has its own ':' and '/' and may hold '&' or
        // '='. Unescaped, an '&' in it would end the link parameter early.
        const std::string route = "tripactivity://page?link=" + fnd::percentEscape(link) +
                                  "&title=" + fnd::percentEscape(title);
        // The screen comes from the plug-in lookup rather than from create(), so the route's name
        // and parameters are tested as well. The cast gives null if the route leads to another
        // class.
        auto screen = std::dynamic_pointer_cast<ZMActivityWebViewController>(
            zm::PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(route), nullptr));
        EXPECT_TRUE(screen);
        // A base screen goes on the stack first, so the page has something beneath it.
        show(zm::ZMTripBaseViewController::create());
        show(screen);
        EXPECT_TRUE(loaded(*screen));
        return screen;
    }
    // The address is built from the running sandbox, so the tests here call startSandbox() before
    // they use it.
    std::string specialPage() const { return sandbox->baseUrl() + "/trip/web/special.htm"; }
};

TEST_F(FlightWebPagesTest, QueryTextIsReadByteByByte) {
    using Map = std::map<std::string, std::string>;
    // Splitting comes before unescaping, so an escaped '=' or '&' stays part of its value. Pairs
    // with an empty name or value are dropped. In "a=1&2" the '&' starts a new value but no '='
    // brings a new name, so 2 replaces 1 under a.
    const std::pair<std::string, Map> cases[] = {
        {"link=http%3A%2F%2Fa%2Fb%3Fc%3D1&title=%E7%89%B9%E4%BB%B7", {{"link", "http://a/b?c=1"}, {"title", "特价"}}},
        {"=x&a=", {}},
        {"a=1&2", {{"a", "2"}}},
        {"data=%7B%22totalCount%22%3A12%7D", {{"data", "{\"totalCount\":12}"}}},
        {"", {}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(ZMActivityWebViewController::parserQueryText(query), expected) << query;
    using Type = ZMActivityWebViewController;
    // The same address counts as a command only when the navigation type is Other, as when a
    // script moves the page. A touched link with that address is an ordinary load.
    const auto other = ui::WebViewNavigationType::Other, link = ui::WebViewNavigationType::LinkClicked;
    EXPECT_EQ(Type::getRequestType("native://FlightSearch?data=1", other), Type::FlightSearch);
    EXPECT_EQ(Type::getRequestType("native://pageloaded?data=1", other), Type::PageLoaded);
    // The word in the address and the type's name differ here: PriceFold gives PriceClick.
    EXPECT_EQ(Type::getRequestType("native://PriceFold?data=1", other), Type::PriceClick);
    EXPECT_EQ(Type::getRequestType("native://FlightSearch?data=1", link), Type::OrdinaryLoad) << "a touched link";
    EXPECT_EQ(Type::getRequestType("native://flightsearch", other), Type::OrdinaryLoad) << "case-sensitive";
    EXPECT_TRUE(Type::isFlightWebPage("http://127.0.0.1:8080/trip/web/special.htm"));
    EXPECT_FALSE(Type::isFlightWebPage("http://example.com/special.htm"));
    EXPECT_FALSE(Type::isFlightWebPage("https://example.com/special.htm")) << "not a host of the setting";
    EXPECT_FALSE(Type::isFlightWebPage("file:///etc/passwd"));
}

TEST_F(FlightWebPagesTest, PlainPageShowsItsTitleToolbarAndAsksAboutTouchedLinks) {
    startSandbox();
    auto page = ZMWebViewController::initWithHtmlString("<html><head><title>说明</title></head><body><a href=\"" +
                                                         specialPage() + "\">特价</a></body></html>");
    page->setShowToolBar(true);
    page->setLonely(true);
    std::vector<std::string> asked;
    // The block captures this by reference, so changing it later changes the answer for the page
    // already shown.
    bool allow = false;
    page->setLinkClickBlock([&](const std::string& link) {
        asked.push_back(link);
        return allow;
    });
    show(zm::ZMTripBaseViewController::create());
    show(page);
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(page->leftButtonType(), 2) << "lonely";
    // The label is fetched once and read again after the next page has loaded, so the screen must
    // update this label and not put a new one in its place.
    auto title = std::dynamic_pointer_cast<ui::Label>(page->view()->viewWithTag(ZMWebViewController::kOwnTitleTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "说明");
    EXPECT_EQ(title->frame().x(), 54);
    ASSERT_TRUE(page->toolbar());
    EXPECT_EQ(page->webView()->frame().maxY(), page->toolbar()->frame().y()) << "the page ends at the toolbar";
    EXPECT_EQ(page->toolbar()->frame().height(), 40);
    for (int tag : {ZMWebViewController::kBackItemTag, ZMWebViewController::kForwardItemTag,
                    ZMWebViewController::kReloadItemTag})
        EXPECT_TRUE(page->getToolbarButtonWithTag(tag)) << tag;
    // Only one page has been loaded, so there is nothing to go back to yet. The button has to
    // follow the web view's history as it changes below.
    EXPECT_FALSE(page->getToolbarButtonWithTag(ZMWebViewController::kBackItemTag)->isEnabled());

    ASSERT_TRUE(page->webView()->tapLinkWithText("特价"));
    // The tap's decision may still be queued; the checks would otherwise run before the block has
    // been asked.
    runUntilIdle();
    EXPECT_EQ(asked, std::vector<std::string>{specialPage()});
    EXPECT_FALSE(page->webView()->canGoBack()) << "refused: nothing loaded";
    allow = true;
    // The refusal left the first page in place, so the same link can be tapped again, now with
    // leave to load.
    ASSERT_TRUE(page->webView()->tapLinkWithText("特价"));
    // Both conditions are needed: a history entry alone does not say that the new page and its
    // title have finished loading.
    ASSERT_TRUE(runUntil([&] { return page->webView()->canGoBack() && !page->webView()->isLoading(); }));
    runUntilIdle();
    EXPECT_TRUE(page->getToolbarButtonWithTag(ZMWebViewController::kBackItemTag)->isEnabled());
    EXPECT_EQ(title->text(), "特价机票") << "the new page's title";
    page->webGoBack();
    ASSERT_TRUE(runUntil([&] { return page->webView()->canGoForward() && !page->webView()->isLoading(); }));
    runUntilIdle();
    EXPECT_TRUE(page->getToolbarButtonWithTag(ZMWebViewController::kForwardItemTag)->isEnabled());

    // Back shows the given screen instead of going back.
    auto elsewhere = zm::ZMTripBaseViewController::create();
    // The target is a fresh screen that was never on the stack, so popBack() has to show it rather
    // than merely pop down to it.
    page->setBackToController(elsewhere);
    page->popBack();
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), elsewhere);
}

TEST_F(FlightWebPagesTest, TheRouteOpensTheSpecialPageWhichReportsItsCountAndCities) {
    startSandbox();
    auto screen = openRoute(specialPage());
    EXPECT_EQ(screen->headTitle(), "特价机票");
    // The parameter is not in the address given to the route, so the screen must have added it
    // before loading.
    EXPECT_NE(screen->webView()->request()->url().find("client_type=ios"), std::string::npos)
        << "the page address with the client's parameters: " << screen->webView()->request()->url();
    // The count and the cities come from the page's own report after loading, not from the route,
    // which carries only a link and a title.
    EXPECT_EQ(screen->subTitle(), "(共12个结果)");
    EXPECT_EQ(screen->departCityArray(), (std::vector<std::string>{"杭州", "上海", "北京"}));
    EXPECT_TRUE(screen->failedView()->isHidden());
    auto title = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView()->viewWithTag(zm::ZMTripBaseViewController::kHeadTitleTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "特价机票");

    // The city list, then the second city: the page again for its code, and marked next time.
    screen->pressSelection();
    runUntilIdle();
    auto list = std::dynamic_pointer_cast<zm::ZMSelectViewController>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->data().size(), 3u);
    // The list is removed by hand and the choice is then passed straight to the page screen, in
    // place of a tap on a row. Index 1 is 上海 in the reported order, hence the code SHA in the new
    // address.
    m_navigation->popViewControllerAnimated(false);
    screen->didSelectedWithIndexParentIndex(1, 0);
    ASSERT_TRUE(loaded(*screen));
    EXPECT_NE(screen->webView()->request()->url().find("departCityCode=SHA"), std::string::npos)
        << screen->webView()->request()->url();
    // The page has loaded and reported again by now, and the chosen index must survive that. The
    // next list takes it as its old selection.
    EXPECT_EQ(screen->currentSelectCityIndex(), 1);
    screen->pressSelection();
    runUntilIdle();
    // The top screen is fetched anew, because pressSelection() has put a list on the stack again
    // after the earlier one was popped.
    list = std::dynamic_pointer_cast<zm::ZMSelectViewController>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->oldSelectedIndex(), 1);
}

TEST_F(FlightWebPagesTest, AScriptSearchOpensTheCheapestFirstListButATouchedLinkIsNoCommand) {
    startSandbox();
    auto screen = openRoute(specialPage());
    const auto* document = screen->webView()->document();
    ASSERT_TRUE(document);
    std::string searchLink;
    // The link is looked up by its price because tapLinkWithText() is then given the link's whole
    // text. If several match, the last one is used.
    for (const auto& link : document->links())
        if (link.text.find("¥600起") != std::string::npos)
            searchLink = link.text;
    ASSERT_FALSE(searchLink.empty());
    ASSERT_TRUE(screen->webView()->tapLinkWithText(searchLink));
    // The search has to be answered before its list appears, so the wait is for a change of the
    // top screen and not for the web view.
    ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() != screen; }));
    auto results = std::dynamic_pointer_cast<zm::ZMFlightListViewController>(m_navigation->topViewController());
    ASSERT_TRUE(results);
    const auto& flights = results->fullFlightListArray();
    // Without this check an empty list would pass the loop below, which compares neighbours and
    // would have nothing to compare.
    ASSERT_FALSE(flights.empty());
    for (std::size_t i = 1; i < flights.size(); ++i)
        EXPECT_LE(flights[i - 1]->priceDiscount.doubleValue(), flights[i]->priceDiscount.doubleValue());
    EXPECT_EQ(zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->arriveCityName(), "北京");
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();

    // The same address as a plain link: an ordinary load, which the web view cannot show.
    ASSERT_TRUE(screen->webView()->tapLinkWithText("直达链接"));
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(m_navigation->topViewController(), screen) << "no search";
    EXPECT_FALSE(screen->failedView()->isHidden());
}

TEST_F(FlightWebPagesTest, CommandsWithUnknownCitiesOrPastDaysAreIgnored) {
    startSandbox();
    auto screen = openRoute(specialPage());
    auto command = [](const std::string& json) {
        return "native://FlightSearch?data=" + fnd::percentEscape(json);
    };
    // One unknown city, one day long past, and one day that lies in the future but does not exist,
    // 30 February. The last must be refused as a date and not rolled over into March.
    const std::string ignored[] = {
        command(R"({"departCityName":"火星","arriveCityName":"北京"})"),
        command(R"({"departCityName":"杭州","arriveCityName":"北京","flightDatetime":"2001-01-01"})"),
        command(R"({"departCityName":"杭州","arriveCityName":"北京","flightDatetime":"2099-02-30"})"),
    };
    for (const auto& address : ignored) {
        screen->processWebSwitch(address);
        // The page has finished loading, so a running request here could only come from the
        // command just given.
        EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u) << address;
    }
    // A negative count is the page's way to report failure, and it gives the same subtitle as a
    // failed load. The arguments hold no city list, so the stored one must not be emptied.
    screen->processWebCommandWithArgs("pageloaded", fnd::Value::dictionary({{"totalCount", -1}}));
    EXPECT_EQ(screen->subTitle(), "(加载失败)");
    EXPECT_EQ(screen->departCityArray().size(), 3u) << "the earlier cities stay";
}

TEST_F(FlightWebPagesTest, ForeignAndFailingPagesShowTheRetryView) {
    startSandbox();
    // Both entries are spelled as std::string because a braced list in a range-based for needs a
    // single element type; a bare literal beside the string sum would not compile.
    for (const std::string& link : {std::string("http://example.com/special.htm"),
                                    sandbox->baseUrl() + "/trip/web/failing.htm"}) {
        SCOPED_TRACE(link);
        auto screen = openRoute(link);
        EXPECT_FALSE(screen->failedView()->isHidden());
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_EQ(screen->subTitle(), "(加载失败)");
        EXPECT_TRUE(ui::testing::findViewByText(*screen->failedView(), "网络异常,请重新加载"));
        // The retry goes through the same load and the same refusal, so the failed view must be
        // showing again once it has ended.
        screen->refresh();
        EXPECT_TRUE(loaded(*screen));
        EXPECT_FALSE(screen->failedView()->isHidden()) << "still failing";
    }
    // An empty link is not an error: the subtitle counts 0 results instead of reporting a failed
    // load.
    EXPECT_EQ(openRoute("")->subTitle(), "(共0个结果)") << "no link: an empty page";
}

}  // namespace
}  // namespace tripscreentest
