#pragma once
// Contact commands of the messaging protocol and the contact records they carry. Field order and types
// are the wire's (see FieldCodec.h); unpackers return 0 or a PACKRETCODE.

#include "messaging/core/CPackData.h"
#include "messaging/core/CowStruct.h"
#include "messaging/core/ImCommandIds.h"

#include <cstdint>
#include <string>

namespace zm::msg {

// One contact.
struct SContactInfo {
    std::string cntid;  // user id
    std::string nickname;
    std::string md5phone;  // digest of the phone number, as the server gives it
    std::string aux;  // not used
    std::int64_t groupId = 0;  // group in the Quillo contact list; 0 elsewhere

    static constexpr std::uint8_t kRequiredFields = 5;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.cntid);
        visit(s.nickname);
        visit(s.md5phone);
        visit(s.aux);
        visit(s.groupId);
    }
    bool operator==(const SContactInfo&) const = default;
};

// One contact change.
struct SChgContactInfo {
    std::int64_t chgMask = 0;  // bit 0: the name; the client sends 1
    std::string cntid;
    std::string nickname;  // the new name
    std::string aux;  // empty; not used
    std::int64_t reserved = 0;

    static constexpr std::uint8_t kRequiredFields = 5;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.chgMask);
        visit(s.cntid);
        visit(s.nickname);
        visit(s.aux);
        visit(s.reserved);
    }
    bool operator==(const SChgContactInfo&) const = default;
};

// One latent-contact search hit.
struct SLatentContact {
    std::string userId;
    std::string nickname;
    std::string phoneMD5;
    std::string reason;  // why the person is suggested
    std::int32_t distance = 0;
    std::int32_t gender = 0;
    std::string avatar;  // picture address
    std::string signature;

    static constexpr std::uint8_t kRequiredFields = 8;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.userId);
        visit(s.nickname);
        visit(s.phoneMD5);
        visit(s.reason);
        visit(s.distance);
        visit(s.gender);
        visit(s.avatar);
        visit(s.signature);
    }
    bool operator==(const SLatentContact&) const = default;
};

// A contact operation (inside an operation tip or an offline message).
struct SNotifyContactOperate {
    std::uint8_t opType = 0;
    std::string cntid;
    std::string nickname;
    std::string extra;  // the request's message, or a packed SContactOperateExtra

    static constexpr std::uint8_t kRequiredFields = 4;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.opType);
        visit(s.cntid);
        visit(s.nickname);
        visit(s.extra);
    }
    bool operator==(const SNotifyContactOperate&) const = default;
};

// Extra data of a contact operation that carries a contact record.
struct SContactOperateExtra {
    std::uint32_t aux = 0;  // not used
    std::string contact;  // a packed SContactInfo

    static constexpr std::uint8_t kRequiredFields = 2;
    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.aux);
        visit(s.contact);
    }
    bool operator==(const SContactOperateExtra&) const = default;
};

// Get-contacts request.
class CImReqGetcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetContact;
    static constexpr std::uint8_t kRequiredFields = 2;

    std::uint32_t syncFlag = 0;  // of the friend list the client holds
    std::uint32_t friendCount = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.syncFlag);
        visit(s.friendCount);
    }
};

// Get-contacts answer.
class CImRspGetcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetContact;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<SContactInfo> contacts;
    std::uint32_t syncFlag = 0;  // the server's current sync flag

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.contacts);
        visit(s.syncFlag);
    }
};

// Get-Quillo-contacts request.
class CImReqGetZmqxContact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetZmqxContact;
    static constexpr std::uint8_t kRequiredFields = 2;

    std::int32_t syncFlag = 0;  // of the Quillo contact list the client holds
    std::uint32_t reserved = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.syncFlag);
        visit(s.reserved);
    }
};

// Get-Quillo-contacts answer.
class CImRspGetZmqxContact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdGetZmqxContact;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<SContactInfo> contacts;  // groupId names the contact's group
    std::uint32_t syncFlag = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.contacts);
        visit(s.syncFlag);
    }
};

