// The flight search walked against failing services and a cut network: the search from the home, the price
// calendar and the price trend of the result list. Each failed call ends in a clear alert with the progress
// view gone, asks nothing again by itself, and the next tap of the same button works.

#include "DriverTestSupport.h"

#include "sandbox/FaultModes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zm::sandbox::Fault;
using zm::sandbox::FaultMode;

constexpr const char* kSearch = "/api/ticket/search";
constexpr const char* kCalendar = "/api/ticket/onsale/price_calendar";

class FlightFailingServicesDriverTest : public zmtest::DriverTest {
protected:
    // Flight days are worked out on the day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(FlightFailingServicesDriverTest, SearchCalendarAndTrendFailClearlyAndWorkOnTheNextTap) {
    const struct {
        const char* name;
        FaultMode mode;  // None: the network is cut instead
        double seconds;
        std::vector<const char*> failure;  // what each failed call shows
    } cases[] = {
        {"error", FaultMode::Error, 0, {"\"服务错误\"", "亲！服务暂时不可用，请稍候再试。"}},
        {"close", FaultMode::Close, 0, {"\"链接错误\"", "亲！网络请求出现链接错误，请稍候再试。"}},
        {"timeout", FaultMode::Timeout, 1, {"\"链接错误\"", "亲！网络请求出现链接错误，请稍候再试。"}},
        {"offline", FaultMode::None, 0, {"\"链接错误\"", "亲！网络请求出现链接错误，请稍候再试。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_sandbox->faults().clear();
        const std::size_t searches = m_sandbox->faults().hits(kSearch), calendars = m_sandbox->faults().hits(kCalendar);
        const bool offline = c.mode == FaultMode::None;
        if (!offline) {
            m_sandbox->faults().set(kSearch, {c.mode, 1, c.seconds});
            // The calendar and the trend ask the same path: each fails once.
            m_sandbox->faults().set(kCalendar, {c.mode, 2, c.seconds});
        }
        const std::string cut = offline ? "network off\n" : "", back = offline ? "network on\n" : "";
        const std::string name = std::string("flight-faults-") + c.name;
        zmtest::StepScript steps(screenshotFolder());
        // A position for the home to locate, so that its search answers no alert of its own.
        steps.then("location 30.27 120.15\nopen tripSearch://home\nwait 2\nidle");
        steps.step(cut + "tap 查询\nwait 2\nidle", name + "-search");
        steps.step("tap 确定\nwait 1\n" + back + "tap 查询\nwait 2\nidle", name + "-list");
        steps.step(cut + "tap 日期选择\nwait 2\nidle", name + "-calendar");
        steps.step("tap 确定\nwait 1\ntap 价格趋势\nwait 2\nidle", name + "-trend");
        steps.step("tap 确定\nwait 1\n" + back + "tap 价格趋势\nwait 2\nidle", name + "-trend-again");
        steps.step("back\nwait 1\ntap 日期选择\nwait 2\nidle", name + "-calendar-again");
        steps.then("quit");
        std::string output;
        ASSERT_TRUE(runSteps(steps, &output)) << output;

        for (const char* failed : {"-search", "-calendar", "-trend"}) {
            SCOPED_TRACE(failed);
            const std::string& tree = steps.dump(name + failed);
            expectShows(steps, name + failed, c.failure);
            EXPECT_TRUE(has(tree, "AlertView")) << tree;
            EXPECT_FALSE(has(tree, "HUDActivityView")) << "no progress view left turning";
        }
        EXPECT_FALSE(has(steps.dump(name + "-search"), "controller ZMFlightListViewController"));
        expectShows(steps, name + "-list", {"controller ZMFlightListViewController", "\"(3)\""});
        EXPECT_FALSE(has(steps.dump(name + "-calendar"), "controller ZMDatePickerViewController"));
        EXPECT_FALSE(has(steps.dump(name + "-trend"), "controller ZMFlightTrendViewController"));
        expectShows(steps, name + "-trend-again", {"\"未来30日价格趋势\""});
        expectShows(steps, name + "-calendar-again", {"controller ZMDatePickerViewController", "\"日期选择\""});
        for (const char* step : {"-list", "-trend-again", "-calendar-again"})
            EXPECT_FALSE(has(steps.dump(name + step), "AlertView")) << step;
        // One request a tap (none while cut off): nothing asked again behind the alerts.
        EXPECT_EQ(m_sandbox->faults().hits(kSearch) - searches, offline ? 1u : 2u);
        EXPECT_EQ(m_sandbox->faults().hits(kCalendar) - calendars, offline ? 2u : 4u);
    }
}

}  // namespace

TEST_F(FlightFailingServicesDriverTest, EmptyAnswersSayNothingWasFound) {
    m_sandbox->faults().set(kSearch, {FaultMode::EmptyPage, 1});
    m_sandbox->faults().set(kCalendar, {FaultMode::EmptyPage, 2});
    zmtest::StepScript steps(screenshotFolder());
    steps.then("location 30.27 120.15\nopen tripSearch://home\nwait 2\nidle");
    steps.step("tap 查询\nwait 1", "flight-empty-search");
    steps.step("tap 确定\nwait 1\ntap 查询\nwait 2\nidle", "flight-empty-list");
    steps.step("tap 日期选择\nwait 2\nidle", "flight-empty-calendar");
    steps.step("back\nwait 1\ntap 价格趋势\nwait 2\nidle", "flight-empty-trend");
    steps.then("quit");
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output;
    expectShows(steps, "flight-empty-search", {"\"搜索无结果\""});
    expectShows(steps, "flight-empty-list", {"controller ZMFlightListViewController", "\"(3)\""});
    expectShows(steps, "flight-empty-calendar", {"controller ZMDatePickerViewController"});
    EXPECT_FALSE(has(steps.dump("flight-empty-calendar"), "¥")) << "no fares under the days";
    expectShows(steps, "flight-empty-trend", {"\"无趋势数据\"", "亲！未获取趋势数据。"});
    for (const char* step : {"flight-empty-search", "flight-empty-calendar", "flight-empty-trend"})
        EXPECT_FALSE(has(steps.dump(step), "HUDActivityView")) << step;
}
