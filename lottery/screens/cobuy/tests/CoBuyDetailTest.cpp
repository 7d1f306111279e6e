// The plan detail (share start values, the show-plan rule, the slider, the pay bar, a full plan, a missing
// detail) and the chosen numbers page (its requests, the showpage call, a failed request or page, closing).
#include "lottery/screens/cobuy/tests/CoBuyTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/NavigationController.h"

#include <fstream>

namespace cobuytest {
namespace {

// The tests hand the plan to the detail screen through shared state, plan() and BettingInfo, not
// through arguments, so that state has to be filled before a controller is created.
class CoBuyDetailTest : public CoBuyTest {
protected:
    void SetUp() override {
        CoBuyTest::SetUp();
        // A file that cannot be opened reads as an empty string here, so a wrong source folder
        // shows up later as a page without its content. The copy in the bundle folder is what the
        // tests may rewrite or remove.
        std::ifstream page(zmtest::sourceDir() + "/resources/lottery_choose_numDetail.html");
        writeBundleFile("lottery_choose_numDetail.html", std::string(std::istreambuf_iterator<char>(page), {}));
        logInBuyer();
    }
    // The detail of a plan as the hall hands it on (the listed values), its answer awaited.
    Ref<BuyTogetherDetailsController> detailOf(int unitedId, int chosenShares = 0, int lotteryType = 1) {
        // The shared plan outlives one detail within a test, so the fields used here are written
        // again on every call, before create().
        BettingInfo::sharedBettingInfo().setLotteryType(lotteryType);
        plan().unitedId = unitedId;
        plan().issueID = 2012068;
        plan().dbType = 0;
        // This is the wish, not the result: the detail lowers it when fewer shares are left, so 3
        // asked of plan 5017 ends as 2.
        plan().stackCount = chosenShares;
        plan().uniteRoi = 12.5f;
        auto detail = BuyTogetherDetailsController::create();
        m_navigation->pushViewController(detail, false);
        settle();
        waitForDetail(*detail);
        return detail;
    }
    // Taps the show-plan button and takes the page from the top of the navigation controller
    // presented over m_navigation. The result is null when nothing was presented or when the top
    // controller is of another type, so callers assert it before use.
    Ref<CPChooseBallAndTeamDetailController> openPlan(BuyTogetherDetailsController& detail) {
        ui::testing::tap(*detail.viewDetail()->showLotteryNumberBtn());
        settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(m_navigation->presentedViewController());
        EXPECT_TRUE(navigation);
        return navigation ? std::dynamic_pointer_cast<CPChooseBallAndTeamDetailController>(navigation->topViewController()) : nullptr;
    }
    // Ends at the first showpage call or at an alert, whichever comes first. True therefore does
    // not prove that the page was filled, and an alert still open from an earlier step would end
    // the wait at once.
    bool waitForPage(CPChooseBallAndTeamDetailController& page) {
        const bool done = runUntil([&] { return page.showpageCalls() > 0 || ui::testing::currentAlert(); });
        settle();
        return done;
    }
};

TEST_F(CoBuyDetailTest, ShareStartValuesFollowTheSharesLeft) {
    struct Case {
        int unitedId;
        int chosen;
        std::string field;
        // With 1 share left the slider runs from 0.9 to 1, because a range from 1 to 1 would have
        // no length. With none left all three numbers are 0.
        double value, minimum, maximum;
    } cases[] = {
        {5017, 3, "2", 2, 0, 2},    // 3 asked of 2 left
        {5016, 0, "1", 1, 0.9, 1},  // 1 left
        {5017, 0, "1", 1, 1, 2},
        {5003, 0, "0", 0, 0, 0},    // none left
    };
    for (const auto& c : cases) {
        auto detail = detailOf(c.unitedId, c.chosen);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->inputFeild()->text(), c.field) << c.unitedId;
        EXPECT_DOUBLE_EQ(detail->slider()->value(), c.value) << c.unitedId;
        EXPECT_DOUBLE_EQ(detail->slider()->minimumValue(), c.minimum) << c.unitedId;
        EXPECT_DOUBLE_EQ(detail->slider()->maximumValue(), c.maximum) << c.unitedId;
        // The shared plan takes the lowered wish but not the start value: with 3 asked of 2 it
        // becomes 2, while with 0 asked and 1 left the field shows 1 and stackCount stays 0.
        EXPECT_EQ(plan().stackCount, std::min(c.chosen, c.maximum > 0 ? static_cast<int>(c.maximum) : 0));
        EXPECT_EQ(detail->totalCaseNum()->text(), " /" + std::to_string(static_cast<int>(c.maximum)) + "份");
        // Popped before the next case, so that each detail is pushed onto the same stack and not
        // onto the one before it.
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
    // The loop has popped its own detail of this plan, so it is opened again. The pay line counts
    // the 2 shares left, not the 3 asked for.
    auto two = detailOf(5017, 3);
    EXPECT_EQ(payLine(*two), "2注 x 2.00元 = 4.00元");

    // With no shares left the pay button still reacts, but it answers with an alert and sends no
    // order.
    auto none = detailOf(5003);
    ui::testing::tap(*none->bottomBar()->rightBtn());
    EXPECT_EQ(alertMessage(), BuyTogetherDetailsController::kPlanFull);
    EXPECT_TRUE(requestsTo("united_create_order").empty());
    EXPECT_EQ(none->viewDetail()->valueLabel("方案状态")->textColor(), colorFromRGB(0xFF5000)) << "a full plan";
}

TEST_F(CoBuyDetailTest, RowsSliderAndPayBar) {
    auto detail = detailOf(5001);
    ASSERT_TRUE(detail);
    // body belongs to this first detail. Further down the variable detail is given a second
    // controller, so checks on body belong before that point.
    const auto& body = *detail->viewDetail();
    EXPECT_FALSE(body.isHidden());
    EXPECT_EQ(body.valueLabel("方案标题")->text(), "十倍大奖合买");
    EXPECT_EQ(body.valueLabel("合买宣言")->text(), "跟我买，准没错");
    EXPECT_EQ(body.valueLabel("方案状态")->textColor(), colorFromRGB(0x686868));
    EXPECT_EQ(body.valueLabel("总份数")->text(), "50");
    EXPECT_EQ(body.valueLabel("中奖佣金")->text(), "5.50%");
    EXPECT_EQ(body.valueLabel("保底份数")->text(), "5");
    EXPECT_FALSE(body.valueLabel("选号详情"));
    EXPECT_EQ(detail->header()->returnRate()->text(), "12%") << "the return rate the hall listed (12.5)";

    // Setting the value from code is followed by the event a drag would send, since the field is
    // updated by the handler. 7.6 gives 8, so the fraction is not simply cut off.
    detail->slider()->setValue(7.6);
    detail->slider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_EQ(detail->inputFeild()->text(), "8");
    // Emptied first because typing adds to what stands there: without this the 5 would follow the
    // 8, just as the 9 further down follows the 5.
    detail->inputFeild()->setText("");
    typeAndDone(*detail->inputFeild(), "5");
    EXPECT_DOUBLE_EQ(detail->slider()->value(), 5);
    EXPECT_EQ(payLine(*detail), "5注 x 2.00元 = 10.00元");
    typeAndDone(*detail->inputFeild(), "9");  // 59 of 12 left
    EXPECT_EQ(detail->inputFeild()->text(), "12");

    // Back: the shares are forgotten and the hall beneath keeps its list.
    auto hall = openCoBuyHall();
    // Counted after the hall has loaded its own list, so that a reload on the way back would show
    // as a difference.
    const auto listed = lists().size();
    m_navigation->pushViewController(detail = BuyTogetherDetailsController::create(), false);
    waitForDetail(*detail);
    goBackFrom(*detail);
    EXPECT_EQ(plan().stackCount, 0);
    EXPECT_EQ(plan().univalence, 0);
    EXPECT_EQ(lists().size(), listed) << "no reload";
    EXPECT_TRUE(hall->needRefresh()) << "the next appearance reloads again";
}

TEST_F(CoBuyDetailTest, ShowPlanRuleForOwnerJoinerAndOthers) {
    struct Case {
        int unitedId;
        bool enabled;
        std::string title;
    } cases[] = {
        {5011, true, DetailView::kShowPlan},         // the owner, open 2
        {5012, true, DetailView::kShowPlan},         // a joiner, open 0
        {5013, true, DetailView::kShowPlan},         // anyone, open 1
        {5014, false, DetailView::kRelativelySecret},
        {5015, false, DetailView::kSecret},
    };
    for (const auto& c : cases) {
        auto detail = detailOf(c.unitedId);
        const auto& button = *detail->viewDetail()->showLotteryNumberBtn();
        // The two refused plans are both disabled and differ only in their title, so the state
        // alone would not tell them apart.
        EXPECT_EQ(button.isEnabled(), c.enabled) << c.unitedId;
        EXPECT_EQ(button.titleForState(ui::ControlStateNormal), c.title) << c.unitedId;
        m_navigation->popViewControllerAnimated(false);
        settle();
    }
    // The rule is a static function, so these combinations can be checked without a served plan or
    // a screen.
    EXPECT_FALSE(DetailView::mayShowPlan(false, true, 2));
    EXPECT_TRUE(DetailView::mayShowPlan(true, false, 3));
}

TEST_F(CoBuyDetailTest, PayStaysDisabledWithoutTheDetail) {
    // Set before detailOf, because pushing the controller there already starts the request.
    zm::sandbox::setLotteryRequestRefused("/api/lottery/united_detail", true);
    auto detail = detailOf(5001);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
    EXPECT_FALSE(detail->bottomBar()->rightBtn()->isEnabled());
    EXPECT_TRUE(detail->viewDetail()->isHidden());
    EXPECT_TRUE(detail->optionView()->isHidden());
    // The failure alert has to be gone before the tap on the pay button, or the last check would
    // find it and not a new one.
    ui::testing::tapAlertButton("确定");
    ui::testing::tap(*detail->bottomBar()->rightBtn());
    EXPECT_FALSE(ui::testing::currentAlert()) << "no \"full plan\" for a failed request";
}

TEST_F(CoBuyDetailTest, NumberPlanFillsThePageOnce) {
    auto detail = detailOf(5013);
    // Cleared once the detail is loaded, so the counts below cover the chosen numbers page alone.
    zm::sandbox::clearLotteryRequests();
    auto page = openPlan(*detail);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForPage(*page));
    EXPECT_EQ(page->showpageCalls(), 1);
    EXPECT_EQ(requestsTo("query_number_order").size(), 1u);
    EXPECT_TRUE(requestsTo("query_match_order").empty());
    const auto sent = requestsTo("query_number_order").front();
    EXPECT_EQ(param(sent, "order_id"), "5013");
    EXPECT_EQ(param(sent, "order_type"), "1");
    EXPECT_EQ(param(sent, "issue_id"), "2012068");
    EXPECT_EQ(param(sent, "lottery_type"), "1");
    const std::string text = page->webView()->pageText();
    EXPECT_NE(text.find("01 02 03 04 05 06|07"), std::string::npos) << text;
    EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('matches').innerHTML"), "");
    EXPECT_FALSE(page->isWaiting());
    // Two seconds cover several rounds of the page's waiting, so a second fill from a leftover
    // round would be counted here.
    ui::testing::advance(2);
    EXPECT_EQ(page->showpageCalls(), 1) << "once";
}

TEST_F(CoBuyDetailTest, MatchPlanWaitsForBothAnswersAndAQuoteArrivesIntact) {
    // Type 21 makes the page ask for the matches as well as the numbers, where type 1 asks for the
    // numbers alone. One showpage call for two answers shows that the first did not fill the page
    // by itself.
    auto detail = detailOf(5013, 0, 21);
    zm::sandbox::clearLotteryRequests();
    auto page = openPlan(*detail);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForPage(*page));
    EXPECT_EQ(page->showpageCalls(), 1);
    EXPECT_EQ(requestsTo("query_number_order").size(), 1u);
    EXPECT_EQ(requestsTo("query_match_order").size(), 1u);
    const std::string text = page->webView()->pageText();
    // The apostrophe would end a single-quoted script string early, so finding the whole name
    // shows that the data reached the script unbroken.
    EXPECT_NE(text.find("纽维尔's老男孩"), std::string::npos) << text;
    EXPECT_NE(text.find("阿森纳 VS 利物浦"), std::string::npos) << text;
}

