/*
 * Sends the contact operations to the server and applies the answers to the local store. Each
 * operation packs a request and passes it to send(), which pairs it with a fresh
 * BuddyAsyncCallback holding the caller's delegate. When the answer comes, that callback gets the
 * request bytes along with the answer, unpacks both, since the ids and names to store are taken
 * from the request for most operations, updates the store and reports a code to the delegate. A
 * friend-list sync that fails while nothing is stored is sent once more. The address book is
 * handled apart from this: it is packed, saved and compared locally.
 */
#include "messaging/services/BuddyBizLogic.h"

#include "messaging/core/CPackData.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/IosNet.h"
#include "messaging/services/BuddyAsyncCallback.h"
#include "messaging/services/DataEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/AlertView.h"

#include <map>
#include <mutex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kBuddyLog("msg.buddy");

std::mutex& quilloRequesterMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guarded by quilloRequesterMutex(): take a copy under the lock and call the copy outside it.
QuilloGroupInfoRequester& quilloRequester() {
    static QuilloGroupInfoRequester requester;
    return requester;
}

template <class Message>
std::string packed(Message& message) {
    std::string body;
    message.PackData(body);
    return body;
}

// Unpacks the request and the answer; logs the failure of either under the operation's name.
template <class Request, class Answer>
bool unpackBoth(const char* operation, int line, const std::string& requestBody, Request& request,
                const std::string& answerBody, Answer& answer) {
    // The answer is unpacked only when the request was, so ret holds the first failure. The line
    // printed is the one of the calling method.
    int ret = request.UnpackData(requestBody);
    if (ret == 0)
        ret = answer.UnpackData(answerBody);
    if (ret == 0)
        return true;
    kBuddyLog.error("%s(%d): %s unpackData Failed, ret=%d", "BuddyAsyncCallback", line, operation, ret);
    return false;
}

// phone -> mail + name of every entry with a text "phone"; a later entry replaces an earlier one.
std::map<std::string, std::string> addressbookMap(const fnd::Array& entries) {
    // Saving and comparing both go through this map, so they must build it the same way. Keys are
    // sorted, so the order of the entries does not matter; mail m and name Li under phone 1 give 1
    // -> mLi.
    std::map<std::string, std::string> map;
    for (const fnd::Value& entry : entries) {
        const fnd::Value& phone = entry["phone"];
        // The phone is the key, so an entry without one has no place in the map.
        if (!phone.isString())
            continue;
        map[phone.string()] = entry["mail"].stringValue() + entry["name"].stringValue();
    }
    return map;
}

}  // namespace

// --- SearchFriendInfo ---

SearchFriendInfo SearchFriendInfo::initWithSLatentContact(const SLatentContact& contact) {
    // The values are matched by position, so their order has to follow the order of the struct's
    // members.
    return {contact.userId, contact.nickname, contact.phoneMD5, contact.reason,
            contact.avatar, contact.signature, contact.distance, contact.gender};
}

fnd::Value SearchFriendInfo::toValue() const {
    // The keys must stay the same as those read in fromValue, or a field is lost on the way back.
    return fnd::Value::dictionary({{"userId", userId},
                                   {"nickname", nickname},
                                   {"phoneMD5", phoneMD5},
                                   {"reason", reason},
                                   {"avatar", avatar},
                                   {"signature", signature},
                                   {"distance", distance},
                                   {"gender", gender}});
}

SearchFriendInfo SearchFriendInfo::fromValue(const fnd::Value& value) {
    // Filled by position like initWithSLatentContact; the two numbers are narrowed to 32 bits.
    return {value["userId"].stringValue(),
            value["nickname"].stringValue(),
            value["phoneMD5"].stringValue(),
            value["reason"].stringValue(),
            value["avatar"].stringValue(),
            value["signature"].stringValue(),
            static_cast<std::int32_t>(value["distance"].intValue()),
            static_cast<std::int32_t>(value["gender"].intValue())};
}

// --- BuddyBizLogic ---

BuddyBizLogic::BuddyBizLogic(rt::Ref<DataEnvironment> environment, IosNet& net)
    : m_environment(environment), m_net(net), m_db(std::move(environment)) {}

