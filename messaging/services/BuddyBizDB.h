#pragma once
// The store side of the contact synchronisation: server lists replace the friend list and the Quillo
// contact list, and single answers add, unmark or rename friends. Everything runs on the main thread over
// the main context of its environment.

#include "messaging/services/BuddyBizHelper.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

class DataEnvironment;

class BuddyBizDB {
public:
    // A Quillo list is applied this many entries per main-loop task.
    static constexpr std::size_t kQuilloChunkSize = 200;

    explicit BuddyBizDB(rt::Ref<DataEnvironment> environment);
    // The one over the shared environment.
    static BuddyBizDB& sharedInstance();

    // The number of friends and the stored friend-list flag.
    void loadSyncFlag(std::uint32_t& friendCount, std::uint32_t& flag);
    // The number of Quillo friends and the stored Quillo-list flag.
    void loadSyncQuilloFlag(std::uint32_t& friendCount, std::uint32_t& flag);

    // Replaces the friend list by `list` (dictionaries "cntid", "nickname", "md5phone"): every current friend
    // is unmarked, every listed id but the user's own becomes a friend, the store is saved once and the flag
    // stored. Answers the ids whose profiles are to be fetched: listed ids that were no friend, and earlier
    // friends whose profile never arrived.
    std::vector<std::string> resetBuddyList(std::uint32_t flag, const fnd::Array& list);

    // Replaces the Quillo contact list by `list` (dictionaries "cntid", "nickname", "groupid"), kQuilloChunkSize
    // entries per main-loop task, then saves once. `done` gets the ids applied, or none when the store was
    // switched to another user meanwhile (nothing more is applied or saved then). The flag is the caller's.
    void resetQuilloContactList(std::uint32_t flag, fnd::Array list,
                                std::function<void(std::optional<std::vector<std::string>>)> done);

    void addBuddy(const std::string& userId, const std::string& nickname, const std::string& md5Phone,
                  std::uint32_t flag);
    // Unmarks every id (saving after each); the flag is not stored.
    void delBuddys(const std::vector<std::string>& userIds, std::uint32_t flag);
    void modifyContactNickname(const std::string& userId, const std::string& remark, std::uint32_t flag);

private:
    struct QuilloReset;
    void applyQuilloChunk(const std::shared_ptr<QuilloReset>& reset);

    rt::Ref<DataEnvironment> m_environment;
    BuddyBizHelper m_helper;
};

}  // namespace zm::msg
