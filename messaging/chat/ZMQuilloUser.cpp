#include "messaging/chat/ZMQuilloUser.h"

#include "messaging/chat/ZMQuilloHelper.h"
#include "messaging/services/DataEnvironment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Reachability.h"

#include <algorithm>
#include <cmath>

namespace zm::msg {

namespace {

constexpr fnd::Logger kQuilloUserLog("msg.account");

// The object of a notification: the messaging client's travels as the payload, a screen's as user information.
const fnd::Value& notificationObject(const fnd::Notification& notification) {
    return notification.userInfo.isNull() ? notification.payload : notification.userInfo;
}

void postQuilloNotification(const char* name, fnd::Value userInfo = fnd::Value()) {
    fnd::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
}

// Runs now on the main thread, else posts there.
template <class F>
void onMainThread(F&& task) {
    auto& loop = fnd::MainLoop::main();
    if (loop.isMainThread())
        task();
    else
        loop.post(std::forward<F>(task));
}

std::shared_ptr<ZMQuilloUser>& processUser() {
    static std::shared_ptr<ZMQuilloUser> user;
    return user;
}

}  // namespace

std::shared_ptr<ZMQuilloUser> ZMQuilloUser::currentUser() {
    auto& user = processUser();
    if (!user)
        user = create();
    return user;
}

std::shared_ptr<ZMQuilloUser> ZMQuilloUser::create() {
    std::shared_ptr<ZMQuilloUser> user(new ZMQuilloUser());
    user->init();
    return user;
}

void ZMQuilloUser::resetCurrentUserForTesting() { processUser().reset(); }

ZMQuilloUser::~ZMQuilloUser() {
    if (m_timeoutTimer)
        m_timeoutTimer->invalidate();
}

void ZMQuilloUser::init() {
    reset();
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    center.addObserver(weak, MessengerAccess::kMessengerBeginLoginToServer, nullptr, [weak](const fnd::Notification& note) {
        if (auto self = weak.lock())
            self->receiveBeginLoginNotification(note);
    });
    center.addObserver(weak, net::kReachabilityChangedNotification, nullptr, [weak](const fnd::Notification& note) {
        if (auto self = weak.lock())
            self->receiveReachabilityChangeNotification(note);
    });
}

DataEnvironment& ZMQuilloUser::environment() const {
    if (!m_environment)
        m_environment = DataEnvironment::sharedDataEnvironment();
    return *m_environment;
}

fnd::Value ZMQuilloUser::quilloError(int code) {
    return fnd::Value::dictionary({{"domain", kQuilloErrorDomain}, {"code", code}});
}

// --- login and logout ---

void ZMQuilloUser::login() { loginWithTokenFlagCheckCodeCheckCodeURL(0, {}, {}); }

void ZMQuilloUser::autoLogin() { loginWithTokenFlagCheckCodeCheckCodeURL(1, {}, {}); }

void ZMQuilloUser::loginWithCheckCodeCheckCodeURL(const std::string& checkCode, const std::string& checkCodeURL) {
    loginWithTokenFlagCheckCodeCheckCodeURL(128, checkCode, checkCodeURL);
}

void ZMQuilloUser::loginWithTokenFlagCheckCodeCheckCodeURL(int flag, const std::string& checkCode,
                                                          const std::string& checkCodeURL) {
    if (m_isLogined || m_isLogining)
        return;
    // The token the last logged-in session stored, if any.
    const auto storedToken = [this]() -> std::optional<std::string> {
        auto token = environment().hasLastLogined() ? environment().getToken() : std::nullopt;
        return token && !token->empty() ? token : std::nullopt;
    };
    if (flag == 1 && storedToken()) {
        send(kQuilloPasswordTypeToken, *storedToken(), std::nullopt, std::nullopt);
    } else if (flag == 128 && !checkCode.empty() && !checkCodeURL.empty() && !m_password.empty()) {
        send(kQuilloPasswordTypeCheckCode, m_password, checkCode, checkCodeURL);
    } else if (!m_password.empty()) {
        send(kQuilloPasswordTypePassword, m_password, std::nullopt, std::nullopt);
    } else if (const auto token = storedToken()) {
        // The password lives in memory only: a later start of the program logs in with the stored token.
        send(kQuilloPasswordTypeToken, *token, std::nullopt, std::nullopt);
    } else {
        kQuilloUserLog.warning("no password and no stored login: no messaging login is sent");
        didFailLoginWithError(quilloError(kQuilloErrorNoCredential));
    }
}

void ZMQuilloUser::send(std::int32_t pwType, const std::string& credential, const std::optional<std::string>& checkCode,
                        const std::optional<std::string>& checkCodeURL) {
    auto messenger = MessengerAccess::shared();
    if (!messenger) {
        kQuilloUserLog.warning("no messaging client is installed; the login is not started");
        return;
    }
    messenger->loginToServer({}, m_originalUserId, credential, kQuilloSite, checkCode, checkCodeURL, pwType);
}

void ZMQuilloUser::reloginWithStoredCredential() {
    if (m_isLogined || m_isLogining)
        return;
    const auto token = environment().getToken();
    if (token && !token->empty())
        send(kQuilloPasswordTypeToken, *token, std::nullopt, std::nullopt);
    else
        login();
}

void ZMQuilloUser::logout() {
    if (environment().isLogined())
        if (auto messenger = MessengerAccess::shared())
            messenger->manualLogout();
    reset();
}

void ZMQuilloUser::autoLogout() {
    if (environment().isLogined())
        if (auto messenger = MessengerAccess::shared())
            messenger->logout();
    reset();
}

void ZMQuilloUser::handleNeedReloginError() {
    autoLogout();
    reloginWithStoredCredential();
}

bool ZMQuilloUser::isNeedAutoLogin() const {
    return !m_hibernatedDatetime || -m_hibernatedDatetime->timeIntervalSinceNow() <= kAutoLoginMaxAbsence;
}

// --- state ---

std::optional<std::string> ZMQuilloUser::nickName() const { return environment().getNickname(); }

std::optional<std::string> ZMQuilloUser::avatarImageURL() const {
    auto info = environment().getUserInfo();
    return info ? info->valueForKey("avatarQX").asString() : std::nullopt;
}

std::optional<std::string> ZMQuilloUser::signature() const {
    auto info = environment().getUserInfo();
    return info ? info->valueForKey("self_desc").asString() : std::nullopt;
}

rt::Ref<db::FetchedResultsController> ZMQuilloUser::unreadMessageResultsController() {
    if (m_unreadMessageResultsController)
        return m_unreadMessageResultsController;
    auto messenger = MessengerAccess::shared();
    auto context = messenger ? messenger->managedObjectContext() : nullptr;
    if (!context)
        return nullptr;
    db::FetchRequest request;
    request.entityName = "QXSession";
    request.predicate = db::Predicate::withFormat("unreadCount > %d", {fnd::Value(0)});
    request.sortDescriptors = {{"latestTime", false}};
    // The cache of that name names nothing on disk here, so there is nothing to delete first.
    m_unreadMessageResultsController =
        db::FetchedResultsController::create(std::move(request), std::move(context), {}, kUnreadCacheName);
    m_unreadMessageResultsController->setDelegate(
        std::static_pointer_cast<db::FetchedResultsControllerDelegate>(shared_from_this()));
    if (auto status = m_unreadMessageResultsController->performFetch(); !status.ok()) {
        kQuilloUserLog.warning("the unread conversations cannot be fetched: %s", status.error().describe().c_str());
        return nullptr;
    }
    return m_unreadMessageResultsController;
}

std::uint32_t ZMQuilloUser::unreadMessageCount() {
    unreadMessageResultsController();
    if (!m_unreadMessageResultsController)
        return 0;
    std::int64_t count = 0;
    for (const auto& session : m_unreadMessageResultsController->fetchedObjects())
        count += std::max<std::int64_t>(0, session->valueForKey("unreadCount").intValue());
    return static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX));
}