TEST_F(CoBuyDetailTest, AFailedRequestOrPageLeavesThePageUnfilledAndClosingEndsTheWait) {
    auto detail = detailOf(5013, 0, 21);
    zm::sandbox::LotteryFaults faults;
    // Only the match request breaks. The number request still succeeds, which leaves the page with
    // half of its data.
    faults.brokenPath = "/api/lottery/query_match_order";
    zm::sandbox::setLotteryFaults(faults);
    auto page = openPlan(*detail);
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "网络连接不可用，请检查网络设置");
    // The number answer has arrived despite the broken one, so the zero showpage calls below come
    // from the missing half and not from a lack of any data.
    EXPECT_TRUE(runUntil([&] { return page->chooseNumJsonStr().has_value(); }));
    settle();
    ui::testing::advance(2);
    EXPECT_EQ(page->showpageCalls(), 0);
    EXPECT_EQ(ui::AlertView::visibleAlertViews().size(), 1u) << "one alert";
    ui::testing::tapAlertButton("确定");
    ui::testing::tap(*ui::testing::findViewByText(*page->navigationController()->navigationBar(), "关闭"));
    settle();
    EXPECT_FALSE(m_navigation->presentedViewController());

    // Without its page the answers wait for nothing: the overlay goes, the wait ends.
    zm::sandbox::resetLotteryFaults();
    // Asserted, because with the file still in place the page would load and the rest of the test
    // would check the wrong case.
    ASSERT_TRUE(fnd::removeItem(fnd::Paths::join(fnd::Paths::bundleFolder(), "lottery_choose_numDetail.html")).ok());
    page = openPlan(*detail);
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return page->blockCount() == 0; }));
    settle();
    ui::testing::advance(1);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(page->showpageCalls(), 0);
}

