// The flight search home: defaults, city choices and the switcher, searching, the special-price page, the
// discount strip, the promotion and the orders' entry.

#include "TripScreenTestSupport.h"

#include "core/RYX.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "sandbox/AppServicesEndpoint.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/ZMCitySelectViewController.h"
#include "trip/screens/ZMFlightHotViewController.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightOrderViewController.h"
#include "trip/screens/ZMFlightSearchViewController.h"
#include "trip/screens/ZMSelectCell.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlightSearchViewController;

// Drives the flight search home and the hot-flight screen inside a navigation stack, with answers
// coming from a local sandbox. A test opens a screen, taps a control or calls a handler directly,
// then pumps the run loop until the stack, an alert or a loaded array shows the outcome. The
// screens and the tests share one search form, so the cities and dates a search would use are read
// from there, and the fixture resets them around each test. The hot-flight tests at the end run on
// the same fixture under a second suite name.
class FlightSearchHomeTest : public TripScreenTest {
  protected:
    // The form is a shared object that outlives a test, so both cities are emptied here and a new
    // page fills in its own defaults. The promotion starts as "disabled", which yields no banner;
    // a test that needs one picks another variant before the page asks for it.
    void SetUp() override {
        TripScreenTest::SetUp();
        m_form = zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm();
        m_form->setDepartCityName(std::nullopt);
        m_form->setArriveCityName(std::nullopt);
        zm::sandbox::setFlightTipVariant("disabled");
        // The promotion comes from the sandbox as the main web host.
        startSandbox();
    }
    // A departure day chosen by one test, such as 2012-07-01, would otherwise still be in the
    // shared form for the next. The three login values are emptied for the same reason: the orders
    // test signs in, and its own first step needs a logged-out user.
    void TearDown() override {
        m_form->setDepartDates(std::nullopt);
        zm::RYX::setSession("");
        zm::RYX::setWapSID("");
        zm::RYX::setUserNick("");
        TripScreenTest::TearDown();
    }
    // The strip stays hidden until its routes have arrived, so waiting for it to appear means that
    // tests start with the cards loaded and that request answered.
    ui::Ref<ZMFlightSearchViewController> openHome() {
        auto home = ZMFlightSearchViewController::create();
        show(home);
        runUntil([&] { return !home->hotBackView()->isHidden(); });
        return home;
    }
    // Section 0 holds the two city rows and section 1 the date row, each with its own cell class.
    // A missing cell or one of another class gives an empty string, so a wrong index fails as a
    // text mismatch instead of a crash.
    std::string rowValue(ZMFlightSearchViewController& home, std::size_t section, std::size_t row) {
        auto cell = home.searchTableView()->cellForRowAtIndexPath({section, row});
        if (auto city = std::dynamic_pointer_cast<zm::ZMSelectCell>(cell))
            return city->label()->text();
        if (auto day = std::dynamic_pointer_cast<zm::ZMDateSelectCell>(cell))
            return day->label()->text();
        return {};
    }
    std::vector<ui::Ref<ui::AlertView>> alerts() { return ui::AlertView::visibleAlertViews(); }
    // Looks in the navigation controller's view, not in a page's own, so the answer doesn't depend
    // on which screen is on top.
    bool overlay() { return m_navigation->view()->viewWithTag(zm::kProgressingViewTag) != nullptr; }

    rt::Ref<zm::ZMFLTicketSearchForm> m_form;
};

