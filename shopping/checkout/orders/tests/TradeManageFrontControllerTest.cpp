// The order overview against the sandbox: the four counts of an account, a refused count, the rows'
// colours and taps, the one reused order list, single-flight refreshes, and logout and payment reloads.

#include "shopping/checkout/orders/OrdersClasses.h"
#include "shopping/checkout/orders/TradeListController.h"
#include "shopping/checkout/orders/TradeManageFrontController.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/testing/AccountScreenTest.h"

#include "models/ZMTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/TableViewCell.h"

#include <cstdlib>

namespace {

using zm::TradeManageFrontController;

// The overview under test drives a table that the fixture owns and hosts in a plain controller, so
// its rows and taps can be tested without its own view. The names of both notifications pile up in
// posted from SetUp() on, and a test that needs a fresh tally clears it.
class TradeManageFrontControllerTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::orders::registerClasses();
        host = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(host);
        window->setRootViewController(navigation);
        table = ui::TableView::create(host->view()->bounds(), ui::TableViewStyle::Grouped);
        host->view()->addSubview(table);
        overview = TradeManageFrontController::create();
        overview->setTableView(table);
        overview->setNavController(navigation);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(overview));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(overview));
        overview->setup();
        // The number itself is not used: the pointer is the identity under which both observations
        // are added and later removed. They are added after setup(), so anything setup() posts at
        // once is not tallied.
        observer = std::make_shared<int>(0);
        for (const char* name : {TradeManageFrontController::kFinishedNotification, TradeManageFrontController::kFailedNotification})
            fnd::NotificationCenter::defaultCenter().addObserver(
                observer, name, nullptr, [this](const fnd::Notification& n) { posted.push_back(n.name); });
    }
    // The observing block captures this fixture, so it has to go before the fixture does. The
    // overview is released while the account screen of the base class is still up.
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(observer.get());
        overview.reset();
        AccountScreenTest::TearDown();
    }

    // The count texts of the four rows, as drawn; served, after what is due has run (answers already back).
    std::vector<std::string> counts(bool served = true) {
        // Rows are drawn afresh before they are read, so a count changed since the last drawing
        // shows in the texts.
        table->reloadData();
        if (served)
            runUntilIdle();
        else
            ui::View::flushPendingUpdates();
        std::vector<std::string> texts;
        for (std::size_t row = 0; row < 4; ++row) {
            // A missing cell or label becomes the text "missing", so a comparison fails with a
            // readable list instead of crashing on a null pointer.
            auto cell = table->cellForRowAtIndexPath({0, row});
            auto label = cell ? std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(
                                    TradeManageFrontController::kCountLabelTag))
                              : nullptr;
            texts.push_back(label ? label->text() : "missing");
        }
        return texts;
    }
    // Logged in, so that the lists the taps open are not refused (a refused session logs out, which blanks the
    // counts), with the counts the login asked for back: while they are under way a tap opens nothing.
    void logInSettled() {
        logInAs(0);
        settle();
        ASSERT_FALSE(overview->isReloading());
    }
    std::size_t countOf(const std::string& name) const { return std::count(posted.begin(), posted.end(), name); }
    std::shared_ptr<zm::TradeListController> list() const {
        // Null until a tap has made the list, which lets a test tell "no list yet" from "list
        // reused".
        return std::dynamic_pointer_cast<zm::TradeListController>(overview->listController());
    }

    ui::Ref<ui::ViewController> host;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::TableView> table;
    ui::Ref<TradeManageFrontController> overview;
    std::shared_ptr<int> observer;
    std::vector<std::string> posted;
};