BuddyBizLogic& BuddyBizLogic::sharedInstance() {
    // Allocated once and never deleted: callbacks hold a plain reference to the logic, and no
    // destructor can pull it away from one still pending at exit.
    static BuddyBizLogic* logic = new BuddyBizLogic(DataEnvironment::sharedDataEnvironment(), IosNet::sharedInstance());
    return *logic;
}

void BuddyBizLogic::setQuilloGroupInfoRequester(QuilloGroupInfoRequester requester) {
    // Replaces the earlier requester; an empty one takes it away, and later updates then only log
    // a warning.
    std::lock_guard lock(quilloRequesterMutex());
    quilloRequester() = std::move(requester);
}

std::uint32_t BuddyBizLogic::send(std::uint32_t cmdid, const std::string& body,
                                  std::shared_ptr<BuddyUIDelegate> delegate) {
    // Each call gets its own callback, because a callback gives up its delegate with the first
    // report. It refers to this object without owning it, so the logic must outlive its pending
    // calls. The returned id is what cancelAsyncRequest takes.
    auto callback = std::make_shared<BuddyAsyncCallback>(*this, std::move(delegate));
    return m_net.asyncCall(cmdid, body, std::move(callback), kBuddyCallTimeout);
}

void BuddyBizLogic::asyncSyncBuddyListWithServer(std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqGetcontact request;
    // The local friend count and flag travel in the request and come back with the answer, where
    // processGetContactResult compares them with what the server sent.
    m_db.loadSyncFlag(request.friendCount, request.syncFlag);
    send(CImReqGetcontact::kCmdId, packed(request), std::move(delegate));
}

bool BuddyBizLogic::asyncUpdateQuilloContactListFromServer(std::shared_ptr<BuddyUIDelegate> delegate) {
    QuilloGroupInfoRequester requester;
    {
        // Only the copy is made under the lock, so the requester may install another one without a
        // deadlock.
        std::lock_guard lock(quilloRequesterMutex());
        requester = quilloRequester();
    }
    BuddyBizHelper helper(*m_environment);
    // Groups and contacts are asked for separately, the groups by their stamp and the contacts by
    // their flag. Nothing waits for the group answer, and without a requester the contacts are
    // still requested.
    if (requester)
        requester(helper.getQXGroupStamp());
    else
        kBuddyLog.warning("no messaging client asks for the Quillo contact groups");
    CImReqGetZmqxContact request;
    request.syncFlag = static_cast<std::int32_t>(helper.getLatestSyncQuilloFriendsFlag());
    send(CImReqGetZmqxContact::kCmdId, packed(request), std::move(delegate));
    return true;
}

void BuddyBizLogic::addContact(const std::string& contactId, const std::string& nickname, std::uint8_t kind,
                               const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate) {
    // The kind goes into withMsg: asyncAddBuddy passes 0, asyncAddBuddyWithMsg 1 and
    // asyncAddBuddyWithChat 2. Only the one with 1 supplies a text.
    CImReqAddcontactNew request;
    request.contact.cntid = contactId;
    request.contact.nickname = nickname;
    request.withMsg = kind;
    request.msg = message;
    send(CImReqAddcontactNew::kCmdId, packed(request), std::move(delegate));
}

void BuddyBizLogic::asyncAddBuddy(const std::string& contactId, const std::string& nickname,
                                  std::shared_ptr<BuddyUIDelegate> delegate) {
    addContact(contactId, nickname, 0, {}, std::move(delegate));
}

void BuddyBizLogic::asyncAddBuddyWithChat(const std::string& contactId, const std::string& nickname,
                                          std::shared_ptr<BuddyUIDelegate> delegate) {
    addContact(contactId, nickname, 2, {}, std::move(delegate));
}

void BuddyBizLogic::asyncAddBuddyWithMsg(const std::string& contactId, const std::string& nickname,
                                         const std::string& message, std::shared_ptr<BuddyUIDelegate> delegate) {
    addContact(contactId, nickname, 1, message, std::move(delegate));
}

void BuddyBizLogic::asyncAddBuddyAck(const std::string& contactId, int decision,
                                     const std::optional<std::string>& message,
                                     const std::optional<std::string>& myName,
                                     std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqAddcntackNew request;
    // Any decision other than 0 is sent as 1, so 7 becomes 1. On the way back
    // processAddContactAckResult adds the contact only for 0, which makes 0 the acceptance.
    request.ackType = decision != 0 ? 1 : 0;
    request.contactId = contactId;  // sent empty when longer than kMaxContactIdBytes (its PackData)
    request.myName = myName.value_or("");
    request.msg = message.value_or("");
    send(CImReqAddcntackNew::kCmdId, packed(request), std::move(delegate));
}

