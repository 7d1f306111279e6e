/*
 * Drives login, repeated login and logout for the messaging client, and owns one worker thread
 * that runs queued tasks in order. create builds the object and then calls start, which sets up
 * the transport, the observers, the timer and the worker. Login results come back as
 * notifications; their handlers update m_needAutoLogin, and some also the stored user data or the
 * timer, before posting the messenger's own notifications. The timer feeds the stored login back
 * into loginToServer until a failed login or a logout stops it. The lists at the end belong to the
 * process, not to one instance.
 */
#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/SoundEffect.h"
#include "messaging/services/WebApiRequests.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/URLCache.h"

#include <cassert>
#include <cctype>
#include <cmath>

namespace zm::msg {

namespace {

constexpr fnd::Logger kMessengerLog("msg.messenger");

// The bundle's resource folder joined with a file name ("%@/%@").
std::string bundleResourcePath(const std::string& name) {
    return fnd::Paths::bundleFolder() + "/" + name;
}

// An absent array gives an empty list, and items that are not strings are skipped, so the result
// can be shorter than the input.
std::vector<std::string> textsOf(const std::optional<fnd::Array>& array) {
    std::vector<std::string> texts;
    if (!array)
        return texts;
    for (const fnd::Value& item : *array)
        if (item.isString())
            texts.push_back(item.stringValue());
    return texts;
}

}  // namespace

// Compares the first eight characters without regard to case. Only the id is lowered, so the
// prefix constant has to be in lower case. A shorter id never matches, while one of exactly eight
// matching characters does.
bool isQuilloUserId(const std::string& userId) {
    constexpr std::size_t n = 8;
    if (userId.size() < n)
        return false;
    // The cast matters because std::tolower is undefined for negative char values, which bytes
    // outside ASCII can have.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(userId[i])) != kQuilloSitePrefix[i])
            return false;
    return true;
}

// --- creation and teardown ---

rt::Ref<Messenger> Messenger::sharedMessenger() {
    // Made on the main thread at start; later calls from other threads only read it.
    static const rt::Ref<Messenger> instance = [] {
        // Fields not set here get their defaults in the constructor.
        MessengerEnvironment environment;
        environment.net = &IosNet::sharedInstance();
        environment.data = DataEnvironment::sharedDataEnvironment();
        environment.storeManager = &QNManagedObjectContextManager::shareQNManagedObjectContextManager();
        return create(std::move(environment));
    }();
    return instance;
}

// start cannot be part of the constructor: it calls weak_from_this, which gives a usable pointer
// only once a Ref owns the object.
rt::Ref<Messenger> Messenger::create(MessengerEnvironment environment) {
    rt::Ref<Messenger> messenger(new Messenger(std::move(environment)));
    messenger->start();
    return messenger;
}

// The store is chosen in the initializer list, with the shared manager as the fallback.
// m_env.storeManager itself stays null in that case, so code that uses it later must test it.
Messenger::Messenger(MessengerEnvironment environment)
    : m_env(std::move(environment)),
      m_store(m_env.storeManager ? *m_env.storeManager
                                 : QNManagedObjectContextManager::shareQNManagedObjectContextManager()) {
    if (!m_env.net)
        m_env.net = &IosNet::sharedInstance();
    if (!m_env.data)
        m_env.data = DataEnvironment::sharedDataEnvironment();
    if (!m_env.center)
        m_env.center = &fnd::NotificationCenter::defaultCenter();
    if (!m_env.loop)
        m_env.loop = &fnd::MainLoop::main();
    if (!m_env.jpegEncoder)
        m_env.jpegEncoder = [](const gfx::Image& image, double quality) { return image.jpegRepresentation(quality); };
    if (!m_env.dataCache)
        m_env.dataCache = ui::URLCache::shared();
}

void Messenger::start() {
    m_needAutoLogin = false;
    m_link = std::make_shared<Link>(weak_from_this());

    IosNet& net = *m_env.net;
    net.setDevtype(kMessengerDeviceType);
    net.setClientService(m_link);
    net.setCliVersion(m_env.data->getCurrentAppVer());
    net.setHealthcheckperiod(kMessengerHealthCheckSeconds);
    net.initNet(1);
    setNeedAutoLogin(false);

    m_soundEffect = SoundEffect::soundEffectWithContentsOfFile(bundleResourcePath("sent.caf"));

    // Callbacks hold only a weak pointer: they do not keep the messenger alive, and one that fires
    // after its end does nothing.
    const std::weak_ptr<Messenger> weak = weak_from_this();
    // Each handle is kept in m_observers so that the destructor can remove the observer again.
    auto observe = [&](const char* name, void (Messenger::*handler)(const fnd::Notification&)) {
        m_observers.push_back(m_env.center->addObserverForName(name, nullptr, [weak, handler](const fnd::Notification& n) {
            if (auto self = weak.lock())
                ((*self).*handler)(n);
        }));
    };
    observe(kUiLoginSuccess, &Messenger::onLoginSuccess);
    observe(kUiReLoginSuccess, &Messenger::onReLoginSuccess);
    observe(kUiLoginSuccessByZumaro, &Messenger::onLoginSuccessByZumaro);
    observe(kUiLoginFail, &Messenger::onLoginFailed);
    observe(kUiLoginIng, &Messenger::onLogining);

    setAutoLogin(true);
    m_isPreloadingOfflineMsg = false;
    // The thread works on a bare this, so it must be joined before the members go; the destructor
    // does that through stopWorkThread.
    m_workThread = fnd::Thread([this] { workThreadFunction(); });
    m_upLoadImageDefaults = &fnd::UserDefaults::named(kUpLoadImageCacheDefaults);

    // The kit's hooks: the contact sync asks for the groups here, profile answers are applied here.
    BuddyBizLogic::setQuilloGroupInfoRequester([weak](int groupStamp) {
        if (auto self = weak.lock())
            self->asyncGetQuilloGroupInfo(static_cast<std::uint32_t>(groupStamp));
    });
    setProfilesAnswerHandler([weak](ProfileRequestKind kind, const fnd::Dictionary& answer) {
        if (auto self = weak.lock())
            self->onProfilesAnswer(kind, answer);
    });
}

Messenger::~Messenger() {
    cancelOfflineDownloads();
    for (const auto& handle : m_observers)
        m_env.center->removeObserver(handle);
    m_soundEffect.reset();
    if (m_ncTimer)
        m_ncTimer->invalidate();
    m_ncTimer.reset();
    invalidateRetryTimers();
    m_currentSession.reset();
    m_currentQuilloSession.reset();
    m_curSessionId.clear();
    m_curQuilloSessionId.clear();
    m_cacheLastPluginMsgs.clear();
    m_pluginMsgSoundEffect.reset();
    // Waits for a task that is already running, so the destructor can take as long as that task
    // does.
    stopWorkThread();
    if (m_upLoadImageDefaults)
        (void)m_upLoadImageDefaults->synchronize();
}

rt::Ref<db::Context> Messenger::managedObjectContext() {
    return m_env.data->managedObjectContext();
}

std::shared_ptr<const db::Model> Messenger::managedObjectModel() {
    return m_env.data->managedObjectModel();
}

rt::Ref<db::Store> Messenger::persistentStoreCoordinator() {
    return m_env.data->persistentStoreCoordinator();
}

// The check is an assert, so it does nothing in builds that define NDEBUG.
void Messenger::checkMainThread() const {
    assert(m_env.loop->isMainThread());
}

// The data goes into payload, not userInfo, so observers of the messenger's notifications must
// read it there. The sender is this object, which lets an observer tell instances apart.
void Messenger::post(const char* name, fnd::Value payload) {
    fnd::Notification notification;
    notification.name = name;
    notification.object = this;
    notification.payload = std::move(payload);
    m_env.center->postNotification(notification);
}

// --- the work thread ---

void Messenger::performOnWorkThread(std::function<void()> task) {
    {
        std::lock_guard lock(m_workMutex);
        // After stopWorkThread a task is dropped without notice. It returns before the work is
        // counted, so no matching end is owed.
        if (m_threadShouldExitNow)
            return;
        m_workTasks.push_back(std::move(task));
        // Counted from now until it has run (and posted what it found to the main loop) or is dropped: a wait for
        // the program to be quiet waits for the messages being stored.
        fnd::backgroundWorkBegins();
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    m_workChanged.notify_one();
}

// Runs tasks one at a time, in the order they were queued, until the exit flag is set. The lock is
// held only while a task is taken, so a running task may queue further ones.
void Messenger::workThreadFunction() {
    m_workThreadId = std::this_thread::get_id();
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_workMutex);
            // The condition is tested before sleeping and after each wake-up, so a task queued
            // before the wait began is not missed.
            m_workChanged.wait(lock, [this] { return m_threadShouldExitNow || !m_workTasks.empty(); });
            // Exit goes before queued work: tasks still in the queue are not run.
            if (m_threadShouldExitNow)
                break;
            task = std::move(m_workTasks.front());
            m_workTasks.pop_front();
        }
        task();
        // Releases whatever the task captured before the work counts as finished.
        task = nullptr;
        fnd::backgroundWorkEnds();
    }
    // The thread's store context goes with it.
    if (m_env.storeManager)
        m_env.storeManager->discardManagedObjectContextForOtherThread();
}