TEST_F(TradeManageFrontControllerTest, CountsOfTheAccountAndARefusedCount) {
    // Before a login no count is known, and an unknown count is drawn as "...", not as "0".
    EXPECT_EQ(counts(), (std::vector<std::string>{"...", "...", "...", "..."}));
    std::vector<std::string> titles;
    for (std::size_t row = 0; row < 4; ++row)
        titles.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
    // The titles fix the row order: waiting for the buyer's payment, for the seller's shipment,
    // for the buyer's confirmation of receipt, and completed within three months.
    EXPECT_EQ(titles, (std::vector<std::string>{"待买家付款订单", "待卖家发货订单", "待买家确认收货订单", "三个月内成功订单"}));

    logInAs(0);
    overview->loadData();
    settle();
    EXPECT_EQ(counts(), (std::vector<std::string>{"1", "1", "1", "1"}));
    // One notification for each count. A second full round would bring the tally to eight, as the
    // single-flight test shows.
    EXPECT_EQ(countOf(TradeManageFrontController::kFinishedNotification), 4u);

    // The traveller has no trades, and the shipping count of that account is refused.
    // The login starts a reload of its own, which may have been answered in part by now: the refresh is tapped
    // once it has ended.
    logInAs(2);
    settle();
    // Drops what the first account and the second login posted, so the tallies below belong to the
    // tapped refresh alone.
    posted.clear();
    overview->refreshButtonClicked();
    // Without running what is due, the drawing is caught in the middle of the refresh: the old
    // counts are already blanked and no answer has replaced them.
    EXPECT_EQ(counts(false), (std::vector<std::string>{"...", "...", "...", "..."}));
    settle();
    // Zero and refused stay apart: an account without trades shows "0", while the refused shipping
    // count keeps its "...".
    EXPECT_EQ(counts(), (std::vector<std::string>{"0", "...", "0", "0"}));
    EXPECT_EQ(countOf(TradeManageFrontController::kFinishedNotification), 3u);
    // Three finished and one failed add up to the four requests, so each count reports its end
    // once, and a refusal does not leave the overview reloading.
    EXPECT_EQ(countOf(TradeManageFrontController::kFailedNotification), 1u);
    EXPECT_FALSE(overview->isReloading());
}

TEST_F(TradeManageFrontControllerTest, OnlyPositiveCountsAreOrangeAndOpenTheList) {
    // One flag covers three effects that go together: the orange text, the blue selection and the
    // list that a tap opens. The count -1 stands for unknown and is drawn as "...".
    struct Case {
        int count;
        std::string text;
        bool opens;
    } const cases[] = {{3, "3", true}, {0, "0", false}, {-1, "...", false}, {12, "12", true}};
    logInSettled();
    // Row and status share an index: the case at place 2 sets the third status and is then read
    // from the third row.
    for (std::size_t row = 0; row < 4; ++row)
        overview->setTradeCount(cases[row].count, TradeManageFrontController::kStatuses[row]);
    EXPECT_EQ(counts(), (std::vector<std::string>{"3", "0", "...", "12"}));
    for (std::size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const Case& c = cases[row];
        auto cell = table->cellForRowAtIndexPath({0, row});
        auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(TradeManageFrontController::kCountLabelTag));
        EXPECT_EQ(label->textColor(), c.opens ? gfx::Color::rgb255(255, 96, 0) : gfx::Color::gray());
        EXPECT_EQ(cell->selectionStyle(), c.opens ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
        // The arrow is expected on all four rows, also on those whose tap opens nothing.
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        // Going back to the root first makes the stack size speak for this row alone: two
        // controllers when the tap pushed the list, one when it did not.
        navigation->popToRootViewControllerAnimated(false);
        // The delegate method is called directly, so a selection style of None cannot stop the
        // tap. The overview itself has to turn down a count of 0 or -1.
        overview->tableViewDidSelectRowAtIndexPath(*table, {0, row});
        advance(1);
        EXPECT_EQ(navigation->viewControllers().size(), c.opens ? 2u : 1u);
    }
}