void BuddyBizLogic::asyncDelBuddys(const std::vector<std::string>& contactIds,
                                   std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqDelcontact request;
    // The same ids are read back from the request once the server agrees, and those are the
    // friends unmarked in the store.
    request.contactIds.mutate() = contactIds;
    send(CImReqDelcontact::kCmdId, packed(request), std::move(delegate));
}

void BuddyBizLogic::asyncModifyContactNickname(const std::string& contactId, const std::string& newName,
                                               std::shared_ptr<BuddyUIDelegate> delegate) {
    CImReqChgcontact request;
    SChgContactInfo change;
    // Bit 0 marks the nickname as changed. processChgContactResult stores the new name only with
    // this bit set and looks only at the first change, so a request carries exactly one.
    change.chgMask = 1;
    change.cntid = contactId;
    change.nickname = newName;
    request.changes.mutate().push_back(std::move(change));
    send(CImReqChgcontact::kCmdId, packed(request), std::move(delegate));
}

std::uint32_t BuddyBizLogic::asyncSearchFriendsWithType(std::uint32_t type, double longitude, double latitude,
                                                        std::shared_ptr<BuddyUIDelegate> delegate) {
    // All four kinds of search use this one command and differ only in the type and the
    // coordinates. The type is handed back to the delegate as "actionType".
    CImReqSearchLatentContact request;
    request.searchType = type;
    request.longitude = longitude;
    request.latitude = latitude;
    return send(CImReqSearchLatentContact::kCmdId, packed(request), std::move(delegate));
}

std::uint32_t BuddyBizLogic::asyncGetPotentialFriends(std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(kSearchPotentialFriends, 0, 0, std::move(delegate));
}

std::uint32_t BuddyBizLogic::asyncGetNearbyPersons(double longitude, double latitude,
                                                   std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(kSearchNearbyPersons, longitude, latitude, std::move(delegate));
}

std::uint32_t BuddyBizLogic::asyncGetPersonsByClick(double longitude, double latitude,
                                                    std::shared_ptr<BuddyUIDelegate> delegate) {
    return asyncSearchFriendsWithType(kSearchByClick, longitude, latitude, std::move(delegate));
}

void BuddyBizLogic::clearLocationInfoWithDelegate(std::shared_ptr<BuddyUIDelegate> delegate) {
    // Clearing is sent as a search of its own type, with zero coordinates. The call id is not
    // passed on, so the caller has nothing to cancel it with.
    asyncSearchFriendsWithType(kSearchClearLocation, 0, 0, std::move(delegate));
}

void BuddyBizLogic::cancelAsyncRequest(std::uint32_t callId) { m_net.cancelAsyncCall(callId); }

std::string BuddyBizLogic::getBuddyBizLogicErrorInfoString(int code) {
    // Takes server result codes as well as the local kBuddyResult values. A code without a case of
    // its own keeps its number in the text: 7 gives 发生未知错误(7).
    switch (code) {
    case 1:
        return "不能重复发送验证消息";
    case 3:
        return "添加好友人数已达上限！";
    case 4:
        return "今日添加好友人数已达上限，请明天再试。";
    case 5:
        return "对方需要验证";
    case 9:
        return "对方拒绝任何人加为好友";
    case kBuddyResultNoNetwork:
        return "无网络连接，请联网后重试";
    case kBuddyResultTimeout:
        return "操作超时";
    default:
        return fnd::stringWithFormat("发生未知错误(%d)", code);
    }
}

void BuddyBizLogic::showBuddyBizLogicErrorInfoByAlert(int code) {
    // Code 1, a repeated verification message, is shown without the failure title.
    ui::AlertView::create(code == 1 ? "" : "操作失败", getBuddyBizLogicErrorInfoString(code), {}, std::string("确定"))
        ->show();
}

