/*
 * Reads and writes contact rows, group rows and sync numbers through the current managed object
 * context of one environment. Lookups build a predicate and go through a few private query
 * helpers, which turn a missing result into null or an empty list. Changes fetch a row or insert
 * one, set its keys and save only where asked, so a bulk caller can change many rows and save
 * once. Profile requests leave through one process-wide hook, which has its own mutex; the store
 * work takes no lock.
 */
#include "messaging/services/BuddyBizHelper.h"

#include "messaging/services/DataEnvironment.h"
#include "messaging/services/Utils.h"
#include "platform/db/Predicate.h"
#include "platform/foundation/Pinyin.h"
#include "platform/foundation/StringUtils.h"

#include <mutex>

namespace zm::msg {

namespace {

// Used for Person and QXPerson alike, since both entities carry the same isFriend key.
constexpr const char* kFriendPredicate = "(isFriend == YES)";

// Made on first use, so a hook can be installed even from another file's static initialisation.
std::mutex& requesterMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or replace the hook only with requesterMutex() held.
ProfileRequester& requester() {
    static ProfileRequester hook;
    return hook;
}


// Group ids are unsigned 64-bit numbers kept in a signed column with the same bits.
fnd::Value groupIdValue(std::uint64_t id) { return fnd::Value(static_cast<std::int64_t>(id)); }
// Undoes groupIdValue: an id with all 64 bits set is stored as -1 and comes back here as
// UINT64_MAX.
std::uint64_t groupIdOf(const fnd::Value& value) { return static_cast<std::uint64_t>(value.intValue()); }

}  // namespace

// The helper keeps a plain reference to the shared environment, not a counted one, so that
// environment must live as long as the helper is used.
BuddyBizHelper& BuddyBizHelper::shareInstance() {
    static BuddyBizHelper helper(*DataEnvironment::sharedDataEnvironment());
    return helper;
}

void BuddyBizHelper::setProfileRequester(ProfileRequester hook) {
    std::lock_guard lock(requesterMutex());
    requester() = std::move(hook);
}

// Copies the hook under the lock and calls it after the lock is released. Calling it inside would
// deadlock a hook that itself installs another one, because std::mutex is not recursive, and would
// hold up other threads while a request is sent.
void BuddyBizHelper::requestProfiles(ProfileRequestKind kind, const std::string& ids) {
    ProfileRequester hook;
    {
        std::lock_guard lock(requesterMutex());
        hook = requester();
    }
    if (hook) hook(kind, ids);
}

// The prefix decides the place in a list sorted by code point: Latin letters come before 一
// (U+4E00), and that comes before U+F900. Within a prefix the initial sorts first, then the name;
// with the initial Z, 张三 becomes 一Z张三. When no initial is found the prefix is followed directly by
// the name.
std::string BuddyBizHelper::sectionName(std::string_view name) {
    const auto characters = fnd::toUtf32(name);
    // An empty name has no first character, and front() on the empty string would be undefined.
    if (characters.empty()) return std::string(name);
    const char32_t first = characters.front();
    const std::string initial = Utils::getPinyinCapChar(name).value_or("");
    if (fnd::pinyin::covers(first)) return "一" + initial + std::string(name);
    if (first >= 0xF900 && first <= 0xFA2D) return "\xEF\xA4\x80" + initial + std::string(name);  // U+F900
    return std::string(name);
}

// --- store access ---

rt::Ref<db::ManagedObject> BuddyBizHelper::first(std::string_view entity, std::string_view format,
                                                 fnd::Value argument) {
    // Fetches every match and answers the front one. A query that fails and one that finds nothing
    // both give null, so callers cannot tell them apart.
    auto context = m_environment.managedObjectContext();
    auto rows = getObjectsWithEntityName(context.get(), entity, db::Predicate::withFormat(format, {std::move(argument)}));
    if (!rows || rows->empty()) return nullptr;
    return rows->front();
}

ManagedObjects BuddyBizHelper::all(std::string_view entity, std::string_view format) {
    auto context = m_environment.managedObjectContext();
    // An empty format means no predicate, which selects every row of the entity.
    auto rows = getObjectsWithEntityName(context.get(), entity,
                                         format.empty() ? nullptr : db::Predicate::withFormat(format));
    // A missing result becomes an empty list, so callers such as ids() can loop without a null
    // check.
    return rows ? std::move(*rows) : ManagedObjects();
}

std::uint32_t BuddyBizHelper::count(std::string_view entity, std::string_view format) {
    auto context = m_environment.managedObjectContext();
    return getCountWithEntityName(context.get(), entity, db::Predicate::withFormat(format));
}

std::vector<std::string> BuddyBizHelper::ids(std::string_view entity, std::string_view format,
                                             std::string_view idKey) {
    // One id for each matching row, in the order of the query; repeated ids are kept.
    std::vector<std::string> result;
    for (const auto& row : all(entity, format)) result.push_back(row->value(idKey).stringValue());
    return result;
}

// Drops the outcome of the save. insertPerson calls saveCoreData itself because its return value
// depends on it.
void BuddyBizHelper::save() { (void)m_environment.saveCoreData(); }

// --- lookups ---

rt::Ref<db::ManagedObject> BuddyBizHelper::getPersonById(const std::string& userId) {
    return first("Person", "(user_id == %@)", userId);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::getPersonByPhone(const std::string& md5Phone) {
    return first("Person", "(md5_phone == %@)", md5Phone);
}

// Finds only rows still marked as friends. A person unmarked by deleteFriend keeps its row, so
// getPersonById still finds it while this answers null.
rt::Ref<db::ManagedObject> BuddyBizHelper::getFriendById(const std::string& userId) {
    return first("Person", "(user_id == %@) && (isFriend == YES)", userId);
}

bool BuddyBizHelper::isFriend(const std::string& userId) { return getFriendById(userId) != nullptr; }

rt::Ref<db::ManagedObject> BuddyBizHelper::getQuilloPersonById(const std::string& quilloId) {
    return first("QXPerson", "(zm_id == %@)", quilloId);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::getSessionById(const std::string& sessionId) {
    return first("Session", "(sessionId == %@)", sessionId);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::getQXSessionById(const std::string& sessionId) {
    return first("QXSession", "(sessionId == %@)", sessionId);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::getQXGroup(std::uint64_t groupId) {
    // The argument has to take the signed form used in the column, or an id of 2^63 or more would
    // not match its own row.
    return first("QXGroup", "(gid == %@)", groupIdValue(groupId));
}

std::optional<std::string> BuddyBizHelper::getQXGroupName(std::uint64_t groupId) {
    auto group = getQXGroup(groupId);
    // Tells a group without a text name from one whose name is the empty string; the latter is
    // answered as an empty string, not as nullopt.
    if (!group || !group->value("name").isString()) return std::nullopt;
    return group->value("name").stringValue();
}

std::uint64_t BuddyBizHelper::getParentGroupId(std::uint64_t groupId) {
    auto group = getQXGroup(groupId);
    return group ? groupIdOf(group->value("parent")) : kNoParentGroupId;
}

// --- lists and counts ---

ManagedObjects BuddyBizHelper::getAllFriends() { return all("Person", kFriendPredicate); }
std::vector<std::string> BuddyBizHelper::getAllFriendIds() { return ids("Person", kFriendPredicate, "user_id"); }
std::uint32_t BuddyBizHelper::getFriendCount() { return count("Person", kFriendPredicate); }

std::vector<std::string> BuddyBizHelper::getAllBlackListIds() {
    return ids("Person", "(isBlacklist == YES)", "user_id");
}

std::uint32_t BuddyBizHelper::getContactsCount() { return count("Person", "(isContacts == YES)"); }
ManagedObjects BuddyBizHelper::getAllQuilloPersons() { return all("QXPerson"); }
ManagedObjects BuddyBizHelper::getAllQuilloFriends() { return all("QXPerson", kFriendPredicate); }

std::vector<std::string> BuddyBizHelper::getAllQuilloFriendIds() {
    return ids("QXPerson", kFriendPredicate, "zm_id");
}

std::uint32_t BuddyBizHelper::getQuilloFriendCount() { return count("QXPerson", kFriendPredicate); }
ManagedObjects BuddyBizHelper::getAllQuilloGroups() { return all("QXGroup"); }

// --- inserting and changing ---

rt::Ref<db::ManagedObject> BuddyBizHelper::insertPerson(std::string_view entity, std::string_view idKey,
                                                        std::string_view nameKey, const std::string& id,
                                                        const std::string& name, bool isFriend, bool withSave,
                                                        std::optional<ProfileRequestKind> profile) {
    // Shared by both person entities, which differ only in the names of their id and name keys. It
    // does not look for an existing row, so a caller that skips the lookup can end up with two
    // rows for one id.
    auto person = insertNewObjectForEntityForNameEx(entity, m_environment.managedObjectContext().get());
    if (!person) return nullptr;
    person->setValue(idKey, id);
    person->setValue(nameKey, name);
    person->setValue("isFriend", isFriend);
    if (profile) requestProfiles(*profile, id.size() >= DataEnvironment::kSitePrefixLength ? id + "," : "");
    // saveCoreData answers something that tests true when it fails, so the row is returned only
    // when the save worked or none was asked for.
    if (withSave && m_environment.saveCoreData()) return nullptr;
    return person;
}

rt::Ref<db::ManagedObject> BuddyBizHelper::addPerson(const std::string& userId, bool isFriend,
                                                     const std::string& name, bool withSave, bool withGetProfile) {
    auto person = insertPerson("Person", "user_id", "name", userId, name, isFriend, withSave,
                               withGetProfile ? std::optional(ProfileRequestKind::Users) : std::nullopt);
    return person;
}

rt::Ref<db::ManagedObject> BuddyBizHelper::personOrNew(const std::string& userId, const std::string& name,
                                                       bool withGetProfile) {
    // A stored person is returned as it is: the name and the profile switch matter only for a new
    // row.
    if (auto person = getPersonById(userId))
        return person;
    return addPerson(userId, false, name, false, withGetProfile);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::addQuilloPerson(const std::string& quilloId, bool isFriend,
                                                           const std::string& nickname, bool withSave,
                                                           bool withGetProfile) {
    // Without a nickname the id minus its site prefix stands in. The std::min keeps substr within
    // range, as a start beyond the end throws; an id shorter than the prefix gives an empty
    // nickname.
    const std::string nick = nickname.empty() ? quilloId.substr(std::min(quilloId.size(),
                                                                         DataEnvironment::kSitePrefixLength))
                                              : nickname;
    return insertPerson("QXPerson", "zm_id", "zm_nick", quilloId, nick, isFriend, withSave,
                        withGetProfile ? std::optional(ProfileRequestKind::ZumaroUsers) : std::nullopt);
}

void BuddyBizHelper::addFriend(const std::string& userId, const std::string& nickname, const std::string& md5Phone,
                               bool withSave) {
    auto person = getPersonById(userId);
    // No profile is requested here; the code that handles the server's answer does that for the
    // ids it adds.
    if (!person) person = addPerson(userId, true, nickname, withSave, false);
    if (!person) return;
    // An answer without a nickname or phone hash must not wipe what is already stored, so empty
    // values are skipped.
    if (!nickname.empty()) person->setValue("name", nickname);
    if (!md5Phone.empty()) person->setValue("md5_phone", md5Phone);
    person->setValue("isFriend", true);
    if (withSave) save();
}

void BuddyBizHelper::addFriendLatestSyncFriendsFlag(const std::string& userId, const std::string& nickname,
                                                    const std::string& md5Phone, int latestSyncFriendsFlag) {
    // The friend is saved first and the flag second, in two saves. The other way round, a stop in
    // between would leave a flag that counts a friend the store does not have.
    addFriend(userId, nickname, md5Phone, true);
    setLatestSyncFriendsFlag(latestSyncFriendsFlag);
}

void BuddyBizHelper::addQuilloFriend(const std::string& quilloId, const std::string& nickname,
                                     std::uint64_t groupId, bool withSave, rt::Ref<db::ManagedObject> person,
                                     QXGroupsById* groups) {
    rt::Ref<db::ManagedObject> group;
    // The map spares a store query for each contact of a group already seen in the same run.
    if (groups) {
        if (const auto it = groups->find(groupId); it != groups->end()) group = it->second;
    }
    if (!group) {
        // Without a name, an existing group comes back unchanged and an unknown one is made with
        // the default name and parent 0.
        group = insertQXGroup(groupId, std::nullopt, 0, false);
        // Remembered under the id read back from the row, so the next contact of this group finds
        // it in the map.
        if (group && groups) (*groups)[groupIdOf(group->value("gid"))] = group;
    }
    if (!person) person = addQuilloPerson(quilloId, true, nickname, withSave, false);
    if (!person) return;
    if (group) group->addObject("members", person);
    person->setValue("full_name", Utils::genNewSearchField(std::nullopt, nickname));
    person->setValue("isFriend", true);
    person->setValue("zm_nick", nickname);
    person->setValue("sectionName", sectionName(nickname));
    if (withSave) save();
}

void BuddyBizHelper::deleteFriend(const std::string& userId) {
    // Only the mark is cleared; the row keeps its name, remark and phone hash. For someone who is
    // no friend nothing is changed or saved.
    auto person = getFriendById(userId);
    if (!person) return;
    person->setValue("isFriend", false);
    save();
}

void BuddyBizHelper::modifyFriendNickname(const std::string& userId, const std::string& remark) {
    auto person = getFriendById(userId);
    if (!person) return;
    // The remark has its own key and leaves the person's name alone; getUserDisplayNameById puts
    // the two together. An empty remark removes the earlier one from the shown name.
    person->setValue("comments", remark);
    save();
}

void BuddyBizHelper::modifyFriendNicknameLatestSyncFriendsFlag(const std::string& userId, const std::string& remark,
                                                               int latestSyncFriendsFlag) {
    // The flag is stored even when the id belongs to no friend and the remark was therefore not
    // written.
    modifyFriendNickname(userId, remark);
    setLatestSyncFriendsFlag(latestSyncFriendsFlag);
}

rt::Ref<db::ManagedObject> BuddyBizHelper::insertQXGroup(std::uint64_t groupId, const std::optional<std::string>& name,
                                                         std::uint64_t parentId, bool withSave) {
    auto group = getQXGroup(groupId);
    if (group) {
        // A call without a name only wants the group to exist, so the stored name and parent must
        // survive it.
        if (!name) return group;
        group->setValue("name", *name);
    } else {
        group = insertNewObjectForEntityForNameEx("QXGroup", m_environment.managedObjectContext().get());
        if (!group) return nullptr;
        group->setValue("gid", groupIdValue(groupId));
        group->setValue("name", name.value_or(kUngroupedContactsName));
    }
    group->setValue("parent", groupIdValue(parentId));
    // Derived from the name just stored, so it has to follow both branches above; a renamed group
    // would otherwise keep sorting under its old name.
    group->setValue("sectionName", sectionName(group->value("name").stringValue()));
    if (withSave) save();
    return group;
}

// --- display names ---

std::string BuddyBizHelper::getUserDisplayNameById(const std::string& userId) {
    // A person named Li with the remark Bo is shown as Li(Bo), and without a remark as Li. When
    // both are empty, or the person is unknown, the id is used.
    if (auto person = getPersonById(userId)) {
        const std::string name = person->value("name").stringValue();
        const std::string remark = person->value("comments").stringValue();
        const std::string shown = remark.empty() ? name : name + "(" + remark + ")";
        if (!shown.empty()) return shown;
    }
    return DataEnvironment::withoutSite(userId);
}

std::string BuddyBizHelper::getQuilloUserDisplayNameById(const std::string& quilloId) {
    if (auto person = getQuilloPersonById(quilloId)) {
        const std::string nick = person->value("zm_nick").stringValue();
        if (!nick.empty()) return nick;
    }
    return DataEnvironment::withoutSite(quilloId);
}

// --- sync numbers ---

std::int64_t BuddyBizHelper::syncNumber(std::string_view key) {
    // A missing user row reads as 0, the same as a stored 0.
    auto row = m_environment.getUserInfo();
    return row ? row->value(key).intValue() : 0;
}

void BuddyBizHelper::setSyncNumber(std::string_view key, std::int64_t value) {
    auto row = m_environment.getUserInfo();
    // With no user row there is nowhere to keep the number, so the value is dropped and nothing is
    // saved.
    if (!row) return;
    row->setValue(key, value);
    save();
}

int BuddyBizHelper::getLatestSyncFriendsFlag() { return static_cast<int>(syncNumber("latestSyncFriendsFlag")); }
void BuddyBizHelper::setLatestSyncFriendsFlag(int flag) { setSyncNumber("latestSyncFriendsFlag", flag); }

std::uint32_t BuddyBizHelper::getLatestSyncQuilloFriendsFlag() {
    // The setter widens the unsigned flag to 64 bits, so 4294967295 is stored as a positive number
    // and the cast brings it back unchanged.
    return static_cast<std::uint32_t>(syncNumber("latestSyncQXFriendsFlag"));
}

void BuddyBizHelper::setLatestSyncQuilloFriendsFlag(std::uint32_t flag) { setSyncNumber("latestSyncQXFriendsFlag", flag); }
int BuddyBizHelper::getQXGroupStamp() { return static_cast<int>(syncNumber("qx_group_stamp")); }
void BuddyBizHelper::setQXGroupStamp(int stamp) { setSyncNumber("qx_group_stamp", stamp); }

}  // namespace zm::msg
