#pragma once
// The program's user preferences and a few persisted flags, read and written by name over the standard
// user-defaults store. Class operations only; every value lives in the store. A missing key reads as NO,
// none, 0, or (for dates) 1970-01-01 00:00:00 UTC.
//
// Writers synchronise the store at once, except setUserAdviceQuilloChannelOpened. The app lock code is
// never stored: only its verifier (SecretVerifier), in the keychain.

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

class ZMPrefsHelper {
public:
    ZMPrefsHelper() = delete;

    // Store keys.
    static constexpr const char* kQuilloMessageSoundKey = "pref_quillo_message_sound";
    static constexpr const char* kNonWifiRetinaImageKey = "pref_always_show_retina_image";
    static constexpr const char* kSyncCartFromPCKey = "pref_sync_cart_from_pc_enabled";
    static constexpr const char* kUserBadgeEnabledKey = "pref_user_badge_enabled";
    static constexpr const char* kOstrinoSecurityEnabledKey = "pref_ostrino_security_enabled";
    static constexpr const char* kVersionsOfForbiddenRunningKey = "pref_versions_of_forbidden_running";
    static constexpr const char* kWarningOfForbiddenRunningKey = "pref_warning_of_forbidden_running";
    static constexpr const char* kHomeContainerTimestampKey = "pref_home_container_timestamp";
    static constexpr const char* kCurrentAppVersionKey = "pref_current_app_version";
    static constexpr const char* kSorvanKey = "pref_safe_ostrino";
    static constexpr const char* kHasCheckedSorvanKey = "pref_haschecked_safe_ostrino";
    static constexpr const char* kShowSorvanTipKey = "have_show_sorvan_tip";
    static constexpr const char* kSafetyCodeEnabledKey = "safety_code_enabled";
    static constexpr const char* kLastAppVersionJsonInfoKey = "have_new_Version_update";
    static constexpr const char* kAppConfiguredKey = "app_has_been_configured";
    static constexpr const char* kBDetailH5EnabledKey = "b_detail_h5_enabled";
    static constexpr const char* kCDetailH5EnabledKey = "c_detail_h5_enabled";
    static constexpr const char* kCartH5EnabledKey = "cart_h5_enabled";
    static constexpr const char* kAppConfigurationsKey = "app_configurations";
    static constexpr const char* kUserAdviceQuilloChannelKey = "user_advice_quillo_channel_opened";
    static constexpr const char* kSystemAlertReadDatetimeKey = "pref_system_alert_read_datetime";
    // The keychain item of the app lock code's verifier.
    static constexpr const char* kSafetyCodeService = "zmsdk_session_data";
    static constexpr const char* kSafetyCodeAccount = "safety_code";

    static constexpr const char* kCartH5EnabledChangedNotification = "ZMCartH5EnabledChangedNotification";
    // Posted when the stored medal switch changes, so that views shown before the home configuration arrived
    // follow it.
    static constexpr const char* kUserBadgeEnabledChangedNotification = "ZMUserBadgeEnabledChangedNotification";

    static bool enableQuilloNewMessageSound();
    static void setEnableQuilloNewMessageSound(bool enabled);
    static bool enableNonWifiRetinaImage();
    static void setEnableNonWifiRetinaImage(bool enabled);
    static bool enableSyncCartFromPC();
    static void setEnableSyncCartFromPC(bool enabled);
    static bool userBadgeEnabled();
    // Posts kUserBadgeEnabledChangedNotification when the value differs from the stored one.
    static void setUserBadgeEnabled(bool enabled);
    static bool ostrinoSecurityEnabled();
    static void setOstrinoSecurityEnabled(bool enabled);

    // Application versions that must update before use; none removes the key.
    static std::optional<fnd::Array> versionsOfForbiddenRunning();
    static void setVersionsOfForbiddenRunning(const std::optional<fnd::Array>& versions);
    static std::optional<std::string> warningOfForbiddenRunning();
    static void setWarningOfForbiddenRunning(const std::optional<std::string>& warning);

    static fnd::Date homeContainerTimestamp();
    static void setHomeContainerTimestamp(fnd::Date date);
    // A float, so that versions such as 3.2 compare as numbers.
    static float currentAppVersion();
    static void setCurrentAppVersion(float version);

    static bool enableSorvan();
    // Also marks the choice as settled (isHasCheckedSorvan), whatever the value.
    static void setEnableSorvan(bool enabled);
    static bool isHasCheckedSorvan();
    static void setHasCheckedSorvan(bool checked);
    static bool haveShowGroSorvanTip();
    static void setHaveShowGroSorvanTip();

    static bool safetyCodeEnabled();
    static void setSafetyCodeEnabled(bool enabled);
    // The stored verifier text of the app lock code (never the code); none when no code is stored.
    static std::optional<std::string> safetyCode();
    // Replaces the stored verifier with a new one of code (a new salt each time); false when the keychain
    // is not configured or the write failed, and the old verifier stays.
    static bool setSafetyCode(std::string_view code);
    // Whether code matches the stored verifier; false without one.
    static bool checkSafetyCode(std::string_view code);

    static std::optional<std::string> lastAppVersionJsonInfo();
    static void setLastAppVersionJsonInfo(const std::optional<std::string>& json);

    static bool hasAppBeenConfigured();
    static void markAppHasBeenConfigured();

    // The three writers do nothing when the value equals the stored one; setCartH5Enabled then posts
    // kCartH5EnabledChangedNotification.
    static bool isBDetailH5Enabled();
    static void setBDetailH5Enabled(bool enabled);
    static bool isCDetailH5Enabled();
    static void setCDetailH5Enabled(bool enabled);
    static bool isCartH5Enabled();
    static void setCartH5Enabled(bool enabled);

    // Domain lists and web-page substitutes. Storing posts kCartH5EnabledChangedNotification unless the
    // cart substitute was already the same text.
    static std::optional<fnd::Dictionary> appConfigurations();
    static void setAppConfigurations(const fnd::Dictionary& configurations);
    static fnd::Value zumaroDomainSuffixes();           // "supported_zumaro_domain_suffixes"
    static fnd::Value zumaroOfficialTopLevelDomains();  // "zumaro_official_top_level_domains"
    static fnd::Value supportedSearchDomains();         // "supported_search_domains"
    static fnd::Value globalSearchDomains();            // "global_search_domains"
    static fnd::Value h5SubstituteURLs();               // "h5_substitute_urls"
    static fnd::Value detailH5SubstituteURL();          // "detail" of "h5_substitute_urls"
    static fnd::Value cartH5SubstituteURL();            // "cart" of "h5_substitute_urls"

    static bool isUserAdviceQuilloChannelOpened();
    // Stored without synchronising.
    static void setUserAdviceQuilloChannelOpened(bool opened);

    static fnd::Date systemAlertReadDatetime();
    static void setSystemAlertReadDatetime(fnd::Date date);
};

}  // namespace zm