void BuddyBizLogic::friendSyncFailed() {
    std::uint32_t count = 0;
    std::uint32_t flag = 0;
    // Both values are read again from the store, as they may have changed since the request was
    // sent.
    m_db.loadSyncFlag(count, flag);
    // With friends and a flag stored there is a usable list from an earlier sync, so no retry is
    // made.
    if (count != 0 && flag != 0)
        return;
    // Allows one retry. The first failure raises the counter from 0 to 1 and sends again; if that
    // fails too, 1 is not below 1, so the counter returns to 0 and the sending stops. Without this
    // limit a device that is offline would keep resending.
    if (m_friendSyncFailures < 1) {
        ++m_friendSyncFailures;
        asyncSyncBuddyListWithServer(nullptr);
    } else {
        m_friendSyncFailures = 0;
    }
}

void BuddyBizLogic::saveLocalAddressbook(const std::optional<fnd::Array>& entries) {
    // No entries at all leaves the saved copy alone, whereas an empty list replaces it with an
    // empty map.
    if (!entries)
        return;
    std::string coded;
    CPackData pack;
    // The packer writes straight into coded, so the buffer is taken back before its bytes are
    // used.
    pack.lendOutput(coded);
    pack.writeMap(addressbookMap(*entries));
    pack.releaseOutput();
    kBuddyLog.debug("codedData size=%lu", static_cast<unsigned long>(coded.size()));
    m_environment->saveAddressbooks(fnd::Bytes(coded.begin(), coded.end()));
}

bool BuddyBizLogic::isSameWithSavedAddressbook(const std::optional<fnd::Array>& entries) {
    // With nothing to compare the address book counts as unchanged; with entries but no saved copy
    // it counts as changed.
    if (!entries)
        return true;
    const std::optional<fnd::Bytes> saved = m_environment->getSavedAddressbooks();
    if (!saved)
        return false;
    // Only lent to the unpacker, so this string has to stay alive until the map has been read.
    const std::string bytes(saved->begin(), saved->end());
    CPackData unpack;
    unpack.lendInput(bytes);
    std::map<std::string, std::string> stored;
    unpack >> stored;
    // A copy that cannot be decoded counts as different rather than as an error.
    if (unpack.error() != 0) {
        kBuddyLog.warning("the saved address book does not decode (%d)", unpack.error());
        return false;
    }
    // Compared as maps: a reordered address book is still the same, while a changed mail or name
    // under one phone is not.
    return stored == addressbookMap(*entries);
}

// --- BuddyAsyncCallback ---

int BuddyAsyncCallback::operationForCommand(std::uint32_t cmdid) {
    // The friend-list command has no case and falls to the default, as does any command not
    // listed.
    switch (cmdid) {
    case kCmdGetZmqxContact:
        return kBuddyOpSyncQuillo;
    case kCmdAddContactNew:
        return kBuddyOpAdd;
    case kCmdDelContact:
        return kBuddyOpDelete;
    case kCmdChgContact:
        return kBuddyOpRemark;
    case kCmdAddCntackNew:
        return kBuddyOpAnswerRequest;
    case kCmdSearchLatentContact:
        return kBuddyOpSearch;
    default:
        return kBuddyOpSyncFriends;
    }
}

void BuddyAsyncCallback::report(int operation, const fnd::Value& info, int code) {
    // Moving the delegate out leaves the member null, so a second report does nothing and the
    // delegate hears one result at most. The local pointer also keeps it alive during the call.
    if (auto delegate = std::move(m_delegate)) {
        std::optional<fnd::Error> error;
        // Code 0 is success and leaves the error unset, which is how the delegate tells the two
        // apart.
        if (code != 0)
            error = fnd::makeError(kBuddyErrorDomain, code, BuddyBizLogic::getBuddyBizLogicErrorInfoString(code));
        delegate->onBudyyOpResult(operation, info, error);
    }
}

