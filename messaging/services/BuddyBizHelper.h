#pragma once
// The one place where the messaging features read and write contacts in the message store: friends
// (Person), the Quillo contacts and their groups (QXPerson, QXGroup), conversations (Session, QXSession)
// and the sync numbers kept in the logged-in user's row. It also forms the names shown for a contact and
// the section names contact lists sort by (Latin names first, then Chinese names by pinyin initial).
// Every operation works on the calling thread's context of its environment; nothing is locked here.

#include "messaging/core/store/StoreAccess.h"
#include "platform/db/ManagedObject.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

class DataEnvironment;

// The profile requests of contacts: the users-profile request of the messaging family ("uids"), that of
// the Quillo family ("zm_ids"), and the single-user profile request ("uid") of a newly added friend.
enum class ProfileRequestKind { Users, ZumaroUsers, User };
// Sends a profile request for `ids` (for the two several-users kinds each id followed by a comma; one id
// for User). The web API installs it; until then nothing is sent.
using ProfileRequester = std::function<void(ProfileRequestKind kind, const std::string& ids)>;

// QXGroup rows by group id, as the contact synchronisation collects them.
using QXGroupsById = std::map<std::uint64_t, rt::Ref<db::ManagedObject>>;

class BuddyBizHelper {
public:
    // The parent id answered for an unknown group (all bits set).
    static constexpr std::uint64_t kNoParentGroupId = UINT64_MAX;
    // The name of a group made without one.
    static constexpr const char* kUngroupedContactsName = "未分组联系人";

    explicit BuddyBizHelper(DataEnvironment& environment) : m_environment(environment) {}
    // The helper over the shared environment.
    static BuddyBizHelper& shareInstance();

    static void setProfileRequester(ProfileRequester requester);
    // Sends through the installed requester (nothing without one).
    static void requestProfiles(ProfileRequestKind kind, const std::string& ids);

    // The section name of a contact or group name: "一" + initial + name for a first character in
    // U+4E00-U+9FA5, U+F900 + initial + name for one in U+F900-U+FA2D, else the name itself.
    static std::string sectionName(std::string_view name);

    // --- lookups (null when nothing matches) ---
    rt::Ref<db::ManagedObject> getPersonById(const std::string& userId);
    rt::Ref<db::ManagedObject> getPersonByPhone(const std::string& md5Phone);
    rt::Ref<db::ManagedObject> getFriendById(const std::string& userId);
    bool isFriend(const std::string& userId);
    rt::Ref<db::ManagedObject> getQuilloPersonById(const std::string& quilloId);
    rt::Ref<db::ManagedObject> getSessionById(const std::string& sessionId);
    rt::Ref<db::ManagedObject> getQXSessionById(const std::string& sessionId);
    rt::Ref<db::ManagedObject> getQXGroup(std::uint64_t groupId);
    std::optional<std::string> getQXGroupName(std::uint64_t groupId);
    std::uint64_t getParentGroupId(std::uint64_t groupId);

    // --- lists and counts ---
    ManagedObjects getAllFriends();
    std::vector<std::string> getAllFriendIds();
    std::uint32_t getFriendCount();
    std::vector<std::string> getAllBlackListIds();
    std::vector<std::string> getBlacklistIds() { return getAllBlackListIds(); }
    std::uint32_t getContactsCount();
    ManagedObjects getAllQuilloPersons();
    ManagedObjects getAllQuilloFriends();
    std::vector<std::string> getAllQuilloFriendIds();
    std::uint32_t getQuilloFriendCount();
    ManagedObjects getAllQuilloGroups();

    // --- inserting and changing ---
    // A new Person (not looked up first); null when the save asked for fails (the row stays in the context).
    rt::Ref<db::ManagedObject> addPerson(const std::string& userId, bool isFriend, const std::string& name,
                                         bool withSave, bool withGetProfile = true);
    // The stored Person, else a new unsaved one that is no friend (null only when none can be made).
    rt::Ref<db::ManagedObject> personOrNew(const std::string& userId, const std::string& name = {},
                                           bool withGetProfile = true);
    rt::Ref<db::ManagedObject> addQuilloPerson(const std::string& quilloId, bool isFriend,
                                               const std::string& nickname, bool withSave,
                                               bool withGetProfile = true);
    // Makes the person a friend, creating it when unknown; an empty nickname or hash keeps what is stored.
    void addFriend(const std::string& userId, const std::string& nickname, const std::string& md5Phone,
                   bool withSave = true);
    void addFriendLatestSyncFriendsFlag(const std::string& userId, const std::string& nickname,
                                        const std::string& md5Phone, int latestSyncFriendsFlag);
    // Files a Quillo contact under its group (made, unnamed, when neither `groups` nor the store has it)
    // with its search field and section name. `person` is the existing row or null for a new one.
    void addQuilloFriend(const std::string& quilloId, const std::string& nickname, std::uint64_t groupId,
                         bool withSave, rt::Ref<db::ManagedObject> person, QXGroupsById* groups);
    void deleteFriend(const std::string& userId);
    void modifyFriendNickname(const std::string& userId, const std::string& remark);
    void modifyFriendNicknameLatestSyncFriendsFlag(const std::string& userId, const std::string& remark,
                                                   int latestSyncFriendsFlag);
    // The group, made when unknown; an existing group without a new name is returned untouched.
    rt::Ref<db::ManagedObject> insertQXGroup(std::uint64_t groupId, const std::optional<std::string>& name,
                                             std::uint64_t parentId, bool withSave);

    // --- display names ---
    // "name(remark)", the name, or the id without its site prefix (9 or more characters) or as it is.
    std::string getUserDisplayNameById(const std::string& userId);
    std::string getQuilloUserDisplayNameById(const std::string& quilloId);

    // --- sync numbers of the logged-in user's row (0 and no change without the row) ---
    int getLatestSyncFriendsFlag();
    void setLatestSyncFriendsFlag(int flag);
    std::uint32_t getLatestSyncQuilloFriendsFlag();
    void setLatestSyncQuilloFriendsFlag(std::uint32_t flag);
    int getQXGroupStamp();
    void setQXGroupStamp(int stamp);

private:
    rt::Ref<db::ManagedObject> first(std::string_view entity, std::string_view format, fnd::Value argument);
    ManagedObjects all(std::string_view entity, std::string_view format = {});
    std::uint32_t count(std::string_view entity, std::string_view format);
    std::vector<std::string> ids(std::string_view entity, std::string_view format, std::string_view idKey);
    rt::Ref<db::ManagedObject> insertPerson(std::string_view entity, std::string_view idKey,
                                            std::string_view nameKey, const std::string& id,
                                            const std::string& name, bool isFriend, bool withSave,
                                            std::optional<ProfileRequestKind> profile);
    std::int64_t syncNumber(std::string_view key);
    void setSyncNumber(std::string_view key, std::int64_t value);
    void save();

    DataEnvironment& m_environment;
};

}  // namespace zm::msg
