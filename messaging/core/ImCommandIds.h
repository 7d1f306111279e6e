#pragma once
// Command ids of the messaging protocol: service byte, kind byte, then a 16-bit number. Service 0x01
// is one-to-one messaging, 0x0d multi-person rooms; kind 0x02 (bit 0x00020000) marks notifications.

#include <cstdint>

namespace zm::msg {

enum ImCommandId : std::uint32_t {
    kCmdHealthCheck = 0x01000001,  // one-way, empty body
    kCmdCheckVersion = 0x01000002,
    kCmdLoginPw = 0x01000003,
    kCmdLogoff = 0x01000007,  // one-way
    kCmdGetContact = 0x0100000d,
    kCmdGetZmqxContact = 0x0100000e,
    kCmdChgContact = 0x0100000f,
    kCmdDelContact = 0x01000010,
    kCmdDelOfflineMsg = 0x0100001f,
    kCmdGetQxGroup = 0x01000020,
    kCmdSendImMessage = 0x01000021,
    kCmdAddContactNew = 0x01000050,
    kCmdAddCntackNew = 0x01000051,
    kCmdSearchLatentContact = 0x01000061,
    kCmdNtfForceDisconnect = 0x01020005,
    kCmdNtfStatus = 0x0102000f,  // ignored
    kCmdNtfImMessage = 0x01020010,
    kCmdNtfOperationTip = 0x0102002b,
    kCmdNtfAuthCodeNeeded = 0x01020040,  // ignored
    kCmdMpcsGetRoomInfo = 0x0d000004,
    kCmdMpcsSendMsg = 0x0d000005,
    kCmdMpcsNtfCreateRoom = 0x0d020001,
    kCmdMpcsNtfMessage = 0x0d020005,
    kCmdMpcsNtfUserStatus = 0x0d020101,
};

// Any id with the notification bit is a notification, whatever the header's cmdtype says.
constexpr bool isNotificationCommand(std::uint32_t cmdid) { return (cmdid & 0x00020000u) != 0; }

}  // namespace zm::msg
