/*
 * Checks how a stored message row becomes a local notification. A row is turned into an alert text
 * and a user information dictionary, and then scheduled with the application if that is inactive
 * and the user accepts notifications. The fixture logs in, builds rows in the real store and reads
 * the result from the shared application object. Scheduling may be asked for on another thread, in
 * which case it takes effect only when the main loop runs.
 */
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/LocalMessageNotifications.h"
#include "messaging/services/tests/EnvironmentFixture.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <thread>

namespace zm::msg {
namespace {

TEST(NotificationTextTest, LongTextsAreCutAtWholeCharacters) {
    const std::string ascii120(120, 'a');
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const std::string han = "\xE4\xBD\xA0";  // one unit
    // The limit is 120 UTF-16 units, not bytes: 121 Han characters are cut to 120 although each
    // takes three bytes. With 119 letters and an emoji the text has 121 units, and a cut at 120
    // would split the emoji, so it goes as a whole. With 118 letters the emoji ends exactly at 120
    // and stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ascii120, ascii120},
        {ascii120 + "b", ascii120 + "..."},
        {std::string(119, 'a') + emoji, std::string(119, 'a') + "..."},
        {std::string(118, 'a') + emoji + "b", std::string(118, 'a') + emoji + "..."},
        {[&] { std::string s; for (int i = 0; i < 121; ++i) s += han; return s; }(),
         [&] { std::string s; for (int i = 0; i < 120; ++i) s += han; return s + "..."; }()},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(cutNotificationText(text), shown);
    }
    EXPECT_EQ(LocalMessageNotifications::typeText(kMessageTypeText, ascii120 + "b"), ascii120 + "...");
}

// Adds the notification service and builders for message rows to the environment fixture. The
// builders need the login made in SetUp(), because without a user there is no store context to
// insert into.
class LocalMessageNotificationsTest : public testing::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        login();
        // The application object is shared by the whole process, so its notifications, badge and
        // state are reset before and after each test.
        ui::Application::sharedApplication().resetForTesting();
        notifications = std::make_unique<LocalMessageNotifications>(*environment);
    }
    void TearDown() override {
        ui::Application::sharedApplication().resetForTesting();
        // The service was built on a reference to the environment, so it is released before the
        // base class drops the environment.
        notifications.reset();
        EnvironmentTest::TearDown();
    }
    rt::Ref<db::ManagedObject> insert(const char* entity) {
        return insertNewObjectForEntityForNameEx(entity, environment->managedObjectContext().get());
    }
    // Builds a session and a message linked to it, with the session id used as the sender too. The
    // two entity names have to belong together: QXMessage with QXSession, ZMMessage with Session.
    rt::Ref<db::ManagedObject> message(const char* entity, const char* sessionEntity, const std::string& sessionId,
                                       int sessionType, int type, const std::string& content) {
        auto session = insert(sessionEntity);
        session->setValue("sessionId", sessionId);
        session->setValue("type", sessionType);
        auto row = insert(entity);
        row->setValue("senderId", sessionId);
        row->setValue("type", type);
        row->setValue("content", content);
        row->setObject("session", session);
        return row;
    }
    rt::Ref<db::ManagedObject> pluginNotice(std::int64_t pid) {
        auto plugin = insert("Plugins");
        plugin->setValue("pid", pid);
        auto notice = insert("PluginMessages");
        notice->setObject("plugin_id", plugin);
        return notice;
    }
    // Brings about the state in which notifications are scheduled: in the background, with alerts
    // and badges allowed. The main loop is run so that the pending changes have arrived before the
    // test goes on.
    void enterBackgroundWithAlerts() {
        auto& application = ui::Application::sharedApplication();
        application.enterBackground();
        application.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert | ui::RemoteNotificationBadge);
        runUntilIdle();
    }
    const std::vector<ui::LocalNotification>& scheduled() {
        return ui::Application::sharedApplication().scheduledLocalNotifications();
    }

    std::unique_ptr<LocalMessageNotifications> notifications;
};

