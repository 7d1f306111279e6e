/*
 * Gives chat tests a messenger that records calls as readable strings while keeping sessions and
 * messages in a real store. A test acts on the account or a screen, checks FakeMessenger's
 * `logins` and `calls`, and plays the server's answer with FakeMessenger::post. ChatTest builds
 * the store manager first, then the environment and messenger that refer to it, and takes them
 * down the other way round. NotificationLog listens alongside and keeps what was announced.
 */
#pragma once
// The chat module's test fixture: the toolkit of a screen test, a messaging environment over a store
// manager of its own (fresh keychain and defaults in the test's folder), a recording messaging client
// installed as the process's, and the account, host hooks, chat makers and shopping session of the
// process reset around every test.

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMQuilloHelper.h"
#include "messaging/chat/ZMQuilloUser.h"
#include "messaging/core/store/QNManagedObjectContextManager.h"
#include "messaging/services/DataEnvironment.h"

#include "core/RYX.h"
#include "platform/db/FetchRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg::chattest {

// The arguments of one loginToServer call. FakeMessenger fills it by position, so the order of the
// fields must match the order in that push_back.
struct LoginCall {
    std::string allotSrv;
    std::string userId;
    std::string token;
    std::string site;
    std::optional<std::string> checkCode;
    std::optional<std::string> authCodeUrl;
    std::int32_t pwType = -1;
};

// Records what the account asks; a login posts the begin-login notification at once, as the real client
// does, and the test plays the client's outcome.
class FakeMessenger : public MessengerAccess {
public:
    // Keeps a reference to the manager, which must therefore outlive this object;
    // ChatTest::TearDown releases the messenger first.
    explicit FakeMessenger(QNManagedObjectContextManager& manager) : m_manager(manager) {}

    void loginToServer(const std::string& allotSrv, const std::string& userId, const std::string& token,
                       const std::string& site, const std::optional<std::string>& checkCode,
                       const std::optional<std::string>& authCodeUrl, std::int32_t pwType) override {
        // The call is recorded before the notification goes out, so an observer that looks at
        // `logins` already finds it.
        logins.push_back({allotSrv, userId, token, site, checkCode, authCodeUrl, pwType});
        post(MessengerAccess::kMessengerBeginLoginToServer);
    }
    void logout() override { calls.push_back("logout"); }
    void abortLogin() override { calls.push_back("abortLogin"); }
    void manualLogout() override { calls.push_back("manualLogout"); }
    rt::Ref<db::Context> managedObjectContext() override {
        // A full store is played by returning no context, so callers meet the null they have to
        // handle.
        return storageFull ? nullptr : m_manager.managedObjectContext();
    }
    bool storageIsFull() override { return storageFull; }
    bool isLoadingOfflineMessages() override { return loadingOffline; }
    bool offlineMessagesFailed() override { return offlineFailed; }
    // Gives null for a missing context, a failed fetch and an unknown id alike; if several
    // sessions had the id, the first fetched would be returned.
    rt::Ref<db::ManagedObject> getQuilloSessionById(const std::string& sessionId) override {
        auto context = managedObjectContext();
        if (!context)
            return nullptr;
        db::FetchRequest request;
        request.entityName = "QXSession";
        request.predicate = db::Predicate::withFormat("sessionId == %@", {fnd::Value(sessionId)});
        auto found = context->executeFetchRequest(request);
        return found.ok() && !found.value().empty() ? found.value().front() : nullptr;
    }
    rt::Ref<db::ManagedObject> insertQuilloSession(std::int32_t flag, const std::string& sessionId,
                                                   const std::optional<std::string>&, std::int32_t save) override {
        // Recorded as, for example, "insert abc flag 1 save 0". The optional argument is neither
        // recorded nor used, and the session is stored whatever `save` says.
        calls.push_back("insert " + sessionId + " flag " + std::to_string(flag) + " save " + std::to_string(save));
        return addConversation(sessionId, 0);
    }
    void sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session) override {
        calls.push_back("text " + session->valueForKey("sessionId").stringValue() + ": " + text);
    }
    rt::Ref<db::ManagedObject> currentQuilloSession() override { return current; }
    void setCurrentQuilloSession(const rt::Ref<db::ManagedObject>& session) override {
        // Null is a valid value and is recorded as "current none", so a test can tell leaving a
        // chat from entering one.
        calls.push_back(session ? "current " + session->valueForKey("sessionId").stringValue() : "current none");
        current = session;
    }
    // Finds the message with the highest index by walking the session's messages, since their
    // order is not relied on. Deleted ones are skipped: with indexes 1, 2 and 3 and the third
    // deleted, the second is returned. Null means that none is left.
    rt::Ref<db::ManagedObject> getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session) override {
        rt::Ref<db::ManagedObject> last;
        for (const auto& message : session->objects("messages"))
            if (!message->isDeleted() && (!last || message->value("index").intValue() > last->value("index").intValue()))
                last = message;
        return last;
    }
    void deleteResendMsg(const rt::Ref<db::ManagedObject>& message) override {
        calls.push_back("forget " + message->value("content").stringValue());
    }
    void sendQuilloAudio(const fnd::Bytes& amrData, const rt::Ref<db::ManagedObject>& session, std::int32_t duration,
                         const std::string& mimeType, const fnd::Bytes& wavData) override {
        // The sizes stand as AMR/WAV: 10 and 44 bytes lasting 4 s are recorded as "10/44 bytes 4
        // s" between the session id and the MIME type.
        calls.push_back("audio " + session->valueForKey("sessionId").stringValue() + " " +
                        std::to_string(amrData.size()) + "/" + std::to_string(wavData.size()) + " bytes " +
                        std::to_string(duration) + " s " + mimeType);
    }

    // A saved conversation with that many unread messages.
    rt::Ref<db::ManagedObject> addConversation(const std::string& sessionId, int unread) {
        auto context = managedObjectContext();
        auto session = context->insertNewObject("QXSession").value();
        session->setValue("sessionId", fnd::Value(sessionId));
        session->setValue("unreadCount", fnd::Value(unread));
        session->setValue("latestTime", fnd::Value(fnd::Date::now()));
        EXPECT_TRUE(context->save().ok());
        return session;
    }

    // As the client posts: its object as the payload.
    static void post(const char* name, fnd::Value payload = fnd::Value()) {
        fnd::Notification notification;
        notification.name = name;
        notification.payload = std::move(payload);
        fnd::NotificationCenter::defaultCenter().postNotification(notification);
    }
    static fnd::Value error(int code) { return fnd::Value::dictionary({{"domain", ""}, {"code", code}}); }
    // Nests the result of error() under the error key, next to the URL of the check code picture.
    static fnd::Value checkCodeInfo(const std::string& url, int code) {
        return fnd::Value::dictionary({{MessengerAccess::kQueryKeyAuthCodeUrl, url}, {MessengerAccess::kQueryKeyErrorInfo, error(code)}});
    }

    std::vector<LoginCall> logins;
    std::vector<std::string> calls;
    // Tests set these three switches to put the client into a given state; they start out false.
    bool storageFull = false;
    bool loadingOffline = false;
    bool offlineFailed = false;
    rt::Ref<db::ManagedObject> current;

