/*
 * Setters of persistent values write straight through to the standard user defaults and
 * synchronize, and the matching getters read the defaults again instead of keeping a copy. Login
 * tokens take another path, through the keychain helpers below. The stored user id ties the parts
 * together: it selects the user's row in the message store, names the second token item and
 * completes the key of the nickname flag. Store access is forwarded to the manager, which gets
 * this object back as its environment through install(). Logout clears the identity first, then
 * the object cache, then the store's contexts.
 */
#include "messaging/services/DataEnvironment.h"

#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataCacheManager.h"
#include "messaging/services/Utils.h"
#include "platform/db/Predicate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zm::msg {

namespace {

fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }

void synchronize() { (void)defaults().synchronize(); }

// Keychain items live under the bundle identifier; a missing keychain stores and answers nothing.
std::string keychainService() { return fnd::Bundle::main().bundleIdentifier(); }

// An empty stored secret is answered like a missing one, so callers such as getSelfHashToken have
// one case to test. An empty account is turned away before the keychain is queried.
std::optional<std::string> keychainSecret(const std::string& account) {
    auto keychain = sec::Keychain::defaultKeychain();
    if (!keychain || account.empty()) return std::nullopt;
    auto secret = keychain->password(keychainService(), account);
    if (!secret || secret->empty()) return std::nullopt;
    return secret;
}

// The result of the write is dropped, so a caller learns whether a secret was kept by reading it
// back.
void storeKeychainSecret(const std::string& account, const std::string& secret) {
    if (auto keychain = sec::Keychain::defaultKeychain())
        (void)keychain->set(sec::KeychainItem(keychainService(), account, secret));
}

void removeKeychainSecret(const std::string& account) {
    if (auto keychain = sec::Keychain::defaultKeychain()) (void)keychain->remove(keychainService(), account);
}

// Folds a stored "" into "nothing stored". getClientUUID then makes a new id and getAudioCategory
// falls back to its default.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

rt::Ref<DataEnvironment> DataEnvironment::sharedDataEnvironment() {
    // Made once and never released, whatever its users do with their references.
    static const rt::Ref<DataEnvironment> instance = [] {
        // install() must follow make_shared: it hands out weak_from_this(), which is empty until a
        // shared pointer owns the object, so the constructor could not do it.
        auto environment =
            std::make_shared<DataEnvironment>(QNManagedObjectContextManager::shareQNManagedObjectContextManager());
        environment->install();
        return environment;
    }();
    return instance;
}

// The default clearer looks up the shared cache when it runs, not here, so building an environment
// does not by itself create and restore that cache. restore() also writes to the user defaults, so
// construction has a lasting effect.
DataEnvironment::DataEnvironment(QNManagedObjectContextManager& manager)
    : m_manager(manager), m_cacheClearer([] { DataCacheManager::sharedManager().clearAllCache(); }) {
    restore();
}

// The manager is given a weak reference and so does not keep the environment alive. Call this on
// an object owned by a shared pointer, otherwise the reference is empty.
void DataEnvironment::install() { m_manager.setEnvironment(weak_from_this()); }

// The configured host replaces the stored web server host whenever an environment is built, so a
// value given to setWebServerHost lasts until the next construction. A later setUrlRequestHost
// changes the member alone and leaves the stored host as it was.
void DataEnvironment::restore() {
    m_urlRequestHost = fnd::Settings::shared().stringValue("messaging.webApiHost");
    setWebServerHost(m_urlRequestHost);
}

// --- login state and identity ---

void DataEnvironment::saveLoginedUserInfo(const std::string& loginId, const std::string& userId,
                                          const std::string& nickname, const std::string& loginToken,
                                          const fnd::Array& loginServers) {
    // This flag lives in memory and starts out false in a new process, while the stored one
    // survives. After a restart isLogined() is therefore false although hasLastLogined() can still
    // be true.
    m_isLogined = true;
    auto& store = defaults();
    store.setBoolForKey(true, kUserDefaultKeyLogined);
    store.setObjectForKey(loginId, kUserDefaultKeyLoginId);
    store.setObjectForKey(userId, kUserDefaultKeyUserId);
    store.setObjectForKey(nickname, kUserDefaultKeyNickname);
    setToken(loginToken);
    // The token is kept twice: under the fixed account as the current one, and under the user id
    // for getToken(userId). The second write is skipped when the token or the id is empty.
    setToken(loginToken, userId);
    store.setObjectForKey(loginServers, kUserDefaultKeyLoginServer);
    synchronize();
}