void ZMQuilloUser::controllerDidChangeContent(db::FetchedResultsController&) {
    postQuilloNotification(kQuilloNeedRefreshUnreadMessagesNotification);
}

// --- sending ---

rt::Ref<db::ManagedObject> ZMQuilloUser::conversationWithContactId(const std::string& contactId) {
    auto messenger = MessengerAccess::shared();
    if (!messenger)
        return nullptr;
    if (auto session = messenger->getQuilloSessionById(contactId))
        return session;
    return messenger->insertQuilloSession(0, contactId, std::nullopt, 1);
}

void ZMQuilloUser::sendTextMessageWithContactIdMessage(const std::string& contactId, const std::string& message) {
    if (auto session = conversationWithContactId(contactId))
        MessengerAccess::shared()->sendQuilloText(message, session);
}

void ZMQuilloUser::sendAudioMessageWithContactIdAudioDataDurationMimeTypeAudioWavData(
    const std::string& contactId, const fnd::Bytes& audioData, std::int32_t duration, const std::string& mimeType,
    const fnd::Bytes& audioWavData) {
    if (auto session = conversationWithContactId(contactId))
        MessengerAccess::shared()->sendQuilloAudio(audioData, session, duration, mimeType, audioWavData);
}

// --- the login's course ---

double ZMQuilloUser::loginTimeout() {
    const fnd::Value setting = fnd::Settings::shared().value("messaging.loginTimeoutSeconds");
    const double seconds = setting.isNumber() ? setting.asReal().value_or(0) : 0;
    return seconds > 0 && std::isfinite(seconds) ? seconds : kLoginTimeout;
}

