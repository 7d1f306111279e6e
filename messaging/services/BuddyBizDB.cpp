/*
 * Applies contact lists and single contact changes to the local store through m_helper, along with
 * the sync flags. A buddy list is applied in one call, which answers the ids that were new or
 * whose profile has not been updated. A Quillo list is applied in chunks over several main-loop
 * turns that share one QuilloReset, and its outcome arrives through a callback. Both kinds first
 * unmark all existing friends and then add the listed ones, so whoever is absent from the list
 * stays unmarked.
 */
#include "messaging/services/BuddyBizDB.h"

#include "messaging/services/DataEnvironment.h"
#include "platform/db/Context.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"

#include <algorithm>
#include <set>

namespace zm::msg {

namespace {

constexpr fnd::Logger kBuddyDbLog("msg.buddy");

// Group ids travel as the signed 64-bit field of the wire; their bits are the unsigned id.
std::uint64_t quilloGroupId(const fnd::Value& value) { return static_cast<std::uint64_t>(value.intValue()); }

}  // namespace

// The state of one list between turns. The posted closures share its ownership, so it lives until
// the last turn has run.
struct BuddyBizDB::QuilloReset {
    fnd::Array list;
    // Index of the first entry not yet applied; the next turn resumes here.
    std::size_t next = 0;
    rt::Ref<db::Context> context;  // the store the list goes into
    ManagedObjects friends;  // the Quillo friends before the list
    QXGroupsById groups;
    std::vector<std::string> applied;
    std::function<void(std::optional<std::vector<std::string>>)> done;
};

// m_helper is built from *m_environment, so m_environment has to be initialised first; the
// declaration order in the class decides that, not the order written here.
BuddyBizDB::BuddyBizDB(rt::Ref<DataEnvironment> environment)
    : m_environment(std::move(environment)), m_helper(*m_environment) {}

BuddyBizDB& BuddyBizDB::sharedInstance() {
    static BuddyBizDB* db = new BuddyBizDB(DataEnvironment::sharedDataEnvironment());
    return *db;
}

void BuddyBizDB::loadSyncFlag(std::uint32_t& friendCount, std::uint32_t& flag) {
    friendCount = m_helper.getFriendCount();
    flag = static_cast<std::uint32_t>(m_helper.getLatestSyncFriendsFlag());
}

void BuddyBizDB::loadSyncQuilloFlag(std::uint32_t& friendCount, std::uint32_t& flag) {
    friendCount = m_helper.getQuilloFriendCount();
    flag = m_helper.getLatestSyncQuilloFriendsFlag();
}

// The former friend ids are read before anyone is unmarked, or every listed id would look new.
// With friends A (profile updated) and B (not updated) and a list of A and C, the result is C,
// then B: B is answered although it is no longer listed. Entries without a string id are skipped.
std::vector<std::string> BuddyBizDB::resetBuddyList(std::uint32_t flag, const fnd::Array& list) {
    std::vector<std::string> listed;
    for (const fnd::Value& entry : list) {
        const fnd::Value& id = entry["cntid"];
        if (!id.isString()) {
            kBuddyDbLog.warning("resetBuddyList exist nil item!");
            continue;
        }
        listed.push_back(id.string());
    }
    const std::vector<std::string> friendIds = m_helper.getAllFriendIds();
    const std::set<std::string> currentFriends(friendIds.begin(), friendIds.end());
    std::vector<std::string> result;
    for (const std::string& id : listed)
        if (!currentFriends.contains(id))
            result.push_back(id);
    for (const auto& person : m_helper.getAllFriends()) {
        person->setValue("isFriend", false);
        if (!person->value("profileHasUpdated").boolValue())
            result.push_back(person->value("user_id").stringValue());
    }
    const std::string self = m_environment->getUserId();
    for (const fnd::Value& entry : list) {
        const fnd::Value& id = entry["cntid"];
        if (!id.isString() || id.string() == self)
            continue;
        m_helper.addFriend(id.string(), entry["nickname"].stringValue(), entry["md5phone"].stringValue(), false);
    }
    (void)m_environment->saveCoreData();
    m_helper.setLatestSyncFriendsFlag(static_cast<std::int32_t>(flag));
    return result;
}

// Friends are unmarked at once but the list is applied from the next turn on, so between turns a
// friend not yet reached reads as none. `done` runs once, from the main loop and not from within
// this call: with the applied ids (none for an empty list), or with nullopt when the store
// changed.
void BuddyBizDB::resetQuilloContactList(std::uint32_t, fnd::Array list,
                                        std::function<void(std::optional<std::vector<std::string>>)> done) {
    auto reset = std::make_shared<QuilloReset>();
    reset->list = std::move(list);
    reset->context = m_environment->managedObjectContext();
    for (const auto& group : m_helper.getAllQuilloGroups())
        if (const fnd::Value gid = group->value("gid"); !gid.isNull())
            reset->groups[quilloGroupId(gid)] = group;
    reset->friends = m_helper.getAllQuilloFriends();
    for (const auto& person : reset->friends)
        person->setValue("isFriend", false);
    reset->done = std::move(done);
    fnd::MainLoop::main().post([this, reset] { applyQuilloChunk(reset); });
}

void BuddyBizDB::applyQuilloChunk(const std::shared_ptr<QuilloReset>& reset) {
    // Tested on every turn, because the store can be replaced between two of them and the
    // collected friends and groups belong to the old one.
    if (m_environment->managedObjectContext() != reset->context) {
        kBuddyDbLog.warning("the store changed while a Quillo contact list was applied; the rest is dropped");
        reset->done(std::nullopt);
        return;
    }
    // The last chunk may be short: a list of 2 * kQuilloChunkSize + 1 entries takes three turns,
    // the third with one entry.
    const std::size_t end = std::min(reset->next + kQuilloChunkSize, reset->list.size());
    for (; reset->next < end; ++reset->next) {
        const fnd::Value& entry = reset->list[reset->next];
        const std::string id = entry["cntid"].stringValue();
        // An id no longer than the site prefix has nothing after it; skipping it also means the
        // fallback name below is not empty.
        if (id.size() <= DataEnvironment::kSitePrefixLength)
            continue;
        std::string name = entry["nickname"].stringValue();
        if (name.empty())
            name = id.substr(DataEnvironment::kSitePrefixLength);
        // Looks only among the friends from before the list; nullptr tells the helper that none of
        // them has this id.
        auto person = std::find_if(reset->friends.begin(), reset->friends.end(), [&](const auto& p) {
            return p->value("zm_id").stringValue() == id;
        });
        m_helper.addQuilloFriend(id, name, quilloGroupId(entry["groupid"]), false,
                                 person == reset->friends.end() ? nullptr : *person, &reset->groups);
        reset->applied.push_back(id);
    }
    if (reset->next < reset->list.size()) {
        // Posting the rest instead of looping lets other main-loop work run between chunks.
        fnd::MainLoop::main().post([this, reset] { applyQuilloChunk(reset); });
        return;
    }
    (void)m_environment->saveCoreData();
    reset->done(std::move(reset->applied));
}

void BuddyBizDB::addBuddy(const std::string& userId, const std::string& nickname, const std::string& md5Phone,
                          std::uint32_t flag) {
    m_helper.addFriendLatestSyncFriendsFlag(userId, nickname, md5Phone, static_cast<std::int32_t>(flag));
}

void BuddyBizDB::delBuddys(const std::vector<std::string>& userIds, std::uint32_t) {
    for (const std::string& id : userIds)
        m_helper.deleteFriend(id);
}

void BuddyBizDB::modifyContactNickname(const std::string& userId, const std::string& remark, std::uint32_t flag) {
    m_helper.modifyFriendNicknameLatestSyncFriendsFlag(userId, remark, static_cast<std::int32_t>(flag));
}

}  // namespace zm::msg
