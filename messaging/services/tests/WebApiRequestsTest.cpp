/*
 * Sends the messaging web requests to a sandbox server started for each test, then checks what the
 * answers leave behind in the object store, in the user defaults and in the request's result
 * dictionary. The fixture logs in as the buyer and points the hosts at that server before the test
 * body runs. Most tests go through call(), which blocks until the request has ended, so the stores
 * can be read on the next line. An answer that refuses still counts as finished there, and
 * isSuccess() tells it apart. Follow-up requests are not covered by that wait and need a
 * runUntil() of their own.
 */
#include "messaging/services/UploadRequest.h"
#include "messaging/services/Utils.h"
#include "messaging/services/WebApiRequests.h"
#include "messaging/services/PluginUtils.h"
#include "messaging/services/tests/WebTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Encoding.h"
#include "platform/testing/TestHttpServer.h"
#include "sandbox/MessagingWebEndpoint.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

// The same store the requests write to, so a test can seed a value before a call and see
// afterwards whether it was kept, replaced or removed.
fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }

// Both endings set the flag, so a failed upload ends the wait at once instead of running into its
// time limit. The test then tells the two apart with isSuccess().
struct UploadWaiter : QXDataRequestDelegate {
    bool done = false;
    void requestDidFinishLoad(QXASIHTTPBaseRequest&) override { done = true; }
    void requestDidFailLoadWithError(QXASIHTTPBaseRequest&, const fnd::Error&) override { done = true; }
};

// Against the sandbox's messaging web service, logged in as its buyer account.
class WebApiTest : public testing::WebTest {
protected:
    // An ASSERT that fails here makes gtest skip the test body but still run TearDown(). The
    // server pointer is then null, and resetting it does nothing.
    void SetUp() override {
        WebTest::SetUp();
        auto config = sandbox::configFromSettings(fnd::Settings::shared());
        ASSERT_TRUE(config.ok());
        // Port 0 lets the system pick a free port, so the real address is known only after the
        // start and has to be read from baseUrl().
        config->port = 0;
        auto started = sandbox::SandboxServer::start(*config);
        ASSERT_TRUE(started.ok()) << started.error().describe();
        server = std::move(*started);
        useHosts(server->baseUrl());
        login("cnzumarosandbox_buyer", "buyer-token-1");
        environment->setUrlRequestHost(server->baseUrl() + "/im");
    }
    // Takes things down in the reverse order of SetUp(): first the server, then what the base
    // fixture built.
    void TearDown() override {
        server.reset();
        WebTest::TearDown();
    }
    // Creates a request of type R, waits for its end and returns it for inspection. The checks are
    // EXPECTs because gtest's ASSERT needs a function returning void. After a failed check the
    // request is therefore still returned and the test goes on.
    template <class R>
    rt::Ref<R> call(fnd::Dictionary parameters = {}) {
        // A fresh recorder for every call makes the count start at zero. With a reused one the
        // second call of a test would see finished == 2.
        delegate = std::make_shared<testing::RecordingDelegate>();
        auto request = NTVBaseDataRequest::requestWithDelegate<R>(delegate, std::move(parameters));
        EXPECT_TRUE(waitForEnd()) << request->requestClassName();
        EXPECT_EQ(delegate->finished, 1) << request->requestClassName();
        return request;
    }
    // Returns the first match, or null both when the fetch yields nothing and when it yields an
    // empty list. The key becomes part of the format while the value is passed as an argument:
    // "user_id" gives "(user_id == %@)".
    rt::Ref<db::ManagedObject> row(const char* entity, const char* key, const std::string& value) {
        auto rows = getObjectsWithEntityName(environment->managedObjectContext().get(), entity,
                                             db::Predicate::withFormat(std::string("(") + key + " == %@)", {value}));
        return rows && !rows->empty() ? rows->front() : nullptr;
    }

    std::unique_ptr<sandbox::SandboxServer> server;
};