TEST_F(FlightSearchHomeTest, OpensOnHangzhouToBeijingTomorrowWithTheLocatedStrip) {
    auto home = openHome();
    EXPECT_EQ(home->title(), "国内机票");
    EXPECT_EQ(zm::ZMUserTrack::currentPage(), "Page_Flight");
    EXPECT_EQ(rowValue(*home, 0, 0), "杭州");
    EXPECT_EQ(rowValue(*home, 0, 1), "北京");
    EXPECT_EQ(rowValue(*home, 1, 0), "2012-06-12 星期二");
    EXPECT_TRUE(home->tabButton(ZMFlightSearchViewController::kSearchTabTag)->isSelected());
    EXPECT_FALSE(home->tabButton(ZMFlightSearchViewController::kSpecialTabTag)->isSelected());
    EXPECT_TRUE(home->infoTableView()->isHidden());
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem(), home->orderBar());
    ASSERT_FALSE(home->hotBackView()->isHidden());
    // The array keeps all three routes while the strip builds cards only for priced ones, so an
    // index into the cards need not match an index into the array.
    EXPECT_EQ(home->hotFlightListArray().size(), 3u);
    EXPECT_EQ(home->hotlist()->localSubViews().size(), 2u) << "the route without a price has no card";
    EXPECT_EQ(home->hotlist()->localSubViews()[0]->cityInfo()->text(), "杭州-北京");
    EXPECT_TRUE(ui::testing::findViewByText(*m_window, "查询"));
}

// Tapping a row decides which city the next choice replaces. From 杭州 to 北京, choosing 北京 for row 0
// would make both ends equal, so the arrival takes over 杭州. Choosing 上海 for row 1 matches neither
// end, so only the arrival changes.
TEST_F(FlightSearchHomeTest, ChoosingTheOtherRowsCitySwapsAndAThirdCityReplaces) {
    auto home = openHome();
    home->tableViewDidSelectRowAtIndexPath(*home->searchTableView(), {0, 0});
    runUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<zm::ZMCitySelectViewController>(m_navigation->topViewController()));
    // Calls the handler directly with a name and a code, standing in for a choice in the picker,
    // which stays on the stack until the pop further down.
    home->handleCitySelectedCode("北京", "BJS");
    EXPECT_EQ(m_form->departCityName(), "北京");
    EXPECT_EQ(m_form->arriveCityName(), "杭州") << "the other row's city swaps";
    home->tableViewDidSelectRowAtIndexPath(*home->searchTableView(), {0, 1});
    home->handleCitySelectedCode("上海", "SHA");
    EXPECT_EQ(m_form->departCityName(), "北京");
    EXPECT_EQ(m_form->arriveCityName(), "上海");
    m_navigation->popToRootViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(rowValue(*home, 0, 1), "上海") << "the rows show the names when the home reappears";

    // The days arrive as one comma-separated string. Of the 20th, 21st and 22nd the row shows the
    // 21st, and only after the table has been reloaded and laid out.
    home->dateSelectedForCallerDate(std::string("0"), "2012-06-20,2012-06-21,2012-06-22");
    home->searchTableView()->reloadData();
    layout();
    EXPECT_EQ(rowValue(*home, 1, 0), "2012-06-21 星期四") << "the middle day";
}

TEST_F(FlightSearchHomeTest, SwitcherDragSwapsTheCitiesAndATouchOpensThePicker) {
    auto home = openHome();
    auto switcher = home->citySwitcherView();
    ui::Event event;
    switcher->touchesBegan({ui::Touch{{100, 137}, switcher}}, event);
    // The finger moves 25 points down between began and ended, which is enough to count as a drag
    // and start the swap.
    switcher->touchesMoved({ui::Touch{{100, 137 + 25}, switcher}}, event);
    switcher->touchesEnded({}, event);
    // The swap is sampled twice: 0.6 s in, the floating names are still visible; 1.7 s in, the
    // form has been swapped and the labels are hidden and back in place, ready for another drag.
    ui::testing::advance(0.6);
    EXPECT_FALSE(home->departCityLabel()->isHidden()) << "the floating names show during the swap";
    ui::testing::advance(1.1);
    EXPECT_EQ(m_form->departCityName(), "北京");
    EXPECT_EQ(m_form->arriveCityName(), "杭州");
    EXPECT_TRUE(home->departCityLabel()->isHidden());
    EXPECT_EQ(home->departCityLabel()->center().y, 73) << "the first row's label again";
    EXPECT_EQ(rowValue(*home, 0, 0), "北京");

    // Puts the switcher at a known position before the second gesture. With no move between began
    // and ended, that gesture counts as a touch and opens the picker instead of swapping.
    switcher->setCenter({160, 73});
    switcher->touchesBegan({ui::Touch{{100, 137}, switcher}}, event);
    switcher->touchesEnded({}, event);
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMCitySelectViewController>(m_navigation->topViewController()));
    EXPECT_EQ(home->selectType(), 0);
}

