#pragma once
// The client side of the messaging server's contact commands: friend-list and Quillo-list synchronisation,
// adding friends, answering friend requests, deleting, renaming and searching people. Each operation packs
// its request, sends it as an asynchronous call of the transport (5 s) with a BuddyAsyncCallback, and that
// callback applies the answer to the store (BuddyBizDB) and reports once to the caller's delegate. It also
// keeps the snapshot of the address book that a later reading is compared with.
//
// The store changes only for answers with the result code 0. Everything runs on the main thread; a
// BuddyBizLogic outlives the calls it sends (the shared one lives for the process).

#include "messaging/services/BuddyBizDB.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

class DataEnvironment;
class IosNet;
struct SLatentContact;

inline constexpr const char* kBuddyErrorDomain = "buddy";
// Operation numbers of the reports.
inline constexpr int kBuddyOpSyncFriends = 0;  // also every command this class does not know
inline constexpr int kBuddyOpSyncQuillo = 1;
inline constexpr int kBuddyOpAdd = 2;
inline constexpr int kBuddyOpDelete = 3;
inline constexpr int kBuddyOpRemark = 4;
inline constexpr int kBuddyOpAnswerRequest = 5;
inline constexpr int kBuddyOpSearch = 6;
// Result codes beyond the server's own.
inline constexpr int kBuddyResultNoNetwork = -1;  // the transport failed
inline constexpr int kBuddyResultTimeout = -2;  // for screens; no operation reports it
inline constexpr int kBuddyResultUnpackFailed = -3;
inline constexpr int kBuddyResultRefused = -254;  // an answer, change or search the server refused
// The transport's time-out of every contact call, in seconds.
inline constexpr std::uint32_t kBuddyCallTimeout = 5;

// Search types of searchFriends.
inline constexpr std::uint32_t kSearchPotentialFriends = 0;
inline constexpr std::uint32_t kSearchNearbyPersons = 1;
inline constexpr std::uint32_t kSearchByClick = 2;
inline constexpr std::uint32_t kSearchClearLocation = 3;

// One person of a search answer.
struct SearchFriendInfo {
    std::string userId;
    std::string nickname;
    std::string phoneMD5;
    std::string reason;
    std::string avatar;
    std::string signature;
    std::int32_t distance = 0;
    std::int32_t gender = 0;

    static SearchFriendInfo initWithSLatentContact(const SLatentContact& contact);
    // As it stands in a result dictionary ("userId", "nickname", ..., "gender"), and back.
    fnd::Value toValue() const;
    static SearchFriendInfo fromValue(const fnd::Value& value);
    bool operator==(const SearchFriendInfo&) const = default;
};

// Hears the outcome of one operation, on the main loop. `info` is a dictionary: "friendId" after an add,
// "friends" (SearchFriendInfo values) and "actionType" after a search. `error` (domain "buddy", the result
// code) is set when the code is not 0.
class BuddyUIDelegate {
public:
    virtual ~BuddyUIDelegate() = default;
    virtual void onBudyyOpResult(int operation, const fnd::Value& info, const std::optional<fnd::Error>& error) = 0;
};

// Asks the messaging client for the contact groups changed since `groupStamp`; the client stores them
// (BuddyBizHelper::insertQXGroup, setQXGroupStamp) when they arrive. Messenger installs it.
using QuilloGroupInfoRequester = std::function<void(int groupStamp)>;

class BuddyBizLogic {
public:
    // A Quillo id, or a friend-request contact id, longer than this many UTF-8 bytes is sent empty.
    static constexpr std::size_t kMaxContactIdBytes = 64;

    BuddyBizLogic(rt::Ref<DataEnvironment> environment, IosNet& net);
    // Over the shared environment and the process's transport.
    static BuddyBizLogic& sharedInstance();

    static void setQuilloGroupInfoRequester(QuilloGroupInfoRequester requester);

    void asyncSyncBuddyListWithServer(std::shared_ptr<BuddyUIDelegate> delegate);
    // Asks for the contact groups first (through the installed requester), then for the list. Always true.
    bool asyncUpdateQuilloContactListFromServer(std::shared_ptr<BuddyUIDelegate> delegate);
    void asyncAddBuddy(const std::string& contactId, const std::string& nickname,
                       std::shared_ptr<BuddyUIDelegate> delegate);
    void asyncAddBuddyWithChat(const std::string& contactId, const std::string& nickname,
                               std::shared_ptr<BuddyUIDelegate> delegate);
    void asyncAddBuddyWithMsg(const std::string& contactId, const std::string& nickname, const std::string& message,
                              std::shared_ptr<BuddyUIDelegate> delegate);
    // Answers a friend request: a decision other than 0 refuses it.
    void asyncAddBuddyAck(const std::string& contactId, int decision, const std::optional<std::string>& message,
                          const std::optional<std::string>& myName, std::shared_ptr<BuddyUIDelegate> delegate);
    void asyncDelBuddys(const std::vector<std::string>& contactIds, std::shared_ptr<BuddyUIDelegate> delegate);
    void asyncModifyContactNickname(const std::string& contactId, const std::string& newName,
                                    std::shared_ptr<BuddyUIDelegate> delegate);
    // Searches answer the transport's call id, for cancelAsyncRequest.
    std::uint32_t asyncSearchFriendsWithType(std::uint32_t type, double longitude, double latitude,
                                             std::shared_ptr<BuddyUIDelegate> delegate);
    std::uint32_t asyncGetPotentialFriends(std::shared_ptr<BuddyUIDelegate> delegate);
    std::uint32_t asyncGetNearbyPersons(double longitude, double latitude, std::shared_ptr<BuddyUIDelegate> delegate);
    std::uint32_t asyncGetPersonsByClick(double longitude, double latitude, std::shared_ptr<BuddyUIDelegate> delegate);
    void clearLocationInfoWithDelegate(std::shared_ptr<BuddyUIDelegate> delegate);
    // The call's answer is never delivered.
    void cancelAsyncRequest(std::uint32_t callId);

    static std::string getBuddyBizLogicErrorInfoString(int code);
    // An alert with that text, no title for code 1 and "操作失败" otherwise, and the button "确定".
    static void showBuddyBizLogicErrorInfoByAlert(int code);

    // --- the address-book snapshot: entries {"phone", "mail", "name"} as AddressBookUtils lists them ---
    // Keeps phone -> mail + name of every entry with a phone (a later entry wins); none does nothing.
    void saveLocalAddressbook(const std::optional<fnd::Array>& entries);
    // True for none; false when nothing was saved or the saved bytes do not decode; else whether the maps
    // are equal.
    bool isSameWithSavedAddressbook(const std::optional<fnd::Array>& entries);

    BuddyBizDB& db() { return m_db; }
    DataEnvironment& environment() { return *m_environment; }
    // Failed friend-list syncs repeated in the current run of failures (0 or 1).
    int friendSyncFailureCount() const { return m_friendSyncFailures; }

private:
    friend class BuddyAsyncCallback;

    std::uint32_t send(std::uint32_t cmdid, const std::string& body, std::shared_ptr<BuddyUIDelegate> delegate);
    void addContact(const std::string& contactId, const std::string& nickname, std::uint8_t kind,
                    const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate);
    void friendSyncFailed();

    rt::Ref<DataEnvironment> m_environment;
    IosNet& m_net;
    BuddyBizDB m_db;
    int m_friendSyncFailures = 0;
};

}  // namespace zm::msg