// Forgets the current user but leaves what belongs to the device or to a later login: the client
// UUID, hosts, login servers, recent login users and the database user id. The per-user nickname
// flag stays too, and applies again when the same id logs in.
void DataEnvironment::manualLogout() {
    m_isLogined = false;
    auto& store = defaults();
    // Both token items go: the one under the user id is found before the id is removed.
    const std::string userId = getUserId();
    store.removeObjectForKey(kUserDefaultKeyLogined);
    store.removeObjectForKey(kUserDefaultKeyUserId);
    removeKeychainSecret(kUserDefaultKeyLoginToken);
    if (!userId.empty()) removeKeychainSecret(userId);
    // The fetched settings and their sync flag go together. With one of them left behind, the next
    // user could be answered from the previous user's settings, or the flag would vouch for
    // settings that are gone.
    for (const char* key : {kUserDefaultKeyLoginId, kUserDefaultKeyNickname, kUserSettingSyncFlag, kUserSettingInfo,
                            kLastGetPluginListTime})
        store.removeObjectForKey(key);
    synchronize();
    // setCacheClearer accepts an empty function, and calling one would throw.
    if (m_cacheClearer) m_cacheClearer();
    // By now the user id is removed, so a getUserId() call from the manager during the reset gets
    // "".
    resetCoreDataObjects();
}

bool DataEnvironment::hasLastLogined() const { return defaults().boolForKey(kUserDefaultKeyLogined); }

// A missing id becomes "" here, while getUserIdWithoutSite keeps the difference and answers
// nullopt.
std::string DataEnvironment::getUserId() { return defaults().stringForKey(kUserDefaultKeyUserId).value_or(""); }

// With a prefix length of 8, "abcdefgh12" gives "12", while "abcdefgh", exactly 8 long, is
// returned whole. A non-empty id therefore does not turn into an empty one.
std::string DataEnvironment::withoutSite(const std::string& userId) {
    return userId.size() > kSitePrefixLength ? userId.substr(kSitePrefixLength) : userId;
}

std::optional<std::string> DataEnvironment::getUserIdWithoutSite() const {
    auto userId = defaults().stringForKey(kUserDefaultKeyUserId);
    if (!userId) return std::nullopt;
    return withoutSite(*userId);
}

std::optional<std::string> DataEnvironment::getLoginId() const { return defaults().stringForKey(kUserDefaultKeyLoginId); }

std::optional<std::string> DataEnvironment::getNickname() const {
    return defaults().stringForKey(kUserDefaultKeyNickname);
}

std::optional<fnd::Array> DataEnvironment::getLastLoginSrvs() const {
    return defaults().arrayForKey(kUserDefaultKeyLoginServer);
}

bool DataEnvironment::isSelf(const std::string& userId) { return getUserId() == userId; }

// The id is made on first request and stored before it is returned, so later calls answer the same
// one. When no UUID can be made, "" is returned and nothing is stored, which lets the next call
// try again.
std::string DataEnvironment::getClientUUID() {
    if (auto stored = nonEmpty(defaults().stringForKey(kUserDefaultKeyClientUUID))) return *stored;
    auto uuid = Utils::createUUID();
    if (!uuid) return {};
    defaults().setObjectForKey(*uuid, kUserDefaultKeyClientUUID);
    synchronize();
    return *uuid;
}

// --- token ---

std::optional<std::string> DataEnvironment::getToken() const { return keychainSecret(kUserDefaultKeyLoginToken); }

void DataEnvironment::setToken(const std::string& token) { storeKeychainSecret(kUserDefaultKeyLoginToken, token); }

// The user id serves as the keychain account, so tokens of several users can exist side by side.
// manualLogout removes the one of the user logging out.
void DataEnvironment::setToken(const std::string& token, const std::string& userId) {
    if (token.empty() || userId.empty()) return;
    storeKeychainSecret(userId, token);
}

std::optional<std::string> DataEnvironment::getToken(const std::string& userId) const { return keychainSecret(userId); }

