#pragma once
// The process-wide holder of the messaging kit's local state: the logged-in messaging user, the login
// token (in the keychain, under the bundle identifier), the client UUID, hosts, the server clock offset,
// version information, the user's messaging settings as last fetched, recent login users and the
// address-book snapshot. Almost everything lives in the standard user defaults so that it survives a
// restart. It is also the messaging code's entry to the message store and the logged-in user's row.

#include "messaging/core/store/MessageStoreEnvironment.h"
#include "messaging/core/store/QNManagedObjectContextManager.h"
#include "platform/db/ManagedObject.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zm::msg {

// User-defaults keys of the environment.
inline constexpr const char* kUserDefaultKeyLogined = "kUserDefaultKeyLogined";
inline constexpr const char* kUserDefaultKeyLoginId = "kUserDefaultKeyLoginId";
inline constexpr const char* kUserDefaultKeyUserId = "kUserDefaultKeyUserId";
inline constexpr const char* kUserDefaultKeyNickname = "kUserDefaultKeyNickname";
inline constexpr const char* kUserDefaultKeyLoginServer = "kUserDefaultKeyLoginServer";
inline constexpr const char* kUserDefaultKeyClientUUID = "kUserDefaultKeyClientUUID";
inline constexpr const char* kUserDefaultKeyAllotServer = "kUserDefaultKeyAllotServer";
inline constexpr const char* kUserDefaultKeyWebServerHost = "kUserDefaultKeyWebServerHost";
inline constexpr const char* kUserDefaultKeyAudioCategory = "kUserDefaultKeyAudioCategory";
inline constexpr const char* kUserDefaultKeyServerTimeInterval = "kUserDefaultKeyServerTimeInterval";
inline constexpr const char* kUserDefaultKeyLoginUsers = "kUserDefaultKeyLoginUsers";
inline constexpr const char* kUserDefaultKeyAddressBook = "kUserDefaultKeyAddressBook";
inline constexpr const char* kUserDefaultKeyNewestVer = "kUSER_DEFAULT_KEY_NEWESTVER";
inline constexpr const char* kUserDefaultKeyNewestVerUrl = "kUSER_DEFAULT_KEY_NEWESTVERURL";
inline constexpr const char* kUserDefaultKeyNewestVerDesc = "kUSER_DEFAULT_KEY_NEWESTVERDESC";
inline constexpr const char* kUserDefaultKeyCommentURL = "kUserDefaultKeyConmmentURL";
inline constexpr const char* kUserDefaultKeyDatabaseID = "kUserDefaultKeyDatabaseID";
inline constexpr const char* kUserDefaultKeyNeedSetNickName = "kUserDefaultKeyNeedSetNickName";
inline constexpr const char* kUserSettingInfo = "UserSettingInfo";
inline constexpr const char* kUserSettingSyncFlag = "UserSettingSyncFlag";
inline constexpr const char* kLastGetPluginListTime = "kLastGetPluginListTime";
// Keychain account of the current login token.
inline constexpr const char* kUserDefaultKeyLoginToken = "kUserDefaultKeyLoginToken";
// The audio category voice playback uses when none is stored.
inline constexpr const char* kAudioCategoryPlayback = "playback";

class DataEnvironment : public MessageStoreEnvironment, public std::enable_shared_from_this<DataEnvironment> {
public:
    // Number of recent login users kept.
    static constexpr std::size_t kMaxLoginUsers = 5;
    // Length of the site prefix of a messaging user id.
    static constexpr std::size_t kSitePrefixLength = 8;
    // A messaging id without its site prefix when it is longer than the prefix, else as it is.
    static std::string withoutSite(const std::string& userId);

    // The one instance, made on first use over the shared store manager, which it installs itself into.
    static rt::Ref<DataEnvironment> sharedDataEnvironment();
    // An environment over `manager`; restores the web-API host at once. install() makes it the manager's
    // source of the user id.
    explicit DataEnvironment(QNManagedObjectContextManager& manager);
    void install();

    // Run when a logout empties the kit's object cache (by default the shared DataCacheManager's).
    void setCacheClearer(std::function<void()> clearer) { m_cacheClearer = std::move(clearer); }