TEST_F(WebApiTest, TheOwnProfileFillsTheUserRowAndTheSettings) {
    // The entry starts with an empty last value. The final check expects the avatar address at
    // index 2 of this entry, so the profile call has to fill it in.
    environment->insertLoginUser("cnzumarosandbox_buyer", "buyer", "");
    int notified = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kNotificationUserInfoDidUpdate, nullptr, [&](const fnd::Notification&) { ++notified; });
    auto request = call<GetUserProfileDataRequest>();
    // The observer writes to a local variable by reference, so it must be gone before the test
    // returns. Removing it right after the call also limits the count to this one request.
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);
    auto info = environment->getUserInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("name").stringValue(), "Sandbox Buyer");
    EXPECT_EQ(info->value("region").stringValue(), "Hangzhou");
    // Compares object pointers: the result has to hold the very row getUserInfo() returns, not a
    // copy with equal values.
    EXPECT_EQ(request->resultDic()[kQueryKeyPersonInfo].objectValue(), info);
    EXPECT_EQ(defaults().objectForKey("UserIdentityflag_cnzumarosandbox_buyer").intValue(), 2);
    EXPECT_EQ(defaults().dictionaryForKey(kUserSettingInfo)->size(), 2u);
    EXPECT_TRUE(environment->hasSyncUserSetting());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(environment->getLoginUsers()->at(0).arrayValue().at(2).stringValue(), "http://127.0.0.1:18080/im/avatars/buyer.png");
}

TEST_F(WebApiTest, AnOwnProfileWithoutSettingsLeavesTheStoredOnes) {
    login("cnzumarosandbox_seller", "seller-token-1");
    // Seeded before the call so that either overwriting or clearing the settings would show.
    // GetUserSetting behaves differently: there an empty answer removes the stored dictionary.
    defaults().setObjectForKey(fnd::Dictionary{{"kept", "1"}}, kUserSettingInfo);
    call<GetUserProfileDataRequest>();
    EXPECT_EQ(environment->getUserInfo()->value("name").stringValue(), "Sandbox Seller");
    EXPECT_EQ(*defaults().dictionaryForKey(kUserSettingInfo), (fnd::Dictionary{{"kept", "1"}}));
    EXPECT_FALSE(environment->hasSyncUserSetting());
}

TEST_F(WebApiTest, AContactProfileIsShownAndSortedByItsName) {
    call<GetUserProfileDataRequest>({{"uid", "cnzumarofriend01"}});
    auto friendRow = row("Person", "user_id", "cnzumarofriend01");
    ASSERT_TRUE(friendRow);
    EXPECT_EQ(friendRow->value("sectionName").stringValue(), "Z");
    // The search text is the full spelling, a tab, the initials and a newline. For 张伟 that is
    // "zhangwei" and "zw", and the section is the capital first letter, "Z".
    EXPECT_EQ(friendRow->value("full").stringValue(), "zhangwei\tzw\n");
    EXPECT_EQ(friendRow->value("avatar").stringValue(), fnd::Settings::shared().stringValue("messaging.defaultAvatarUrl"));
    EXPECT_TRUE(friendRow->value("profileHasUpdated").boolValue());

    call<GetUserProfileDataRequest>({{"uid", "cnzumaronameless"}});
    auto nameless = row("Person", "user_id", "cnzumaronameless");
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->value("sectionName").stringValue(), "N") << "the id without its site prefix";
    // A name already in Latin letters has no shorter initials, so the same word stands on both
    // sides of the tab.
    EXPECT_EQ(nameless->value("full").stringValue(), "nameless\tnameless\n");
}

TEST_F(WebApiTest, ShoppingAccountProfiles) {
    environment->updateUserInfo();
    call<GetZumaroProfileDataRequest>({{"zm_id", "shop02"}});
    EXPECT_FALSE(row("QXPerson", "zm_id", "shop02")) << "an id without the site changes nothing";

    call<GetZumaroProfileDataRequest>({{"zm_id", "cnzumaroshop01"}});
    auto shop = row("QXPerson", "zm_id", "cnzumaroshop01");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->value("zm_nick").stringValue(), "小店");
    EXPECT_EQ(shop->value("buyer_rank").intValue(), 3);
    // The expected text comes from the helper itself, so this checks that the row uses that
    // spelling, not what the spelling is.
    EXPECT_EQ(shop->value("full_name").stringValue(), Utils::getPinyinLookforString("小店"));
    EXPECT_FALSE(shop->value("avatar").stringValue().empty());

    call<GetZumaroProfileDataRequest>({{"zm_id", "cnzumarosandbox_buyer"}});
    EXPECT_FALSE(row("QXPerson", "zm_id", "cnzumarosandbox_buyer")) << "the own account makes no contact";
    // The answer for the own account goes to the user's row, under "avatarQX", and no QXPerson row
    // is made for it.
    EXPECT_EQ(environment->getUserInfo()->value("avatarQX").stringValue(),
              "http://127.0.0.1:18080/im/avatars/buyer_qx.jpg");
}

