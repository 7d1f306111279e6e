/*
 * Keeps plain login facts in the user defaults and two secrets, in the form of verifiers, in the
 * keychain. Storing a safe code validates it, writes the verifier and then raises the flag;
 * checking goes the same road backwards, first the flag and then the keychain item. The class
 * holds no state of its own: each call reaches for the stores afresh. Screens that ask for the
 * code go through checkSafeCodeCounted, because checkSafeCode alone leaves the count of wrong
 * codes untouched.
 */
#include "shopping/account/login/ZMLoginDataStore.h"

#include "core/SecretVerifier.h"
#include "core/ZMSession.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

#include <algorithm>

namespace zm {
namespace {

fnd::UserDefaults& store() { return fnd::UserDefaults::standardUserDefaults(); }

void storeFlag(bool value, const char* key) {
    store().setBoolForKey(value, key);
    (void)store().synchronize();
}

// The write comes last, so a missing keychain or a verifier that could not be made leaves the item
// already stored for this account untouched. Each failing step has its own error code.
fnd::Status storeVerifier(const char* account, std::string_view secret) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return fnd::makeError(ZMLoginDataStore::kErrorDomain, ZMLoginDataStore::kErrorNoKeychain, "no keychain");
    auto verifier = SecretVerifier::makeVerifier(secret);
    if (!verifier)
        return fnd::makeError(ZMLoginDataStore::kErrorDomain, ZMLoginDataStore::kErrorVerifier,
                              "the verifier could not be made");
    if (!keychain->set(sec::KeychainItem(ZMLoginDataStore::kKeychainService, account, *verifier)))
        return fnd::makeError(ZMLoginDataStore::kErrorDomain, ZMLoginDataStore::kErrorKeychainWrite,
                              "the keychain could not be written");
    return fnd::Status::success();
}

void deleteItem(const char* account) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->remove(ZMLoginDataStore::kKeychainService, account);
}

// Only the ASCII digits pass: "0042" does, "123", "12a4" and full-width digits do not.
bool isFourDigits(std::string_view code) {
    return code.size() == 4 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ZMLoginDataStore::userName() { return store().stringForKey(kUserNameKey).value_or(""); }

void ZMLoginDataStore::storeUserName(const std::string& name) {
    store().setObjectForKey(fnd::Value(name), kUserNameKey);
    (void)store().synchronize();
}

void ZMLoginDataStore::forgetUserNameLater() { store().setObjectForKey(fnd::Value(""), kUserNameKey); }

bool ZMLoginDataStore::hasLoggedInBefore() { return store().boolForKey(kFirstLoginFlagKey); }

void ZMLoginDataStore::markFirstLogin() { storeFlag(true, kFirstLoginFlagKey); }

bool ZMLoginDataStore::isSafeCodeSet() { return store().boolForKey(kSafeCodeFlagKey); }

fnd::Status ZMLoginDataStore::storeSafeCode(std::string_view code) {
    if (!isFourDigits(code))
        return fnd::makeError(kErrorDomain, kErrorBadSafeCode, "a safe code is four digits");
    if (auto written = storeVerifier(kSafeCodeAccount, code); !written)
        return written;
    // Raised only once the verifier is in the keychain. A flag without a verifier would make
    // checkSafeCode refuse every code.
    storeFlag(true, kSafeCodeFlagKey);
    setWrongSafeCodeCount(0);
    return fnd::Status::success();
}

bool ZMLoginDataStore::checkSafeCode(std::string_view code) {
    return isSafeCodeSet() && matchesItem(kSafeCodeAccount, code);
}

ZMLoginDataStore::SafeCodeCheck ZMLoginDataStore::checkSafeCodeCounted(std::string_view code) {
    if (checkSafeCode(code)) {
        setWrongSafeCodeCount(0);
        return SafeCodeCheck::Right;
    }
    const int wrong = wrongSafeCodeCount() + 1;
    // With a limit of 3, stored counts of 0 and 1 become 1 and 2 and are saved; a stored 2 gives
    // 3, which is not below the limit, so the code is removed and the count returns to 0 instead
    // of being saved as 3.
    if (wrong < kMaxWrongSafeCodes) {
        setWrongSafeCodeCount(wrong);
        return SafeCodeCheck::Wrong;
    }
    removeSafeCode();
    return SafeCodeCheck::RemovedAfterTooManyWrong;
}

int ZMLoginDataStore::wrongSafeCodeCount() {
    // Clamped before the narrowing to int: a stored -5 reads as 0 and so gives no extra tries, and
    // a stored 7 reads as 3, which makes the next wrong code the removing one.
    return static_cast<int>(std::clamp<std::int64_t>(store().integerForKey(kWrongSafeCodeCountKey), 0, kMaxWrongSafeCodes));
}

void ZMLoginDataStore::setWrongSafeCodeCount(int count) {
    store().setIntegerForKey(count, kWrongSafeCodeCountKey);
    (void)store().synchronize();
}

void ZMLoginDataStore::turnSafeCodeOff() { storeFlag(false, kSafeCodeFlagKey); }

void ZMLoginDataStore::removeSafeCode() {
    // The flag goes down first, so checkSafeCode already refuses by the time the item is deleted,
    // even if the deletion does not succeed.
    storeFlag(false, kSafeCodeFlagKey);
    deleteItem(kSafeCodeAccount);
    setWrongSafeCodeCount(0);
}

fnd::Status ZMLoginDataStore::storePasswordVerifier(std::string_view password) {
    return storeVerifier(kPasswordVerifierAccount, password);
}

bool ZMLoginDataStore::checkPassword(std::string_view password) {
    return matchesItem(kPasswordVerifierAccount, password);
}

void ZMLoginDataStore::clearStoredLoginData() {
    storeUserName("");
    removeSafeCode();
    deletePasswordVerifier();
}

void ZMLoginDataStore::forgetOnLogout() {
    removeSafeCode();
    deletePasswordVerifier();
    ZMSession::sharedSession()->clearSession();
}

void ZMLoginDataStore::deletePasswordVerifier() { deleteItem(kPasswordVerifierAccount); }

bool ZMLoginDataStore::matchesItem(const char* account, std::string_view secret) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return false;
    auto verifier = keychain->password(kKeychainService, account);
    // A missing item ends the test here, before the verifier is dereferenced, and counts as no
    // match.
    return verifier && SecretVerifier::matches(secret, *verifier);
}

}  // namespace zm