    // --- login state and identity ---
    void saveLoginedUserInfo(const std::string& loginId, const std::string& userId, const std::string& nickname,
                             const std::string& loginToken, const fnd::Array& loginServers);
    void manualLogout();
    bool hasLastLogined() const;
    bool isLogined() const { return m_isLogined; }
    void setIsLogined(bool logined) { m_isLogined = logined; }
    std::string getUserId() override;
    std::optional<std::string> getUserIdWithoutSite() const;
    std::optional<std::string> getLoginId() const;
    std::optional<std::string> getNickname() const;
    std::optional<fnd::Array> getLastLoginSrvs() const;
    bool isSelf(const std::string& userId);
    std::string getClientUUID();

    // --- token ---
    std::optional<std::string> getToken() const;
    void setToken(const std::string& token);
    void setToken(const std::string& token, const std::string& userId);
    std::optional<std::string> getToken(const std::string& userId) const;
    std::optional<std::string> getSelfHashToken() const;

    // --- hosts, clock, versions ---
    void setAllotSrv(const std::string& url);
    std::optional<std::string> getAllotSrv() const;
    void setWebServerHost(const std::string& host);
    std::optional<std::string> getWebServerHost() const;
    const std::string& urlRequestHost() const { return m_urlRequestHost; }
    void setUrlRequestHost(std::string host) { m_urlRequestHost = std::move(host); }
    void setServerTimeInterval(std::int64_t seconds);
    // Local now minus the stored offset, in whole seconds since 1970.
    std::int64_t getServerTime() const;
    void setCurrentAppVer(std::string version) { m_currentAppVer = std::move(version); }
    std::string getCurrentAppVer() const;
    void setAudioCategory(const std::string& category);
    std::string getAudioCategory() const;
    const std::string& deviceToken() const { return m_deviceToken; }
    void setDeviceToken(std::string token) { m_deviceToken = std::move(token); }
    const fnd::Dictionary& openUrlParam() const { return m_openUrlParam; }
    void setOpenUrlParam(fnd::Dictionary params) { m_openUrlParam = std::move(params); }

    // --- other stored values ---
    void saveVersionInfo(const fnd::Value& version, const fnd::Value& url, const fnd::Value& description);
    fnd::Value getLatestVersion() const;
    fnd::Value getLatestVersionUrl() const;
    fnd::Value getLatestVersionDesc() const;
    fnd::Value getCommentURL() const;
    void saveAddressbooks(const std::optional<fnd::Bytes>& data);
    std::optional<fnd::Bytes> getSavedAddressbooks() const;
    bool IsSameDatabaseUserId(const std::string& userId) const;
    void setDatabaseUserId(const std::string& userId) override;
    bool hasSyncUserSetting() const;
    fnd::Value getUserSettingByKey(const std::string& key) const;
    bool needSetNickName();
    void setNeedSetNickName(bool need);

    // --- recent login users: entries [user id, login name, picture URL], newest first ---
    std::optional<fnd::Array> getLoginUsers() const;
    void insertLoginUser(const std::string& userId, const std::string& loginName, const std::string& userUrl);
    void deleteLoginUser(std::size_t index);
    void deleteLoginUserWithUserID(const std::string& userId);
    void updateLoginUser(const std::string& userId, const std::string& userUrl);

    // --- the message store ---
    rt::Ref<db::Context> managedObjectContext();
    std::shared_ptr<const db::Model> managedObjectModel();
    rt::Ref<db::Store> persistentStoreCoordinator();
    std::optional<fnd::Error> saveCoreData();
    void resetCoreDataObjects();
    rt::Ref<db::ManagedObject> getUserInfo();
    void updateUserInfo();
    void syncUserInfoToPerson(const db::ManagedObject& userInfo);
    bool needPushMessage();
    bool needPlayTTS();
    bool needPlayMessageSound();
    bool needPlayMessageVibrate();
    bool isUserBindedPhoneNumber();
    // The contact store helper's display names (BuddyBizHelper).
    std::string getUserDisplayNameById(const std::string& userId);
    std::string getQuilloUserDisplayNameById(const std::string& userId);

private:
    void restore();
    bool userInfoFlag(const char* attribute);
    rt::Ref<db::ManagedObject> firstObject(const char* entity, const char* idKey, const std::string& userId);
    void editLoginUsers(const std::function<void(fnd::Array&)>& edit);

    QNManagedObjectContextManager& m_manager;
    std::function<void()> m_cacheClearer;
    std::string m_urlRequestHost;
    bool m_isLogined = false;
    std::string m_currentAppVer;
    std::string m_deviceToken;
    fnd::Dictionary m_openUrlParam;
};

}  // namespace zm::msg