// The second MD5 pass runs over the text returned by the first, and "_v1" is appended to its
// result. A missing or empty token ends in nullopt before hashing starts.
std::optional<std::string> DataEnvironment::getSelfHashToken() const {
    auto token = getToken();
    if (!token) return std::nullopt;
    auto once = Utils::generateHash(Utils::kHashMd5, *token);
    auto twice = Utils::generateHash(Utils::kHashMd5, *once);
    return *twice + "_v1";
}

// --- hosts, clock, versions ---

void DataEnvironment::setAllotSrv(const std::string& url) {
    defaults().setObjectForKey(url, kUserDefaultKeyAllotServer);
    synchronize();
}

std::optional<std::string> DataEnvironment::getAllotSrv() const {
    return defaults().stringForKey(kUserDefaultKeyAllotServer);
}

void DataEnvironment::setWebServerHost(const std::string& host) {
    defaults().setObjectForKey(host, kUserDefaultKeyWebServerHost);
    synchronize();
}

std::optional<std::string> DataEnvironment::getWebServerHost() const {
    return defaults().stringForKey(kUserDefaultKeyWebServerHost);
}

void DataEnvironment::setServerTimeInterval(std::int64_t seconds) {
    defaults().setIntegerForKey(seconds, kUserDefaultKeyServerTimeInterval);
    synchronize();
}

// The stored offset is local time minus server time, so a positive value means the local clock is
// ahead. A local time of 1000.7 is floored to 1000; an offset of 30 then gives 970, and -30 gives
// 1030.
std::int64_t DataEnvironment::getServerTime() const {
    const auto local = static_cast<std::int64_t>(std::floor(fnd::now()));
    return local - defaults().integerForKey(kUserDefaultKeyServerTimeInterval);
}

// An empty member means that no version was set in this process; the configured tag then stands
// in. The version is not persisted, so setCurrentAppVer has to be called again after a restart.
std::string DataEnvironment::getCurrentAppVer() const {
    if (!m_currentAppVer.empty()) return m_currentAppVer;
    return fnd::Settings::shared().stringValue("messaging.defaultVersionTag");
}

void DataEnvironment::setAudioCategory(const std::string& category) {
    defaults().setObjectForKey(category, kUserDefaultKeyAudioCategory);
    synchronize();
}

std::string DataEnvironment::getAudioCategory() const {
    return nonEmpty(defaults().stringForKey(kUserDefaultKeyAudioCategory)).value_or(kAudioCategoryPlayback);
}

// --- other stored values ---

void DataEnvironment::saveVersionInfo(const fnd::Value& version, const fnd::Value& url,
                                      const fnd::Value& description) {
    auto& store = defaults();
    store.setObjectForKey(version, kUserDefaultKeyNewestVer);
    store.setObjectForKey(url, kUserDefaultKeyNewestVerUrl);
    store.setObjectForKey(description, kUserDefaultKeyNewestVerDesc);
    synchronize();
}

fnd::Value DataEnvironment::getLatestVersion() const { return defaults().objectForKey(kUserDefaultKeyNewestVer); }
fnd::Value DataEnvironment::getLatestVersionUrl() const { return defaults().objectForKey(kUserDefaultKeyNewestVerUrl); }
fnd::Value DataEnvironment::getLatestVersionDesc() const {
    return defaults().objectForKey(kUserDefaultKeyNewestVerDesc);
}
fnd::Value DataEnvironment::getCommentURL() const { return defaults().objectForKey(kUserDefaultKeyCommentURL); }

// Passing nullopt keeps the snapshot saved earlier; it does not erase it.
void DataEnvironment::saveAddressbooks(const std::optional<fnd::Bytes>& data) {
    if (!data) return;
    defaults().setObjectForKey(*data, kUserDefaultKeyAddressBook);
    synchronize();
}

std::optional<fnd::Bytes> DataEnvironment::getSavedAddressbooks() const {
    return defaults().dataForKey(kUserDefaultKeyAddressBook);
}

// With no id recorded yet the answer is true, so a first run is not taken for a change of user.
bool DataEnvironment::IsSameDatabaseUserId(const std::string& userId) const {
    auto stored = defaults().stringForKey(kUserDefaultKeyDatabaseID);
    return !stored || *stored == userId;
}

void DataEnvironment::setDatabaseUserId(const std::string& userId) {
    defaults().setObjectForKey(userId, kUserDefaultKeyDatabaseID);
    synchronize();
}

