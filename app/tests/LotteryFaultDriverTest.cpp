// The lottery screens in the program against a failing service: for each way the sandbox can fail (500, a
// held request cut off, a connection cut before the body, a short page, an empty page, a late answer) and a
// cut network, a screen's first load meets it once. The screen must then show a clear state (never a loading
// row or overlay for good), ask nothing more on its own, and come back whole on the user's next act.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "platform/foundation/StringUtils.h"
#include "sandbox/FaultModes.h"
#include "sandbox/LotteryDraws.h"
#include "sandbox/SandboxDays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using zm::sandbox::Fault;
using zm::sandbox::FaultMode;
using zmtest::StepScript;

// A way the first load meets a failure: a fault of the sandbox for one request, or (mode None) the network
// cut by the driver until the user's next act.
struct FaultCase {
    const char* name;
    Fault fault;
    // Whether the load failed (rather than answered late, short or empty).
    bool fails;
};

std::vector<FaultCase> eachFault() {
    return {
        {"error", {FaultMode::Error, 1}, true},
        {"held", {FaultMode::Timeout, 1, 0.3}, true},
        {"cut", {FaultMode::Close, 1}, true},
        {"short", {FaultMode::ShortPage, 1}, false},
        {"empty", {FaultMode::EmptyPage, 1}, false},
        {"slow", {FaultMode::Slow, 1, 0.3}, false},
        {"offline", {}, true},
    };
}