private:
    QNManagedObjectContextManager& m_manager;
};

// Every notification of the given names, in order, with its user information.
class NotificationLog {
public:
    explicit NotificationLog(std::vector<std::string> names) {
        for (auto& name : names)
            m_handles.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const fnd::Notification& note) { entries.push_back({note.name, note.userInfo}); }));
    }
    // Without this the centre would go on calling into a destroyed log.
    ~NotificationLog() {
        for (auto handle : m_handles)
            fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : entries)
            result.push_back(entry.first);
        return result;
    }
    // Name and user information of each notification; the payload that FakeMessenger::post fills
    // is not kept.
    std::vector<std::pair<std::string, fnd::Value>> entries;

private:
    std::vector<fnd::ObserverHandle> m_handles;
};

class ChatTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        manager = std::make_unique<QNManagedObjectContextManager>();
        environment = std::make_shared<DataEnvironment>(*manager);
        environment->install();
        messenger = std::make_shared<FakeMessenger>(*manager);
        // Installed before the account is fetched and set up, so that whatever the account asks
        // reaches the fake.
        MessengerAccess::install(messenger);
        user = ZMQuilloUser::currentUser();
        user->setEnvironment(environment);
        user->setOriginalUserId("sandbox_buyer");
        user->setQuilloUserId("cnzumarosandbox_buyer");
        user->setPassword("buyer-pass-1");
    }
    void TearDown() override {
        // The fixture's own reference goes first, then the process-wide account is reset, so the
        // next test's currentUser() does not return this one with its ids and password.
        user.reset();
        ZMQuilloUser::resetCurrentUserForTesting();
        ZMQuilloHelper::resetForTesting();
        ChatScreens::setChatMaker({});
        ChatScreens::setLinkWebMaker({});
        MessengerAccess::install(nullptr);
        RYX::clearSession();
        messenger.reset();
        // The contexts are reset and the pending work is run while the manager and environment
        // still exist; both are released after that.
        manager->resetManagedObjectContexts();
        runUntilIdle();
        environment.reset();
        manager.reset();
        fnd::UserDefaults::resetStandardUserDefaults();
        ScreenTest::TearDown();
    }

    // The client's stored login, as its login success leaves it.
    void storeClientLogin(const std::string& token = "buyer-token-1") {
        environment->saveLoginedUserInfo("cnzumarosandbox_buyer", "cnzumarosandbox_buyer", "Sandbox Buyer", token,
                                         fnd::Array{"127.0.0.1:1"});
    }
    // A login through to the client's success.
    void logInToMessaging() {
        user->login();
        storeClientLogin();
        FakeMessenger::post(MessengerAccess::kMessengerLoginSuccess);
        ASSERT_TRUE(user->isLogined());
    }
    // Sets process-wide values, which is why TearDown calls RYX::clearSession().
    static void logInToShopping() {
        RYX::setSession("sandbox-session-1");
        RYX::setWapSID("sandbox-sid-1");
        RYX::setUserNick("sandbox_buyer");
    }

    // Declared before the environment and the messenger, which both refer to it; members are
    // destroyed in reverse order, so it would go last even without TearDown.
    std::unique_ptr<QNManagedObjectContextManager> manager;
    std::shared_ptr<DataEnvironment> environment;
    std::shared_ptr<FakeMessenger> messenger;
    std::shared_ptr<ZMQuilloUser> user;
};

}  // namespace zm::msg::chattest