bool DataEnvironment::hasSyncUserSetting() const { return defaults().boolForKey(kUserSettingSyncFlag); }

// A null value covers both "no settings stored" and "no such key"; hasSyncUserSetting reads the
// separate sync flag.
fnd::Value DataEnvironment::getUserSettingByKey(const std::string& key) const {
    auto settings = defaults().dictionaryForKey(kUserSettingInfo);
    if (!settings) return {};
    const fnd::Value* value = settings->find(key);
    return value ? *value : fnd::Value();
}

// The flag is kept per user: for the id "u1" the key ends in "-u1". Reader and writer build the
// key from the id stored at the time of the call, so the login must be saved before either is
// used.
bool DataEnvironment::needSetNickName() {
    return defaults().boolForKey(std::string(kUserDefaultKeyNeedSetNickName) + "-" + getUserId());
}

void DataEnvironment::setNeedSetNickName(bool need) {
    defaults().setObjectForKey(fnd::Value(need), std::string(kUserDefaultKeyNeedSetNickName) + "-" + getUserId());
    synchronize();
}

// --- recent login users ---

std::optional<fnd::Array> DataEnvironment::getLoginUsers() const {
    return defaults().arrayForKey(kUserDefaultKeyLoginUsers);
}

// Runs one read, change and write-back over a copy of the list. With no stored list `edit` is not
// called and nothing is written, which is why insertLoginUser creates the first list itself. The
// list is written back even when `edit` changed nothing. `edit` runs before this returns, so it
// may capture locals by reference.
void DataEnvironment::editLoginUsers(const std::function<void(fnd::Array&)>& edit) {
    auto users = getLoginUsers();
    if (!users) return;
    edit(*users);
    defaults().setObjectForKey(*users, kUserDefaultKeyLoginUsers);
    synchronize();
}

namespace {

// Element `index` of a login-user entry as text; "" for a malformed entry.
std::string entryField(const fnd::Value& entry, std::size_t index) {
    if (!entry.isArray() || entry.arrayValue().size() <= index) return {};
    return entry.arrayValue()[index].stringValue();
}

}  // namespace

// Moves or adds a login to the front; entries are matched by login name, not by user id. The old
// entry is erased before trimming. With five entries and a known name, the erase leaves four and
// nobody else is dropped; with a new name, the last entry is popped and the insertion brings the
// count back to five.
void DataEnvironment::insertLoginUser(const std::string& userId, const std::string& loginName,
                                      const std::string& userUrl) {
    const fnd::Value entry = fnd::Array{userId, loginName, userUrl};
    if (!getLoginUsers()) {
        defaults().setObjectForKey(fnd::Array{entry}, kUserDefaultKeyLoginUsers);
        synchronize();
        return;
    }
    editLoginUsers([&](fnd::Array& users) {
        auto listed = std::find_if(users.begin(), users.end(),
                                   [&](const fnd::Value& e) { return entryField(e, 1) == loginName; });
        if (listed != users.end()) users.erase(listed);
        while (users.size() >= kMaxLoginUsers) users.pop_back();
        users.insert(users.begin(), entry);
    });
}

// `index` counts from the newest entry and should come from the current list, since an insertion
// shifts positions. An index past the end removes nothing.
void DataEnvironment::deleteLoginUser(std::size_t index) {
    editLoginUsers([&](fnd::Array& users) {
        if (index < users.size()) users.erase(users.begin() + static_cast<std::ptrdiff_t>(index));
    });
}

// Stops at the first match, the newest entry with this id. Entries are unique by login name, so an
// older one with the same id under another name stays.
void DataEnvironment::deleteLoginUserWithUserID(const std::string& userId) {
    editLoginUsers([&](fnd::Array& users) {
        auto found = std::find_if(users.begin(), users.end(),
                                  [&](const fnd::Value& e) { return entryField(e, 0) == userId; });
        if (found != users.end()) users.erase(found);
    });
}

// Rewrites the entry where it stands, keeping its login name and its place in the order. An empty
// URL leaves the stored picture alone.
void DataEnvironment::updateLoginUser(const std::string& userId, const std::string& userUrl) {
    if (userUrl.empty()) return;
    editLoginUsers([&](fnd::Array& users) {
        auto found = std::find_if(users.begin(), users.end(),
                                  [&](const fnd::Value& e) { return entryField(e, 0) == userId; });
        if (found != users.end()) *found = fnd::Array{userId, entryField(*found, 1), userUrl};
    });
}

