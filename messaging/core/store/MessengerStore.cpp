/*
 * Builds the fetch requests for messages and runs the store's lookups on the calling thread's
 * context. The lookups go through firstMatch, which turns a fetch into one object or null. New
 * message indexes come from two counters in memory, one per family, which are read from the store
 * when they stand at 0 and then counted up under one mutex. That mutex is held while the store is
 * asked, so code running under the context manager's locks must not ask for an index.
 */
#include "messaging/core/store/MessengerStore.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"

namespace zm::msg {

namespace {

// The arguments fill the format's placeholders from left to right, so their number and order must
// match it: %@ takes a value, %K the name of an attribute.
db::FetchRequest requestFor(const char* entity, const char* format, std::vector<fnd::Value> arguments) {
    db::FetchRequest request;
    request.entityName = entity;
    request.predicate = db::Predicate::withFormat(format, std::move(arguments));
    return request;
}

}  // namespace

db::FetchRequest messageByIdRequest(const char* entity, const fnd::Value& messageId, const char* partyKey,
                                    const std::string& partyId) {
    // Id 7 with "senderId" and "a" gives (messageId == 7) AND (senderId == "a"). Through %@ the
    // party key would be compared as a text instead of naming the attribute.
    return requestFor(entity, "(messageId == %@) AND (%K == %@)", {messageId, partyKey, partyId});
}

db::FetchRequest highestIndexRequest(const char* entity) {
    db::FetchRequest request;
    request.entityName = entity;
    request.sortDescriptors = {{"index", false}};
    request.fetchLimit = 1;
    return request;
}

db::FetchRequest messagePageRequest(const char* entity, const rt::Ref<db::ManagedObject>& session,
                                    std::uint32_t offset, std::uint32_t limit) {
    // The session itself, not its id: the page is read from the (session, index) index alone.
    db::FetchRequest request = requestFor(entity, "session == %@", {fnd::Value(session)});
    request.sortDescriptors = {{"index", false}};
    // Offset 20 with limit 20 gives the 21st to the 40th newest message.
    request.fetchOffset = offset;
    request.fetchLimit = limit;
    return request;
}

db::FetchRequest conversationRequest(const char* entity, const rt::Ref<db::ManagedObject>& session,
                                     std::uint32_t offset) {
    // By the session's row key, like a page: through a join on its id SQLite sorts the whole conversation;
    // this way the (session, index) index gives the order and the rows before the offset are skipped unread.
    db::FetchRequest request = requestFor(entity, "session == %@", {fnd::Value(session)});
    // No limit is set: of 100 messages, offset 80 gives the last 20, oldest of them first.
    request.sortDescriptors = {{"index", true}};
    request.fetchOffset = offset;
    return request;
}

MessengerStore::MessengerStore(QNManagedObjectContextManager& manager) : m_manager(manager) {}

// A fetch that fails and one that finds nothing both end in null, so callers cannot tell them
// apart.
rt::Ref<db::ManagedObject> MessengerStore::firstMatch(const db::FetchRequest& request) {
    auto context = managedObjectContext();
    auto objects = executeFetchRequestEx(context.get(), &request);
    return objects && !objects->empty() ? objects->front() : nullptr;
}

rt::Ref<db::ManagedObject> MessengerStore::getSessionById(const std::string& sessionId) {
    return firstMatch(requestFor("Session", "(sessionId == %@)", {sessionId}));
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloSessionById(const std::string& sessionId) {
    return firstMatch(requestFor("QXSession", "(sessionId == %@)", {sessionId}));
}

// An existing row is matched by its id alone and returned as it is, whatever its type.
rt::Ref<db::ManagedObject> MessengerStore::getSystemSessionById(const std::string& sessionId) {
    if (auto session = getSessionById(sessionId))
        return session;
    // The reference is held until the method returns, because saveCoreData can take another
    // thread's context out of the manager's table. That save writes everything pending in this
    // thread's context, not just the new session, and its result is not looked at.
    auto context = managedObjectContext();
    auto session = insertNewObjectForEntityForNameEx("Session", context.get());
    if (!session)
        return nullptr;
    session->setValue("type", static_cast<int>(kSessionTypeSystem));
    session->setValue("sessionId", sessionId);
    session->setValue("sessionName", kFriendRequestSessionName);
    (void)m_manager.saveCoreData();
    return session;
}

rt::Ref<db::ManagedObject> MessengerStore::getMessageByIdAndSenderId(const fnd::Value& messageId,
                                                                     const std::string& senderId) {
    return firstMatch(messageByIdRequest("ZMMessage", messageId, "senderId", senderId));
}

// The model does not make messageId and receiverId unique as a pair, so several rows may match;
// the first one fetched is returned.
rt::Ref<db::ManagedObject> MessengerStore::getMessageByIdAndReceiverId(const fnd::Value& messageId,
                                                                       const std::string& receiverId) {
    return firstMatch(messageByIdRequest("ZMMessage", messageId, "receiverId", receiverId));
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloMessageByIdAndSenderId(const fnd::Value& messageId,
                                                                           const std::string& senderId) {
    return firstMatch(messageByIdRequest("QXMessage", messageId, "senderId", senderId));
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloMessageByIdAndReceiverId(const fnd::Value& messageId,
                                                                             const std::string& receiverId) {
    return firstMatch(messageByIdRequest("QXMessage", messageId, "receiverId", receiverId));
}

// Gives 0 when no message is found, so the first index of an empty store is 1.
std::int32_t MessengerStore::highestIndex(const char* entity) {
    auto newest = firstMatch(highestIndexRequest(entity));
    return newest ? static_cast<std::int32_t>(newest->value("index").intValue()) : 0;
}

// Fills the counter ahead of its first use: with 41 as the highest stored index, the next
// getNextMessageIndex returns 42 without a fetch.
void MessengerStore::makeMessageIndexBase() {
    const std::int32_t base = highestIndex("ZMMessage");
    std::lock_guard lock(m_indexMutex);
    m_messageIndexBase = base;
}

void MessengerStore::makeQuilloMessageIndexBase() {
    const std::int32_t base = highestIndex("QXMessage");
    std::lock_guard lock(m_indexMutex);
    m_quilloMessageIndexBase = base;
}

// The counter comes by reference so that it is read only once the lock is held. The lock also
// covers the fetch; otherwise two threads making the first allocation could both start from the
// same highest index and hand out one number twice.
std::int32_t MessengerStore::nextIndex(const char* entity, std::int32_t& base) {
    std::lock_guard lock(m_indexMutex);
    // 0 means "not worked out yet". With 41 stored, the first call fetches and returns 42, and the
    // second returns 43 from memory.
    if (base == 0)
        base = highestIndex(entity);
    return ++base;
}

std::int32_t MessengerStore::getNextMessageIndex() { return nextIndex("ZMMessage", m_messageIndexBase); }

std::int32_t MessengerStore::getNextQuilloMessageIndex() { return nextIndex("QXMessage", m_quilloMessageIndexBase); }

// The next allocation counts from whichever store is open by then, so one made before the user's
// store is changed still counts from the old one.
void MessengerStore::resetMessageIndexBases() {
    std::lock_guard lock(m_indexMutex);
    m_messageIndexBase = 0;
    m_quilloMessageIndexBase = 0;
}

}  // namespace zm::msg
