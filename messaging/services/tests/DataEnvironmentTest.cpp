/*
 * Checks DataEnvironment, which keeps the account, the token and the settings of the messaging
 * part. Values go in through its setters or through login(), and are read back in the same run or
 * after restart(), which rereads the user defaults and builds a new environment over the same
 * store manager. Together the tests separate three lifetimes: what lasts for one run, what
 * survives a restart and what a logout removes. Tests that touch database rows must call login()
 * first, because without a user there is no store context.
 */
#include "messaging/services/tests/EnvironmentFixture.h"

#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/Utils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <regex>

namespace zm::msg {
namespace {

using testing::EnvironmentTest;

// An entry of the list is an array of user id, name and picture address, so index 1 is the name.
// An absent list gives an empty vector, the same result as a list without entries; a test that
// must tell the two apart has to ask getLoginUsers() itself.
std::vector<std::string> loginNames(const DataEnvironment& environment) {
    std::vector<std::string> names;
    for (const auto& entry : environment.getLoginUsers().value_or(fnd::Array{}))
        names.push_back(entry.arrayValue().at(1).stringValue());
    return names;
}

TEST_F(EnvironmentTest, AFreshInstallationAnswersTheDefaults) {
    // Without a login the user id is an empty string, while the id without site, the token and the
    // login user list are absent optionals. Callers therefore have to test these values in
    // different ways.
    EXPECT_EQ(environment->getUserId(), "");
    EXPECT_FALSE(environment->getUserIdWithoutSite());
    EXPECT_FALSE(environment->getToken());
    EXPECT_FALSE(environment->hasLastLogined());
    EXPECT_FALSE(environment->isLogined());
    // With no interval stored, the server time is the local time with its fraction cut off. The
    // equality relies on the test clock not moving between the two calls.
    EXPECT_EQ(environment->getServerTime(), static_cast<std::int64_t>(fnd::now()));
    EXPECT_FALSE(environment->hasSyncUserSetting());
    // As long as no database user id is stored, an arbitrary id counts as the same one. Once an id
    // is stored, a different id is refused.
    EXPECT_TRUE(environment->IsSameDatabaseUserId("anyone"));
    EXPECT_EQ(environment->getAudioCategory(), kAudioCategoryPlayback);
    EXPECT_FALSE(environment->getLoginUsers());
    EXPECT_TRUE(environment->getUserSettingByKey("sound").isNull());
    EXPECT_EQ(environment->getCurrentAppVer(), fnd::Settings::shared().stringValue("messaging.defaultVersionTag"));
    EXPECT_FALSE(environment->getCurrentAppVer().empty());
    // There is no store to look the person up in, so the name falls back to the id without its
    // first eight characters: "cnzumaroanother" gives "another".
    EXPECT_EQ(environment->getUserDisplayNameById("cnzumaroanother"), "another");
}

// A host set by hand lasts only until the next start: restart() builds and installs a new
// environment, and the host from the settings takes the place of the stored one.
TEST_F(EnvironmentTest, CreationResetsTheWebServerHostToTheBuiltInOne) {
    const std::string host = fnd::Settings::shared().stringValue("messaging.webApiHost");
    // An empty setting would let the comparisons below succeed without proving that a host was
    // found.
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(environment->urlRequestHost(), host);
    environment->setWebServerHost("http://elsewhere.example");
    EXPECT_EQ(environment->getWebServerHost(), "http://elsewhere.example");
    restart();
    EXPECT_EQ(environment->getWebServerHost(), host);
}

TEST_F(EnvironmentTest, StoredValuesSurviveARestart) {
    login();
    environment->setAllotSrv("http://allot.example/get");
    // The interval is subtracted from the local time, so -30 puts the server 30 seconds ahead; the
    // check after the restart expects now + 30.
    environment->setServerTimeInterval(-30);
    environment->setAudioCategory("ambient");
    environment->saveVersionInfo("2.4.0", "http://dl.example", "fixes");
    environment->saveAddressbooks(fnd::Bytes{1, 2, 3});
    environment->setDatabaseUserId("cnzumarotester");
    environment->setNeedSetNickName(true);
    environment->insertLoginUser("cnzumarotester", "tester", "http://pic.example/1");
    // Asked for before the restart, so that the last check compares two runs rather than two calls
    // in one run.
    const std::string uuid = environment->getClientUUID();

    restart();
    // Being logged in is a state of the run and starts as false, while having logged in before is
    // read from the stored values. The account fields below stay readable although nobody is
    // logged in yet.
    EXPECT_FALSE(environment->isLogined());
    EXPECT_TRUE(environment->hasLastLogined());
    EXPECT_EQ(environment->getUserId(), "cnzumarotester");
    EXPECT_EQ(environment->getLoginId(), "cnzumarotester-login");
    EXPECT_EQ(environment->getNickname(), "Tester");
    EXPECT_EQ(environment->getLastLoginSrvs(), (fnd::Array{"10.0.0.1:8000", "10.0.0.2:8000"}));
    // The login stores the token so that it is found both without a user id and under the id of
    // the user; both ways must give the same value.
    EXPECT_EQ(environment->getToken(), "token-1");
    EXPECT_EQ(environment->getToken("cnzumarotester"), "token-1");
    EXPECT_EQ(environment->getAllotSrv(), "http://allot.example/get");
    EXPECT_EQ(environment->getServerTime(), static_cast<std::int64_t>(fnd::now()) + 30);
    EXPECT_EQ(environment->getAudioCategory(), "ambient");
    EXPECT_EQ(environment->getLatestVersion().stringValue(), "2.4.0");
    EXPECT_EQ(environment->getLatestVersionUrl().stringValue(), "http://dl.example");
    EXPECT_EQ(environment->getLatestVersionDesc().stringValue(), "fixes");
    EXPECT_EQ(environment->getSavedAddressbooks(), (fnd::Bytes{1, 2, 3}));
    EXPECT_TRUE(environment->IsSameDatabaseUserId("cnzumarotester"));
    EXPECT_FALSE(environment->IsSameDatabaseUserId("cnzumaroother"));
    EXPECT_TRUE(environment->needSetNickName());
    EXPECT_EQ(loginNames(*environment), std::vector<std::string>{"tester"});
    EXPECT_EQ(environment->getClientUUID(), uuid);
}

// In the pattern the third group starts with 4, the UUID version, and the fourth with 8, 9, A or
// B, the standard variant. regex_match has to cover the whole string, so surrounding characters
// would fail too.
TEST_F(EnvironmentTest, TheClientUuidIsMadeOnceAsAnUpperCaseVersionFourUuid) {
    const std::string uuid = environment->getClientUUID();
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << uuid;
    EXPECT_EQ(environment->getClientUUID(), uuid);
    restart();
    EXPECT_EQ(environment->getClientUUID(), uuid);
}

// Fills the environment with values of both kinds, logs out once, then checks first what must be
// gone and afterwards what must remain. A newly stored key belongs in one of these two groups.
TEST_F(EnvironmentTest, LogoutRemovesItsKeysAndBothTokensAndKeepsTheRest) {
    login();
    environment->setAllotSrv("http://allot.example/get");
    environment->setServerTimeInterval(12);
    environment->saveVersionInfo("2.4.0", "u", "d");
    environment->saveAddressbooks(fnd::Bytes{9});
    environment->insertLoginUser("cnzumarotester", "tester", "");
    auto& store = fnd::UserDefaults::standardUserDefaults();
    // These three values go straight into the user defaults. The reads below show that the
    // environment takes the sync flag and the "sound" setting from there.
    store.setBoolForKey(true, kUserSettingSyncFlag);
    store.setObjectForKey(fnd::Dictionary{{"sound", 1}}, kUserSettingInfo);
    store.setIntegerForKey(77, kLastGetPluginListTime);
    const std::string uuid = environment->getClientUUID();
    EXPECT_TRUE(environment->hasSyncUserSetting());
    EXPECT_EQ(environment->getUserSettingByKey("sound").intValue(), 1);
    int cleared = 0;
    // The lambda holds a reference to a local counter, so no logout may run after the body of this
    // test has ended.
    environment->setCacheClearer([&] { ++cleared; });

    environment->manualLogout();
    // The clearer has run exactly once by the time manualLogout() returns; no turn of the main
    // loop is needed for it.
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(environment->isLogined());
    EXPECT_FALSE(environment->hasLastLogined());
    EXPECT_EQ(environment->getUserId(), "");
    EXPECT_FALSE(environment->getLoginId());
    EXPECT_FALSE(environment->getNickname());
    EXPECT_FALSE(environment->hasSyncUserSetting());
    EXPECT_TRUE(environment->getUserSettingByKey("sound").isNull());
    EXPECT_TRUE(store.objectForKey(kLastGetPluginListTime).isNull());
    EXPECT_FALSE(environment->getToken());
    EXPECT_FALSE(environment->getToken("cnzumarotester"));

    // The remaining values do not depend on who is logged in: the client UUID, server addresses,
    // clock interval, version information, address books and the list of recent users. With the
    // interval of 12 the server time is still now - 12.
    EXPECT_EQ(environment->getClientUUID(), uuid);
    EXPECT_TRUE(environment->getLastLoginSrvs());
    EXPECT_EQ(environment->getAllotSrv(), "http://allot.example/get");
    EXPECT_TRUE(environment->getWebServerHost());
    EXPECT_EQ(environment->getServerTime(), static_cast<std::int64_t>(fnd::now()) - 12);
    EXPECT_EQ(environment->getLatestVersion().stringValue(), "2.4.0");
    EXPECT_EQ(environment->getSavedAddressbooks(), fnd::Bytes{9});
    EXPECT_EQ(loginNames(*environment), std::vector<std::string>{"tester"});
}

TEST_F(EnvironmentTest, TheSitePrefixIsDroppedOnlyFromLongerIds) {
    struct Case {
        std::string userId;
        std::string withoutSite;
    };
    // The prefix is eight characters long. "cnzumaro" is exactly that long and stays whole, since
    // cutting it would leave nothing; "cnzumarox" becomes "x"; "ab" is too short to cut.
    for (const Case& c : {Case{"cnzumaro", "cnzumaro"}, Case{"cnzumarox", "x"}, Case{"ab", "ab"}}) {
        login(c.userId);
        EXPECT_EQ(environment->getUserIdWithoutSite(), c.withoutSite) << c.userId;
        EXPECT_TRUE(environment->isSelf(c.userId));
    }
}

// A token is stored only when both the token and the user id have text, so the two half-empty
// calls leave nothing behind, and without a token there is no hash either.
TEST_F(EnvironmentTest, TokensNeedBothValuesAndHashTwice) {
    environment->setToken("", "cnzumarotester");
    environment->setToken("t", "");
    EXPECT_FALSE(environment->getToken("cnzumarotester"));
    EXPECT_FALSE(environment->getToken(""));
    EXPECT_FALSE(environment->getSelfHashToken());
    environment->setToken("abc");
    // md5("abc") as its text form, digested again the same way.
    const std::string once = "<90015098 3cd24fb0 d6963f7d 28e17f72>";
    // The second digest is taken over the text form of the first one, with its angle brackets and
    // spaces, not over the 16 raw bytes. Hashing the raw bytes would give a different token.
    EXPECT_EQ(environment->getSelfHashToken(), *Utils::generateHash(Utils::kHashMd5, once) + "_v1");
    // The text form has 32 hex digits, three spaces and two brackets, which makes 37 characters;
    // "_v1" adds three more.
    EXPECT_EQ(environment->getSelfHashToken()->size(), 37u + 3u);
}

TEST_F(EnvironmentTest, RecentLoginUsersKeepFiveNewestFirst) {
    for (int i = 1; i <= 5; ++i)
        environment->insertLoginUser("id" + std::to_string(i), "name" + std::to_string(i), "");
    EXPECT_EQ(loginNames(*environment), (std::vector<std::string>{"name5", "name4", "name3", "name2", "name1"}));
    // A known id moves to the front instead of being added again, so the list still has five
    // entries and nobody drops out.
    environment->insertLoginUser("id3", "name3", "pic");
    EXPECT_EQ(loginNames(*environment), (std::vector<std::string>{"name3", "name5", "name4", "name2", "name1"}));
    // A sixth id pushes out the entry at the end, here name1.
    environment->insertLoginUser("id6", "name6", "");
    EXPECT_EQ(loginNames(*environment), (std::vector<std::string>{"name6", "name3", "name5", "name4", "name2"}));

    // Index 9 lies beyond the end and is ignored. Index 1 then removes name3, the second entry at
    // this moment, and the last call removes id4 by its id.
    environment->deleteLoginUser(9);
    environment->deleteLoginUser(1);
    environment->deleteLoginUserWithUserID("id4");
    EXPECT_EQ(loginNames(*environment), (std::vector<std::string>{"name6", "name5", "name2"}));

    // An update changes the picture in place: id5 keeps its name and its position at index 1,
    // unlike an insert, which would move it to the front.
    environment->updateLoginUser("id5", "");
    environment->updateLoginUser("id5", "http://pic.example/5");
    const auto users = *environment->getLoginUsers();
    EXPECT_EQ(users[1], (fnd::Value(fnd::Array{"id5", "name5", "http://pic.example/5"})));
}

TEST_F(EnvironmentTest, TheEnvironmentNamesTheStoreAndTheOwnRow) {
    EXPECT_FALSE(environment->managedObjectContext()) << "no user, no store";
    login();
    ASSERT_TRUE(environment->managedObjectContext());
    EXPECT_TRUE(environment->persistentStoreCoordinator());
    EXPECT_TRUE(environment->managedObjectModel());
    // Opening the store does not create the row of the own user. Until updateUserInfo() writes it
    // from the login values, the row is absent and the message sound counts as off.
    EXPECT_FALSE(environment->getUserInfo());
    EXPECT_FALSE(environment->needPlayMessageSound());

    environment->updateUserInfo();
    auto row = environment->getUserInfo();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("loginId").stringValue(), "cnzumarotester-login");
    EXPECT_EQ(row->value("name").stringValue(), "Tester");
    // The row is a live object of the same context, so changes show through the environment at
    // once, before a save. An attribute never set, such as the one behind needPlayTTS(), reads as
    // false, and an empty phone number counts as not bound.
    row->setValue("messageSound", true);
    row->setValue("phone_num", "");
    EXPECT_TRUE(environment->needPlayMessageSound());
    EXPECT_FALSE(environment->needPlayTTS());
    EXPECT_FALSE(environment->isUserBindedPhoneNumber());
    row->setValue("phone_num", "13800000000");
    EXPECT_TRUE(environment->isUserBindedPhoneNumber());
    // The result is an optional error, so false means that the save succeeded.
    EXPECT_FALSE(environment->saveCoreData());
}

TEST_F(EnvironmentTest, DisplayNamesAndTheProfileCopyUseThePersonRows) {
    login();
    auto context = environment->managedObjectContext();
    ASSERT_TRUE(context);
    auto person = insertNewObjectForEntityForNameEx("Person", context.get());
    person->setValue("user_id", "cnzumarofriend");
    person->setValue("name", "Li");
    person->setValue("comments", "boss");
    person->setValue("avatar", "old.png");
    auto quillo = insertNewObjectForEntityForNameEx("QXPerson", context.get());
    quillo->setValue("zm_id", "cnzumaroshop");
    quillo->setValue("zm_nick", "Shop");

    // The name is built in steps: name with comments in brackets, the name alone when the comments
    // are empty, and the id without its prefix when the name is empty too.
    EXPECT_EQ(environment->getUserDisplayNameById("cnzumarofriend"), "Li(boss)");
    person->setValue("comments", "");
    EXPECT_EQ(environment->getUserDisplayNameById("cnzumarofriend"), "Li");
    person->setValue("name", "");
    EXPECT_EQ(environment->getUserDisplayNameById("cnzumarofriend"), "friend");
    EXPECT_EQ(environment->getQuilloUserDisplayNameById("cnzumaroshop"), "Shop");
    // No QXPerson row has this id, so the shortened id is shown.
    EXPECT_EQ(environment->getQuilloUserDisplayNameById("cnzumarox"), "x");

    auto info = insertNewObjectForEntityForNameEx("UserInfo", context.get());
    info->setValue("user_id", "cnzumarofriend");
    info->setValue("avatar", "new.png");
    info->setValue("region", "Hangzhou");
    // The person is found by the shared user_id. Its avatar already had a value and is replaced,
    // while its region was null and stays null although the source row has one.
    environment->syncUserInfoToPerson(*info);
    EXPECT_EQ(person->value("avatar").stringValue(), "new.png");
    EXPECT_TRUE(person->value("region").isNull()) << "an unset attribute stays unset";
}

// Nothing here calls setDatabaseUserId(). Once the login is made and the context is open, the
// environment nevertheless knows whose database it is and refuses another id.
TEST_F(EnvironmentTest, TheStoreManagerReadsTheUserIdFromTheEnvironment) {
    login("cnzumaroowner");
    ASSERT_TRUE(manager->managedObjectContext());
    EXPECT_TRUE(environment->IsSameDatabaseUserId("cnzumaroowner"));
    EXPECT_FALSE(environment->IsSameDatabaseUserId("cnzumaroother"));
}

}  // namespace
}  // namespace zm::msg