// Sets the exit flag, drops the waiting tasks and joins the thread. It must not be called from a
// task on that thread, which would then wait for itself.
void Messenger::stopWorkThread() {
    {
        std::lock_guard lock(m_workMutex);
        m_threadShouldExitNow = true;
        // Settles the count for dropped tasks only. With one task running and three queued, three
        // are ended here and the loop ends the running one itself.
        fnd::backgroundWorkEnds(m_workTasks.size());
        m_workTasks.clear();
    }
    m_workChanged.notify_all();
    if (m_workThread.joinable())
        m_workThread.join();
}

// --- re-login timer ---

void Messenger::setAutoLogin(bool on) {
    checkMainThread();
    // Switching on while a timer exists changes nothing, so repeated calls neither add a second
    // timer nor restart the period.
    if (on && !m_ncTimer) {
        const std::weak_ptr<Messenger> weak = weak_from_this();
        m_ncTimer = m_env.loop->scheduleTimer(kReloginTimerSeconds, true, [weak](fnd::Timer&) {
            if (auto self = weak.lock())
                self->onCheckLoginThreadTimer();
        });
    } else if (!on && m_ncTimer) {
        m_ncTimer->invalidate();
        m_ncTimer.reset();
    }
}

void Messenger::onCheckLoginThreadTimer() {
    // A login is still under way, so this tick starts no second one; the timer repeats and looks
    // again later.
    if (m_env.net->isLoginThreadExist())
        return;
    DataEnvironment& data = *m_env.data;
    // Without an earlier login there is nothing stored to repeat.
    if (!data.hasLastLogined())
        return;
    const auto allot = data.getAllotSrv();
    const auto userId = data.getUserIdWithoutSite();
    const std::string token = data.getToken().value_or(std::string());
    data.setUrlRequestHost(data.getWebServerHost().value_or(std::string()));
    // Goes the same way as a login by the user, but with the stored token and without a check
    // code, which reaches the transport as an empty string.
    loginToServer(allot, userId, token, std::string(kReloginSite), std::nullopt, std::nullopt, 1);
}