void ZMQuilloUser::observeUntilReset(const char* name, void (ZMQuilloUser::*handler)(const fnd::Notification&)) {
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    m_loginObservers.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        weak, name, nullptr, [weak, handler](const fnd::Notification& note) {
            if (auto self = weak.lock())
                ((*self).*handler)(note);
        }));
}

void ZMQuilloUser::receiveBeginLoginNotification(const fnd::Notification&) {
    reset();
    m_isLogining = true;
    m_lastLoginFailure.reset();
    postQuilloNotification(kQuilloDidStartLoginNotification);
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    m_timeoutTimer = fnd::MainLoop::main().scheduleTimer(loginTimeout(), false, [weak](fnd::Timer&) {
        if (auto self = weak.lock())
            self->didTimeoutLogin();
    });
    for (const char* name : {MessengerAccess::kMessengerLoginNeedCheckCode, MessengerAccess::kMessengerLoginWrongCheckCode, MessengerAccess::kMessengerLoginRightCheckCode,
                             MessengerAccess::kMessengerLoginFailed, MessengerAccess::kMessengerLoginSuccess, MessengerAccess::kMessengerReLoginSuccess})
        observeUntilReset(name, &ZMQuilloUser::receiveLoginNotification);
    observeUntilReset(kQuilloDidGiveupLoginCheckAuthCodeNotification, &ZMQuilloUser::receiveGiveupLoginCheckCodeNotification);
    observeUntilReset(kQuilloDidFinishLoginCheckAuthCodeNotification, &ZMQuilloUser::receiveFinishLoginCheckCodeNotification);
}

void ZMQuilloUser::receiveLoginNotification(const fnd::Notification& notification) {
    const std::string& name = notification.name;
    if (name == MessengerAccess::kMessengerLoginNeedCheckCode) {
        didNeedLoginCheckCode(notification);
    } else if (name == MessengerAccess::kMessengerLoginWrongCheckCode) {
        didFailLoginCheckCode(notification);
    } else if (name == MessengerAccess::kMessengerLoginFailed) {
        const fnd::Value& error = notificationObject(notification);
        alertLoginFailError(error);
        didFailLoginWithError(error);
    } else if (name == MessengerAccess::kMessengerLoginSuccess) {
        didSuccessLogin();
    }
    // The right-code and re-login names change nothing.
}

void ZMQuilloUser::stopTimeout() {
    if (m_timeoutTimer)
        m_timeoutTimer->invalidate();
    m_timeoutTimer = nullptr;
}

void ZMQuilloUser::didSuccessLogin() {
    stopTimeout();
    m_isLogining = false;
    m_isLogined = true;
    m_isLoginedOnce = true;
    m_lastLoginFailure.reset();
    m_hibernatedDatetime = std::nullopt;
    observeUntilReset(MessengerAccess::kMessengerForceDisconnected, &ZMQuilloUser::receiveForceDisconnectNotification);
    postQuilloNotification(kQuilloDidLoginSuccessfullyNotification);
    postQuilloNotification(kQuilloNeedRefreshUnreadMessagesNotification);
}

void ZMQuilloUser::didFailLoginWithError(const fnd::Value& error) {
    stopTimeout();
    m_isLogining = false;
    m_isLogined = false;
    m_lastLoginFailure = error;
    postQuilloNotification(kQuilloDidLoginFailedNotification, error);
}