// Change-contacts request.
class CImReqChgcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdChgContact;
    static constexpr std::uint8_t kRequiredFields = 1;

    VECTOR<SChgContactInfo> changes;  // the client sends one

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.changes);
    }
};

// Change-contacts answer.
class CImRspChgcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdChgContact;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<SChgContactInfo> changes;  // not used
    std::uint32_t syncFlag = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.changes);
        visit(s.syncFlag);
    }
};

// Delete-contacts request.
class CImReqDelcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdDelContact;
    static constexpr std::uint8_t kRequiredFields = 1;

    VECTOR<std::string> contactIds;  // user ids to delete

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.contactIds);
    }
};

// Delete-contacts answer.
class CImRspDelcontact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdDelContact;
    static constexpr std::uint8_t kRequiredFields = 3;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<std::string> contactIds;  // not used
    std::uint32_t syncFlag = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.contactIds);
        visit(s.syncFlag);
    }
};

// Add-contact request.
class CImReqAddcontactNew : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdAddContactNew;
    static constexpr std::uint8_t kRequiredFields = 3;

    SContactInfo contact;  // user id and the name to give
    std::uint8_t withMsg = 0;  // 1 when msg is set
    std::string msg;
    std::uint32_t reserved = 0;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.contact);
        visit(s.withMsg);
        visit(s.msg);
        visit(s.reserved);
    }
};

// Add-contact answer.
class CImRspAddcontactNew : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdAddContactNew;
    static constexpr std::uint8_t kRequiredFields = 5;

    std::uint32_t retcode = 0;  // 0 success
    std::uint8_t addResult = 0;  // 1: not added as a friend
    SContactInfo contact;  // not used
    std::uint32_t syncFlag = 0;
    std::string aux1;  // not used
    std::string aux2;  // optional; not used
    std::string aux3;  // optional; not used

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.addResult);
        visit(s.contact);
        visit(s.syncFlag);
        visit(s.aux1);
        visit(s.aux2);
        visit(s.aux3);
    }
};

// Answer-a-friend-request request.
class CImReqAddcntackNew : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdAddCntackNew;
    static constexpr std::uint8_t kRequiredFields = 5;

    std::uint8_t ackType = 0;  // 1 when the caller passes a type other than 0
    std::string contactId;  // empty when longer than 64 bytes
    std::int64_t reserved = 0;
    std::string myName;
    std::string msg;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.ackType);
        visit(s.contactId);
        visit(s.reserved);
        visit(s.myName);
        visit(s.msg);
    }
};

// Answer-a-friend-request answer.
class CImRspAddcntackNew : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdAddCntackNew;
    static constexpr std::uint8_t kRequiredFields = 5;

    std::uint32_t retcode = 0;  // 0 success
    std::uint8_t aux1 = 0;  // not used
    std::int64_t aux2 = 0;  // not used
    std::uint32_t syncFlag = 0;
    std::string aux3;  // not used

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.aux1);
        visit(s.aux2);
        visit(s.syncFlag);
        visit(s.aux3);
    }
};

// Search-latent-contacts request.
class CImReqSearchLatentContact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdSearchLatentContact;
    static constexpr std::uint8_t kRequiredFields = 1;

    std::uint32_t searchType = 0;  // 0 suggested, 1 near, 2 at a position, 3 remove own position
    double longitude = 0.0;  // 0 for types 0 and 3
    double latitude = 0.0;  // 0 for types 0 and 3

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.searchType);
        visit(s.longitude);
        visit(s.latitude);
    }
};

// Search-latent-contacts answer.
class CImRspSearchLatentContact : public CPackData {
public:
    static constexpr std::uint32_t kCmdId = kCmdSearchLatentContact;
    static constexpr std::uint8_t kRequiredFields = 2;

    std::uint32_t retcode = 0;  // 0 success
    VECTOR<SLatentContact> contacts;

    void PackData(std::string& out);
    int UnpackData(const std::string& in);

    template <class S, class V>
    static void fields(S& s, V&& visit) {
        visit(s.retcode);
        visit(s.contacts);
    }
};

}  // namespace zm::msg