// The departure is the default 杭州, so setting the same arrival makes the pair invalid. The checks
// follow the call without running the loop: the alert must appear at once, and neither an overlay
// nor a request may have started.
TEST_F(FlightSearchHomeTest, EqualCitiesAlertAndSendNothing) {
    auto home = openHome();
    m_form->setArriveCityName("杭州");
    home->searchFlight();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "信息错误");
    EXPECT_EQ(alerts()[0]->message(), "亲！出发城市和到达城市不能相同哦。");
    EXPECT_FALSE(overlay());
    EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u);
}

TEST_F(FlightSearchHomeTest, ASearchOpensTheListCheapestFirstAndNoFlightsAlert) {
    auto home = openHome();
    home->searchFlight();
    EXPECT_TRUE(overlay());
    // Two controllers on the stack are the home and the pushed list, so the count reaching 2 marks
    // a search that found flights.
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
    // The list slides in and nothing of either screen moves on after it (the home's strip stays still).
    ui::testing::advance(ui::kNavigationTransitionDuration + 0.1);
    EXPECT_TRUE(ui::testing::isSettled()) << "settled within 0.1 s of the push";
    auto list = std::dynamic_pointer_cast<zm::ZMFlightListViewController>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    std::vector<double> prices;
    for (const auto& flight : list->fullFlightListArray())
        prices.push_back(flight->priceDiscount.realValue());
    EXPECT_EQ(prices, (std::vector<double>{650, 880, 9999}));
    EXPECT_FALSE(overlay());

    // Back to a stack of one, so that the last check can tell that an empty answer raised the
    // alert without pushing a list.
    m_navigation->popToRootViewControllerAnimated(false);
    m_form->setDepartDates("2012-07-01");  // the sandbox's day without flights
    home->searchFlight();
    ASSERT_TRUE(runUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts()[0]->title(), "搜索无结果");
    EXPECT_EQ(alerts()[0]->message(), "亲！暂时没有搜索到符合条件的航班，请尝试更改搜索条件。");
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

TEST_F(FlightSearchHomeTest, AStripCardSearchesItsRouteOnItsFirstDay) {
    auto home = openHome();
    // The cards need their frames before a tap can land on a button.
    layout();
    ui::testing::tap(*home->hotlist()->localSubViews()[1]->actionBtn());
    // The form is read right after the tap, before any answer: the card writes its arrival and its
    // first day there, and the search then runs from the form.
    EXPECT_EQ(m_form->arriveCityName(), "广州");
    EXPECT_EQ(m_form->departDates(), "2012-06-13");
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
}

TEST_F(FlightSearchHomeTest, SpecialPageListsRoutesChoosesACityAndSearchesAFare) {
    auto home = openHome();
    auto special = home->tabButton(ZMFlightSearchViewController::kSpecialTabTag);
    ui::testing::tap(*special);
    EXPECT_TRUE(special->isSelected());
    EXPECT_EQ(zm::ZMUserTrack::currentPage(), "Page_FlightSpecial");
    EXPECT_TRUE(home->searchTableView()->isHidden());
    EXPECT_TRUE(home->citySwitcherView()->isHidden());
    EXPECT_TRUE(home->hotBackView()->isHidden());
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem(), home->filterBar());
    EXPECT_EQ(home->title(), "国内机票");
    EXPECT_TRUE(overlay());
    // The first visit to the special page starts a load behind the overlay, and the overlay must
    // be gone once the routes are in.
    ASSERT_TRUE(runUntil([&] { return !home->hotFlightArray().empty(); }));
    EXPECT_FALSE(overlay());
    EXPECT_EQ(home->infoTableView()->hotFlightInfo().size(), 3u);
    // Tapping the tab that is already selected must not load again, which shows as no running
    // request.
    ui::testing::tap(*special);
    EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u) << "the selected tab does nothing";

    home->goToSwitchCity();
    runUntilIdle();
    auto choice = std::dynamic_pointer_cast<zm::ZMSelectViewController>(m_navigation->topViewController());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->title(), "选择出发城市");
    EXPECT_EQ(choice->data().size(), 12u);
    // Choosing row 0 stores index 0 as the current city and loads that city's routes; two routes
    // departing from 北京 mark the new answer.
    choice->tableViewDidSelectRowAtIndexPath(*choice->selectTableView(), {0, 0});
    ASSERT_TRUE(runUntil([&] { return home->hotFlightArray().size() == 2; }));
    EXPECT_EQ(home->currentSelectCityIndex(), 0);
    EXPECT_EQ(home->hotFlightArray()[0]->departCityName(), "北京");

    // The arguments are a row and a price column. Row 1 has nothing in column 1, so no search
    // starts; row 0, column 2 has a fare, and its route and day, 2012-06-20, go into the form.
    home->handleClickAtRowCol(1, 1);
    EXPECT_FALSE(overlay()) << "a column without a price does nothing";
    home->handleClickAtRowCol(0, 2);
    EXPECT_EQ(m_form->departCityName(), "北京");
    EXPECT_EQ(m_form->arriveCityName(), "上海");
    EXPECT_EQ(m_form->departDates(), "2012-06-20");
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 2; }));

    m_navigation->popToRootViewControllerAnimated(false);
    ui::testing::tap(*home->tabButton(ZMFlightSearchViewController::kSearchTabTag));
    EXPECT_FALSE(home->searchTableView()->isHidden());
    EXPECT_FALSE(home->hotBackView()->isHidden());
    EXPECT_EQ(home->navigationItem()->rightBarButtonItem(), home->orderBar());
}