void BuddyAsyncCallback::ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) {
    fnd::Value info = fnd::Value::dictionary();
    const int operation = operationForCommand(cmdid);
    int code = 0;
    switch (cmdid) {
    case kCmdGetContact:
        // Any answer shows that the server was reached, so the retry allowance is restored before
        // the content is looked at.
        m_logic.m_friendSyncFailures = 0;
        code = processGetContactResult(request, answer);
        break;
    case kCmdGetZmqxContact:
        // The list is applied in later main-loop tasks, so the result is reported from the
        // continuation. Capturing self keeps this callback and its delegate alive until then, and
        // the return skips the report below, which would otherwise tell the delegate too early.
        processGetQuilloContactsResult(request, answer, [self = shared_from_this(), operation](int result) {
            self->report(operation, fnd::Value::dictionary(), result);
        });
        return;
    case kCmdChgContact:
        code = processChgContactResult(request, answer);
        break;
    case kCmdDelContact:
        code = processDelContactResult(request, answer);
        break;
    case kCmdAddContactNew:
        code = processAddContactResult(request, answer, info);
        break;
    case kCmdAddCntackNew:
        code = processAddContactAckResult(request, answer);
        break;
    case kCmdSearchLatentContact:
        code = processSearchFriendResult(request, answer, info);
        break;
    default:
        break;
    }
    report(operation, info, code);
}

void BuddyAsyncCallback::ResponseFail(std::uint32_t cmdid, const std::string&, const fnd::Error&) {
    if (cmdid == kCmdGetContact) {
        // The delegate gets no result for a failed friend-list sync, and the retry that
        // friendSyncFailed may send runs without one.
        m_delegate.reset();
        m_logic.friendSyncFailed();
        return;
    }
    report(operationForCommand(cmdid), fnd::Value::dictionary(), kBuddyResultNoNetwork);
}

