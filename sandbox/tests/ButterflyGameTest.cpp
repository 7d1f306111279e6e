// The butterfly game's answers that depend on the sandbox's clock and on the player's place.

#include "sandbox/ButterflyGame.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Settings.h"
#include "platform/testing/AppTest.h"

namespace {

using zm::sandbox::answerButterflyApi;

// 2012-06-11 00:00 in China, the fixtures' "today".
constexpr double kFixtureDay = 1339344000.0;

class ButterflyGameTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        // The order matters: the bundle has to be in place before the settings are read, since the
        // service's configuration is built from them.
        AppTest::SetUp();
        useRepositoryBundle();
        m_config = zm::sandbox::serviceConfigFromSettings(fnd::Settings::shared());
    }
    // The configuration is handed over on every call, so a clock that a test sets in m_config
    // counts from the next answer on. An API without an answer gives a null value.
    fnd::Value answer(const std::string& api, fnd::Value data) {
        return answerButterflyApi(m_config, api, data, "http://127.0.0.1:1").value_or(fnd::Value());
    }
    static std::string status(const fnd::Value& reply) { return reply["ret"].arrayValue().at(0).stringValue(); }

    zm::sandbox::ServiceConfig m_config;
};

TEST_F(ButterflyGameTest, DatesMoveByWholeDaysToTheClocksDayInChina) {
    // The shift is rounded down to whole days. 86,399 seconds after the fixtures' midnight is
    // still day 0 and 30 June stays, while one second before it is day -1 and gives 29 June.
    // Rounding toward zero would leave both at 30 June.
    const struct {
        double now;
        const char* endDate;     // of butterfly 1001
        const char* couponEnd;   // of coupon-301
    } cases[] = {
        {kFixtureDay, "2012-06-30 23:59:59", "2012-06-20 23:59:59"},
        {kFixtureDay + 86400 - 1, "2012-06-30 23:59:59", "2012-06-20 23:59:59"},  // the same day's last second
        {kFixtureDay + 86400, "2012-07-01 23:59:59", "2012-06-21 23:59:59"},
        {kFixtureDay - 1, "2012-06-29 23:59:59", "2012-06-19 23:59:59"},
        // 2026-12-17 10:00 in China: 5,302 days later, across leap years.
        {kFixtureDay + 5302 * 86400.0 + 36000, "2027-01-05 23:59:59", "2026-12-26 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endDate);
        m_config.clock = [now = c.now] { return now; };
        const fnd::Value list = answer("kgw.msp.butterfly.getButterflyCatchInfo", fnd::Value::dictionary());
        ASSERT_EQ(status(list), "SUCCESS::调用成功");
        const fnd::Value& first = list["data"]["butterflyList"].arrayValue().at(0);
        EXPECT_EQ(first["butterflyId"].intValue(), 1001);
        EXPECT_EQ(first["endDate"].stringValue(), c.endDate);
        // Skips the ten characters of the date and the space, leaving the time of day, which the
        // shift must not touch.
        EXPECT_EQ(first["startDate"].stringValue().substr(11), "00:00:00");
        const auto& accounts = m_config.accounts;
        // Stops the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(accounts.empty());
        const fnd::Value coupon = answer("kgw.shop.applyShopbonus",
                                         fnd::Value::dictionary({{"sid", accounts.front().sid},
                                                                 {"activityId", "coupon-301"},
                                                                 {"sellerId", "2001"}}));
        ASSERT_EQ(status(coupon), "SUCCESS::调用成功");
        EXPECT_EQ(coupon["data"]["endTime"].stringValue(), c.couponEnd);
    }
}

TEST_F(ButterflyGameTest, AMembersPlaceAnswersOnlyALoggedInPlayer) {
    const fnd::Value lawn = fnd::Value::dictionary({{"lat", "30.2600"}, {"lng", "120.260"}});
    for (const char* api : {"kgw.msp.butterfly.getButterflyImageScanInfo", "kgw.msp.butterfly.getButterflyCatchInfo"}) {
        SCOPED_TRACE(api);
        EXPECT_EQ(status(answer(api, lawn)), "ERRCODE_AUTH_REJECT::请重新登录");
        // A copy, so that lawn itself stays without a "sid" for the next API. The three calls are
        // the place without a login, the place with one, and neither place nor login.
        fnd::Value member = lawn;
        member.set("sid", m_config.accounts.front().sid);
        EXPECT_EQ(status(answer(api, member)), "SUCCESS::调用成功");
        EXPECT_EQ(status(answer(api, fnd::Value::dictionary())), "SUCCESS::调用成功") << "elsewhere nobody is asked";
    }
}

}  // namespace
