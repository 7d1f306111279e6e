#pragma once
// Login, presence and one-to-one message commands of the messaging protocol, and the structures they
// carry. Field order and types are the wire's (see FieldCodec.h); a new object holds zeros and empty
// strings and vectors. Unpackers return 0 or a PACKRETCODE.

#include "messaging/core/CPackData.h"
#include "messaging/core/CowStruct.h"
#include "messaging/core/ImCommandIds.h"

#include <cstdint>
#include <string>

namespace zm::msg {

// One part of a chat message.
struct SMsgItem {
    std::uint8_t type = 0;  // the item type (a message type of the store)
    std::string content;  // text, file address, or "lon,lat,place"
    std::string url;  // preview address of a picture, else empty
    std::uint32_t fileSize = 0;
    std::uint32_t duration = 0;  // of a voice message, else 0

    static constexpr std::uint8_t kRequiredFields = 5;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.type);
        visit(s.content);
        visit(s.url);
        visit(s.fileSize);
        visit(s.duration);
    }
    bool operator==(const SMsgItem&) const = default;
};

// The content of a chat message: its parts.
struct SMessageBody {
    VECTOR<SMsgItem> items;  // the client sends exactly one

    SMessageBody() = default;
    // Shares the block of `parts`.
    explicit SMessageBody(const VECTOR<SMsgItem>& parts) : items(parts) {}

    static constexpr std::uint8_t kRequiredFields = 1;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.items);
    }
    bool operator==(const SMessageBody&) const = default;
};

// A receipt.
struct SMsgConfirm {
    std::uint32_t status = 0;  // sent: 1 refused, 2 received, 4 read

    static constexpr std::uint8_t kRequiredFields = 1;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.status);
    }
    bool operator==(const SMsgConfirm&) const = default;
};

// Offline messages are waiting.
struct SOfflineMsgTip {
    std::uint32_t count = 0;  // offline messages waiting
    std::uint32_t size = 0;  // not used

    static constexpr std::uint8_t kRequiredFields = 2;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.count);
        visit(s.size);
    }
    bool operator==(const SOfflineMsgTip&) const = default;
};

// A plug-in notice.
struct SNotifyPlugin {
    std::uint32_t pid = 0;  // plug-in id
    std::string itemId;
    std::string aux;  // not used
    std::uint32_t notifyTime = 0;  // seconds since 1970
    std::uint32_t expireTime = 0;  // seconds since 1970, 0 for none
    std::uint32_t notifyType = 0;
    std::string title;
    std::string logoUrl;
    std::string content;
    std::string detailUrl;

    static constexpr std::uint8_t kRequiredFields = 10;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.pid);
        visit(s.itemId);
        visit(s.aux);
        visit(s.notifyTime);
        visit(s.expireTime);
        visit(s.notifyType);
        visit(s.title);
        visit(s.logoUrl);
        visit(s.content);
        visit(s.detailUrl);
    }
    bool operator==(const SNotifyPlugin&) const = default;
};

// One contact group.
struct SUserGroup {
    std::int64_t groupId = 0;
    std::int64_t parentId = 0;
    std::string groupName;

    static constexpr std::uint8_t kRequiredFields = 3;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.groupId);
        visit(s.parentId);
        visit(s.groupName);
    }
    bool operator==(const SUserGroup&) const = default;
};

// CheckVersion request.
class CImReqCheckversion : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdCheckVersion;
    static constexpr std::uint8_t kRequiredFields = 1;

    std::string cliVersion;  // empty when longer than 128 bytes

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.cliVersion);
    }
};

// CheckVersion answer.
class CImRspCheckversion : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdCheckVersion;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    std::string aux1;  // not used
    std::string sessionKey;  // DES key of the bodies that follow (first 8 bytes)

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.aux1);
        visit(s.sessionKey);
    }
};

// LoginPw request.
class CImReqLogin : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdLoginPw;
    static constexpr std::uint8_t kRequiredFields = 11;

    std::uint8_t pwtype = 0;
    std::string passwd;  // empty when longer than 48 bytes
    std::string cliVersion;  // empty when longer than 128 bytes
    std::uint32_t reserved1 = 0;
    std::string checkcode;  // typed for an auth-code challenge, else empty
    std::string uuid;  // device id
    std::uint8_t devtype = 0;
    std::string osInfo;  // "ZEZEVO_" + system version
    double reserved2 = 0.0;
    double reserved3 = 0.0;
    std::string authCodeUrl;  // of the last challenge, else empty

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.pwtype);
        visit(s.passwd);
        visit(s.cliVersion);
        visit(s.reserved1);
        visit(s.checkcode);
        visit(s.uuid);
        visit(s.devtype);
        visit(s.osInfo);
        visit(s.reserved2);
        visit(s.reserved3);
        visit(s.authCodeUrl);
    }
};

