/*
 * Ties together the places that hold a login: RYX has the live values, the keychain those for the
 * next start, and a locked string this run's password. sharedSession fills RYX through
 * loadSession, and saveSession writes the session values back. reactivateSession sends two
 * requests whose callbacks meet in countAnswer; with both counted, checkSessionIsAvailable
 * announces the login or calls reactivateSessionWithoutCheck. That sends a login request, whose
 * outcome comes back through zmLoginRequestIsSuccess, or clears the session when the request
 * cannot load.
 */
#include "core/ZMSession.h"

#include "core/KGWLoginRequest.h"
#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Keychain.h"

namespace zm {
namespace {

std::optional<std::string> readItem(const char* account) {
    std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return std::nullopt;
    return keychain->password(kSessionKeychainService, account);
}

// Keychain errors are not reported: a missing item reads as none later.
void writeItem(const char* account, std::string value) {
    if (std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain())
        (void)keychain->set({kSessionKeychainService, account, std::move(value)});
}

void deleteItem(const char* account) {
    if (std::shared_ptr<sec::Keychain> keychain = sec::Keychain::defaultKeychain())
        (void)keychain->remove(kSessionKeychainService, account);
}

void storeIfNotEmpty(const char* account, std::string_view value) {
    if (!value.empty())
        writeItem(account, std::string(value));
}

// clear() alone would leave the characters in the buffer. The volatile pointer keeps the compiler
// from dropping the zero writes as unused.
void zmSessionWipe(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

// The password of this run: process memory only.
struct PasswordMemory {
    std::mutex mutex;
    std::string password;

    // Takes the lock itself, so a caller must not hold it. The wipe comes first because assigning
    // a longer text may free the old buffer with the old password still in it.
    void replace(std::string_view value) {
        std::lock_guard lock(mutex);
        zmSessionWipe(password);
        password.assign(value);
    }
};

PasswordMemory& passwordMemory() {
    static PasswordMemory memory;
    return memory;
}

struct SharedSession {
    std::mutex mutex;
    rt::Ref<ZMSession> session;
};

SharedSession& sharedState() {
    static SharedSession state;
    return state;
}

void post(const char* name) { fnd::NotificationCenter::defaultCenter().postNotificationName(name); }

}  // namespace

std::optional<std::string> zmsdkStoredUserName() { return readItem(kSessionUserNameAccount); }

std::optional<std::string> zmsdkStoredPassword() {
    PasswordMemory& memory = passwordMemory();
    std::lock_guard lock(memory.mutex);
    if (memory.password.empty())
        return std::nullopt;
    // Copied while the lock is held, so a replace on another thread cannot change the text midway.
    return memory.password;
}

std::optional<std::string> zmsdkStoredAutoLoginToken() { return readItem(kSessionAutoLoginTokenAccount); }

void zmsdkStoreUserName(std::string_view userName) { storeIfNotEmpty(kSessionUserNameAccount, userName); }

void zmsdkStorePassword(std::string_view password) {
    if (!password.empty())
        passwordMemory().replace(password);
}

void zmsdkStoreAutoLoginToken(std::string_view token) { storeIfNotEmpty(kSessionAutoLoginTokenAccount, token); }

rt::Ref<ZMSession> ZMSession::sharedSession() {
    SharedSession& state = sharedState();
    rt::Ref<ZMSession> made;
    {
        std::lock_guard lock(state.mutex);
        if (state.session)
            return state.session;
        made = std::make_shared<ZMSession>();
        state.session = made;
    }
    // Runs after the lock is released: the mutex is not recursive, so a sharedSession call made
    // from these steps would otherwise deadlock. The object must already be owned by a shared
    // pointer, since observeLogins uses shared_from_this.
    made->observeLogins();
    made->loadSession();
    return made;
}

// Keychain items stay, so the next sharedSession call makes a new object and loads them again.
void ZMSession::resetForTesting() {
    SharedSession& state = sharedState();
    {
        std::lock_guard lock(state.mutex);
        state.session.reset();
    }
    passwordMemory().replace("");
}

void ZMSession::observeLogins() {
    // The observer holds only a weak reference: it does not keep a dropped session alive, and does
    // nothing once the session is gone.
    rt::Weak<ZMSession> weak = std::static_pointer_cast<ZMSession>(shared_from_this());
    fnd::NotificationCenter::defaultCenter().addObserver(
        weak, kUserLoggedInNotification, nullptr, [weak](const fnd::Notification&) {
            if (rt::Ref<ZMSession> session = weak.lock())
                session->m_reloginUnderWay = false;
        });
}

void ZMSession::clearSession() {
    RYX::clearSession();
    passwordMemory().replace("");
    for (const char* account : {kSessionUserNameAccount, kSessionPasswordAccount, kSessionAutoLoginTokenAccount,
                                kSessionWapSIDAccount, kSessionRYXSessionAccount, kSessionWapECodeAccount})
        deleteItem(account);
}

void ZMSession::logout() {
    // Posted while RYX still holds the session values; the second notification follows only when
    // they are gone.
    post(kUserWillLogoutNotification);
    clearSession();
    post(kUserLoggedOutNotification);
}

bool ZMSession::isLoggedIn() const { return RYX::isLoggedIn(); }

std::string ZMSession::currentUsername() const { return RYX::userNick(); }

// The user name is not written here but by zmsdkStoreUserName; without it loadSession restores
// nothing. An empty value is written as it is and counts as missing on loading.
void ZMSession::saveSession() {
    writeItem(kSessionWapSIDAccount, RYX::wapSID());
    writeItem(kSessionRYXSessionAccount, RYX::session());
    writeItem(kSessionWapECodeAccount, RYX::wapECode());
}

void ZMSession::loadSession() {
    const std::string userName = readItem(kSessionUserNameAccount).value_or("");
    const std::string session = readItem(kSessionRYXSessionAccount).value_or("");
    const std::string sid = readItem(kSessionWapSIDAccount).value_or("");
    // All or nothing: RYX is left untouched unless all three values are there. The ecode is
    // optional and becomes empty when missing.
    if (userName.empty() || session.empty() || sid.empty())
        return;
    RYX::setUserNick(userName);
    RYX::setSession(session);
    RYX::setWapSID(sid);
    RYX::setWapECode(readItem(kSessionWapECodeAccount).value_or(""));
}

void ZMSession::reactivateSession() {
    const std::string nick = RYX::userNick();
    if (nick.empty() || RYX::session().empty() || RYX::wapSID().empty())
        return;
    // A cycle still running is superseded: its answers would be counted in this one.
    for (rt::Weak<RYXRequest>* check : {&m_gatewayCheck, &m_tradesCheck}) {
        if (rt::Ref<RYXRequest> request = check->lock())
            request->cancel();
    }
    // Zeroed after the cancels, so whatever was counted up to here is dropped.
    m_sessionCheckRqeuestCount = 0;
    m_sessionCheckSuccessCount = 0;
    const rt::Ref<rt::Object> self = shared_from_this();

    rt::Ref<KGWRequest> gateway = KGWRequest::requestWithMethod(kCheckLoginApi);
    gateway->addTopParamForKey("1.0", "v");
    gateway->addParamForKey(nick, "usernick");

    rt::Ref<RYXRequest> trades = RYXRequest::requestWithMethod(kCheckTradesMethod);
    trades->addParamForKey("tid", "fields");
    trades->addParamForKey("1", "page_size");
    trades->addParamForKey("1", "page_no");

    // Set before anything is sent, because countAnswer accepts only these two requests; an answer
    // arriving during sendRequest would otherwise be ignored.
    m_gatewayCheck = gateway;
    m_tradesCheck = trades;
    for (const rt::Ref<RYXRequest>& request : {rt::Ref<RYXRequest>(gateway), trades}) {
        request->setDelegate(self);
        request->setRequestDidFinishSelector("userStatusRequestFinished:");
        request->setRequestDidFailedSelector("userStatusRequestFailed:");
        request->sendRequest();
    }
}

void ZMSession::userStatusRequestFinished(rt::Ref<RYXRequest> request) {
    if (!request)
        return;
    const bool isGateway = dynamic_cast<KGWRequest*>(request.get()) != nullptr;
    // A finished trades request is confirmation enough, while the gateway can finish and still say
    // no. With isLogin 1 and trades finished the counts are 2 answers and 2 successes; with
    // isLogin 0 they are 2 and 1, which leads to the re-login.
    countAnswer(*request, !(isGateway && request->responseJSON()["isLogin"].intValue() == 0));
}

void ZMSession::userStatusRequestFailed(rt::Ref<RYXRequest> request) {
    if (request)
        countAnswer(*request, false);
}

void ZMSession::countAnswer(const RYXRequest& request, bool confirmed) {
    // Compares identity, not content. A request that is already gone locks to null, which never
    // equals the address of a real one.
    const bool ofThisCycle = &request == m_gatewayCheck.lock().get() || &request == m_tradesCheck.lock().get();
    if (!ofThisCycle)
        return;
    ++m_sessionCheckRqeuestCount;
    if (confirmed)
        ++m_sessionCheckSuccessCount;
    checkSessionIsAvailable();
}

void ZMSession::checkSessionIsAvailable() {
    // The first answer stops here, even a failed one, so a cycle has one conclusion, drawn at the
    // second answer.
    if (m_sessionCheckRqeuestCount != 2)
        return;
    if (m_sessionCheckSuccessCount == 2)
        post(kUserLoggedInNotification);
    else
        reactivateSessionWithoutCheck();
}

void ZMSession::reactivateSessionWithoutCheck() {
    if (m_reloginUnderWay)
        return;
    // Raised before the request is loaded and sent, so a call arriving meanwhile returns at the
    // check above. A login notification, the request's outcome or the fallback below lowers it
    // again.
    m_reloginUnderWay = true;
    rt::Ref<KGWLoginRequest> login = KGWLoginRequest::create();
    if (login->load()) {
        login->setDelegate(shared_from_this());
        login->sendRequest();
        return;
    }
    clearSession();
    // Lowered before the notification, so an observer that asks for a re-login is not turned away.
    m_reloginUnderWay = false;
    post(kUserLoggedOutNotification);
}

void ZMSession::zmLoginRequestIsSuccess(rt::Ref<RYXRequest>, bool success) {
    if (!success)
        clearSession();
    m_reloginUnderWay = false;
}

void ZMSession::describeClass(rt::ClassDescription<ZMSession>& d) {
    // The two userStatus names must match the selector strings set in reactivateSession; renaming
    // one side alone would cut the answers off from countAnswer.
    d.method("reactivateSessionWithoutCheck", &ZMSession::reactivateSessionWithoutCheck)
        .method("reactivateSession", &ZMSession::reactivateSession)
        .method("userStatusRequestFinished:", &ZMSession::userStatusRequestFinished)
        .method("userStatusRequestFailed:", &ZMSession::userStatusRequestFailed)
        .method("zmLoginRequest:isSuccess:", &ZMSession::zmLoginRequestIsSuccess)
        .method("logout", &ZMSession::logout);
}

}  // namespace zm
