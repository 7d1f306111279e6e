#pragma once
// Multi-person room commands of the messaging protocol and the records they carry. Field order and
// types are the wire's (see FieldCodec.h); unpackers return 0 or a PACKRETCODE.

#include "messaging/core/CPackData.h"
#include "messaging/core/CowStruct.h"
#include "messaging/core/ImCommandIds.h"

#include <cstdint>
#include <string>

namespace zm::msg {

// One room member.
struct SRoomUserInfo {
    std::string userId;
    std::string userName;

    static constexpr std::uint8_t kRequiredFields = 2;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.userId);
        visit(s.userName);
    }
    bool operator==(const SRoomUserInfo&) const = default;
};

// One room message.
struct SMpcsMessage {
    std::string senderId;
    std::uint8_t msgType = 0;  // 0 chat message; others are skipped
    std::string data;  // packed SMessageBody
    std::int64_t sendTime = 0;  // seconds since 1970
    std::uint64_t aux = 0;  // optional; not used

    static constexpr std::uint8_t kRequiredFields = 4;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.senderId);
        visit(s.msgType);
        visit(s.data);
        visit(s.sendTime);
        visit(s.aux);
    }
    bool operator==(const SMpcsMessage&) const = default;
};

// A room's information.
struct SRoomInfo {
    std::string roomName;
    std::string aux1;  // not used
    std::int64_t memberFlag = 0;  // member stamp of the list below
    VECTOR<SRoomUserInfo> members;  // current members
    std::int64_t aux2 = 0;  // not used
    VECTOR<SMpcsMessage> messages;  // newer than the request's message stamp
    std::int64_t msgFlag = 0;  // optional: message stamp after these; 0 when absent

    static constexpr std::uint8_t kRequiredFields = 6;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomName);
        visit(s.aux1);
        visit(s.memberFlag);
        visit(s.members);
        visit(s.aux2);
        visit(s.messages);
        visit(s.msgFlag);
    }
    bool operator==(const SRoomInfo&) const = default;
};

// Get-room-information request (message stamp before member stamp).
class CMpcsReqGetroominfo : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsGetRoomInfo;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::string roomId;
    std::int64_t msgFlag = 0;  // message stamp held, 0 for an unknown room
    std::int64_t memberFlag = 0;  // member stamp held, 0 for an unknown room

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomId);
        visit(s.msgFlag);
        visit(s.memberFlag);
    }
};

// Get-room-information answer.
class CMpcsRspGetroominfo : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsGetRoomInfo;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint8_t retcode = 0;  // 0 success; one byte on the room service
    std::string roomId;
    SRoomInfo roomInfo;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.roomId);
        visit(s.roomInfo);
    }
};

// Send-room-message request.
class CMpcsReqSendMsg : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsSendMsg;
    static constexpr std::uint8_t kRequiredFields = 5;

    std::string roomId;
    std::uint8_t flag = 0;  // 0
    std::string data;  // packed SMessageBody
    std::string receiverId;  // as stored with the message
    std::int64_t msgId = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomId);
        visit(s.flag);
        visit(s.data);
        visit(s.receiverId);
        visit(s.msgId);
    }
};

// Room-created notification.
class CMpcsNtfCreateroom : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsNtfCreateRoom;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::string roomId;
    std::string aux;  // not used
    SRoomInfo roomInfo;  // not used

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomId);
        visit(s.aux);
        visit(s.roomInfo);
    }
};

// Room-message notification.
class CMpcsNtfMessage : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsNtfMessage;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::string roomId;
    std::string aux;  // not used
    std::uint8_t flag = 0;  // 0: fetch the room's news; else ignored

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomId);
        visit(s.aux);
        visit(s.flag);
    }
};

// Room-member-status notification.
class CMpcsNtfUsersts : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdMpcsNtfUserStatus;
    static constexpr std::uint8_t kRequiredFields = 7;

    std::string roomId;
    std::string userId;  // who joined or left
    std::string userName;  // possibly empty
    std::string inviterId;
    std::uint8_t leave = 0;  // 1 left, 0 joined
    std::int64_t memberFlag = 0;  // new member stamp
    std::string aux;  // not used

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.roomId);
        visit(s.userId);
        visit(s.userName);
        visit(s.inviterId);
        visit(s.leave);
        visit(s.memberFlag);
        visit(s.aux);
    }
};

}  // namespace zm::msg
