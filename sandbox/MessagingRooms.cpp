/*
 * Plays the server side of multi-person rooms: it loads them from a fixture, answers
 * room-information requests and sends, and pushes notifies on a test's demand. Clients stay
 * current through two numbers per room, one for its members and one for its messages, and
 * handleRoomInfo compares them with those in the request to send only what is missing. Sends, test
 * messages and fixture messages all go through append, which gives out the message stamps. Rooms,
 * records and the unanswered count are shared under m_mutex.
 */
#include "sandbox/MessagingRooms.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "platform/foundation/MainLoop.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/ServiceConfig.h"

#include <algorithm>

namespace zm::sandbox {

namespace {

constexpr std::uint8_t kUnknownRoom = 1;

std::string textBody(const std::string& text) {
    msg::SMsgItem item;
    item.content = text;
    msg::SMessageBody body;
    body.items.mutate().push_back(item);
    return msg::packRecord(body);
}

template <class M>
std::string packedRoomCommand(M& command) {
    std::string body;
    command.PackData(body);
    return body;
}

}  // namespace

// Needs no lock, as nobody else can reach the object yet. Without the fixture there are no rooms,
// and room-information requests then get the unknown-room code.
MessagingRooms::MessagingRooms(MessagingServer& server, const ServiceConfig& config)
    : m_server(server), m_clock(config.clock) {
    const auto fixture = config.fixture("messaging", "rooms");
    if (!fixture) return;
    for (const fnd::Value& entry : (*fixture)["rooms"].arrayValue()) {
        Room room{entry["roomId"].stringValue(), entry["roomName"].stringValue(), entry["memberFlag"].intValue(), {}, {}};
        for (const fnd::Value& member : entry["members"].arrayValue())
            room.members.push_back({member["userId"].stringValue(), member["userName"].stringValue()});
        for (const fnd::Value& message : entry["messages"].arrayValue())
            append(room, message["senderId"].stringValue(), textBody(message["text"].stringValue()),
                   message["sendTime"].intValue());
        m_rooms.push_back(std::move(room));
    }
}

// The caller must hold m_mutex while it uses the pointer. m_rooms grows only in the constructor,
// so the pointer does not go stale through a later insertion.
MessagingRooms::Room* MessagingRooms::room(const std::string& roomId) {
    const auto it = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const Room& r) { return r.roomId == roomId; });
    return it == m_rooms.end() ? nullptr : &*it;
}

const MessagingRooms::Room* MessagingRooms::room(const std::string& roomId) const {
    // The cast only reuses the search above, which changes nothing, and the result is const again
    // for the caller.
    return const_cast<MessagingRooms*>(this)->room(roomId);
}

// Stamps start at 1 and rise by one, so a request with message stamp 0 gets the whole history.
// handleRoomInfo reads the newest stamp from the last message, so messages must only be added at
// the end.
void MessagingRooms::append(Room& room, std::string senderId, std::string data, std::int64_t sendTime) {
    const std::int64_t stamp = room.messages.empty() ? 1 : room.messages.back().stamp + 1;
    room.messages.push_back({std::move(senderId), std::move(data), sendTime, stamp});
}

void MessagingRooms::addMessage(const std::string& roomId, const std::string& senderId, const std::string& text,
                                std::int64_t sendTime) {
    std::lock_guard lock(m_mutex);
    if (Room* r = room(roomId)) append(*r, senderId, textBody(text), sendTime);
}

// Replaces what is left of an earlier count instead of adding to it; 0 makes requests answered
// again.
void MessagingRooms::leaveRoomInfoUnanswered(std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_unanswered = count;
}

std::vector<RoomInfoRequest> MessagingRooms::roomInfoRequests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RoomSend> MessagingRooms::sends() const {
    std::lock_guard lock(m_mutex);
    return m_sends;
}

std::int64_t MessagingRooms::memberFlag(const std::string& roomId) const {
    std::lock_guard lock(m_mutex);
    const Room* r = room(roomId);
    return r ? r->memberFlag : 0;
}

// Gives 0 both for an unknown room and for a room without messages.
std::int64_t MessagingRooms::messageFlag(const std::string& roomId) const {
    std::lock_guard lock(m_mutex);
    const Room* r = room(roomId);
    return r && !r->messages.empty() ? r->messages.back().stamp : 0;
}

// Only sends the notify. It neither stores a message nor checks that the room exists; addMessage
// does the storing.
std::size_t MessagingRooms::pushRoomMessage(const std::string& account, const std::string& roomId,
                                            std::uint8_t flag) {
    msg::CMpcsNtfMessage notice;
    notice.roomId = roomId;
    notice.flag = flag;
    return m_server.pushNotify(account, msg::kCmdMpcsNtfMessage, packedRoomCommand(notice));
}