// --- the message store ---

rt::Ref<db::Context> DataEnvironment::managedObjectContext() { return m_manager.managedObjectContext(); }
std::shared_ptr<const db::Model> DataEnvironment::managedObjectModel() { return m_manager.managedObjectModel(); }
rt::Ref<db::Store> DataEnvironment::persistentStoreCoordinator() { return m_manager.persistentStoreCoordinator(); }
std::optional<fnd::Error> DataEnvironment::saveCoreData() { return m_manager.saveCoreData(); }
void DataEnvironment::resetCoreDataObjects() { m_manager.resetManagedObjectContexts(); }

// The attribute name becomes part of the format text, as in "(user_id == %@)", while the id is
// passed as an argument and is not parsed as predicate syntax. `idKey` must therefore be a fixed
// attribute name. A failed fetch and an empty result both give null.
rt::Ref<db::ManagedObject> DataEnvironment::firstObject(const char* entity, const char* idKey,
                                                        const std::string& userId) {
    auto context = managedObjectContext();
    auto predicate = db::Predicate::withFormat(std::string("(") + idKey + " == %@)", {userId});
    auto rows = getObjectsWithEntityName(context.get(), entity, predicate);
    if (!rows || rows->empty()) return nullptr;
    return rows->front();
}

rt::Ref<db::ManagedObject> DataEnvironment::getUserInfo() { return firstObject("UserInfo", "user_id", getUserId()); }

// Updates the current user's row, or inserts one when there is none, from the values saved at
// login. A missing login id or nickname is written as null, so an older value does not linger in
// the row.
void DataEnvironment::updateUserInfo() {
    const std::string userId = getUserId();
    auto row = getUserInfo();
    if (!row) row = insertNewObjectForEntityForNameEx("UserInfo", managedObjectContext().get());
    if (!row) return;
    row->setValue("user_id", userId);
    row->setValue("loginId", getLoginId() ? fnd::Value(*getLoginId()) : fnd::Value());
    row->setValue("name", getNickname() ? fnd::Value(*getNickname()) : fnd::Value());
    (void)saveCoreData();
}

// Copies profile fields to an existing Person row without creating one. It does not save; the
// caller has to call saveCoreData for the change to last.
void DataEnvironment::syncUserInfoToPerson(const db::ManagedObject& userInfo) {
    auto person = firstObject("Person", "user_id", userInfo.value("user_id").stringValue());
    if (!person) return;
    for (const char* key : {"avatar", "gender", "province", "region", "self_desc", "name"}) {
        const fnd::Value current = person->value(key);
        const fnd::Value fresh = userInfo.value(key);
        // An attribute that is null in the Person row stays null, even when the user row has a
        // value. Equal texts are skipped, so an unchanged row is not modified.
        if (!current.isNull() && current.stringValue() != fresh.stringValue()) person->setValue(key, fresh);
    }
}

// No row reads as false, so the push, speech, sound and vibration switches below are off until the
// user's row exists.
bool DataEnvironment::userInfoFlag(const char* attribute) {
    auto row = getUserInfo();
    return row && row->value(attribute).boolValue();
}

bool DataEnvironment::needPushMessage() { return userInfoFlag("apns_status"); }
bool DataEnvironment::needPlayTTS() { return userInfoFlag("useTTS"); }
bool DataEnvironment::needPlayMessageSound() { return userInfoFlag("messageSound"); }
bool DataEnvironment::needPlayMessageVibrate() { return userInfoFlag("messageVibration"); }

bool DataEnvironment::isUserBindedPhoneNumber() {
    auto row = getUserInfo();
    return row && !row->value("phone_num").stringValue().empty();
}

std::string DataEnvironment::getUserDisplayNameById(const std::string& userId) {
    // The helper is built for this one call and works through this environment.
    return BuddyBizHelper(*this).getUserDisplayNameById(userId);
}

std::string DataEnvironment::getQuilloUserDisplayNameById(const std::string& userId) {
    return BuddyBizHelper(*this).getQuilloUserDisplayNameById(userId);
}

}  // namespace zm::msg