TEST_F(WebApiTest, SettingsAreFetchedMergedAndUpdated) {
    call<GetUserSetting>({{"settingKey", "all"}});
    // Asking for "all" stores three settings, one more than the profile answer brings in the first
    // test.
    EXPECT_EQ(defaults().dictionaryForKey(kUserSettingInfo)->size(), 3u);
    EXPECT_TRUE(environment->hasSyncUserSetting());

    // Replaces the three fetched settings with two. Fetching the single key must then change
    // nightMode from 1 to 0 and leave "mine" as it was, which shows a merge and not a replacement.
    defaults().setObjectForKey(fnd::Dictionary{{"mine", "1"}, {"nightMode", "1"}}, kUserSettingInfo);
    call<GetUserSetting>({{"settingKey", "nightMode"}});
    EXPECT_EQ(*defaults().dictionaryForKey(kUserSettingInfo), (fnd::Dictionary{{"mine", "1"}, {"nightMode", "0"}}));

    call<UpdateUserSetting>({{"settingKey", "pushPreview"}, {"settingValue", "1"}});
    EXPECT_EQ(defaults().dictionaryForKey(kUserSettingInfo)->find("pushPreview")->stringValue(), "1");

    login("cnzumarosandbox_seller", "seller-token-1");
    // Cleared first so that the last check proves this call sets the flag, even though the answer
    // holds no settings.
    defaults().setBoolForKey(false, kUserSettingSyncFlag);
    call<GetUserSetting>({{"settingKey", "all"}});
    EXPECT_FALSE(defaults().dictionaryForKey(kUserSettingInfo)) << "empty settings remove the stored ones";
    EXPECT_TRUE(defaults().boolForKey(kUserSettingSyncFlag));
}

TEST_F(WebApiTest, PluginListDetailsAndAbandonedPlugins) {
    PluginUtils plugins(*environment);
    // Two stored plug-ins prepare the comparison with the server's list: 999 is missing from it
    // and gets deleted, while 101 carries a modification time and is not reported for update. That
    // leaves 102, not stored yet, as the one entry of the update list.
    plugins.insertPluginInfo(999);
    plugins.insertPluginInfo(101)->setValue("gmtModified", 1700000000);
    (void)environment->saveCoreData();

    auto list = call<GetPluginListRequest>({{"version", 2}, {"uid", "sandbox_buyer"}});
    EXPECT_FALSE(list->isSuccess()) << "the list is judged by retCode alone";
    EXPECT_FALSE(plugins.getPluginInfo(999)) << "an unlisted plug-in is deleted";
    EXPECT_EQ(fnd::Json::write(list->resultDic()[kUpdateListKey]), "[102]");
    ASSERT_TRUE(plugins.getPluginInfo(102));
    EXPECT_TRUE(plugins.getPluginInfo(102)->value("is_new").boolValue());

    call<GetPluginsDetailRequest>({{"uid", "sandbox_buyer"}, {"token", "buyer-token-1"}, {"pluginids", "102,103"}});
    EXPECT_EQ(plugins.getPluginInfo(102)->value("name").stringValue(), "Deals");
    EXPECT_EQ(plugins.getPluginInfo(102)->value("gmtModified").intValue(), 1700000500);
    ASSERT_TRUE(plugins.getPluginInfo(103)) << "an abandoned plug-in unknown here is inserted";

    // Asking for the abandoned plug-in 103 again, now that it has a row, leads to two server
    // calls: the details request and a follow-up to the plug-in manager. call() waits for the
    // first, so the second needs its own wait.
    const auto before = sandbox::messagingWebCalls().size();
    call<GetPluginsDetailRequest>({{"uid", "sandbox_buyer"}, {"token", "buyer-token-1"}, {"pluginids", "103"}});
    EXPECT_TRUE(runUntil([&] { return sandbox::messagingWebCalls().size() == before + 2; }));
    // With exactly two new calls recorded, the last one is the follow-up.
    const auto manager = sandbox::messagingWebCalls().back();
    EXPECT_EQ(manager.path, "/mobileimweb/qnplugin/userplugin");
    EXPECT_EQ(manager.code, 0);
}