// The walks of every screen group; each group is a suite of its own, so that they run side by side.
class LotteryFaultWalk : public zmtest::DriverTest {
protected:
    // The lottery's issues and days run on the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
    // One run of the program per case, from a fresh data folder: `reach` brings up what comes before, `load`
    // makes the screen's load meet the case (the fault set on the endpoint for one request, or the network cut
    // just before), the step "<group>-<case>-failed" shows it; then the network is back, recover(case) is the
    // user's next act and the step "<group>-<case>-back" shows its outcome; `leave` ends the walk. check(case,
    // steps, failed, back) judges each run, while the sandbox still holds its counts.
    template <class Recover, class Check>
    void walkEachFault(const std::string& group, const std::string& endpoint, const std::string& reach,
                       const std::string& load, Recover recover, Check check, const std::string& leave = {}) {
        for (const FaultCase& c : eachFault()) {
            SCOPED_TRACE(c.name);
            std::filesystem::remove_all(temporaryFolder() + "/data");
            if (std::filesystem::exists(startingFolder()))
                std::filesystem::copy(startingFolder(), temporaryFolder() + "/data", std::filesystem::copy_options::recursive);
            m_sandbox->faults().clear();
            const bool offline = c.fault.mode == FaultMode::None;
            if (!offline)
                m_sandbox->faults().set(endpoint, c.fault);
            StepScript steps(screenshotFolder());
            const std::string failed = group + "-" + c.name + "-failed", back = group + "-" + c.name + "-back";
            if (!reach.empty())
                steps.then(reach);
            // Time (on the test clock) for a screen that would ask again on its own to do so. The wait holds
            // its jumps while an exchange is under way, so one idle at its end sees the screen settled.
            steps.step((offline ? "network off\n" : "") + load + "\nwait 12\nidle", failed);
            steps.step("network on\n" + recover(c) + "\nwait 2\nidle", back);
            steps.then(leave + "\nquit");
            std::string output;
            ASSERT_TRUE(runSteps(steps, &output)) << output;
            EXPECT_FALSE(has(output, "\nerror")) << output;
            m_output = std::move(output);
            check(c, steps, failed, back);
        }
    }
    // One run from a fresh data folder logs the buyer in on the 我的 tab and quits: each case of the walks after
    // it starts from a copy of the data folder it left, logged in, rather than logging in again. (Not the prize
    // draw's: a second start's home strip has other pages, and its walk turns the first start's.)
    void startEachCaseLoggedIn() {
        std::filesystem::remove_all(temporaryFolder() + "/data");
        std::string output;
        ASSERT_EQ(runProgram(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle\nquit\n", output), 0)
            << output << readFile(temporaryFolder() + "/err.txt");
        EXPECT_FALSE(has(output, "\nerror")) << output;
        std::filesystem::remove_all(startingFolder());
        std::filesystem::rename(temporaryFolder() + "/data", startingFolder());
    }
    std::string startingFolder() const { return temporaryFolder() + "/data-start"; }
    static bool offline(const FaultCase& c) { return c.fault.mode == FaultMode::None; }
    // The program's output of the run being judged.
    std::string m_output;

    // A screen whose load fails with an alert, walked through every case. Each step's texts: after a failed
    // load (under the alert), after a short or empty answer, once loaded (after a late answer, and after the
    // user's next act in every case).
    struct Screen {
        std::string group, endpoint, reach, load, recover;
        std::vector<const char*> failed, empty, loaded;
        // The user's act after a short or empty answer, where it differs.
        std::string recoverEmpty = {};
    };
    void walkScreen(const Screen& screen) {
        walkEachFault(
            screen.group, screen.endpoint, screen.reach, screen.load,
            [&](const FaultCase& c) {
                if (c.fails)
                    return "tap 确定\n" + screen.recover;
                return c.fault.mode == FaultMode::Slow || screen.recoverEmpty.empty() ? screen.recover : screen.recoverEmpty;
            },
            [&](const FaultCase& c, const StepScript& steps, const std::string& failed, const std::string& back) {
                const std::string& shown = steps.dump(failed);
                EXPECT_FALSE(has(shown, "正在加载")) << shown;
                EXPECT_EQ(has(shown, "AlertView"), c.fails) << shown;
                if (c.fails)
                    expectShows(steps, failed, screen.failed);
                else if (c.fault.mode == FaultMode::Slow)
                    expectShows(steps, failed, screen.loaded);
                else
                    expectShows(steps, failed, screen.empty);
                // The failed ask and the one of the user's act: nothing of the screen's own in between.
                EXPECT_EQ(m_sandbox->faults().hits(screen.endpoint), offline(c) ? 1u : 2u);
                expectShows(steps, back, screen.loaded);
                EXPECT_FALSE(has(steps.dump(back), "AlertView")) << steps.dump(back);
            });
    }
};

class LotteryHallFaultDriverTest : public LotteryFaultWalk {
protected:
    // Five in the morning of today in China, hours before any issue of the hall ends: an issue ending during
    // the walk would have its row ask for the next one, between the asks the walk counts.
    double sandboxClockOffset() const override {
        using namespace std::chrono;
        const double now = duration<double>(system_clock::now().time_since_epoch()).count();
        const sys_seconds fiveInChina = sys_days(zm::sandbox::chinaDay(now)) + hours(5) - hours(8);
        return static_cast<double>(fiveInChina.time_since_epoch().count()) - now;
    }
};
class DrawNoticesFaultDriverTest : public LotteryFaultWalk {};
class CoBuyFaultDriverTest : public LotteryFaultWalk {};
class LotteryOrdersFaultDriverTest : public LotteryFaultWalk {};
class SportsBettingFaultDriverTest : public LotteryFaultWalk {};
class StakeListFaultDriverTest : public LotteryFaultWalk {};
class PrizeDrawFaultDriverTest : public LotteryFaultWalk {};

// The hall: a failed issue list says so in the alert and on every lottery's line ("网络连接失败" without a
// network); a list without issues says there is none on sale; a pull brings the issues.
TEST_F(LotteryHallFaultDriverTest, TheHallSaysItsIssuesFailedAndAPullBringsThem) {
    const std::string issues = "/api/lottery/issues";
    walkEachFault(
        "hall", issues, "", "open lotteryHall://",
        [](const FaultCase& c) { return std::string(c.fails ? "tap 确定\n" : "") + "swipe 160 120 160 260\nwait 3"; },
        [&](const FaultCase& c, const StepScript& steps, const std::string& failed, const std::string& back) {
            const std::string& shown = steps.dump(failed);
            EXPECT_FALSE(has(shown, "正在获取")) << shown;
            if (c.fails)
                expectShows(steps, failed, {"AlertView", "\"网络连接不可用，请检查网络设置\""});
            if (offline(c))
                expectShows(steps, failed, {"\"网络连接失败\""});
            else if (c.fault.mode != FaultMode::Slow)
                expectShows(steps, failed, {"\"暂无在售彩期，请尝试下拉刷新\""});
            else
                expectShows(steps, failed, {"\"每天开奖\""});
            // The failed ask and the pull's: nothing of the hall's own in between.
            EXPECT_EQ(m_sandbox->faults().hits(issues), offline(c) ? 1u : 2u);
            expectShows(steps, back, {"\"每天开奖\"", "\"上次更新时间: 20"});
            EXPECT_FALSE(has(steps.dump(back), "AlertView")) << steps.dump(back);
            EXPECT_FALSE(has(steps.dump(back), "暂无在售彩期") || has(steps.dump(back), "网络连接失败")) << steps.dump(back);
        });
}

// The hall scrolled to its end, where the notices, co-buy and orders entries are.
constexpr const char* kToHallsEnd = "open lotteryHall://\nidle\nswipe 160 400 160 100\nswipe 160 400 160 100\nidle";

constexpr const char* kAlertOffline = "\"网络连接不可用，请检查网络设置\"";

// The draw notices and a day of football results: a failed load tells the failure in the alert over the empty
// page ("亲，暂无赛事信息！"), an answer without draws or matches shows the empty page, and a pull down brings them.
TEST_F(DrawNoticesFaultDriverTest, TheNoticesAndResultsShowTheEmptyPageAndAPullBringsThem) {
    const std::string pull = "swipe 160 120 160 260\nwait 3";
    const char* empty = "\"亲，暂无赛事信息！\"";
    // The newest draw of 双色球 on the sandbox's clock (the real one), as the list shows it.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string newest = "\"第" + zm::sandbox::awardsAnswer("1", now)["lotteries"].at(0)["issue"].stringValue() + "期\"";
    walkScreen({"notices", "/api/lottery/awards", kToHallsEnd, "tap 开奖公告", pull, {kAlertOffline, empty}, {empty},
                {"NoticeTableViewCell", "\"双色球\"", newest.c_str()}});
    walkScreen({"results", "/api/lottery/query_matchaward", std::string(kToHallsEnd) + "\ntap 开奖公告\nwait 2",
                "tap 竞彩足球", pull, {kAlertOffline, empty}, {empty}, {"MatchNoticeCell", "场比赛\""}});
}

// The co-buy hall and a plan's detail: a failed list tells it over the empty page ("亲，暂无合买信息，请尝试其他彩种哦！"),
// as does a list without plans, and a pull down brings the plans; a failed detail tells it over the unfilled
// page (its pay button off), and the plan opened again shows it.
TEST_F(CoBuyFaultDriverTest, TheCoBuyHallAndDetailSayTheyFailedAndComeBack) {
    const std::string hall = std::string(kToHallsEnd) + "\ntap 合买大厅\nwait 2\nidle 5";
    const char* empty = "\"亲，暂无合买信息，请尝试其他彩种哦！\"";
    walkScreen({"cobuy-hall", "/api/lottery/united_list", kToHallsEnd, "tap 合买大厅", "swipe 160 150 160 350\nwait 3",
                {kAlertOffline, empty}, {empty}, {"LotteryCooperateHallCell", "\"发起人:fan_01\""}});
    // The plan under the opened join row of the first visit.
    const std::string plan = "tap 307 134";
    startEachCaseLoggedIn();
    walkScreen({"cobuy-detail", "/api/lottery/united_detail", "tap 我的\nwait 1\n" + hall,
                plan, "back\nwait 1\n" + plan + "\nwait 3", {kAlertOffline, "\"付款\" disabled"},
                {"\"十倍大奖合买\""}, {"\"十倍大奖合买\"", "\"付款\""}});
}

// The lottery orders: a failed list tells it over the empty list, and a pull down brings the orders; an answer
// without orders shows the list's empty text ("亲，您暂时没有购买过彩票，请到购彩大厅购买。"), and choosing the kind
// again asks again.
TEST_F(LotteryOrdersFaultDriverTest, TheLotteryOrdersSayTheyFailedAndComeBack) {
    startEachCaseLoggedIn();
    walkScreen({"orders", "/api/lottery/orders", "tap 我的\nwait 1",
                "open lotteryOrder://", "swipe 160 150 160 350\nwait 3", {kAlertOffline, "\"向下拉动更新\""},
                {"\"亲，您暂时没有购买过彩票，请到购彩大厅购买。\""}, {"LotteryOrderTableViewCell", "\"第2012155期\""},
                "tap 订单\nwait 1\ntap 全部订单\nwait 3"});
}

// The football betting screen: a failed match list tells it over the empty page ("亲，暂无赛事信息！"), as does a
// list without matches, and a pull down brings the matches. (The number lotteries' screens ask nothing of their
// own: they show the hall's issues, walked above.)
TEST_F(SportsBettingFaultDriverTest, TheFootballBettingShowsItsEmptyPageAndAPullBringsTheMatches) {
    const char* empty = "\"亲，暂无赛事信息！\"";
    walkScreen({"football", "/api/lottery/query_matchinfo", "open lotteryHall://\nidle", "tap 竞彩足球",
                "swipe 160 150 160 350\nwait 3", {kAlertOffline, empty}, {empty}, {"\"拜仁慕尼\"", "\"德甲\""}});
}

// The stake list's payment: a failed order tells it and keeps the stake list with its line, and paying again
// hands the order to the cashier; an order answered (late or lying about its totals) is handed over at once.
// Either way the order goes to the cashier once.
TEST_F(StakeListFaultDriverTest, TheStakeListKeepsItsLinesOnAFailedOrderAndPaysAgain) {
    const std::string createOrder = "/api/lottery/create_order";
    std::string balls;
    for (int red = 0; red < 6; ++red)
        balls += "tap " + zmtest::ballPoint(0, red) + "\n";
    balls += "tap " + zmtest::ballPoint(212, 0) + "\n";
    const std::string reach = "tap 我的\nwait 1\nopen lotteryHall://\nidle\ntap 双色球\nidle\n" + balls + "tap 确定\nwait 1";
    startEachCaseLoggedIn();
    walkEachFault(
        "stakelist", createOrder, reach, "tap 付款",
        [](const FaultCase& c) { return std::string(c.fails ? "tap 确定\ntap 付款\nwait 3" : "wait 1"); },
        [&](const FaultCase& c, const StepScript& steps, const std::string& failed, const std::string& back) {
            const std::string& shown = steps.dump(failed);
            EXPECT_FALSE(has(shown, "正在")) << shown;
            if (c.fails)
                expectShows(steps, failed, {"AlertView", kAlertOffline, "controller CPStakeListController",
                                            "\"01 02 03 04 05 06 01 \"", "\"付款\""});
            else
                expectShows(steps, failed, {"controller LotteryHallController"});
            EXPECT_EQ(m_sandbox->faults().hits(createOrder), c.fails && !offline(c) ? 2u : 1u);
            expectShows(steps, back, {"controller LotteryHallController"});
            EXPECT_FALSE(has(steps.dump(back), "AlertView") || has(steps.dump(back), "CPStakeListController"));
            std::size_t handedOver = 0;
            for (auto at = m_output.find("opened "); at != std::string::npos; at = m_output.find("opened ", at + 1))
                handedOver += m_output.compare(at, 7 + 4, "opened http") == 0 && m_output.find("trade_pay", at) < m_output.find('\n', at);
            EXPECT_EQ(handedOver, 1u) << m_output;
        });
}

// The prize draw on the top-up confirmation: a draw without an answer stops the reels on "没有中奖、请继续努力",
// the handle comes back, and the next pull draws again; a late or lying answer still stops them with its outcome.
TEST_F(PrizeDrawFaultDriverTest, ThePrizeDrawStopsOnAFailedDrawAndAPullDrawsAgain) {
    // The confirmation's number comes from the sandbox's address book.
    const std::string path = temporaryFolder() + "/sandbox-settings.json";
    const std::string settings = readFile(path);
    std::ofstream(path) << fnd::stringByReplacingOccurrencesOfString(
        settings, "\"bookFile\": \"\"", "\"bookFile\": \"../sandbox/fixtures/contacts/book.json\"");
    const std::string draw = "com.zumaro.client.api.msp.award.doDraw";
    const std::string nextPage = "swipe 300 300 20 300\nwait 2\n";
    // Past the first-run guide, logged in, the home tab's strip turned to the top-up page, a number and an
    // amount, on to the confirmation that carries the machine.
    const std::string reach = std::string(zmtest::kPastTheHomeHint) + "wait 1\ntap 我的\nwait 1\n" +
                              std::string(zmtest::kBuyerLogIn) + "\nwait 4\nidle\ntap 首页\nwait 1\n" + nextPage +
                              nextPage + nextPage + nextPage + nextPage +
                              "tap 212 414\nwait 2\nidle\ntap 276 52\nwait 2\ntap 王小明\nwait 2\ntap 100元\ntap 50元\n"
                              "wait 1\ntap 下一步\nwait 2\nidle";
    const std::string pull = "swipe 160 100 160 300\nwait 0.3";
    walkEachFault(
        "prizedraw", draw, reach, pull, [&](const FaultCase&) { return "tap 确定\nwait 1\n" + pull + "\nwait 6"; },
        [&](const FaultCase& c, const StepScript& steps, const std::string& failed, const std::string& back) {
            expectShows(steps, failed, {"controller ZMRechargeOrderController", "AlertView"});
            if (c.fails)
                expectShows(steps, failed, {"\"没有中奖、请继续努力\""});
            // The failed draw and the pull's.
            EXPECT_EQ(m_sandbox->faults().hits(draw), offline(c) ? 1u : 2u);
            expectShows(steps, back, {"controller ZMRechargeOrderController", "AlertView"});
            EXPECT_TRUE(has(steps.dump(back), "\"恭喜") || has(steps.dump(back), "\"没有中奖")) << steps.dump(back);
        },
        // The machine keeps itself until its outcome is answered.
        "tap 确定\nwait 2");
}

}  // namespace

namespace {

// A pull-up list whose next page fails, in the program: the fault is set once the first page is shown, so the
// program keeps the real clock for the second it is given.
using PullUpFaultDriverTest = LotteryFaultWalk;

// The draw history: the second page fails; the alert tells it, the footer under the first page says
// "加载失败，上拉重试" over its arrow, and the next pull up brings the page.
TEST_F(PullUpFaultDriverTest, TheDrawHistorysFooterSaysAPageFailedAndAPullUpBringsIt) {
    const std::string history = "/api/lottery/multi_awards";
    zm::sandbox::setLotteryHistoryLength(1, 45);
    const HeldAnswers failNext{"pullup-first", [this, &history] {
        m_sandbox->faults().set(history, {FaultMode::Error, 1});
    }};
    const std::string pullUp = "swipe 160 440 160 40\nwait 1\nswipe 160 440 160 40\nwait 1\nswipe 160 440 160 40\nwait 2";
    StepScript steps(screenshotFolder());
    steps.step(std::string(kToHallsEnd) + "\ntap 开奖公告\nwait 2\ntap 双色球\nwait 2\nidle", "pullup-first");
    // The fault set before the pull.
    steps.step(awaitRelease() + "\n" + pullUp + "\nidle", "pullup-failed");
    steps.step("tap 确定\nwait 1", "pullup-footer");
    steps.step(pullUp + "\nidle", "pullup-retried");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps, nullptr, &failNext));

    expectShows(steps, "pullup-first", {"LotteryResultDetailCell", "\"向上拉动获取更多\""});
    expectShows(steps, "pullup-failed", {"AlertView"});
    const std::string& footer = steps.dump("pullup-footer");
    EXPECT_FALSE(has(footer, "AlertView")) << footer;
    expectShows(steps, "pullup-footer", {"CPPulrRefreshTableHeaderView (0,1200 320x60)", "\"加载失败，上拉重试\""});
    expectShows(steps, "pullup-retried", {"CPPulrRefreshTableHeaderView (0,2400 320x60)", "\"向上拉动获取更多\""});
    EXPECT_FALSE(has(steps.dump("pullup-retried"), "加载失败")) << steps.dump("pullup-retried");
    // The first page, the failed one and the pull's.
    EXPECT_EQ(m_sandbox->faults().hits(history), 3u);
}

}  // namespace
