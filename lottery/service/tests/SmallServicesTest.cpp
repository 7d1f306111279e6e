/*
 * Runs the smaller engine calls against the sandbox: version check, push subscription, read count,
 * app recommendations and the user queries. Most are asynchronous, so each test passes an
 * outcome's callbacks, waits with settle() and only then reads the value. The exception is the
 * synchronous user query, which returns its result directly and depends on the login state.
 */
#include "lottery/service/FunctionHelper.h"
#include "lottery/service/LotteryTypes.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/tests/LotteryTestSupport.h"

#include "platform/foundation/PercentEscaping.h"

namespace {

using namespace zm::lottery;
using lotterytest::Outcome;

class SmallServicesTest : public lotterytest::LotteryTest {};

TEST_F(SmallServicesTest, VersionPushAndRecommendations) {
    Outcome<Ref<Upgrade>> upgrade;
    engine->checkUpgradeWithReq(upgrade.completion(), upgrade.failure());
    ASSERT_TRUE(settle(upgrade));
    ASSERT_TRUE(upgrade.value && *upgrade.value);
    EXPECT_EQ((*upgrade.value)->currentVersion, "3.2.0");
    EXPECT_EQ((*upgrade.value)->message, "修复已知问题");

    Outcome<fnd::Value> subscribed;
    // Without a device token there is nothing to subscribe: the call returns null. The same
    // outcome can therefore serve the real call that follows.
    EXPECT_EQ(engine->pushSubscribe(std::nullopt, subscribed.completion(), subscribed.failure()), nullptr);
    engine->pushSubscribe(std::string("device-token"), subscribed.completion(), subscribed.failure());
    ASSERT_TRUE(settle(subscribed));
    EXPECT_EQ(subscribed.value->stringValue(), "subscribed");
    // Looks at the newest request the sandbox has recorded, so no other call may come between the
    // subscription and this line.
    EXPECT_EQ(zm::sandbox::lotteryRequests().back().method, "POST");

    Outcome<int> read;
    engine->pushReadCount(4, read.completion(), read.failure());
    ASSERT_TRUE(settle(read));
    EXPECT_EQ(read.value, 4);

    Outcome<Ref<AppRecords>> apps;
    engine->GetFreindshipRecommend(apps.completion(), apps.failure());
    ASSERT_TRUE(settle(apps));
    ASSERT_TRUE(apps.value && *apps.value);
    EXPECT_EQ((*apps.value)->appSum, 1);
    EXPECT_EQ((*apps.value)->appList[0]->iconURL, "http://127.0.0.1/icon.png");
}

TEST_F(SmallServicesTest, UserQueriesAndVerification) {
    logIn();
    // Blocks until the answer is there and returns the user itself, so there is no outcome to
    // settle.
    auto user = engine->synGetLotteryQueryUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->realName, "张三");
    EXPECT_EQ(user->userID, 7001);

    Outcome<fnd::Value> verified;
    // The text has non-ASCII characters and a space so that the escaping shows. In UTF-8 北 is
    // escaped to %E5%8C%97, and escaped again on the wire to %25E5%258C%2597. Reading the
    // parameter takes off only the outer layer.
    engine->VerifyUser(UserVerifyReq{2, "北京 路"}, verified.completion(), verified.failure());
    ASSERT_TRUE(settle(verified));
    ASSERT_TRUE(verified.value);
    EXPECT_TRUE(verified.value->boolValue());
    // Encoded once before it is added, so the service reads it encoded once more than the wire adds.
    EXPECT_EQ(lastParameters("lottery/verify_user").at("protectDetail"), fnd::percentEscapeQuery("北京 路"));

    logOut();
    // With nobody logged in the synchronous query reports null.
    EXPECT_EQ(engine->synGetLotteryQueryUser(), nullptr);
}

}  // namespace