TEST_F(WebApiTest, PluginManagerSetsTheInstallState) {
    PluginUtils plugins(*environment);
    auto plugin = plugins.insertPluginInfo(102);
    // Set beforehand so that the check for 0 shows request type 3 clearing the mark as well as
    // setting "installed". Type 4 then takes "installed" back.
    plugin->setValue("uninstall_pending", 1);
    call<PluginMgrRequest>({{"pluginids", 102}, {"uid", "sandbox_buyer"}, {"token", "buyer-token-1"}, {"requesttype", 3}});
    EXPECT_TRUE(plugin->value("installed").boolValue());
    EXPECT_EQ(plugin->value("uninstall_pending").intValue(), 0);
    call<PluginMgrRequest>({{"pluginids", 102}, {"uid", "sandbox_buyer"}, {"token", "buyer-token-1"}, {"requesttype", 4}});
    EXPECT_FALSE(plugin->value("installed").boolValue());
}

TEST_F(WebApiTest, ActivatedContactsListOnlyNewFriends) {
    // This contact is already a friend, so it must stay out of the new members. The answer still
    // updates its row, as the name check at the end shows.
    auto known = BuddyBizHelper(*environment).addPerson("cnzumarofriend01", false, "", false, false);
    known->setValue("qx_friend", 1);
    auto request = call<GetAddressListFriendsDataRequest>();
    const auto& members = request->resultDic()[kNewMembersKey].arrayValue();
    ASSERT_EQ(members.size(), 1u);
    // The cast gives null for an object of another type, which the next assertion catches before
    // the row is used.
    auto added = std::dynamic_pointer_cast<db::ManagedObject>(members[0].objectValue());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->value("user_id").stringValue(), "cnzumarofriend02");
    EXPECT_EQ(added->value("qx_friend").intValue(), 1);
    EXPECT_EQ(added->value("md5_phone").stringValue(), "6cb75f652a9b52798eb6cf2201057c73");
    EXPECT_EQ(added->value("sectionName").stringValue(), "L");
    EXPECT_EQ(known->value("name").stringValue(), "张伟");
}

TEST_F(WebApiTest, SeveralProfilesGoToTheMessagingClient) {
    std::vector<std::pair<ProfileRequestKind, fnd::Dictionary>> received;
    setProfilesAnswerHandler([&](ProfileRequestKind kind, const fnd::Dictionary& answer) { received.emplace_back(kind, answer); });
    // The list holds a known id, an unknown one and an empty piece after the last comma. One user
    // comes back, so the other two add no entry.
    call<GetUsersProfileDataRequest>({{"uids", "cnzumarofriend01,unknown,"}});
    call<GetZumaroUsersProfileDataRequest>({{"zm_ids", "cnzumaroshop01,"}});
    // The handler refers to a local vector, so it is removed before the first ASSERT. A failing
    // ASSERT returns at once and would otherwise leave the handler pointing at a dead variable.
    setProfilesAnswerHandler(nullptr);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, ProfileRequestKind::Users);
    EXPECT_EQ(received[0].second["data"]["users"].arrayValue().size(), 1u);
    EXPECT_EQ(received[1].first, ProfileRequestKind::ZumaroUsers);

    // Without a handler the answers are kept; new people of the contact store ask through these calls.
    installProfileRequests();
    BuddyBizHelper(*environment).addPerson("cnzumarofriend01", false, "", false);
    // Removed before the wait, so the answer awaited below has to come from a request that
    // addPerson() already set going.
    BuddyBizHelper::setProfileRequester(nullptr);
    EXPECT_TRUE(runUntil([] {
        // The list may still be empty while the answer is under way, so this is checked before
        // back() is used.
        const auto kept = recordedProfilesAnswers();
        return !kept.empty() && kept.back().second["data"]["users"].arrayValue().size() == 1;
    }));
}