int BuddyAsyncCallback::processGetContactResult(const std::string& requestBody, const std::string& answerBody) {
    CImReqGetcontact request;
    CImRspGetcontact answer;
    if (!unpackBoth("processGetContactResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    if (answer.retcode != 0)
        return static_cast<int>(answer.retcode);
    // Both have to match. With flag 12 and 40 friends sent, an answer of flag 12 with 40 contacts
    // leaves the store alone; with 41 contacts the list is replaced although the flag is the same.
    if (answer.syncFlag == request.syncFlag && answer.contacts->size() == request.friendCount)
        return 0;
    fnd::Array list;
    for (const SContactInfo& contact : *answer.contacts)
        list.push_back(fnd::Value::dictionary(
            {{"cntid", contact.cntid}, {"nickname", contact.nickname}, {"md5phone", contact.md5phone}}));
    // Stores the list and the flag together, and answers only the ids that still need a profile.
    const std::vector<std::string> ids = m_logic.m_db.resetBuddyList(answer.syncFlag, list);
    if (!ids.empty()) {
        std::string uids;
        // An id no longer than the site prefix names nobody and is left out. Every id is followed
        // by a comma, the last one too, as the several-users request expects.
        for (const std::string& id : ids)
            if (id.size() > DataEnvironment::kSitePrefixLength)
                uids += id + ",";
        BuddyBizHelper::requestProfiles(ProfileRequestKind::Users, uids);
    }
    return 0;
}

void BuddyAsyncCallback::processGetQuilloContactsResult(const std::string& requestBody,
                                                        const std::string& answerBody,
                                                        std::function<void(int)> finished) {
    CImReqGetZmqxContact request;
    CImRspGetZmqxContact answer;
    // Every way out of this method calls finished once, either here at once or later from the
    // store's continuation; without that the delegate would wait forever.
    if (!unpackBoth("processGetQuilloContactResult", __LINE__, requestBody, request, answerBody, answer))
        return finished(kBuddyResultUnpackFailed);
    if (answer.retcode != 0)
        return finished(static_cast<int>(answer.retcode));
    // Here the flag alone decides, unlike the friend list, where the count is compared as well.
    if (answer.syncFlag == static_cast<std::uint32_t>(request.syncFlag))
        return finished(0);
    fnd::Array list;
    for (const SContactInfo& contact : *answer.contacts)
        list.push_back(fnd::Value::dictionary({{"cntid", contact.cntid},
                                               {"nickname", contact.nickname},
                                               {"groupid", contact.groupId}}));
    kBuddyLog.debug("Quillo contact list of %lu entries", static_cast<unsigned long>(list.size()));
    // Copied because the answer is gone by the time the continuation runs, after the last chunk.
    const std::uint32_t flag = answer.syncFlag;
    BuddyBizLogic& logic = m_logic;
    logic.m_db.resetQuilloContactList(
        flag, std::move(list),
        [&logic, flag, finished = std::move(finished)](std::optional<std::vector<std::string>> applied) {
            // The flag is stored only after the whole list was applied; stored earlier, an
            // interrupted run would look complete and the next sync would skip the rest. No ids
            // means the store now belongs to another user, whose row must not get this flag.
            if (applied)
                BuddyBizHelper(*logic.m_environment).setLatestSyncQuilloFriendsFlag(flag);
            finished(0);
        });
}

int BuddyAsyncCallback::processDelContactResult(const std::string& requestBody, const std::string& answerBody) {
    CImReqDelcontact request;
    CImRspDelcontact answer;
    if (!unpackBoth("processDelContactResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    // The server's own code is replaced by one general refusal here, while adding a contact passes
    // it on.
    if (answer.retcode != 0)
        return kBuddyResultRefused;
    m_logic.m_db.delBuddys(*request.contactIds, answer.syncFlag);
    return 0;
}

int BuddyAsyncCallback::processChgContactResult(const std::string& requestBody, const std::string& answerBody) {
    CImReqChgcontact request;
    CImRspChgcontact answer;
    if (!unpackBoth("processChgContactResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    if (answer.retcode != 0)
        return kBuddyResultRefused;
    // front() on an empty list would be undefined, so a request without changes only reports
    // success.
    if (!request.changes->empty()) {
        const SChgContactInfo& change = request.changes->front();
        if ((change.chgMask & 1) != 0)
            m_logic.m_db.modifyContactNickname(change.cntid, change.nickname, answer.syncFlag);
    }
    return 0;
}

int BuddyAsyncCallback::processAddContactAckResult(const std::string& requestBody, const std::string& answerBody) {
    // The friend is added only for an acceptance, ackType 0, with an id. The id can be empty
    // because packing drops one that is too long, and then there is no row to write.
    CImReqAddcntackNew request;
    CImRspAddcntackNew answer;
    if (!unpackBoth("processAddContactAckResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    if (answer.retcode != 0)
        return kBuddyResultRefused;
    // The request's name is the user's own: the new friend keeps its stored name until its profile comes.
    if (request.ackType == 0 && !request.contactId.empty())
        m_logic.m_db.addBuddy(request.contactId, {}, {}, answer.syncFlag);
    return 0;
}

int BuddyAsyncCallback::processAddContactResult(const std::string& requestBody, const std::string& answerBody,
                                                fnd::Value& info) {
    CImReqAddcontactNew request;
    CImRspAddcontactNew answer;
    if (!unpackBoth("processAddContactResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    // Passed on unchanged, since getBuddyBizLogicErrorInfoString has texts for several of these
    // codes.
    if (answer.retcode != 0)
        return static_cast<int>(answer.retcode);
    // This result counts as success but adds no friend. The info then lacks "friendId", which is
    // how the delegate can tell it from a contact that was added.
    if (answer.addResult == 1)
        return 0;
    const SContactInfo& contact = request.contact;
    m_logic.m_db.addBuddy(contact.cntid, contact.nickname, contact.md5phone, answer.syncFlag);
    info.set("friendId", contact.cntid);
    // The single-user request takes the bare id without a comma. An id with nothing after its site
    // prefix is not asked for.
    if (contact.cntid.size() > DataEnvironment::kSitePrefixLength)
        BuddyBizHelper::requestProfiles(ProfileRequestKind::User, contact.cntid);
    return 0;
}

int BuddyAsyncCallback::processSearchFriendResult(const std::string& requestBody, const std::string& answerBody,
                                                  fnd::Value& info) {
    CImReqSearchLatentContact request;
    CImRspSearchLatentContact answer;
    if (!unpackBoth("processSearchFriendResult", __LINE__, requestBody, request, answerBody, answer))
        return kBuddyResultUnpackFailed;
    if (answer.retcode != 0)
        return kBuddyResultRefused;
    fnd::Array friends;
    // Each contact is turned into a plain dictionary, which SearchFriendInfo::fromValue can read
    // back on the receiving side.
    for (const SLatentContact& contact : *answer.contacts)
        friends.push_back(SearchFriendInfo::initWithSLatentContact(contact).toValue());
    info.set("friends", std::move(friends));
    // All searches report the same operation, so the delegate needs the type from the request to
    // know which one was answered.
    info.set("actionType", request.searchType);
    return 0;
}

}  // namespace zm::msg
