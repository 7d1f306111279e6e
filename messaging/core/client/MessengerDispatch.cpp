// What reaches Messenger from the transport and the kit: server notifies and call outcomes dispatched by
// command id, the small handlers that settle them on the spot, contact results and several-profiles answers.
// The handlers that store messages, rooms, contact operations, plug-in notices and offline messages live in
// MessengerReceive.cpp, MessengerRooms.cpp, MessengerContacts.cpp and MessengerOffline.cpp.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/core/MpcsRoomCommands.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace zm::msg {

namespace {

constexpr fnd::Logger kDispatchLog("msg.dispatch");

// Tip types of the operation tip.
constexpr std::uint8_t kTipOfflineMessages = 0;
constexpr std::uint8_t kTipContactOperation = 1;
constexpr std::uint8_t kTipPlugin = 2;
// The contact operation whose success is reported to the screens (adding a contact).
constexpr int kBuddyOperationAdd = 2;
// A failed delete-offline-messages call is sent again once, with this time-out.
constexpr std::uint32_t kDeleteOfflineRetryTimeout = 15;

// Failed delete-offline-messages calls in a row (process-wide, main thread).
std::int32_t& deleteOfflineRetryCounter() {
    // The static keeps its value from one session to the next, and the returned reference lets the
    // caller change it in place.
    static std::int32_t counter = 0;
    return counter;
}

}  // namespace

// --- notifies ---

void Messenger::Notify(std::uint32_t cmdid, const std::string& body) {
    checkMainThread();
    // The IM notifies are handed on packed and unpacked by their own handlers; the room notifies
    // are unpacked here. In both cases a body that does not unpack is dropped without any effect.
    switch (cmdid) {
        case kCmdNtfForceDisconnect: return doIMNotifyCmdForcedDisconnect(body);
        case kCmdNtfImMessage: return doIMNotifyCmdIMMessage(body);
        case kCmdNtfOperationTip: return doIMNotifyCmdOperationTip(body);
        case kCmdMpcsNtfCreateRoom: {
            CMpcsNtfCreateroom notify;
            if (notify.UnpackData(body) == kPackOk)
                receiveNtfCreateRoom(notify);
            return;
        }
        case kCmdMpcsNtfMessage: {
            CMpcsNtfMessage notify;
            if (notify.UnpackData(body) == kPackOk)
                receiveMpcsMessage(notify);
            return;
        }
        case kCmdMpcsNtfUserStatus: {
            CMpcsNtfUsersts notify;
            if (notify.UnpackData(body) == kPackOk)
                receiveNtfRoomUserChg(notify);
            return;
        }
        default:
            // The status and check-code notifies among them: nothing to do.
            return;
    }
}

// An unreadable notify leaves the session running.
void Messenger::doIMNotifyCmdForcedDisconnect(const std::string& body) {
    CImNtfForcedisconnect notify;
    if (notify.UnpackData(body) != kPackOk)
        return;
    // Forced off by a login elsewhere: the session ends, the stored login stays.
    endSession(false);
    // Posted last, so observers react to a session that has already been ended.
    post(kMessengerForceDisconnected);
}

// The notify is unpacked here only to choose the receiver by its sender id. The work thread gets
// the original packed body, the same form storeOfflineChat builds for a stored chat, so live and
// offline messages enter through the same two methods.
void Messenger::doIMNotifyCmdIMMessage(const std::string& body) {
    CImNtfImmessage notify;
    if (notify.UnpackData(body) != kPackOk)
        return;
    // A live message asks for a sound of its own; the backlog passes false for the same key and
    // plays one sound at its end.
    fnd::Dictionary task{{kKeyMsgData, fnd::Value::data(body)}, {kKeyNeedPlaySound, true}, {kKeyNeedSave, true}};
    // Shorter sender ids are no Quillo ids either.
    if (isQuilloUserId(notify.loginId))
        performOnWorkThread([this, task = std::move(task)] { receiveQuilloMessagesInBackground(task); });
    else
        performOnWorkThread([this, task = std::move(task)] { receiveQuillixMessagesInBackground(task); });
}