TEST_F(TradeManageFrontControllerTest, OneListIsReusedScrolledUpAndRetitled) {
    logInSettled();
    overview->setTradeCount(2, "WAIT_BUYER_PAY");
    overview->setTradeCount(5, "WAIT_SELLER_SEND_GOODS");
    (void)counts();
    overview->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    advance(1);
    auto first = list();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "待买家付款订单");
    // The second tap comes while the list is still on the stack. The same object must take the new
    // title and status, and the stack must stay at two.
    overview->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
    advance(1);
    EXPECT_EQ(list(), first);
    EXPECT_EQ(first->title(), "待卖家发货订单");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(overview->selectedTradeStatus(), (ui::IndexPath{0, 1}));
    EXPECT_EQ(first->tradeStatus(), "WAIT_SELLER_SEND_GOODS");
    EXPECT_EQ(first->isBuyerRated(), "");

    // An unknown status opens nothing.
    overview->switchToTradeOfStatus("TRADE_CLOSED");
    EXPECT_EQ(first->tradeStatus(), "WAIT_SELLER_SEND_GOODS");

    // A logout while the list is open returns to the root, blanks the counts and empties the list.
    first->tradesOfCurrentStatus().push_back(zm::ZMModel::model<zm::ZMTrade>());
    // The trade and the count are put in by hand, so the logout has something to clear. Afterwards
    // the count is back at -1, the unknown value.
    first->setTradeCountForCurrentStatus(1);
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedOutNotification);
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(counts(), (std::vector<std::string>{"...", "...", "...", "..."}));
    EXPECT_TRUE(first->tradesOfCurrentStatus().empty());
    EXPECT_EQ(first->tradeCountOfCurrentStatus(), -1);
    EXPECT_TRUE(overview->needsReloadData());
}

TEST_F(TradeManageFrontControllerTest, ARefreshIsSingleFlightAndIgnoresTaps) {
    logInAs(0);
    overview->setTradeCount(4, "WAIT_BUYER_PAY");
    (void)counts();
    overview->refreshButtonClicked();
    overview->refreshButtonClicked();
    // Two taps, yet four requests and not eight: the second tap finds a reload under way and adds
    // nothing.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 4u);
    EXPECT_TRUE(overview->isReloading());
    // The count is set again because starting a refresh blanks it. With 4 in the row, only the
    // running reload can be the reason why the tap opens nothing.
    overview->setTradeCount(4, "WAIT_BUYER_PAY");
    (void)counts();
    overview->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    advance(1);
    EXPECT_FALSE(overview->listController());
    settle();
    EXPECT_FALSE(overview->isReloading());
    EXPECT_EQ(countOf(TradeManageFrontController::kFinishedNotification), 4u);
    // The login notification refreshes too.
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::kUserLoggedInNotification);
    EXPECT_TRUE(overview->isReloading());
    settle();
    // Four from the tapped refresh and four from the login notification.
    EXPECT_EQ(countOf(TradeManageFrontController::kFinishedNotification), 8u);
}

TEST_F(TradeManageFrontControllerTest, AppearingQueriesAgainOnlyAfterAPaymentHandOff) {
    logInAs(0);
    overview->viewWillAppear(false);
    // With no reload asked for, appearing sends nothing.
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
    fnd::NotificationCenter::defaultCenter().postNotificationName(zm::ZMSorvanUtility::kTradesNeedReloadNotification);
    overview->viewWillAppear(false);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 4u);
    // The flag drops when the requests go out, not when they are answered, so the later appearance
    // finds nothing left to do.
    EXPECT_FALSE(overview->needsReloadData());
    settle();
    EXPECT_EQ(counts(), (std::vector<std::string>{"1", "1", "1", "1"}));
    overview->viewWillAppear(false);
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
}

TEST_F(TradeManageFrontControllerTest, ShownOnItsOwnItBuildsItsTableAndRefreshButton) {
    logInAs(0);
    // This overview is given no table from outside, so it has to make its own once it is pushed.
    auto own = TradeManageFrontController::create();
    navigation->pushViewController(own, false);
    advance(1);
    ASSERT_TRUE(own->tableView());
    EXPECT_TRUE(own->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(own->tableView()->numberOfRowsInSection(0), 4u);
    auto cell = own->tableView()->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(ui::testing::findViewByText(*cell, "1"));
    // The picture, kept where failing screens go when that folder is named.
    const char* kept = std::getenv(ui::testing::kFailureScreenshotFolderVariable);
    // Unless the folder is named in the environment, the picture goes to the test's temporary
    // folder.
    const std::string png = fnd::Paths::join(kept ? kept : temporaryFolder(), "TradeManageFrontController.png");
    ASSERT_TRUE(ui::testing::screenshot(png).ok());
    const auto bytes = fnd::readFile(png);
    ASSERT_TRUE(bytes.ok());
    // Decoding the file shows that a real picture was written, which its mere presence would not.
    const auto decoded = gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(decoded.ok());
    own->viewDidUnload();
    EXPECT_FALSE(own->tableView());
}

}  // namespace