void ZMQuilloUser::didTimeoutLogin() {
    showAlert(kLoginTimeoutTitle, kLoginTimeoutMessage, kAlertConfirmTitle);
    if (auto messenger = MessengerAccess::shared())
        messenger->abortLogin();
    didFailLoginWithError(quilloError(kQuilloErrorLoginTimeout));
}

void ZMQuilloUser::alertLoginFailError(const fnd::Value& error) {
    auto text = ZMQuilloHelper::defaultHelper()->loginErrorMessageForError(error);
    showAlert(kLoginFailedTitle, text && !text->empty() ? *text : std::string(kUnknownErrorMessage), kAlertConfirmTitle);
}

void ZMQuilloUser::didNeedLoginCheckCode(const fnd::Notification& notification) {
    if (auto messenger = MessengerAccess::shared())
        messenger->abortLogin();
    postQuilloNotification(kQuilloDidReceiveLoginNeedAuthCodeNotification, notificationObject(notification));
    didFailLoginWithError(quilloError(kQuilloErrorNeedCheckCode));
}

void ZMQuilloUser::didFailLoginCheckCode(const fnd::Notification& notification) {
    showAlert(kWrongCheckCodeTitle, kWrongCheckCodeMessage, kAlertConfirmTitle);
    if (auto messenger = MessengerAccess::shared())
        messenger->abortLogin();
    // The code can be entered again: the check-code screen comes back with the picture the server asks about.
    const fnd::Value& retry = notificationObject(notification);
    if (!retry[MessengerAccess::kQueryKeyAuthCodeUrl].stringValue().empty())
        postQuilloNotification(kQuilloDidReceiveLoginNeedAuthCodeNotification, retry);
    didFailLoginWithError(quilloError(kQuilloErrorWrongCheckCode));
}

void ZMQuilloUser::didGiveupLoginCheckCode() {
    if (auto messenger = MessengerAccess::shared())
        messenger->abortLogin();
    didFailLoginWithError(quilloError(kQuilloErrorCheckCodeCancelled));
}

void ZMQuilloUser::receiveGiveupLoginCheckCodeNotification(const fnd::Notification&) { didGiveupLoginCheckCode(); }

void ZMQuilloUser::receiveFinishLoginCheckCodeNotification(const fnd::Notification& notification) {
    const fnd::Value& answer = notificationObject(notification);
    loginWithCheckCodeCheckCodeURL(answer[kQueryKeyAuthCode].stringValue(), answer[MessengerAccess::kQueryKeyAuthCodeUrl].stringValue());
}

void ZMQuilloUser::receiveForceDisconnectNotification(const fnd::Notification&) {
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    onMainThread([weak] {
        auto self = weak.lock();
        if (self && self->m_isLogined && !self->m_isLogining)
            self->forceDisconnect();
    });
}

void ZMQuilloUser::forceDisconnect() {
    showAlert(kForceOfflineTitle, kForceOfflineMessage, kAlertCancelTitle, {kAlertConfirmTitle});
}

void ZMQuilloUser::receiveReachabilityChangeNotification(const fnd::Notification&) {
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    onMainThread([weak] {
        auto self = weak.lock();
        if (self && self->m_isLogined && !self->m_isLogining)
            self->handleNeedReloginError();
    });
}

void ZMQuilloUser::showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                             std::vector<std::string> others) {
    auto delegate = std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this());
    ui::AlertView::create(title, message, delegate, cancel, std::move(others))->show();
}

void ZMQuilloUser::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    if (buttonIndex == alertView.cancelButtonIndex()) {
        if (m_isLogined)
            autoLogout();
        postQuilloNotification(kQuilloDidGiveupLoginNotification);
        return;
    }
    std::weak_ptr<ZMQuilloUser> weak = weak_from_this();
    onMainThread([weak] {
        if (auto self = weak.lock())
            self->handleNeedReloginError();
    });
}

void ZMQuilloUser::reset() {
    m_isLogining = false;
    m_isLogined = false;
    stopTimeout();
    if (m_unreadMessageResultsController)
        m_unreadMessageResultsController->setDelegate({});
    m_unreadMessageResultsController = nullptr;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const auto& handle : m_loginObservers)
        center.removeObserver(handle);
    m_loginObservers.clear();
}

}  // namespace zm::msg