// --- login ---

void Messenger::loginToServer(const std::optional<std::string>& allotSrv, const std::optional<std::string>& userId,
                              const std::string& token, const std::optional<std::string>& site,
                              const std::optional<std::string>& checkCode,
                              const std::optional<std::string>& authCodeUrl, std::int32_t pwType) {
    checkMainThread();
    // Returns before anything is stored or posted, so the caller gets no notification. The site
    // only has to be present; its value is not used further.
    if (!site || !userId)
        return;
    DataEnvironment& data = *m_env.data;
    // An empty address counts as absent and is replaced by one derived from the user id. The
    // result is both stored and given to the transport.
    const std::string allot = allotSrv && !allotSrv->empty() ? *allotSrv : IosNet::allocationUrlForUser(*userId);
    data.setAllotSrv(allot);
    m_env.net->setAllotSrv(allot);
    // The user id must come without the site prefix, as it is added here.
    const std::string loginId = std::string(kQuilloSitePrefix) + *userId;
    const std::string uuid = data.getClientUUID();
    // Posted before the transport starts, so observers hear of the beginning ahead of any result.
    post(kMessengerBeginLoginToServer);
    m_env.net->startLoginWithLoginId(loginId, token, pwType, textsOf(data.getLastLoginSrvs()),
                                     checkCode.value_or(std::string()), authCodeUrl.value_or(std::string()), uuid);
}

