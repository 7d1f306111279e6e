#pragma once
// The store operations of Messenger: lookups of conversations and messages by id on the calling thread's
// context, the local message indexes of both families, and message ids that follow the server clock.
//
// Index bases live in memory only: the first allocation after start, or after a logout, starts one above
// the highest index stored. Every operation may run on any thread.

#include "messaging/core/store/QNManagedObjectContextManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace zm::msg {

// "SystemSessionId100000000000000000": the conversation of friend requests.
inline constexpr const char* kFriendRequestSessionName = "添加好友请求";

// The message fetches of the store, each answered from one of the model's indexes whatever the number of
// messages. `entity` is "ZMMessage" or "QXMessage".
// The messages of an id whose `partyKey` ("senderId" or "receiverId") is the party, oldest row first.
db::FetchRequest messageByIdRequest(const char* entity, const fnd::Value& messageId, const char* partyKey,
                                    const std::string& partyId);
// The message with the highest index.
db::FetchRequest highestIndexRequest(const char* entity);
// A page of a conversation's messages, newest (highest index) first: `limit` of them after `offset`.
db::FetchRequest messagePageRequest(const char* entity, const rt::Ref<db::ManagedObject>& session,
                                    std::uint32_t offset, std::uint32_t limit);
// A conversation's messages oldest first from `offset` on, as a chat screen lists them (and, without an
// offset, counts them).
db::FetchRequest conversationRequest(const char* entity, const rt::Ref<db::ManagedObject>& session,
                                     std::uint32_t offset = 0);

class MessengerStore {
public:
    explicit MessengerStore(QNManagedObjectContextManager& manager =
                                QNManagedObjectContextManager::shareQNManagedObjectContextManager());

    rt::Ref<db::Context> managedObjectContext() { return m_manager.managedObjectContext(); }
    std::shared_ptr<const db::Model> managedObjectModel() { return m_manager.managedObjectModel(); }
    rt::Ref<db::Store> persistentStoreCoordinator() { return m_manager.persistentStoreCoordinator(); }

    rt::Ref<db::ManagedObject> getSessionById(const std::string& sessionId);
    rt::Ref<db::ManagedObject> getQuilloSessionById(const std::string& sessionId);
    // Made (type 2, the friend-request name) and saved at once when missing.
    rt::Ref<db::ManagedObject> getSystemSessionById(const std::string& sessionId);
    rt::Ref<db::ManagedObject> getMessageByIdAndSenderId(const fnd::Value& messageId, const std::string& senderId);
    rt::Ref<db::ManagedObject> getMessageByIdAndReceiverId(const fnd::Value& messageId, const std::string& receiverId);
    rt::Ref<db::ManagedObject> getQuilloMessageByIdAndSenderId(const fnd::Value& messageId,
                                                               const std::string& senderId);
    rt::Ref<db::ManagedObject> getQuilloMessageByIdAndReceiverId(const fnd::Value& messageId,
                                                                 const std::string& receiverId);

    void makeMessageIndexBase();
    void makeQuilloMessageIndexBase();
    std::int32_t getNextMessageIndex();
    std::int32_t getNextQuilloMessageIndex();
    // At a user logout: the next index of each family is worked out from the store again.
    void resetMessageIndexBases();

    // At every successful login: the login answer's base number (server seconds times 10000).
    void setMessageIdBase(std::int64_t base) { m_messageIdBase = base; }
    std::int64_t createMessageId() { return ++m_messageIdBase; }

private:
    rt::Ref<db::ManagedObject> firstMatch(const db::FetchRequest& request);
    std::int32_t highestIndex(const char* entity);
    std::int32_t nextIndex(const char* entity, std::int32_t& base);

    QNManagedObjectContextManager& m_manager;
    std::mutex m_indexMutex;
    std::int32_t m_messageIndexBase = 0;
    std::int32_t m_quilloMessageIndexBase = 0;
    std::atomic<std::int64_t> m_messageIdBase{0};
};

}  // namespace zm::msg