// LoginPw answer.
class CImRspLogin : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdLoginPw;
    static constexpr std::uint8_t kRequiredFields = 14;

    std::uint32_t retcode = 0;  // 0 success, else the login error code
    std::uint32_t aux1 = 0;  // not used
    std::uint32_t baseNumber = 0;
    std::string sessionKey;  // replaces the CheckVersion key
    std::string token;
    std::string aux2;  // not used
    std::string aux3;  // not used
    std::uint32_t aux4 = 0;  // not used
    std::string aux5;  // not used
    std::string newestVersion;
    std::string newestVersionUrl;
    std::string newestVersionDesc;
    std::string userId;
    std::string nickname;
    std::string authCodeUrl;  // optional: an auth-code challenge

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.aux1);
        visit(s.baseNumber);
        visit(s.sessionKey);
        visit(s.token);
        visit(s.aux2);
        visit(s.aux3);
        visit(s.aux4);
        visit(s.aux5);
        visit(s.newestVersion);
        visit(s.newestVersionUrl);
        visit(s.newestVersionDesc);
        visit(s.userId);
        visit(s.nickname);
        visit(s.authCodeUrl);
    }
};

// Logoff (one-way).
class CImReqLogoff : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdLogoff;
    static constexpr std::uint8_t kRequiredFields = 2;

    std::string loginId;
    std::uint32_t logoutType = 0;  // 1 by hand, 0 otherwise

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.loginId);
        visit(s.logoutType);
    }
};

// Forced disconnect notification.
class CImNtfForcedisconnect : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdNtfForceDisconnect;
    static constexpr std::uint8_t kRequiredFields = 4;

    std::uint8_t aux1 = 0;  // not used
    std::string aux2;  // not used
    std::string aux3;  // not used
    std::string uuid;  // device id of the login that displaces this one

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.aux1);
        visit(s.aux2);
        visit(s.aux3);
        visit(s.uuid);
    }
};

// Send-IM-message request.
class CImReqSendimmessage : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdSendImMessage;
    static constexpr std::uint8_t kRequiredFields = 6;

    std::string receiverId;  // empty when longer than 64 bytes
    std::uint8_t mode = 0;  // 1 chat message, 0 receipt
    std::uint8_t msgType = 0;  // 0 chat message, 2 receipt
    std::int64_t msgId = 0;
    std::string extra;  // always empty
    std::string data;  // packed SMessageBody or SMsgConfirm

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.receiverId);
        visit(s.mode);
        visit(s.msgType);
        visit(s.msgId);
        visit(s.extra);
        visit(s.data);
    }
};

// IM message notification.
class CImNtfImmessage : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdNtfImMessage;
    static constexpr std::uint8_t kRequiredFields = 6;

    std::string loginId;  // sender
    std::uint32_t gmtSend = 0;  // seconds since 1970
    std::uint8_t msgType = 0;  // 0 chat, 2 receipt, 4 plug-in notice
    std::int64_t msgId = 0;
    std::string data;  // packed content named by msgType
    std::string nickname;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.loginId);
        visit(s.gmtSend);
        visit(s.msgType);
        visit(s.msgId);
        visit(s.data);
        visit(s.nickname);
    }
};

// Operation tip notification.
class CImNtfOperationtip : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdNtfOperationTip;
    static constexpr std::uint8_t kRequiredFields = 4;

    std::string aux1;  // not used
    std::uint32_t aux2 = 0;  // not used
    std::uint8_t tipType = 0;  // 0 offline messages, 1 contact operation, 2 plug-in notice
    std::string content;  // packed record named by tipType

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.aux1);
        visit(s.aux2);
        visit(s.tipType);
        visit(s.content);
    }
};

// Delete-offline-messages request.
class CImReqDelofflinemsg : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdDelOfflineMsg;
    static constexpr std::uint8_t kRequiredFields = 2;

    std::uint32_t lastTime = 0;  // send time of the newest message fetched
    std::uint32_t msgCount = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.lastTime);
        visit(s.msgCount);
    }
};

// Get-contact-groups request.
class CImReqGetQxGroup : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetQxGroup;
    static constexpr std::uint8_t kRequiredFields = 1;

    std::uint32_t groupStamp = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.groupStamp);
    }
};

// Get-contact-groups answer.
class CImRspGetQxGroup : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetQxGroup;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<SUserGroup> groups;
    std::uint32_t groupStamp = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.groups);
        visit(s.groupStamp);
    }
};

}  // namespace zm::msg