// Takes over the login result in steps: message id base and clock offset, then the saved user,
// then the store, then the profile requests. The success notification comes last, so observers
// find the new user's data in place.
void Messenger::onLoginSuccess(const fnd::Notification& notification) {
    checkMainThread();
    const fnd::Value& info = notification.userInfo;
    DataEnvironment& data = *m_env.data;
    // Marks a working login; logout and enterBackLogout reach the transport only while this is
    // set.
    m_needAutoLogin = true;
    // A failed login or a logout may have stopped the timer, so it is switched on again.
    setAutoLogin(true);

    const std::int64_t base = info[kIOSNetKeyBaseNumber].intValue();
    m_messageIdBase = base;
    m_store.setMessageIdBase(base);
    data.saveVersionInfo(info[kIOSNetKeyNewestVersion], info[kIOSNetKeyNewestVersionURL],
                         info[kIOSNetKeyNewestVersionDesc]);
    const auto deviceSeconds = static_cast<std::int64_t>(std::floor(fnd::now()));
    // The base divided by 10000 is taken as the server's time in seconds, and the stored value is
    // device time minus server time. With a base of 17000000000000 and a device clock of
    // 1700000100, the server is at 1700000000 and the interval is 100; a positive value means the
    // device is ahead.
    data.setServerTimeInterval(deviceSeconds - base / 10000);

    const std::string userId = info[kIOSNetKeyUserId].stringValue();
    const std::string nickname = info[kIOSNetKeyNickname].stringValue();
    fnd::Array servers;
    for (const std::string& server : m_env.net->getLastloginsrvs())
        servers.push_back(server);
    data.saveLoginedUserInfo(info[kIOSNetKeyLoginId].stringValue(), userId, nickname,
                             info[kIOSNetKeyToken].stringValue(), servers);
    // Never mix another user's store with this one's messages.
    if (!data.IsSameDatabaseUserId(userId))
        data.resetCoreDataObjects();
    data.updateUserInfo();

    NTVBaseDataRequest::requestWithDelegate<GetUserProfileDataRequest>(nullptr);
    const std::string zumaroId = std::string(kQuilloSitePrefix) + data.getUserIdWithoutSite().value_or(std::string());
    NTVBaseDataRequest::requestWithDelegate<GetZumaroProfileDataRequest>(nullptr,
                                                                         fnd::Dictionary{{"zm_id", zumaroId}});
    // Added only when the store does not have it, so repeated logins do not insert it twice.
    if (!m_store.getSessionById(kQuilloAggregateSessionId))
        insertSession(kSessionTypeQuilloAggregate, kQuilloAggregateSessionId, kQuilloAggregateSessionName, true);
    // Asked for only while the settings have not been synced. The request is queued on the loop
    // instead of being made inside this handler.
    if (!data.hasSyncUserSetting()) {
        const std::weak_ptr<Messenger> weak = weak_from_this();
        m_env.loop->post([weak] {
            if (auto self = weak.lock())
                self->syncUserSettingInfo();
        });
    }
    post(kMessengerLoginSuccess, fnd::Value::dictionary({{"user_id", userId}, {"nick_name", nickname}}));
}

void Messenger::onReLoginSuccess(const fnd::Notification&) {
    m_needAutoLogin = true;
    kMessengerLog.info("onReLoginSuccess ");
    // The same notification as after a first login but without a payload, so observers cannot
    // count on user_id or nick_name being there.
    post(kMessengerLoginSuccess);
}

void Messenger::onLoginSuccessByZumaro(const fnd::Notification& notification) {
    // With the flag cleared, a later logout stops the timer but does not reach the transport.
    m_needAutoLogin = false;
    kMessengerLog.info("onLoginSuccessByZumaro ");
    // The data may arrive in either field; payload wins, and userInfo is used when payload is
    // null.
    post(kMessengerLoginSuccessByZumaro, notification.payload.isNull() ? notification.userInfo : notification.payload);
}

void Messenger::onLoginFailed(const fnd::Notification& notification) {
    checkMainThread();
    m_needAutoLogin = false;
    // No login in a loop: the re-login timer waits for the next login that works.
    setAutoLogin(false);
    // The transport's error, passed on as it came.
    const fnd::Value& error = notification.userInfo;
    const std::int64_t code = error[kLoginErrorCodeKey].intValue();
    // These two codes ask the user for a check code and get notifications of their own; every
    // other code is posted as a plain failure.
    if (code == kLoginErrorNeedCheckCode || code == kLoginErrorWrongCheckCode) {
        // The check-code URL leads the pairs: without one the payload is an empty dictionary.
        const std::string url = m_env.net->getAuthCodeUrl();
        fnd::Value payload = url.empty() ? fnd::Value::dictionary({})
                                         : fnd::Value::dictionary({{kQueryKeyAuthCodeUrl, url}, {kQueryKeyErrorInfo, error}});
        post(code == kLoginErrorNeedCheckCode ? kMessengerLoginNeedCheckCode : kMessengerLoginWrongCheckCode,
             std::move(payload));
    } else {
        post(kMessengerLoginFailed, error);
    }
    // A failed login is no logout the user asked for: the stored login stays for the next attempt.
}