std::size_t MessagingRooms::pushRoomCreated(const std::string& account, const std::string& roomId) {
    msg::CMpcsNtfCreateroom notice;
    notice.roomId = roomId;
    return m_server.pushNotify(account, msg::kCmdMpcsNtfCreateRoom, packedRoomCommand(notice));
}

std::size_t MessagingRooms::pushMemberChange(const std::string& account, const std::string& roomId,
                                             const std::string& userId, const std::string& userName,
                                             const std::string& inviterId, bool leave) {
    msg::CMpcsNtfUsersts notice;
    notice.roomId = roomId;
    notice.userId = userId;
    notice.userName = userName;
    notice.inviterId = inviterId;
    notice.leave = leave ? 1 : 0;
    {
        // The inner block releases m_mutex before pushNotify, so no call into the server is made
        // with the lock held. For an unknown room nothing changes, but the notify still goes out.
        std::lock_guard lock(m_mutex);
        if (Room* r = room(roomId)) {
            // Erasing first keeps a user who joins again from being listed twice and takes over
            // the new name. The member stamp rises even if the user was not in the room, for
            // example from 7 to 8.
            std::erase_if(r->members, [&](const Member& m) { return m.userId == userId; });
            if (!leave) r->members.push_back({userId, userName});
            notice.memberFlag = ++r->memberFlag;
        }
    }
    return m_server.pushNotify(account, msg::kCmdMpcsNtfUserStatus, packedRoomCommand(notice));
}

std::optional<std::string> MessagingRooms::handleRoomInfo(const std::string& account, const std::string& body) {
    msg::CMpcsReqGetroominfo request;
    if (request.UnpackData(body) != 0) return std::nullopt;
    std::lock_guard lock(m_mutex);
    // Whether the request is answered is settled before the count goes down: after
    // leaveRoomInfoUnanswered(2) the next two readable requests return none and the third is
    // answered. One that does not unpack is neither recorded nor counted.
    RoomInfoRequest record{account, request.roomId, request.msgFlag, request.memberFlag, m_unanswered == 0};
    m_requests.push_back(record);
    if (!record.answered) {
        --m_unanswered;
        return std::nullopt;
    }
    msg::CMpcsRspGetroominfo answer;
    answer.roomId = request.roomId;
    const Room* r = room(request.roomId);
    if (!r) {
        answer.retcode = kUnknownRoom;
        return packedRoomCommand(answer);
    }
    answer.roomInfo.roomName = r->roomName;
    answer.roomInfo.memberFlag = r->memberFlag;
    // Any difference counts, not only an older stamp, and then the full member list is sent. With
    // equal stamps the list stays empty.
    if (request.memberFlag != r->memberFlag)
        for (const Member& member : r->members)
            answer.roomInfo.members.mutate().push_back({member.userId, member.userName});
    for (const Message& message : r->messages) {
        // With messages 1 to 5 and a request stamp of 3, messages 4 and 5 are sent and msgFlag
        // below becomes 5. Asking again with 5 brings no messages.
        if (message.stamp <= request.msgFlag) continue;
        msg::SMpcsMessage item;
        item.senderId = message.senderId;
        item.data = message.data;
        item.sendTime = message.sendTime;
        answer.roomInfo.messages.mutate().push_back(item);
    }
    answer.roomInfo.msgFlag = r->messages.empty() ? 0 : r->messages.back().stamp;
    return packedRoomCommand(answer);
}

std::optional<std::string> MessagingRooms::handleSend(const std::string& account, const std::string& body) {
    msg::CMpcsReqSendMsg request;
    if (request.UnpackData(body) != 0) return std::nullopt;
    std::lock_guard lock(m_mutex);
    // Recorded before the room lookup, so a send to an unknown room still shows up in sends() and
    // is answered, though no message is stored.
    m_sends.push_back({account, request.roomId, request.msgId, request.data});
    // Uses the configured clock when there is one, else the current time; the cast drops the
    // fraction. The sender is the session's account, not a field of the request.
    if (Room* r = room(request.roomId))
        append(*r, account, request.data, static_cast<std::int64_t>(m_clock ? m_clock() : fnd::now()));
    return std::string();
}

// The handlers share ownership of the rooms, while the rooms hold only a reference to the server,
// so the server must outlive any use of the returned object.
std::shared_ptr<MessagingRooms> addMessagingRooms(MessagingServer& server, const ServiceConfig& config) {
    auto rooms = std::make_shared<MessagingRooms>(server, config);
    server.setAnswerHandler(msg::kCmdMpcsGetRoomInfo, [rooms](const ReceivedMessage& message) {
        return rooms->handleRoomInfo(message.sessionLoginId, message.body);
    });
    server.setAnswerHandler(msg::kCmdMpcsSendMsg, [rooms](const ReceivedMessage& message) {
        return rooms->handleSend(message.sessionLoginId, message.body);
    });
    return rooms;
}

}  // namespace zm::sandbox
