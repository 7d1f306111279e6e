/*
 * Holds the signed-in user's fields in memory and writes each change through to its store,
 * preferences or keychain. The getters read memory alone, so a change made directly in a store
 * shows up only after update(). Clearing a stored field means calling its setter with no value,
 * which also removes the stored copy.
 */
#include "trip/service/ZMTripUser.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

#include <mutex>

namespace zm {
namespace {

fnd::UserDefaults& zmTripUserDefaults() {
    return fnd::UserDefaults::standardUserDefaults();
}

// A missing keychain gives the same result as a missing item, so the caller cannot tell the two
// apart.
std::optional<std::string> readSecret(const char* item) {
    auto keychain = sec::Keychain::defaultKeychain();
    return keychain ? keychain->password(ZMTripUser::kKeychainService, item) : std::nullopt;
}

}  // namespace

rt::Ref<ZMTripUser> ZMTripUser::sharedInstance() {
    static std::mutex lock;
    static rt::Ref<ZMTripUser> shared;
    // The lock covers both making and loading the record, so no caller receives it half filled. It
    // does not guard the fields afterwards.
    std::lock_guard guard(lock);
    if (!shared) {
        shared = std::make_shared<ZMTripUser>();
        shared->update();
    }
    return shared;
}

// Overwrites memory with what the stores hold: a secret whose keychain write failed is lost here.
// The password is left as it is, having no stored copy.
void ZMTripUser::update() {
    m_userName = zmTripUserDefaults().stringForKey(kUserNameKey);
    // setUserId writes a 32-bit value, so an id stored by it survives the narrowing.
    m_userId = static_cast<std::int32_t>(zmTripUserDefaults().integerForKey(kUserIdKey));
    m_token = readSecret(kTokenItem);
    m_autoToken = readSecret(kAutoTokenItem);
    m_ryxSession = readSecret(kRyxSessionItem);
    m_eCode = readSecret(kECodeItem);
}

void ZMTripUser::setUserName(std::optional<std::string> name) {
    m_userName = std::move(name);
    // No name removes the key, while an empty name is stored as an empty text.
    if (m_userName)
        zmTripUserDefaults().setObjectForKey(*m_userName, kUserNameKey);
    else
        zmTripUserDefaults().removeObjectForKey(kUserNameKey);
    (void)zmTripUserDefaults().synchronize();
}

void ZMTripUser::setUserId(std::int32_t userId) {
    m_userId = userId;
    zmTripUserDefaults().setIntegerForKey(userId, kUserIdKey);
    (void)zmTripUserDefaults().synchronize();
}

// The field changes in any case; a keychain that cannot be written is logged (without the value).
void ZMTripUser::storeSecret(const char* item, std::optional<std::string>& field, std::optional<std::string> value) {
    // The value is moved out here, so the code below must read the field and not the parameter.
    field = std::move(value);
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain) {
        fnd::logText(fnd::LogLevel::Warning, "trip.user", "no keychain: the value is kept in memory only");
        return;
    }
    bool stored = true;
    if (field)
        stored = keychain->set(sec::KeychainItem(kKeychainService, item, *field)).ok();
    else
        stored = keychain->remove(kKeychainService, item).ok();
    if (!stored)
        fnd::logFormat(fnd::LogLevel::Warning, "trip.user", "the keychain item %s could not be written", item);
}

void ZMTripUser::setToken(std::optional<std::string> token) {
    storeSecret(kTokenItem, m_token, std::move(token));
}

void ZMTripUser::setAutoToken(std::optional<std::string> token) {
    storeSecret(kAutoTokenItem, m_autoToken, std::move(token));
}

void ZMTripUser::setRyxSession(std::optional<std::string> session) {
    storeSecret(kRyxSessionItem, m_ryxSession, std::move(session));
}

void ZMTripUser::setECode(std::optional<std::string> ecode) {
    storeSecret(kECodeItem, m_eCode, std::move(ecode));
}

// The password is not loaded from any store, so a freshly loaded record is not valid until
// setPassword is called, even with a stored name.
bool ZMTripUser::valid() const {
    return m_userName && !m_userName->empty() && m_password && !m_password->empty();
}

void ZMTripUser::clearPersitense() {
    setUserName(std::nullopt);
    m_password.reset();
}

// Uses the setters because resetting the fields alone would leave the keychain items, and the next
// update() would bring them back.
void ZMTripUser::clearSession() {
    setToken(std::nullopt);
    setRyxSession(std::nullopt);
    setECode(std::nullopt);
}

void ZMTripUser::clearAutoLoginInfo() {
    setAutoToken(std::nullopt);
}

void ZMTripUser::clearRyxSession() {
    setRyxSession(std::nullopt);
}

// No field of the record mirrors these two keys, so there is no memory copy to reset.
void ZMTripUser::clearCheckCode() {
    zmTripUserDefaults().removeObjectForKey("checkCode");
    zmTripUserDefaults().removeObjectForKey("checkCodeId");
    (void)zmTripUserDefaults().synchronize();
}

void ZMTripUser::clearUserInfo() {
    clearSession();
    clearRyxSession();
    clearPersitense();
}

}  // namespace zm