void Messenger::onLogining(const fnd::Notification&) {
    post(kMessengerLogining);
}

void Messenger::syncUserSettingInfo() {
    NTVBaseDataRequest::requestWithDelegate<GetUserSetting>(nullptr, fnd::Dictionary{{"settingKey", "all"}});
}

// --- logouts ---

void Messenger::logout() {
    // The timer stops in either case, but the transport is told only after a login that worked.
    setAutoLogin(false);
    if (m_needAutoLogin)
        m_env.net->logout(0);
}

// Unlike logout, this does not look at m_needAutoLogin, because a login still in progress may not
// have set it yet.
void Messenger::abortLogin() {
    setAutoLogin(false);
    m_env.net->logout(0);
    kMessengerLog.info("abortLogin。。。。。");
}

// Leaves the timer and m_needAutoLogin as they are, so the timer can log in again later.
void Messenger::enterBackLogout() {
    if (m_needAutoLogin)
        m_env.net->enterBackLogout();
}

void Messenger::manualLogout() { endSession(true); }

// Ends the session for good on this side: retry timers, pending uploads, resends and the online
// list go first, then the core data is saved. The pending lists are process-wide, so this also
// empties them for any other instance.
void Messenger::endSession(bool userLogout) {
    checkMainThread();
    invalidateRetryTimers();
    shareUploadDataParamList().clear();
    shareResendMsgInfoList().clear();
    m_attemptsInFlight.clear();
    shareQuilloOnlineList().clear();
    (void)m_env.data->saveCoreData();
    // Only a logout the user asked for reaches the data environment; it also makes the transport
    // get 1 instead of 0 below.
    if (userLogout)
        m_env.data->manualLogout();
    m_store.resetMessageIndexBases();
    // Otherwise the next timer tick could log the user in again.
    setAutoLogin(false);
    m_env.net->logout(userLogout ? 1 : 0);
    // Cleared so that a later logout or enterBackLogout does not go to the transport again.
    m_needAutoLogin = false;
    post(kMessengerLogout);
}

// --- the online list ---

void Messenger::setQuilloOnline(const std::string& userId, const std::string& status) {
    shareQuilloOnlineList()[userId] = status;
}

// A user counts as online unless a status says otherwise: an unknown id or an empty status gives
// true, "1" gives true and "0" gives false.
bool Messenger::isQuilloOnline(const std::string& userId) {
    const auto& list = shareQuilloOnlineList();
    const auto it = list.find(userId);
    if (it == list.end() || it->second.empty())
        return true;
    return fnd::Value(it->second).intValue() == 1;
}

// --- process-wide collections ---

std::vector<fnd::Dictionary>& Messenger::shareUploadDataParamList() {
    // The list has no lock; keeping it to the main thread is what protects it.
    assert(fnd::MainLoop::main().isMainThread());
    // Created on first use and never deleted, so code that runs during program exit can still use
    // the reference.
    static auto* list = new std::vector<fnd::Dictionary>();
    return *list;
}

std::vector<ResendEntry>& Messenger::shareResendMsgInfoList() {
    assert(fnd::MainLoop::main().isMainThread());
    static auto* list = new std::vector<ResendEntry>();
    return *list;
}

std::map<std::string, std::string>& Messenger::shareQuilloOnlineList() {
    // Neither a lock nor a thread check guards this map or the two below, so callers must keep
    // their accesses from overlapping.
    static auto* list = new std::map<std::string, std::string>();
    return *list;
}

std::map<std::string, std::vector<std::int64_t>>& Messenger::shareDicMd5ToMsgId() {
    static auto* map = new std::map<std::string, std::vector<std::int64_t>>();
    return *map;
}

std::map<std::string, DownFileInfoCache>& Messenger::shareMd5ToDownFileInfo() {
    static auto* map = new std::map<std::string, DownFileInfoCache>();
    return *map;
}

}  // namespace zm::msg
