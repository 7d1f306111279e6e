#include "messaging/core/store/MessengerStore.h"

#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"

namespace zm::msg {

MessengerStore::MessengerStore(QNManagedObjectContextManager& manager) : m_manager(manager) {}

rt::Ref<db::ManagedObject> MessengerStore::firstMatch(const char* entity, const char* format,
                                                      std::vector<fnd::Value> arguments) {
    auto context = managedObjectContext();
    auto objects = getObjectsWithEntityName(context.get(), entity, db::Predicate::withFormat(format, std::move(arguments)));
    return objects && !objects->empty() ? objects->front() : nullptr;
}

rt::Ref<db::ManagedObject> MessengerStore::getSessionById(const std::string& sessionId) {
    return firstMatch("Session", "(sessionId == %@)", {sessionId});
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloSessionById(const std::string& sessionId) {
    return firstMatch("QXSession", "(sessionId == %@)", {sessionId});
}

rt::Ref<db::ManagedObject> MessengerStore::getSystemSessionById(const std::string& sessionId) {
    if (auto session = getSessionById(sessionId))
        return session;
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
    return firstMatch("ZMMessage", "(messageId == %@) AND (senderId == %@)", {messageId, senderId});
}

rt::Ref<db::ManagedObject> MessengerStore::getMessageByIdAndReceiverId(const fnd::Value& messageId,
                                                                       const std::string& receiverId) {
    return firstMatch("ZMMessage", "(messageId == %@) AND (receiverId == %@)", {messageId, receiverId});
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloMessageByIdAndSenderId(const fnd::Value& messageId,
                                                                           const std::string& senderId) {
    return firstMatch("QXMessage", "(messageId == %@) AND (senderId == %@)", {messageId, senderId});
}

rt::Ref<db::ManagedObject> MessengerStore::getQuilloMessageByIdAndReceiverId(const fnd::Value& messageId,
                                                                             const std::string& receiverId) {
    return firstMatch("QXMessage", "(messageId == %@) AND (receiverId == %@)", {messageId, receiverId});
}

std::int32_t MessengerStore::highestIndex(const char* entity) {
    auto context = managedObjectContext();
    auto objects = getObjectsWithEntityName(context.get(), entity, nullptr, db::SortDescriptor{"index", false}, 0, 0, 1);
    if (!objects || objects->empty())
        return 0;
    return static_cast<std::int32_t>(objects->front()->value("index").intValue());
}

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

std::int32_t MessengerStore::nextIndex(const char* entity, std::int32_t& base) {
    std::lock_guard lock(m_indexMutex);
    if (base == 0)
        base = highestIndex(entity);
    return ++base;
}

std::int32_t MessengerStore::getNextMessageIndex() { return nextIndex("ZMMessage", m_messageIndexBase); }

std::int32_t MessengerStore::getNextQuilloMessageIndex() { return nextIndex("QXMessage", m_quilloMessageIndexBase); }

void MessengerStore::resetMessageIndexBases() {
    std::lock_guard lock(m_indexMutex);
    m_messageIndexBase = 0;
    m_quilloMessageIndexBase = 0;
}

}  // namespace zm::msg