TEST_F(CoBuyDetailTest, AnswersBeforeThePageHasLoadedWaitForItAndFillItOnce) {
    // The page waits for a script its server holds back: the answers are in long before it has loaded.
    zmtest::TestHttpServer server;
    // The held script keeps the page from finishing its load for as long as the test wants, with
    // no timing involved.
    server.route("/held.js", {.body = "var held = 1;", .contentType = "text/javascript", .hold = true});
    std::ifstream original(zmtest::sourceDir() + "/resources/lottery_choose_numDetail.html");
    std::string html(std::istreambuf_iterator<char>(original), {});
    const auto head = html.find("<head>");
    // Must stop the test here: npos + 6 wraps round to 5, so the insert below would quietly put
    // the script in the wrong place.
    ASSERT_NE(head, std::string::npos);
    // 6 is the length of "<head>". A plain script tag there blocks the parser, so the rest of the
    // page waits for the answer.
    html.insert(head + 6, "<script src=\"" + server.url("/held.js") + "\"></script>");
    writeBundleFile("lottery_choose_numDetail.html", html);

    auto detail = detailOf(5013);
    auto page = openPlan(*detail);
    ASSERT_TRUE(page);
    // Both halves are needed: no request of the page is open any more, and the script request has
    // reached the server and is being held.
    ASSERT_TRUE(runUntil([&] { return page->blockCount() == 0 && server.heldCount("/held.js") == 1; }));
    settle();
    ui::testing::advance(1.2);  // two more rounds of waiting
    EXPECT_FALSE(page->loadFinished());
    EXPECT_TRUE(page->isWaiting()) << "the answers are held";
    EXPECT_EQ(page->showpageCalls(), 0);
    EXPECT_TRUE(page->chooseNumJsonStr().has_value());

    server.release("/held.js");
    ASSERT_TRUE(runUntil([&] { return page->loadFinished(); }));
    // The end of the load does not have to fill the page itself; the next waiting round may do it,
    // so the clock is moved on by one delay.
    ui::testing::advance(CPChooseBallAndTeamDetailController::kRetryDelay);
    ASSERT_TRUE(waitForPage(*page));
    EXPECT_EQ(page->showpageCalls(), 1);
    const std::string text = page->webView()->pageText();
    EXPECT_NE(text.find("01 02 03 04 05 06|07"), std::string::npos) << text;
    EXPECT_FALSE(page->isWaiting());
    ui::testing::advance(2);
    EXPECT_EQ(page->showpageCalls(), 1) << "once";
}

TEST_F(CoBuyDetailTest, ScriptLiteralsAreJsonWithLineSeparatorsEscaped) {
    const auto value = fnd::Json::read(R"({"team":"a'b\"c","line":"x)" "\u2028" R"(y"})");
    const std::string literal = CPChooseBallAndTeamDetailController::scriptLiteral(value);
    // JSON allows this character bare inside a string, but older JavaScript treats it as a line
    // end, which breaks a string literal. The last check shows that escaping it leaves the value
    // unchanged.
    EXPECT_EQ(literal.find("\u2028"), std::string::npos);
    EXPECT_NE(literal.find("\\u2028"), std::string::npos);
    EXPECT_EQ(fnd::Json::read(literal), value);
}

}  // namespace
}  // namespace cobuytest
