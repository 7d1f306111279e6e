/*
 * Turns named preferences into reads and writes of the standard user-defaults store, with no cache
 * of its own, so a getter sees what was last written. Many setters go through small helpers that
 * write and then synchronise; the change-checking one also lets a setter post a notification only
 * on a real change. Configuration getters pick entries out of one stored dictionary. The app lock
 * code takes another path: a verifier made from it goes to the keychain, and a check compares
 * against that.
 */
#include "core/ZMPrefsHelper.h"

#include "core/SecretVerifier.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

namespace zm {

namespace {

fnd::UserDefaults& store() { return fnd::UserDefaults::standardUserDefaults(); }

// A failed write shows up as a value missing after a restart; there is nobody to tell here.
void synchronize() { (void)store().synchronize(); }

void storeBool(bool value, const char* key) {
    store().setBoolForKey(value, key);
    synchronize();
}

void storeObject(fnd::Value value, const char* key) {
    (void)store().setObjectForKey(std::move(value), key);
    synchronize();
}

// None removes the key.
void storeText(const std::optional<std::string>& text, const char* key) {
    storeObject(text ? fnd::Value(*text) : fnd::Value(), key);
}

// Stores only a change; answers whether it stored.
bool storeChangedBool(bool value, const char* key) {
    // A missing key reads as false, so storing false for the first time counts as no change:
    // nothing is written and the caller posts nothing. Storing true on a missing key does write
    // and answers true.
    if (store().boolForKey(key) == value)
        return false;
    storeBool(value, key);
    return true;
}

fnd::Value appConfiguration(std::string_view key) {
    // The dictionary is fetched from the store anew on each call; when none is stored, the answer
    // is an empty Value rather than an error.
    auto configurations = ZMPrefsHelper::appConfigurations();
    return configurations ? (*configurations)[key] : fnd::Value();
}

void postCartH5EnabledChanged() {
    fnd::NotificationCenter::defaultCenter().postNotificationName(ZMPrefsHelper::kCartH5EnabledChangedNotification);
}

}  // namespace

bool ZMPrefsHelper::enableQuilloNewMessageSound() { return store().boolForKey(kQuilloMessageSoundKey); }
void ZMPrefsHelper::setEnableQuilloNewMessageSound(bool enabled) { storeBool(enabled, kQuilloMessageSoundKey); }
bool ZMPrefsHelper::enableNonWifiRetinaImage() { return store().boolForKey(kNonWifiRetinaImageKey); }
void ZMPrefsHelper::setEnableNonWifiRetinaImage(bool enabled) { storeBool(enabled, kNonWifiRetinaImageKey); }
bool ZMPrefsHelper::enableSyncCartFromPC() { return store().boolForKey(kSyncCartFromPCKey); }
void ZMPrefsHelper::setEnableSyncCartFromPC(bool enabled) { storeBool(enabled, kSyncCartFromPCKey); }
bool ZMPrefsHelper::userBadgeEnabled() { return store().boolForKey(kUserBadgeEnabledKey); }
void ZMPrefsHelper::setUserBadgeEnabled(bool enabled) {
    // The store is written before the notification goes out, so an observer that reads the switch
    // back gets the new value.
    if (storeChangedBool(enabled, kUserBadgeEnabledKey))
        fnd::NotificationCenter::defaultCenter().postNotificationName(kUserBadgeEnabledChangedNotification);
}
bool ZMPrefsHelper::ostrinoSecurityEnabled() { return store().boolForKey(kOstrinoSecurityEnabledKey); }
void ZMPrefsHelper::setOstrinoSecurityEnabled(bool enabled) { storeBool(enabled, kOstrinoSecurityEnabledKey); }

std::optional<fnd::Array> ZMPrefsHelper::versionsOfForbiddenRunning() {
    return store().arrayForKey(kVersionsOfForbiddenRunningKey);
}

void ZMPrefsHelper::setVersionsOfForbiddenRunning(const std::optional<fnd::Array>& versions) {
    storeObject(versions ? fnd::Value(*versions) : fnd::Value(), kVersionsOfForbiddenRunningKey);
}

std::optional<std::string> ZMPrefsHelper::warningOfForbiddenRunning() {
    return store().stringForKey(kWarningOfForbiddenRunningKey);
}

void ZMPrefsHelper::setWarningOfForbiddenRunning(const std::optional<std::string>& warning) {
    storeText(warning, kWarningOfForbiddenRunningKey);
}

fnd::Date ZMPrefsHelper::homeContainerTimestamp() {
    // Dates are kept as a plain double of seconds since 1970: 86400 reads back as 1970-01-02
    // 00:00:00 UTC.
    return fnd::Date(store().doubleForKey(kHomeContainerTimestampKey));
}

void ZMPrefsHelper::setHomeContainerTimestamp(fnd::Date date) {
    store().setDoubleForKey(date.timeIntervalSince1970(), kHomeContainerTimestampKey);
    synchronize();
}

float ZMPrefsHelper::currentAppVersion() {
    // The setter widens the float to a double, which is exact, so narrowing it here gives back the
    // very same float. The stored double itself is not equal to the double literal 3.2 when the
    // version was 3.2f.
    return static_cast<float>(store().doubleForKey(kCurrentAppVersionKey));
}

void ZMPrefsHelper::setCurrentAppVersion(float version) {
    store().setDoubleForKey(version, kCurrentAppVersionKey);
    synchronize();
}

bool ZMPrefsHelper::enableSorvan() { return store().boolForKey(kSorvanKey); }

void ZMPrefsHelper::setEnableSorvan(bool enabled) {
    // Both keys are written before the single synchronise. A caller that wants the choice to count
    // as open again has to call setHasCheckedSorvan(false) after this, not before.
    store().setBoolForKey(true, kHasCheckedSorvanKey);
    store().setBoolForKey(enabled, kSorvanKey);
    synchronize();
}

bool ZMPrefsHelper::isHasCheckedSorvan() { return store().boolForKey(kHasCheckedSorvanKey); }
void ZMPrefsHelper::setHasCheckedSorvan(bool checked) { storeBool(checked, kHasCheckedSorvanKey); }
bool ZMPrefsHelper::haveShowGroSorvanTip() { return store().boolForKey(kShowSorvanTipKey); }
void ZMPrefsHelper::setHaveShowGroSorvanTip() { storeBool(true, kShowSorvanTipKey); }

bool ZMPrefsHelper::safetyCodeEnabled() { return store().boolForKey(kSafetyCodeEnabledKey); }
void ZMPrefsHelper::setSafetyCodeEnabled(bool enabled) { storeBool(enabled, kSafetyCodeEnabledKey); }

std::optional<std::string> ZMPrefsHelper::safetyCode() {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return std::nullopt;
    return keychain->password(kSafetyCodeService, kSafetyCodeAccount);
}

bool ZMPrefsHelper::setSafetyCode(std::string_view code) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain)
        return false;
    // The new verifier is made before the keychain is written, so a failure here leaves the
    // earlier code in force.
    auto verifier = SecretVerifier::makeVerifier(code);
    if (!verifier)
        return false;
    return keychain->set(sec::KeychainItem(kSafetyCodeService, kSafetyCodeAccount, *verifier)).ok();
}