// A new page is made for each variant and replaces the whole stack, because the page asks for the
// promotion as it loads. An answer can be a dictionary and still give no banner, as "ended" and
// "disabled" do; "notJson" leaves no dictionary at all. A failed wait ends the whole test, so
// later variants are then not tried.
TEST_F(FlightSearchHomeTest, PromotionBannerFollowsTheAnswer) {
    struct Case {
        const char* variant;
        bool banner;
    };
    for (const auto& c : {Case{"url", true}, Case{"detail", true}, Case{"ended", false}, Case{"disabled", false},
                          Case{"notJson", false}}) {
        SCOPED_TRACE(c.variant);
        zm::sandbox::setFlightTipVariant(c.variant);
        auto home = ZMFlightSearchViewController::create();
        m_navigation->setViewControllers({home}, false);
        runUntilIdle();
        // Waits for the answer itself: a page without a banner shows nothing to wait for.
        ASSERT_TRUE(runUntil([&] { return !home->isLoadingTip(); }));
        // The string_view makes this compare characters; two plain const char pointers would
        // compare addresses.
        EXPECT_EQ(home->tipContent().isDictionary(), std::string_view(c.variant) != "notJson");
        EXPECT_EQ(home->bannerView() != nullptr, c.banner);
        if (c.banner) {
            // The banner is 40 high and its lower edge lies 108 above the view's bottom. In a view
            // 416 high its top would be at 416 - 40 - 108 = 268.
            EXPECT_EQ(home->bannerView()->frame(), gfx::Rect(0, home->view()->bounds().height() - 40 - 108, 320, 40));
        }
    }
}

