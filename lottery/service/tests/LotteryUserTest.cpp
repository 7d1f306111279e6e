/*
 * Checks what the shared ZMLoginUser holds in memory, what it keeps in the preferences and
 * keychain, and what it drops. There is one user for the whole process, so the fixture clears it
 * before and after each test. Tests of the stores set fields and then call updateData, which loads
 * the fields again: a kept field returns, and one held only in memory comes back empty. The last
 * test uses no such user and reads JSON answers alone.
 */
#include "lottery/service/LotteryUser.h"

#include "lottery/service/LotteryParser.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using zm::lottery::LotteryParser;
using zm::lottery::UserDetail;
using zm::lottery::ZMLoginUser;

class LotteryUserTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The token is kept in the default keychain, so this has to point at the test's own
        // folders before user() is touched.
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        user().clearAll();
    }
    void TearDown() override {
        user().clearAll();
        AppTest::TearDown();
    }
    static ZMLoginUser& user() { return ZMLoginUser::sharedInstance(); }
    static UserDetail detail() {
        UserDetail d;
        d.realName = "王五";
        d.identifyCard = "11010519491231002X";
        d.phoneNumber = "13912345678";
        d.protectId = 3;
        return d;
    }
};

TEST_F(LotteryUserTest, UserInfoStatus) {
    EXPECT_EQ(user().userInfoStatus(), -1);
    user().setRealName("王五");
    // The status has three steps: -1 for no data, 0 for a part of it, 1 for the full set from
    // detail().
    EXPECT_EQ(user().userInfoStatus(), 0);
    user().setDataFromUserInfo(detail());
    EXPECT_EQ(user().userInfoStatus(), 1);
    EXPECT_EQ(user().protectId(), 3);
    user().clearUserInfo();
    EXPECT_EQ(user().userInfoStatus(), -1);
}

TEST_F(LotteryUserTest, TokenExpiresAfterTwoHours) {
    EXPECT_FALSE(user().tokenExpired());  // no token: nothing happens

    user().setToken("tok");
    user().setRyxSession("ryx");
    user().setLoginTime(std::to_string(static_cast<long long>(fnd::now())));
    // The limit is inclusive: at 7200 seconds the token still holds, at 7201 it has expired.
    advance(7200);
    EXPECT_FALSE(user().tokenExpired());
    EXPECT_TRUE(user().isLogin());
    advance(1);
    EXPECT_TRUE(user().tokenExpired());
    EXPECT_FALSE(user().isLogin());
    // The expiry checks do more than answer: the session is empty although the test never cleared
    // it.
    EXPECT_EQ(user().ryxSession(), "");
    user().updateData();
    EXPECT_EQ(user().token(), "");  // gone from the store too
}

TEST_F(LotteryUserTest, KeptFieldsSurviveAReloadAndRealNameDataNeverReachesAStore) {
    user().setUserName("buyer");
    user().setToken("tok");
    user().setCaipiaoUserId(7001);
    user().setPassword("secret-password");
    user().setDataFromUserInfo(detail());
    ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().synchronize().ok());
    // The preference files are written on a thread of their own: a file being replaced is a temporary one
    // that vanishes while the folder is read.
    fnd::UserDefaults::waitForPendingWrites();

    // Nothing of the password or the real-name data in any file of the application's folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder())) {
        if (!entry.is_regular_file())
            continue;
        auto bytes = fnd::readFile(entry.path().string());
        ASSERT_TRUE(bytes.ok());
        // The user name is not in this list, since it is meant to be kept.
        for (const char* secret : {"secret-password", "王五", "11010519491231002X", "13912345678"})
            EXPECT_EQ(bytes->find(secret), std::string::npos) << entry.path() << " holds " << secret;
    }

    // Loading again replaces what is in memory, so the empty real name below shows that it was
    // held nowhere else.
    user().updateData();
    EXPECT_EQ(user().userName(), "buyer");
    EXPECT_EQ(user().token(), "tok");
    EXPECT_EQ(user().caipiaoUserId(), 7001);
    EXPECT_EQ(user().realName(), "");
    EXPECT_EQ(user().userInfoStatus(), -1);
    auto keychain = sec::Keychain::defaultKeychain();
    // Read from the keychain directly, because the getter alone would not show which store holds
    // the token.
    EXPECT_EQ(keychain->password("zm_lottery_user", ZMLoginUser::kTokenItem), "tok");

    user().clearAll();
    // Without this reload the test would show only that memory was cleared, not the stores.
    user().updateData();
    EXPECT_EQ(user().userName(), "");
    EXPECT_EQ(user().caipiaoUserId(), 0);
}

TEST(LotteryUserAnswers, QueryUserReadsUserinfo) {
    auto user = LotteryParser::queryUserPareser(R"({"status":"ok","results":{"userinfo":{"idCardNumber":"1",
        "nickName":"n","mobile":"139","userId":"7001","fullName":"f","protectId":null}}})");
    ASSERT_TRUE(user.ok() && *user);
    // The id arrives as a string and is read as a number; a null protectId becomes 0.
    EXPECT_EQ((*user)->userID, 7001);
    EXPECT_EQ((*user)->realName, "f");
    EXPECT_EQ((*user)->protectId, 0);
    auto none = LotteryParser::queryUserPareser(R"({"status":"ok","results":{}})");
    ASSERT_TRUE(none.ok());
    // An answer without "userinfo" is a success with no user, so callers must check the pointer as
    // well as ok().
    EXPECT_EQ(*none, nullptr);
    EXPECT_EQ(LotteryParser::verifyUserPareser(R"({"status":"ok","results":{"userVerify":true}})")->boolValue(), true);
}

}  // namespace