bool ZMPrefsHelper::checkSafetyCode(std::string_view code) {
    // With nothing stored the check fails at once, whatever code is passed.
    auto verifier = safetyCode();
    return verifier && SecretVerifier::matches(code, *verifier);
}

std::optional<std::string> ZMPrefsHelper::lastAppVersionJsonInfo() {
    return store().stringForKey(kLastAppVersionJsonInfoKey);
}

void ZMPrefsHelper::setLastAppVersionJsonInfo(const std::optional<std::string>& json) {
    storeText(json, kLastAppVersionJsonInfoKey);
}

bool ZMPrefsHelper::hasAppBeenConfigured() { return store().boolForKey(kAppConfiguredKey); }
void ZMPrefsHelper::markAppHasBeenConfigured() { storeBool(true, kAppConfiguredKey); }

bool ZMPrefsHelper::isBDetailH5Enabled() { return store().boolForKey(kBDetailH5EnabledKey); }
// The answer of storeChangedBool is dropped here and in setCDetailH5Enabled: a change of these two
// switches is not announced, unlike the cart's.
void ZMPrefsHelper::setBDetailH5Enabled(bool enabled) { storeChangedBool(enabled, kBDetailH5EnabledKey); }
bool ZMPrefsHelper::isCDetailH5Enabled() { return store().boolForKey(kCDetailH5EnabledKey); }
void ZMPrefsHelper::setCDetailH5Enabled(bool enabled) { storeChangedBool(enabled, kCDetailH5EnabledKey); }
bool ZMPrefsHelper::isCartH5Enabled() { return store().boolForKey(kCartH5EnabledKey); }