// The tip is an envelope: tipType decides which record its content is unpacked as. Unknown types
// and contents that do not unpack are ignored.
void Messenger::doIMNotifyCmdOperationTip(const std::string& body) {
    CImNtfOperationtip tip;
    if (tip.UnpackData(body) != kPackOk)
        return;
    switch (tip.tipType) {
        case kTipOfflineMessages: return doIMNotifyCmdOperationTipForOfflineMessage(tip);
        case kTipContactOperation: {
            SNotifyContactOperate operation;
            // The server time stands in as the send time of a live operation. The offline path
            // passes the item's own gmtSend in seconds instead.
            if (unpackRecord(operation, tip.content) == kPackOk)
                processNotifyContactOperation(operation, static_cast<std::uint32_t>(m_env.data->getServerTime()), true);
            return;
        }
        case kTipPlugin: {
            SNotifyPlugin notice;
            if (unpackRecord(notice, tip.content) == kPackOk)
                processPluginNotify(notice, true);
            return;
        }
        default: return;
    }
}

// --- call outcomes ---

void Messenger::ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) {
    // The answer is passed by pointer so that a failure can pass null. The pointer is valid only
    // during this call, so handlers must not keep it.
    dispatchResponse(cmdid, true, request, &answer);
}

// The error itself goes no further: the handlers learn that the call failed, not why.
void Messenger::ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error&) {
    dispatchResponse(cmdid, false, request, nullptr);
}

// The packed request comes back with each outcome and is what ties it to its subject: the handlers
// unpack it again to find the message, room or group stamp that was asked about. Commands without
// a case are ignored.
void Messenger::dispatchResponse(std::uint32_t cmdid, bool success, const std::string& request,
                                 const std::string* answer) {
    checkMainThread();
    switch (cmdid) {
        case kCmdDelOfflineMsg: return doResponseImReqDeleteOfflineMessage(success, request);
        case kCmdGetQxGroup: return doResponseImReqGetQXGroup(success, request, answer);
        case kCmdSendImMessage: return doResponseImReqSendImMessage(success, request);
        case kCmdMpcsGetRoomInfo: return doResponseMPCSReqGetRoomInfo(success, request, answer);
        case kCmdMpcsSendMsg: return doResponseMPCSReqSendMessage(success, request);
        default: return;
    }
}

// Marks a message the server accepted and takes it off the resend list. The flag picks the status
// update that fits the store the message was found in. Without a message nothing changes, the
// resend list and its delay included.
void Messenger::settleSentMessage(const rt::Ref<db::ManagedObject>& message, bool quillo) {
    if (!message)
        return;
    if (quillo)
        updateQuilloMessageStatusToDB(message, kMessageStatusAccepted, true);
    else
        updateMessageStatusToDB(message, kMessageStatusAccepted, true);
    removeResentMsgWithId(message->value("messageId").intValue());
    // An accepted message shows that sending works again, so the delay goes back to 0 before the
    // rest of the list is scheduled.
    setResendDelay(0);
    if (!shareResendMsgInfoList().empty())
        reSendMsgLater();
}

void Messenger::doResponseImReqSendImMessage(bool success, const std::string& request) {
    CImReqSendimmessage sent;
    // The attempt is over whether the call succeeded or not, so it is settled before the outcome
    // is looked at.
    const bool unpacked = sent.UnpackData(request) == kPackOk;
    // Receipts share the command; only chat messages (type 0) have attempts.
    if (unpacked && sent.msgType == 0)
        attemptSettled(sent.msgId);
    // A resend is scheduled even when the request could not be unpacked, since reSendMsgLater
    // takes no message.
    if (!success) {
        reSendMsgLater();
        return;
    }
    if (!unpacked)
        return;
    // The receiver's id selects the store: one look-up goes by message id and receiver, the other
    // by message id and the user's own id as sender.
    if (isQuilloUserId(sent.receiverId))
        settleSentMessage(m_store.getQuilloMessageByIdAndReceiverId(sent.msgId, sent.receiverId), true);
    else
        settleSentMessage(m_store.getMessageByIdAndSenderId(sent.msgId, m_env.data->getUserId()), false);
}

// Works like the handler for single chats, but has no message type to check and looks in one store
// only. A failed call schedules a resend and leaves the message's status alone.
void Messenger::doResponseMPCSReqSendMessage(bool success, const std::string& request) {
    CMpcsReqSendMsg sent;
    const bool unpacked = sent.UnpackData(request) == kPackOk;
    if (unpacked)
        attemptSettled(sent.msgId);
    if (!success) {
        reSendMsgLater();
        return;
    }
    if (unpacked)
        settleSentMessage(m_store.getMessageByIdAndSenderId(sent.msgId, m_env.data->getUserId()), false);
}