TEST_F(LocalMessageNotificationsTest, AlertTextsAndUserInformationByKindOfMessage) {
    auto quilloPerson = insert("QXPerson");
    quilloPerson->setValue("zm_id", "cnzumaroseller");
    quilloPerson->setValue("zm_nick", "Seller Wu");
    auto person = insert("Person");
    person->setValue("user_id", "cnhtarnofriend");
    person->setValue("name", "Li");
    person->setValue("comments", "work");

    // An absent body means that the row is no message at all, while an empty one belongs to a
    // message that has no alert text.
    struct Case {
        rt::Ref<db::ManagedObject> message;
        std::optional<std::string> body;
        std::optional<fnd::Dictionary> userInfo;
    };
    // The source number tells the kinds apart: 0 for a single chat, 1 for a room, 2 for QX
    // messages and 4 for plugin notices; the system session has no source. Names come from the
    // rows above, as in "Li(work)", and "cnzumaronew" without a row is shown as "new". A room
    // alert names neither sender nor content. Plugin 2 has a text of its own, and the plugin id is
    // passed as text. A row of another entity and null give neither value.
    const std::vector<Case> cases = {
        {message("QXMessage", "QXSession", "cnzumaroseller", 0, kMessageTypeText, "hi"), "（格罗奎洛）Seller Wu:hi",
         fnd::Dictionary{{"source", 2}, {"session_id", "cnzumaroseller"}}},
        {message("QXMessage", "QXSession", "cnzumaronew", 0, kMessageTypePictureByMd5, "md5"), "（格罗奎洛）new:【图片】",
         fnd::Dictionary{{"source", 2}, {"session_id", "cnzumaronew"}}},
        {message("ZMMessage", "Session", "cnhtarnofriend", kSessionTypeSingle, kMessageTypeVoice, "v"),
         "Li(work):【语音】", fnd::Dictionary{{"source", 0}, {"session_id", "cnhtarnofriend"}}},
        {message("ZMMessage", "Session", "cnhtarnostranger", kSessionTypeSingle, kMessageTypeLocation, ""),
         "stranger:【地理位置】", fnd::Dictionary{{"source", 0}, {"session_id", "cnhtarnostranger"}}},
        {message("ZMMessage", "Session", "room-1", kSessionTypeRoom, kMessageTypeGif, "x"), "你收到1条多人聊天消息",
         fnd::Dictionary{{"source", 1}, {"session_id", "room-1"}}},
        {message("ZMMessage", "Session", "SystemSessionId100000000000000000", kSessionTypeSystem, kMessageTypeNotice,
                 "tip"),
         "", fnd::Dictionary{{"session_id", "SystemSessionId100000000000000000"}}},
        {pluginNotice(2), "【系统通知】", fnd::Dictionary{{"source", 4}, {"plugin_id", "2"}}},
        {pluginNotice(7), "【通知】", fnd::Dictionary{{"source", 4}, {"plugin_id", "7"}}},
        {person, std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index names the failing case in the output, since the rows themselves say little
        // there.
        SCOPED_TRACE(i);
        EXPECT_EQ(notifications->getNotifyBodyWithMessage(cases[i].message), cases[i].body);
        EXPECT_EQ(notifications->getNotifyUserInfoWithMessage(cases[i].message), cases[i].userInfo);
    }
}

TEST_F(LocalMessageNotificationsTest, ScheduledOnlyWhileInactiveWithPushesEnabled) {
    auto text = message("ZMMessage", "Session", "cnhtarnofriend", kSessionTypeSingle, kMessageTypeText, "hello");
    auto& application = ui::Application::sharedApplication();
    // Pushes are allowed here, so the active state alone must hold the notification back. The next
    // step turns this around: in the background, with no types allowed.
    application.becomeActive();
    application.registerForRemoteNotificationTypes(ui::RemoteNotificationAlert);
    runUntilIdle();
    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(text);
    EXPECT_TRUE(scheduled().empty()) << "the active application shows the message itself";

    application.enterBackground();
    application.registerForRemoteNotificationTypes(0);
    runUntilIdle();
    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(text);
    EXPECT_TRUE(scheduled().empty()) << "the user wants no notifications";

    enterBackgroundWithAlerts();
    application.setApplicationIconBadgeNumber(4);
    // The system notice has an empty text and null has none; neither may leave a blank
    // notification behind.
    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(
        message("ZMMessage", "Session", "SystemSessionId100000000000000000", kSessionTypeSystem, 5, "tip"));
    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(nullptr);
    EXPECT_TRUE(scheduled().empty()) << "no alert text, no notification";

    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(text);
    notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(pluginNotice(9));
    ASSERT_EQ(scheduled().size(), 2u);
    // This test has no Person row, so the sender is shown by the shortened id.
    EXPECT_EQ(scheduled()[0].alertBody, "friend:hello");
    EXPECT_EQ(scheduled()[0].soundName, kMessageNotificationSound);
    // The badge number is one more than the current 4.
    EXPECT_EQ(scheduled()[0].applicationIconBadgeNumber, 5);
    EXPECT_EQ(scheduled()[0].fireDate, fnd::now());
    EXPECT_EQ(scheduled()[0].userInfo, fnd::Value(fnd::Dictionary{{"source", 0}, {"session_id", "cnhtarnofriend"}}));
    // Plugin notices have a sound of their own.
    EXPECT_EQ(scheduled()[1].soundName, kPluginNotificationSound);
    EXPECT_EQ(scheduled()[1].alertBody, "【通知】");
}

TEST_F(LocalMessageNotificationsTest, AnotherThreadHandsTheSchedulingToTheMainLoop) {
    enterBackgroundWithAlerts();
    auto text = message("ZMMessage", "Session", "cnhtarnofriend", kSessionTypeSingle, kMessageTypeText, "hello");
    // Saving puts the row into the store, where the worker can fetch it for itself. A missing
    // error means success.
    ASSERT_TRUE(environment->saveCoreData() == std::nullopt);
    std::thread worker([&] {
        auto context = environment->managedObjectContext();
        auto rows = getObjectsWithEntityName(context.get(), "ZMMessage");
        // A failing ASSERT leaves only this lambda, not the test; the check for one scheduled
        // notification below would then fail as well.
        ASSERT_TRUE(rows && rows->size() == 1u);
        notifications->scheduleLocalMessageNotificationWhenAppIsNotActive(rows->front());
    });
    // The worker uses locals of this test by reference, so it must end before they go. After the
    // join its call has returned, and the list is still empty because the work waits in the main
    // loop.
    worker.join();
    EXPECT_TRUE(scheduled().empty()) << "nothing touches the application off the main thread";
    // Turning the loop on the main thread carries out the waiting work, and the notification
    // appears.
    runUntilIdle();
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].alertBody, "friend:hello");
}

}  // namespace
}  // namespace zm::msg
