// Multi-person rooms: the three room notifies turned into room-information requests, the answer applied to
// the store (room conversation, members, messages, unread count, stamps), member tips, and the retries of
// failed room-information calls on a growing delay.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerItems.h"
#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/core/store/StoreAccess.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"

#include <algorithm>
#include <map>

namespace zm::msg {

namespace {

constexpr fnd::Logger kRoomsLog("msg.rooms");
constexpr std::uint32_t kRoomInfoTimeout = 30;
// Retries of a failing room wait 5 s more per failure in a row, up to 60 s.
constexpr double kRoomRetryStep = 5;
constexpr double kRoomRetryLimit = 60;

}  // namespace

// --- requests ---

void Messenger::asyncGetMpcsRoomInfo(const std::string& roomId) {
    // The stamps kept on the room go out with the request; a room that is not stored yet is asked
    // for with both at 0.
    const auto room = m_store.getSessionById(roomId);
    asyncGetMpcsRoomInfo(roomId, room ? room->value("latestMemberInfoTimeFlag").intValue() : 0,
                         room ? room->value("latestMessageTimeFlag").intValue() : 0);
}

void Messenger::asyncGetMpcsRoomInfo(const std::string& roomId, std::int64_t memberFlag, std::int64_t messageFlag) {
    CMpcsReqGetroominfo request;
    request.roomId = roomId;
    request.msgFlag = messageFlag;
    request.memberFlag = memberFlag;
    std::string body;
    request.PackData(body);
    m_env.net->asyncCall(kCmdMpcsGetRoomInfo, body, m_link, kRoomInfoTimeout);
}

void Messenger::retryRoomInfoLater(const std::string& request) {
    CMpcsReqGetroominfo asked;
    // Calls that a logout failed are not repeated for the next user.
    if (!m_env.data->isLogined() || asked.UnpackData(request) != kPackOk)
        return;
    // The first failure creates the entry. It lasts over several retries until roomInfoAnswered or
    // dropRoomInfoRetries removes it, which is what makes the count one of failures in a row.
    RoomInfoRetry& retry = m_roomInfoRetries[asked.roomId];
    ++retry.failures;
    // One retry at a time per room: a failure while one waits only lengthens the next delay.
    if (retry.timer && retry.timer->isValid())
        return;
    // The first failure gives 5 s, the fourth 20 s, the twelfth and later ones 60 s. A failure
    // during a wait still counts: if the second one arrives while the first 5 s timer runs, the
    // third waits 15 s.
    const double delay = std::min(kRoomRetryLimit, kRoomRetryStep * retry.failures);
    // The callback holds no owning pointer, so a waiting retry neither keeps the Messenger alive
    // nor runs once it is gone.
    const std::weak_ptr<Messenger> weak = weak_from_this();
    retry.timer = m_env.loop->postAfter(delay, [weak, roomId = asked.roomId, request] {
        auto self = weak.lock();
        if (!self)
            return;
        // The timer is dropped but the entry stays, so the next failure can set a new timer and
        // still finds the count.
        if (auto it = self->m_roomInfoRetries.find(roomId); it != self->m_roomInfoRetries.end())
            it->second.timer.reset();
        // The same packed bytes go out again, with the stamps of the failed call rather than the
        // room's current ones.
        self->m_env.net->asyncCall(kCmdMpcsGetRoomInfo, request, self->m_link, kRoomInfoTimeout);
    });
}

// An answer ends the run of failures: the waiting retry is cancelled, and the next failure starts
// again at 5 s.
void Messenger::roomInfoAnswered(const std::string& roomId) {
    const auto it = m_roomInfoRetries.find(roomId);
    if (it == m_roomInfoRetries.end())
        return;
    if (it->second.timer)
        it->second.timer->invalidate();
    m_roomInfoRetries.erase(it);
}

std::size_t Messenger::roomInfoFailures(const std::string& roomId) const {
    const auto it = m_roomInfoRetries.find(roomId);
    return it == m_roomInfoRetries.end() ? 0 : it->second.failures;
}

void Messenger::dropRoomInfoRetries() {
    for (auto& [roomId, retry] : m_roomInfoRetries)
        if (retry.timer)
            retry.timer->invalidate();
    m_roomInfoRetries.clear();
}

// --- notifies ---

void Messenger::receiveMpcsMessage(const CMpcsNtfMessage& notify) {
    // The notify itself puts nothing into the store; with flag 0 the room's news is fetched
    // through the room information.
    if (notify.flag == 0)
        asyncGetMpcsRoomInfo(notify.roomId);
}

void Messenger::receiveNtfCreateRoom(const CMpcsNtfCreateroom& notify) {
    asyncGetMpcsRoomInfo(notify.roomId);
}

void Messenger::receiveNtfRoomUserChg(const CMpcsNtfUsersts& notify) {
    if (auto room = m_store.getSessionById(notify.roomId)) {
        // The new stamp is stored before the request at the end, which reads it back from the
        // room. An unknown room skips this block and is asked for with stamps of 0, and the answer
        // then creates it.
        room->setValue("latestMemberInfoTimeFlag", notify.memberFlag);
        BuddyBizHelper helper(*m_env.data);
        auto member = helper.personOrNew(notify.userId, notify.userName);
        std::string tip;
        if (notify.leave) {
            // This tip says that the member left the group chat; the one in the other branch says
            // that the inviter invited the member, who then joined.
            tip = helper.getUserDisplayNameById(notify.userId) + " 离开了群聊";
            if (member)
                room->removeObject("members", member);
        } else {
            const std::string name =
                notify.userName.empty() ? helper.getUserDisplayNameById(notify.userId) : notify.userName;
            tip = helper.getUserDisplayNameById(notify.inviterId) + " 邀请 " + name + " 加入了群聊";
            if (member)
                room->addObject("members", member);
        }
        bool made = false;
        // The tip goes in as a notice that is already read, and the unread count is not raised
        // here. The room's id stands in the sender's place.
        insertMessage(tip, room, kMessageTypeNotice, kMessageStatusRead, false,
                      fnd::Date(static_cast<double>(m_env.data->getServerTime())), 0, 0, std::string(), std::string(),
                      0, notify.roomId, false, &made);
        (void)m_env.data->saveCoreData();
    }
    asyncGetMpcsRoomInfo(notify.roomId);
}

// --- the answer ---

void Messenger::processGetMpcsRoomInfoResponse(const CMpcsRspGetroominfo& answer) {
    const SRoomInfo& info = answer.roomInfo;
    auto room = m_store.getSessionById(answer.roomId);
    std::vector<std::string> added;
    BuddyBizHelper helper(*m_env.data);
    if (!room) {
        // Collected in a map, a user listed twice is entered once, under the first name.
        // createMpcsSession is told not to save, because the room is saved below together with its
        // messages and stamps.
        std::map<std::string, std::string> members;
        for (const SRoomUserInfo& member : *info.members)
            members.emplace(member.userId, member.userName);
        room = createMpcsSession(answer.roomId, info.roomName, kSessionTypeRoom, members, info.memberFlag, false, added);
        if (!room)
            return;
    } else if (!info.members->empty()) {
        // A list that is not empty is treated as the full membership: the old members are taken
        // out and the listed ones put in, so whoever left disappears. An empty list leaves the
        // members as they are.
        for (const auto& member : room->objects("members"))
            room->removeObject("members", member);
        for (const SRoomUserInfo& listed : *info.members) {
            auto person = helper.getPersonById(listed.userId);
            if (person) {
                person->setValue("name", listed.userName);
            } else {
                person = helper.addPerson(listed.userId, false, listed.userName, false, false);
                added.push_back(listed.userId);
            }
            if (person)
                room->addObject("members", person);
        }
        postMultiChatMemberChanged(room);
    }

    const std::string ownId = m_env.data->getUserId();
    std::int64_t counted = 0;
    bool lastMade = false;
    for (const SMpcsMessage& message : *info.messages) {
        // The client's own messages are stored already, as outgoing ones.
        if (message.msgType != 0 || message.senderId == ownId)
            continue;
        ++counted;
        const std::int64_t messageId = m_store.createMessageId();
        SMessageBody body;
        if (unpackRecord(body, message.data) != kPackOk || body.items->empty())
            continue;
        // Only the first item of a room message becomes a row, while the single conversations go
        // through the whole item list.
        const SMsgItem& item = body.items->front();
        const fnd::Date sendTime(static_cast<double>(message.sendTime));
        rt::Ref<db::ManagedObject> row;
        bool made = false;
        if (item.type == kMessageTypeLocation) {
            const auto location = locationOfMessageItem(item.content);
            if (!location)
                continue;
            row = insertMessage(std::string(), room, item.type, kMessageStatusDelivered, false, sendTime, messageId,
                                message.senderId, location->longitude, location->latitude, location->name, false,
                                &made);
        } else {
            row = insertMessage(item.content, room, item.type, kMessageStatusDelivered, false, sendTime,
                                static_cast<std::int32_t>(item.fileSize), static_cast<std::int32_t>(item.duration),
                                item.url, std::string(), messageId, message.senderId, false, &made);
        }
        lastMade = made;
        scheduleLocalMessageNotificationWhenAppIsNotActive(row);
    }
    if (lastMade)
        playMessageSoundAndVibrate();
    // The rows are stored as delivered even when the room is open; only the unread count depends
    // on which conversation is open.
    if (room->value("sessionId").stringValue() != curSessionId())
        room->setValue("unreadCount", room->value("unreadCount").intValue() + counted);
    // An answer with neither messages nor members keeps the old stamps and skips the save.
    // Otherwise the stamps are saved along with the rows, and the next request sends them.
    if (!info.messages->empty() || !info.members->empty()) {
        room->setValue("latestMessageTimeFlag", info.msgFlag);
        room->setValue("latestMemberInfoTimeFlag", info.memberFlag);
        (void)m_env.data->saveCoreData();
    }
    // Sent even when no member was made.
    std::string ids;
    // Each id is followed by a comma: the ids 12 and 15 give "12,15,", and no ids give an empty
    // string.
    for (const std::string& id : added)
        ids += id + ",";
    BuddyBizHelper::requestProfiles(ProfileRequestKind::Users, ids);
    // Posted after the save, so a listener that reads the room finds its messages, unread count
    // and stamps in place.
    postMultiChatMemberChanged(room);
}

rt::Ref<db::ManagedObject> Messenger::createMpcsSession(const std::string& roomId, const std::string& name,
                                                        std::int32_t type,
                                                        const std::map<std::string, std::string>& members,
                                                        std::int64_t memberFlag, bool withTx,
                                                        std::vector<std::string>& added) {
    added.clear();
    auto room = insertSession(type, roomId, name, false);
    if (!room)
        return nullptr;
    room->setValue("latestMemberInfoTimeFlag", memberFlag);
    BuddyBizHelper helper(*m_env.data);
    for (const auto& [userId, userName] : members) {
        auto person = helper.getPersonById(userId);
        if (!person) {
            person = helper.addPerson(userId, false, userName, false, false);
            added.push_back(userId);
        }
        if (person)
            room->addObject("members", person);
    }
    // With withTx false the save is left to the caller. With it true a failed save gives null, the
    // same result as a room that could not be inserted.
    if (withTx) {
        if (auto error = m_env.data->saveCoreData()) {
            kRoomsLog.error("Unresolved error %s", error->describe());
            CoreDataDebugError();
            return nullptr;
        }
    }
    return room;
}

// This only adds: members missing from the given map stay in the room, whereas the list in a
// room-information answer replaces them.
void Messenger::updateMpcsSessionMember(const rt::Ref<db::ManagedObject>& room,
                                        const std::map<std::string, std::string>& members, std::int64_t memberFlag) {
    if (!room)
        return;
    BuddyBizHelper helper(*m_env.data);
    const auto current = room->objects("members");
    for (const auto& [userId, userName] : members) {
        auto person = helper.personOrNew(userId, userName);
        if (person && std::find(current.begin(), current.end(), person) == current.end())
            room->addObject("members", person);
    }
    room->setValue("latestMemberInfoTimeFlag", memberFlag);
    (void)m_env.data->saveCoreData();
}

void Messenger::postMultiChatMemberChanged(const rt::Ref<db::ManagedObject>& room) {
    fnd::Notification notification;
    notification.name = kMultiChatMemberChanged;
    notification.userInfo = fnd::Dictionary{{"sessionInfo", fnd::Value::object(room)}};
    m_env.center->postNotification(notification);
}

}  // namespace zm::msg
