/*
 * Checks that a finished share is reported to the shop's binding service under the logged-in user.
 * report() starts one binding and runs the loop until the sandbox has recorded it or the failure
 * callback has fired. The tests vary the session, the payload and the target address. They count
 * failures as well as bindings, because a refused binding must be heard once, and one that was
 * never sent must not be heard at all.
 */
#include "SharingTestSupport.h"

#include "sharing/ZMShareUtility.h"

namespace sharingtest {
namespace {

class ZMShareUtilityTest : public SharingTest {
  protected:
    void SetUp() override {
        SharingTest::SetUp();
        startSandbox();
    }

    // Reports the binding as the item page does and waits for the outcome; answers whether it failed.
    bool report(const fnd::Value& userInfo) {
        // Zeroed for each call, since a failure left from an earlier report would end the wait at
        // once.
        failures = 0;
        // Bindings pile up during a test, so success means more than before, not more than none.
        const auto before = zm::sandbox::shareBindings().size();
        ZMShareUtility::bindAccount(owner, [this] { ++failures; }, userInfo);
        settle([&] { return failures > 0 || zm::sandbox::shareBindings().size() > before; });
        // False also comes back when neither outcome arrived in time, so a success has to be
        // confirmed on the recorded bindings.
        return failures > 0;
    }

    const fnd::Value kShared = fnd::Value::dictionary({{"share_Type", "PXWSina"}, {"share_Account", "沙盒微博用户"}});
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    int failures = 0;
};

TEST_F(ZMShareUtilityTest, BindsTheSessionsAccount) {
    zm::RYX::setSession("sandbox-session-1");
    zm::RYX::setWapSID("sandbox-sid-1");
    zm::RYX::setUserNick("sandbox_buyer");
    EXPECT_FALSE(report(kShared));
    const auto bindings = zm::sandbox::shareBindings();
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0].nick, "sandbox_buyer");
    EXPECT_EQ(bindings[0].shareType, "PXWSina");
    EXPECT_EQ(bindings[0].shareAccount, "沙盒微博用户");

    // Another shopper's nick with this session is refused, and the item page hears of it once.
    zm::RYX::setUserNick("sandbox_newcomer");
    EXPECT_TRUE(report(kShared));
    // settle() has drained the loop after the first callback, so a second one would show up here
    // as 2.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(zm::sandbox::shareBindings().size(), 1u);
}

TEST_F(ZMShareUtilityTest, NothingGoesOutWithoutALoginOrADictionary) {
    // This one has the dictionary but no login. It depends on the previous test's TearDown having
    // cleared the session.
    auto utility = ZMShareUtility::utilityWithDelegate(owner, {}, [this] { ++failures; });
    utility->setUserInfo(kShared);
    EXPECT_FALSE(utility->bindAccount());
    zm::RYX::setSession("sandbox-session-1");
    zm::RYX::setWapSID("sandbox-sid-1");
    zm::RYX::setUserNick("sandbox_buyer");
    // The reverse case: a full login, but setUserInfo() is never called.
    auto empty = ZMShareUtility::utilityWithDelegate(owner, {}, [this] { ++failures; });
    EXPECT_FALSE(empty->bindAccount());
    runUntilIdle();
    // A binding that does not start answers false to its caller and leaves the failure callback
    // alone.
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(zm::sandbox::shareBindings().empty());
}

TEST_F(ZMShareUtilityTest, SessionIdsGoOnlyOverHttps) {
    zm::RYX::setSession("sandbox-session-1");
    zm::RYX::setWapSID("sandbox-sid-1");
    zm::RYX::setUserNick("sandbox_buyer");
    // Overwrites the address that startSandbox() set, keeping the other settings.
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value sharing = settings["sharing"];
    sharing.set("shareBindUrl", "http://bind.example.test/share_bind");
    settings.set("sharing", sharing);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    EXPECT_TRUE(report(kShared));
    EXPECT_TRUE(zm::sandbox::shareBindings().empty());

    // An unreachable host fails once.
    sharing.set("shareBindUrl", "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/share_bind");
    settings.set("sharing", sharing);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    EXPECT_TRUE(report(kShared));
    runUntilIdle();
    // report() reset the counter, so this is the unreachable host's failure alone and not a sum
    // with the one before.
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace sharingtest