TEST_F(FlightSearchHomeTest, BannerOpensTheWebPageOrThePromotionPage) {
    // Set before the page opens, since the page requests the promotion while loading.
    zm::sandbox::setFlightTipVariant("detail");
    auto home = openHome();
    ASSERT_TRUE(runUntil([&] { return home->bannerView() != nullptr; }));
    // This variant carries no address, so a tap on the banner shows the promotion in a view on the
    // page instead of a web page.
    EXPECT_FALSE(home->detailUrlStr());
    ui::testing::tap(*home->bannerView()->subviews().front());
    ASSERT_TRUE(home->tipView());
    EXPECT_TRUE(ui::testing::findViewByText(*home->tipView(), "机票立减活动进行中"));
    EXPECT_TRUE(ui::testing::findViewByText(*home->tipView(), "每位用户每天限享受一次优惠。"));
    ui::testing::advance(0.6);
    EXPECT_EQ(home->tipView()->alpha(), 1);
    home->hideTipView();
    // The view is dropped only when the fade has finished, so the time has to be advanced before
    // the pointer is checked.
    ui::testing::advance(0.6);
    EXPECT_FALSE(home->tipView()) << "faded out and removed";

    // Special page: the banner leaves the view and comes back with the search page.
    ui::testing::tap(*home->tabButton(ZMFlightSearchViewController::kSpecialTabTag));
    // Only the superview is gone. The page keeps the banner object itself, which is how the same
    // banner can return with the search tab.
    EXPECT_FALSE(home->bannerView()->superview());
    ASSERT_TRUE(runUntil([&] { return !overlay(); }));
    ui::testing::tap(*home->tabButton(ZMFlightSearchViewController::kSearchTabTag));
    EXPECT_TRUE(home->bannerView()->superview());

    zm::sandbox::setFlightTipVariant("otherScheme");
    home->loadTipContent();
    // The address was empty under the "detail" variant, so its first value shows that the new
    // answer has been taken in.
    ASSERT_TRUE(runUntil([&] { return home->detailUrlStr().has_value(); }));
    const auto before = m_navigation->viewControllers().size();
    home->showAVController();
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), before) << "a tel: address opens nothing";
}

TEST_F(FlightSearchHomeTest, OrdersGoThroughTheLoginWhenLoggedOut) {
    auto home = openHome();
    home->goOrder();
    ASSERT_EQ(StandInLogin::made, 1);
    auto login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    login->finish(false);
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "cancelling leaves the home";
    // A login signs in before it answers.
    signIn();
    login->finish(true);
    runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMFlightOrderViewController>(m_navigation->topViewController()));

    m_navigation->popToRootViewControllerAnimated(false);
    home->goOrder();
    runUntilIdle();
    EXPECT_EQ(StandInLogin::made, 1) << "logged in: straight to the orders";
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMFlightOrderViewController>(m_navigation->topViewController()));
}

TEST_F(FlightSearchHomeTest, AnOrdersAnswerOpensTheListOnlyWithOrders) {
    auto home = openHome();
    // A next page is announced although the order array is empty, so the check shows that the
    // array decides whether the list opens, not the paging data.
    fnd::Value empty = fnd::Json::read(R"({"results": {"next_page": 2}, "zmOrderArray": []})");
    home->handleFlightOrders(empty);
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
    // The one order here only causes the list to open. It isn't handed on, so id 1 must not turn
    // up among the list's own orders.
    fnd::Value answer = fnd::Json::read(R"({"results": {"next_page": 2}, "zmOrderArray": [{"id": 1}]})");
    home->handleFlightOrders(answer);
    runUntilIdle();
    auto orders = std::dynamic_pointer_cast<zm::ZMFlightOrderViewController>(m_navigation->topViewController());
    ASSERT_TRUE(orders);
    // The list starts over from its own first page.
    for (const auto& order : orders->flightOrderArray())
        EXPECT_NE(order->orderId.intValue(), 1);
}

}  // namespace
}  // namespace tripscreentest