TEST_F(WebApiTest, ZumZoneAndAmberfallListsAreStoredWithTheirTime) {
    advance(100);
    call<GetZumZoneItemsUseableStatusRequest>();
    call<GetAmberfallRewardTypeListRequest>();
    EXPECT_EQ(defaults().objectForKey(kUserDefaultKeyUseableItemInZumZone).arrayValue().size(), 2u);
    EXPECT_EQ(defaults().objectForKey(kUDKAmberfallRewardTypeList).arrayValue().size(), 2u);
    // Comparing with the current time works because the clock does not run on between the store
    // and this check.
    EXPECT_DOUBLE_EQ(defaults().objectForKey(kUDKAmberfallRewardTypeListUpdateTime).realValue(), fnd::now());
    EXPECT_TRUE(call<GetAmberfallShakeResultRequest>()->isSuccess());
}

TEST_F(WebApiTest, AStrangerIsRefusedAndNothingIsWritten) {
    // Replaces the login made by SetUp(). The refused request still finishes, as call() demands,
    // but reports no success and creates no user row.
    login("cnzumarosandbox_buyer", "wrong-token");
    auto request = call<GetUserProfileDataRequest>();
    EXPECT_FALSE(request->isSuccess());
    EXPECT_FALSE(environment->getUserInfo());
}

TEST_F(WebApiTest, AnAnswerOfTheWrongShapeStopsAndStillFinishes) {
    zmtest::TestHttpServer local;
    // The code says success but "data" is an array where the profile should be an object. The
    // request must count one error, write nothing from it and still tell its delegate that it
    // finished.
    local.route("/api/v2/account/profile.json", {200, {}, R"({"code":200,"data":[1]})", "application/json"});
    environment->setUrlRequestHost(local.url());
    // The counter runs on across requests, so the test compares it with its value before the call.
    const auto before = Utils::debugErroInfoCount();
    call<GetUserProfileDataRequest>();
    EXPECT_EQ(Utils::debugErroInfoCount(), before + 1);
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(WebApiTest, AnUploadIsStoredAndServedAtItsUrl) {
    auto uploads = std::make_shared<UploadWaiter>();
    const std::string jpeg = "\xFF\xD8\xFF\xE0 picture";
    // The two user ids go out in Base64 while the token stays plain, and the picture is handed
    // over as raw bytes. The message id 42 has to come back in the answer.
    auto request = QXASIHTTPBaseRequest::requestWithDelegate<PostImageDataRequest>(
        uploads, {{"receiver_id", sec::base64Encode("cnzumarofriend01")},
                  {"uid", sec::base64Encode("cnzumarosandbox_buyer")},
                  {"token", "buyer-token-1"},
                  {"isQuilloMsg", "1"},
                  {"msgType", "0"},
                  {"type", "1"},
                  {"mimetype", "jpg"},
                  {"file_data", fnd::Value(fnd::Bytes(jpeg.begin(), jpeg.end()))},
                  {"message_id", "42"}});
    ASSERT_TRUE(runUntil([&] { return uploads->done; }));
    ASSERT_TRUE(request->isSuccess());
    const auto& data = request->resultDic()["data"];
    EXPECT_EQ(data["message_id"].stringValue(), "42");
    const std::string url = data["url"].stringValue();
    EXPECT_NE(url.find(":80/"), std::string::npos);
    EXPECT_FALSE(data["thumbnail"].stringValue().empty());
    // The returned address contains ":80/", which is cut out before the fetch, so "host:80/x"
    // becomes "host/x". The call blocks this thread, so the server has to answer from another one.
    auto fetched = net::HttpQueue::named(kWebRequestQueueName)->sendSynchronous(
        net::HttpRequest(fnd::stringByReplacingOccurrencesOfString(url, ":80/", "/")));
    ASSERT_TRUE(fetched.ok());
    EXPECT_EQ(fetched.value().statusCode, 200);
    EXPECT_EQ(std::string(fetched.value().bodyBytes()), jpeg);
}

}  // namespace
}  // namespace zm::msg
