#pragma once
// The multi-person rooms of the sandbox's messaging server, from fixtures/messaging/rooms.json: each room
// has a name, a member stamp with its members, and messages numbered by a message stamp (1, 2, ... in
// fixture order).
//   GetRoomInfo   return code 0 with the room's name and stamps, its members when the request's member
//                 stamp differs from the room's, and the messages newer than the request's message stamp;
//                 an unknown room is answered with code 1;
//   room send     stored as the sender's message under the next stamp and answered.
// The test interface adds messages of other members, pushes the three room notifies (a member change also
// changes the room and raises its member stamp) and leaves room-information requests unanswered.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

struct ServiceConfig;
class MessagingServer;

struct RoomInfoRequest {
    std::string account;
    std::string roomId;
    std::int64_t msgFlag = 0;
    std::int64_t memberFlag = 0;
    bool answered = false;
};

struct RoomSend {
    std::string account;
    std::string roomId;
    std::int64_t msgId = 0;
    std::string data;  // the packed message body
};

class MessagingRooms {
public:
    MessagingRooms(MessagingServer& server, const ServiceConfig& config);

    // A chat message of a member (one text item), under the room's next message stamp.
    void addMessage(const std::string& roomId, const std::string& senderId, const std::string& text,
                    std::int64_t sendTime);
    // The next `count` room-information requests are recorded but not answered.
    void leaveRoomInfoUnanswered(std::size_t count);
    std::vector<RoomInfoRequest> roomInfoRequests() const;
    std::vector<RoomSend> sends() const;
    std::int64_t memberFlag(const std::string& roomId) const;
    std::int64_t messageFlag(const std::string& roomId) const;

    // Pushes to the account's sessions; each answers how many sessions got the notify.
    std::size_t pushRoomMessage(const std::string& account, const std::string& roomId, std::uint8_t flag = 0);
    std::size_t pushRoomCreated(const std::string& account, const std::string& roomId);
    std::size_t pushMemberChange(const std::string& account, const std::string& roomId, const std::string& userId,
                                 const std::string& userName, const std::string& inviterId, bool leave);

    // --- wiring (SandboxServer) ---
    std::optional<std::string> handleRoomInfo(const std::string& account, const std::string& body);
    std::optional<std::string> handleSend(const std::string& account, const std::string& body);

private:
    struct Member {
        std::string userId, userName;
    };
    struct Message {
        std::string senderId;
        std::string data;
        std::int64_t sendTime = 0;
        std::int64_t stamp = 0;
    };
    struct Room {
        std::string roomId, roomName;
        std::int64_t memberFlag = 0;
        std::vector<Member> members;
        std::vector<Message> messages;
    };
    Room* room(const std::string& roomId);
    const Room* room(const std::string& roomId) const;
    static void append(Room& room, std::string senderId, std::string data, std::int64_t sendTime);

    MessagingServer& m_server;
    std::function<double()> m_clock;
    mutable std::mutex m_mutex;
    std::vector<Room> m_rooms;
    std::size_t m_unanswered = 0;
    std::vector<RoomInfoRequest> m_requests;
    std::vector<RoomSend> m_sends;
};

std::shared_ptr<MessagingRooms> addMessagingRooms(MessagingServer& server, const ServiceConfig& config);

}  // namespace zm::sandbox