void ZMPrefsHelper::setCartH5Enabled(bool enabled) {
    if (storeChangedBool(enabled, kCartH5EnabledKey))
        postCartH5EnabledChanged();
}

std::optional<fnd::Dictionary> ZMPrefsHelper::appConfigurations() {
    return store().dictionaryForKey(kAppConfigurationsKey);
}

void ZMPrefsHelper::setAppConfigurations(const fnd::Dictionary& configurations) {
    // The old cart entry must be read before the store is overwritten, because cartH5SubstituteURL
    // looks it up in the stored dictionary; read afterwards, it would equal the new one and the
    // change would go unseen.
    const fnd::Value oldCart = cartH5SubstituteURL();
    const fnd::Value& newCart = configurations["h5_substitute_urls"]["cart"];
    storeObject(fnd::Value(configurations), kAppConfigurationsKey);
    // Only the same string before and after stays silent. Going from "a" to "a" posts nothing and
    // "a" to "b" posts; a cart entry missing both before and after posts too, since the old value
    // is then not a string.
    if (!(oldCart.isString() && oldCart == newCart))
        postCartH5EnabledChanged();
}

fnd::Value ZMPrefsHelper::zumaroDomainSuffixes() { return appConfiguration("supported_zumaro_domain_suffixes"); }
fnd::Value ZMPrefsHelper::zumaroOfficialTopLevelDomains() {
    return appConfiguration("zumaro_official_top_level_domains");
}
fnd::Value ZMPrefsHelper::supportedSearchDomains() { return appConfiguration("supported_search_domains"); }
fnd::Value ZMPrefsHelper::globalSearchDomains() { return appConfiguration("global_search_domains"); }
fnd::Value ZMPrefsHelper::h5SubstituteURLs() { return appConfiguration("h5_substitute_urls"); }
fnd::Value ZMPrefsHelper::detailH5SubstituteURL() { return h5SubstituteURLs()["detail"]; }
fnd::Value ZMPrefsHelper::cartH5SubstituteURL() { return h5SubstituteURLs()["cart"]; }

bool ZMPrefsHelper::isUserAdviceQuilloChannelOpened() { return store().boolForKey(kUserAdviceQuilloChannelKey); }

void ZMPrefsHelper::setUserAdviceQuilloChannelOpened(bool opened) {
    store().setBoolForKey(opened, kUserAdviceQuilloChannelKey);
}

fnd::Date ZMPrefsHelper::systemAlertReadDatetime() {
    return fnd::Date(store().doubleForKey(kSystemAlertReadDatetimeKey));
}

void ZMPrefsHelper::setSystemAlertReadDatetime(fnd::Date date) {
    store().setDoubleForKey(date.timeIntervalSince1970(), kSystemAlertReadDatetimeKey);
    synchronize();
}

}  // namespace zm
