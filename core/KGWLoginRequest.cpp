/*
 * Runs a login as two gateway calls behind one object. sendRequest first sends a separate
 * KGWRequest for the app token and key, with this object as its delegate. appTokenRequestSuccess
 * keeps the answer, encrypts the password when no auto-login token is set, and hands over to the
 * base's send, for which dataForRequest fills in the parameters. responseSuccess and
 * responseFailed update RYX before they report through responseToDelegate.
 */
#include "core/KGWLoginRequest.h"

#include "core/KgwPushdeviceUpdateRequest.h"
#include "core/RYX.h"
#include "core/SigningSecret.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMSDKUtility.h"
#include "core/ZMSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

#include <mutex>

namespace zm {
namespace {

// The volatile pointer keeps the compiler from dropping the zero writes as dead stores ahead of
// clear.
void wipe(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

// The password of the login under way, shared by every login request.
struct HeldPassword {
    std::mutex mutex;
    std::string value;
};

HeldPassword& heldPassword() {
    static HeldPassword held;
    return held;
}

// The old text is zeroed before assign, which may move to new storage or leave the tail of a
// longer password behind.
void setHeldPassword(std::string_view password) {
    HeldPassword& held = heldPassword();
    std::lock_guard lock(held.mutex);
    wipe(held.value);
    held.value.assign(password);
}

// Hands out a copy made under the lock, so a setPassword on another thread cannot change the text
// in use.
std::string currentHeldPassword() {
    HeldPassword& held = heldPassword();
    std::lock_guard lock(held.mutex);
    return held.value;
}

std::string readText(const fnd::Value& data, const char* key) {
    const fnd::Value* value = data.find(key);
    return value ? value->stringValue() : std::string();
}

}  // namespace

rt::Ref<KGWLoginRequest> KGWLoginRequest::create() { return makeWithMethod<KGWLoginRequest>(kLoginApi); }

KGWLoginRequest::~KGWLoginRequest() {
    for (std::string* text : {&m_token, &m_autoLoginToken, &m_encryptedPassword})
        wipe(*text);
    // The value is shared, so the end of one login request also empties a password set for
    // another.
    setHeldPassword("");
}

void KGWLoginRequest::Logout() {
    KgwPushdeviceUpdateRequest::create()->updatePushDeviceByUserName(zmsdkStoredUserName());
}

void KGWLoginRequest::PushdeviceUpdateRequest() { Logout(); }

bool KGWLoginRequest::hasHeldPassword() { return !currentHeldPassword().empty(); }

void KGWLoginRequest::setPassword(std::string_view password) { setHeldPassword(password); }

bool KGWLoginRequest::load() {
    const std::string userName = zmsdkStoredUserName().value_or("");
    const std::string token = zmsdkStoredAutoLoginToken().value_or("");
    if (!userName.empty() && !token.empty()) {
        m_username = userName;
        m_autoLoginToken = token;
        return true;
    }
    m_username.clear();
    setHeldPassword("");
    m_autoLoginToken.clear();
    return false;
}

void KGWLoginRequest::sendRequest() {
    if (m_username.empty() || (currentHeldPassword().empty() && m_autoLoginToken.empty()))
        return;
    m_pubkey.clear();
    m_token.clear();
    // Holds this object through the token step, even if the caller drops its last reference. The
    // cycle is broken in appTokenRequestSuccess or responseToDelegate.
    m_tokenStepHold = std::static_pointer_cast<KGWLoginRequest>(shared_from_this());
    retainDelegate();
    getAppToken();
}

void KGWLoginRequest::getAppToken() {
    rt::Ref<KGWRequest> request = KGWRequest::requestWithMethod(kAppTokenApi);
    request->addParamForKey(m_username, "key");
    request->setDelegate(shared_from_this());
    // Both selector names must match those registered in describeClass.
    request->setRequestDidFinishSelector("appTokenRequestSuccess:");
    request->setRequestDidFailedSelector("appTokenRequestFailed:");
    request->sendRequest();
}

void KGWLoginRequest::appTokenRequestSuccess(rt::Ref<RYXRequest> request) {
    // Resetting m_tokenStepHold below may drop the last other reference, so this one keeps the
    // object alive until the method returns.
    const rt::Ref<rt::Object> protector = shared_from_this();
    const fnd::Value answer = request ? request->responseJSON() : fnd::Value();
    m_pubkey = readText(answer, "pubKey");
    m_token = readText(answer, "token");
    wipe(m_encryptedPassword);
    if (m_autoLoginToken.empty()) {
        // Only the gateway's own key may carry the password; anything else is a normal login failure, and
        // the token step's holds end with the report.
        if (!ZMSDKUtility::isExpectedLoginKey(m_pubkey)) {
            failWith(fnd::Value::dictionary({{"code", kEncryptionFailedCode}, {"msg", "the server's key is not the expected one"}}));
            return;
        }
        std::optional<std::string> encrypted = ZMSDKUtility::rsaEncryptPubKey(currentHeldPassword(), m_pubkey);
        if (!encrypted) {
            failWith(fnd::Value::dictionary(
                {{"code", kEncryptionFailedCode}, {"msg", "the password cannot be encrypted with the key"}}));
            return;
        }
        m_encryptedPassword = std::move(*encrypted);
    }
    // The base's send takes holds of its own; the token step's holds go once it has.
    const rt::Ref<rt::Object> delegateKeep = delegate();
    releaseDelegate();
    m_tokenStepHold.reset();
    // The qualified call is needed: this class's own sendRequest would start the token step again.
    KGWRequest::sendRequest();
}

void KGWLoginRequest::appTokenRequestFailed(rt::Ref<RYXRequest> request) {
    if (request)
        setResponseError(request->responseError());
    // Reports directly and not through responseFailed, so a failed token step does not call
    // RYX::clearSession.
    responseToDelegate(false);
}

fnd::Dictionary& KGWLoginRequest::dataForRequest() {
    addParamForKey(m_username, "username");
    addParamForKey(RYX::appKey(), "appKey");
    if (!m_autoLoginToken.empty()) {
        addParamForKey(m_autoLoginToken, "token");
        addTopParamForKey(kAutoLoginApi, "api");
        // An earlier password login with this object may have left these in the business
        // parameters.
        for (const char* key : {"password", "checkCodeId", "checkCode"})
            removeParam(key);
    } else {
        // Here "token" is the app token of the first exchange; in the branch above it is the
        // auto-login token.
        addParamForKey(m_token, "token");
        addTopParamForKey(kLoginApi, "api");
        addParamForKey(m_encryptedPassword, "password");
        addParamForKey(m_checkCodeId, "checkCodeId");
        addParamForKey(m_checkCode, "checkCode");
    }
    // Keeps the base from overwriting "t" with its own date format, since ryxToken is computed
    // over these epoch seconds.
    setDisableAutoGenerateTimestamp(true);
    const std::string t = std::to_string(static_cast<long long>(RYX::timestamp().timeIntervalSince1970()));
    addTopParamForKey(t, "t");
    addTopParamForKey("v2", "v");

    const SigningSecret secret = SigningSecret::derive();
    const std::string text = RYX::appKey() + sec::md5Hex(secret.bytes()) + m_username + t;
    // For an ASCII user name GB18030 gives the same bytes as the text itself; other names hash
    // differently. If the encoding fails, the text is hashed as it is.
    fnd::Result<std::string> encoded = fnd::encodeText(text, fnd::TextEncoding::GB18030);
    addParamForKey(sec::md5Hex(encoded.ok() ? *encoded : text), "ryxToken");
    // Comes last because the base serializes and signs the parameters set above.
    return KGWRequest::dataForRequest();
}

void KGWLoginRequest::responseSuccess() {
    const fnd::Value answer = responseJSON();
    const std::string ryxSession = readText(answer, "ryxSession");
    const std::string sid = readText(answer, "sid");
    // A "SUCCESS" answer still fails without a sid; an empty ryxSession counts only while
    // RYXSessionEnabled holds.
    if ((ryxSession.empty() && RYX::RYXSessionEnabled()) || sid.empty()) {
        responseFailed();
        return;
    }
    const std::string nick = readText(answer, "nick");
    RYX::setSession(ryxSession);
    RYX::setWapSID(sid);
    RYX::setUserNick(nick);
    RYX::setWapECode(readText(answer, "ecode"));
    RYX::setUserId(readText(answer, "userId"));
    if (m_rememberMe) {
        if (!nick.empty() && nick != m_username)
            m_username = nick;
        zmsdkStoreUserName(m_username);
        zmsdkStorePassword(currentHeldPassword());
        zmsdkStoreAutoLoginToken(readText(answer, "token"));
        ZMSession::sharedSession()->saveSession();
        // Must follow zmsdkStorePassword, which is given the held value.
        setHeldPassword("");
    }
    // Logout reads the stored user name, so this comes after zmsdkStoreUserName.
    PushdeviceUpdateRequest();
    responseToDelegate(true);
}

void KGWLoginRequest::responseFailed() {
    // Cleared first, so that the delegate and the notification's observers are told after the
    // session has gone.
    RYX::clearSession();
    responseToDelegate(false);
}

void KGWLoginRequest::responseToDelegate(bool success) {
    // The delegate may drop its reference during the call, and members are still used after it.
    const rt::Ref<rt::Object> protector = shared_from_this();
    if (rt::Ref<rt::Object> target = delegate(); target && target->respondsToSelector(kDelegateSelector))
        target->performSelector(kDelegateSelector, fnd::Value(protector), fnd::Value(success));
    fnd::NotificationCenter::defaultCenter().postNotificationName(success ? kUserLoggedInNotification
                                                                          : kUserLoggedOutNotification);
    clearSentData();
    wipe(m_encryptedPassword);
    m_tokenStepHold.reset();
    endFlight();
}

std::string KGWLoginRequest::appSign() const { return sec::hexUpper(sec::md5(m_username)); }

void KGWLoginRequest::describeClass(rt::ClassDescription<KGWLoginRequest>& d) {
    d.method("appTokenRequestSuccess:", &KGWLoginRequest::appTokenRequestSuccess)
        .method("appTokenRequestFailed:", &KGWLoginRequest::appTokenRequestFailed);
}

}  // namespace zm