namespace tripscreentest {
namespace {

using FlightHotScreenTest = FlightSearchHomeTest;

// Builds a route from city codes with a single fare of 480 on the given day. No city names are
// set: the names the test reads later, such as 北京 for BJS, have to be derived from the codes. With
// one fare per route, column 0 is the only one that can start a search.
rt::Ref<zm::ZMHotFlight> hotRoute(const std::string& from, const std::string& to, const std::string& day) {
    auto route = std::make_shared<zm::ZMHotFlight>();
    route->setDepartCityCode(from);
    route->setArriveCityCode(to);
    auto price = std::make_shared<zm::ZMHotFlightPrice>();
    price->departDate = day;
    price->price = fnd::Value(480);
    route->priceArray.push_back(price);
    return route;
}

TEST_F(FlightHotScreenTest, TheGivenArrivalComesFirstTintedAndAFareSearches) {
    auto screen = zm::ZMFlightHotViewController::create();
    screen->setHotFlightArray({hotRoute("HGH", "CAN", "2012-06-13"), hotRoute("HGH", "BJS", "2012-06-14"),
                               hotRoute("HGH", "SHA", "2012-06-15")});
    // Only the arrival of this route counts. BJS matches the second listed route, which moves to
    // the front and pushes CAN to second place. The departure SHA and the day 2012-06-20 aren't
    // used: the title stays 杭州 and the fare search takes the listed route's 2012-06-14.
    screen->setFlight(hotRoute("SHA", "BJS", "2012-06-20"));
    // A plain page goes underneath first, so the search result makes three controllers: this page,
    // the hot-flight screen and the flight list.
    show(zm::ZMTripBaseViewController::create());
    show(screen);
    EXPECT_EQ(screen->title(), "杭州");
    EXPECT_EQ(screen->headTitle(), "特价机票");
    const auto& routes = screen->listView()->hotFlightInfo();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0]->arriveCityName(), "北京") << "the given route's arrival first";
    EXPECT_EQ(routes[1]->arriveCityName(), "广州");
    auto& table = *screen->listView()->infoTableView();
    auto first = std::dynamic_pointer_cast<zm::ZMHotFlightCell>(table.cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<zm::ZMHotFlightCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    // The second row serves as the reference: the matching route's row must have a background that
    // differs both from it and from clear.
    EXPECT_NE(first->rowBackground()->backgroundColor(), second->rowBackground()->backgroundColor());
    EXPECT_NE(first->rowBackground()->backgroundColor(), gfx::Color::clear()) << "tinted although even";

    screen->handleClickAtRowCol(0, 1);
    EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u) << "no fare in that column";
    // Row 0 is counted in the reordered list, so this is the 北京 route, not the 广州 route that was
    // first in the array passed in.
    screen->handleClickAtRowCol(0, 0);
    EXPECT_EQ(m_form->arriveCityName(), "北京");
    EXPECT_EQ(m_form->departDates(), "2012-06-14");
    ASSERT_TRUE(runUntil([&] { return m_navigation->viewControllers().size() == 3; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMFlightListViewController>(m_navigation->topViewController()));

    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    // Hands the screen an empty search answer directly, without a request. The last alert is read,
    // since that is the newest one.
    screen->handleFlightSearch({});
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back()->message(), "亲！该热门航班机票可能已经没有了。");

    // The title changes to the chosen city at once, while its routes arrive later. The screen held
    // three routes until now, so a count of two marks the new answer.
    screen->didSelectedWithIndexParentIndex(0, 0);
    EXPECT_EQ(screen->title(), "（北京）");
    ASSERT_TRUE(runUntil([&] { return screen->hotFlightArray().size() == 2; }));
    EXPECT_EQ(screen->listView()->hotFlightInfo()[0]->departCityName(), "北京");
}

}  // namespace
}  // namespace tripscreentest