void Messenger::doResponseImReqGetQXGroup(bool success, const std::string& request, const std::string* answer) {
    if (!success || !answer)
        return;
    CImRspGetQxGroup groups;
    if (groups.UnpackData(*answer) != kPackOk || groups.retcode != 0)
        return;
    // The stamp sent with the request is needed for the comparison: asked with 7 and answered with
    // 7, nothing is stored; answered with 8, the groups are processed.
    CImReqGetQxGroup asked;
    if (asked.UnpackData(request) != kPackOk)
        return;
    // The same stamp means the stored groups are current.
    if (groups.groupStamp != asked.groupStamp)
        processGetQuilloGroup(groups);
}

// Inserts the groups one after another and saves once for all of them, then records the stamp and
// tells the screens.
void Messenger::processGetQuilloGroup(const CImRspGetQxGroup& answer) {
    BuddyBizHelper helper(*m_env.data);
    for (const SUserGroup& group : *answer.groups)
        helper.insertQXGroup(static_cast<std::uint64_t>(group.groupId), group.groupName,
                             static_cast<std::uint64_t>(group.parentId), false);
    (void)m_env.data->saveCoreData();
    // The stamp comes after the rows. Recorded first, an interruption before the save could leave
    // a new stamp beside old groups, and an answer with that same stamp would then be skipped.
    helper.setQXGroupStamp(static_cast<int>(answer.groupStamp));
    post(kGetQXGroupInfo);
}

void Messenger::doResponseImReqDeleteOfflineMessage(bool success, const std::string& request) {
    std::int32_t& counter = deleteOfflineRetryCounter();
    if (success) {
        // The counter stays: of two failures in a row only the first is retried.
        fnd::UserDefaults::standardUserDefaults().removeObjectForKey(offlineReceiptKey());
        // The delete call is also the last step of a preload, so its success allows the next one.
        // With the receipt gone, the next offline tip downloads again instead of repeating the
        // delete.
        m_isPreloadingOfflineMsg = false;
        return;
    }
    // The old value decides. With the counter at 0, a failure reads 0, leaves 1 and sends the same
    // request again; if that fails too, it reads 1, resets the counter to 0 and gives up.
    const std::int32_t failures = counter++;
    if (failures < 1) {
        // Sent with the same link, so the outcome of the second call comes back to this method.
        m_env.net->asyncCall(kCmdDelOfflineMsg, request, m_link, kDeleteOfflineRetryTimeout);
        return;
    }
    counter = 0;
    kDispatchLog.info("delete offline messages failed again; the server keeps them");
}

// A failed call hands the packed request on for a later retry. An answered one is first reported
// by room id and then processed.
void Messenger::doResponseMPCSReqGetRoomInfo(bool success, const std::string& request, const std::string* answer) {
    if (!success) {
        retryRoomInfoLater(request);
        return;
    }
    CMpcsReqGetroominfo asked;
    // The room counts as answered even if the answer is unreadable or has a non-zero retcode; such
    // an answer is not processed, and no retry is started here.
    if (asked.UnpackData(request) == kPackOk)
        roomInfoAnswered(asked.roomId);
    CMpcsRspGetroominfo info;
    if (answer && info.UnpackData(*answer) == kPackOk && info.retcode == 0)
        processGetMpcsRoomInfoResponse(info);
}

// --- the kit ---

void Messenger::onBudyyOpResult(int operation, const fnd::Value& info, const std::optional<fnd::Error>& error) {
    // Failures and operations other than adding a contact are not reported to the screens from
    // here.
    if (error || operation != kBuddyOperationAdd)
        return;
    post(kNotificationReplyToAddFriends, info);
}

// The kind chosen with the request decides which stored persons are updated; each kind other than
// ZumaroUsers takes the second path.
void Messenger::onProfilesAnswer(ProfileRequestKind kind, const fnd::Dictionary& answer) {
    if (kind == ProfileRequestKind::ZumaroUsers)
        updateLocalQXPersonsInfosWithData(answer);
    else
        updateLocalPersonsInfosWithData(answer);
}

}  // namespace zm::msg
