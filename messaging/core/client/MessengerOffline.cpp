// Offline messages: the tip after a login, the download from the offline-message service, the processing of
// the whole backlog on the work thread in one store pass, and the delete call that follows it. One download
// at a time: a tip while one is on its way is answered by it (the service hands out all that waits when it
// answers); a tip while its answer is stored asks once more after it.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImContactCommands.h"
#include "messaging/core/ImMessageCommands.h"
#include "messaging/services/Base64.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/OfflineMessageAddress.h"
#include "messaging/services/WebRequest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"

#include <algorithm>
#include <set>
#include <utility>

namespace zm::msg {

namespace {

constexpr fnd::Logger kOfflineLog("msg.offline");
constexpr const char* kOfflineErrorDomain = "msg.offline";
// Codes of the failures after a download answered (an HTTP status otherwise).
constexpr int kOfflineUnreadableAnswer = 1;
// Shares its domain with the HTTP statuses, so these codes must stay clear of the status range.
constexpr int kOfflineNotStored = 2;
constexpr const char* kOfflineQueueName = "messaging.offline";
constexpr double kOfflineDownloadTimeout = 30;
// In seconds, for the first attempt only; a repeated call after a failure gets the longer time-out
// of the response handler.
constexpr std::uint32_t kDeleteOfflineTimeout = 5;
// The preload asks for everything.
constexpr std::int32_t kPreloadCount = 0x7FFFFFFF;
// Checked twice for each download: against the HTTP status and against the code field inside the
// JSON answer.
constexpr int kOfflineAnswerSuccess = 200;
constexpr std::size_t kMaxOfflineLoginIdBytes = 64;
// Item kinds of the offline answer.
constexpr std::int64_t kOfflineChat = 0;
constexpr std::int64_t kOfflineContactOperation = 1;
constexpr std::int64_t kOfflineRoom = 2;
constexpr std::int64_t kOfflinePlugin = 4;

// Text that is not valid Base64 gives an empty string, so callers cannot tell it from an empty
// field.
std::string offlineDecoded(const fnd::Value& text) {
    const auto bytes = Base64::decode(text.stringValue());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

// The user id is part of the key, so a receipt left by one account is not used for another one
// logged in on the same device.
std::string Messenger::offlineReceiptKey() const {
    return std::string(kUserDefaultKeyOfflineMsgReceipt) + "_" + m_env.data->getUserId();
}

// --- the tip and the downloads (main thread) ---

void Messenger::doIMNotifyCmdOperationTipForOfflineMessage(const CImNtfOperationtip& tip) {
    SOfflineMsgTip waiting;
    if (unpackRecord(waiting, tip.content) != kPackOk)
        return;
    const auto receipt = fnd::UserDefaults::standardUserDefaults().dictionaryForKey(offlineReceiptKey());
    // A stored receipt means that an earlier delete is still to be confirmed. That delete is sent
    // again and this tip starts no download; the receipt goes once the delete succeeds.
    if (receipt && !receipt->empty()) {
        sendDelofflinemsgReqWithLastTime((*receipt)["LastTime"].intValue(),
                                         static_cast<std::uint32_t>((*receipt)["Count"].intValue()));
        return;
    }
    downloadOfflineMessage(waiting.count, waiting.size);
}

// Starts a download only from Idle. The state is plain main-thread data without a lock, hence the
// check. A count of 0 asks for nothing.
void Messenger::downloadOfflineMessage(std::uint32_t count, std::uint32_t) {
    checkMainThread();
    if (count == 0)
        return;
    switch (m_offlineFetch) {
        case OfflineFetch::Downloading:
            return;
        case OfflineFetch::Storing:
            // Only the latest count is kept: tips of 3 and then 5 during storing lead to one
            // further download with 5.
            m_offlineCountAfterAnswer = count;
            return;
        case OfflineFetch::Idle:
            break;
    }
    // The state changes and the start is announced only if the request was really queued. A
    // refused address leaves the state Idle, so a later tip can try again.
    if (startOfflineDownload(m_env.data->getUserId(), m_env.data->getToken().value_or(std::string()),
                             static_cast<std::int32_t>(count), false)) {
        m_offlineFetch = OfflineFetch::Downloading;
        m_offlineFailure.reset();
        post(kMessengerOfflineMessagesWillLoad);
    }
}

void Messenger::offlineFetchEnded(const std::optional<fnd::Error>& error) {
    checkMainThread();
    // Must be Idle before the download below, which in the Storing state would only note the count
    // again and start nothing.
    m_offlineFetch = OfflineFetch::Idle;
    m_offlineFailure = error;
    post(kMessengerOfflineMessagesDidLoad,
         error ? fnd::Value::dictionary({{"domain", error->domain}, {"code", error->code}}) : fnd::Value());
    // The exchange runs in either case, so a failure also drops the noted count and the next
    // download waits for a new tip.
    if (const std::uint32_t again = std::exchange(m_offlineCountAfterAnswer, 0); again > 0 && !error)
        downloadOfflineMessage(again, 0);
}

// Runs apart from the tip's download: it leaves m_offlineFetch alone and has a flag of its own.
// The flag is set only when the request was queued; a failed download or a successful delete call
// clears it.
void Messenger::preloadOfflineMsgWithUserId(const std::string& userId, const std::string& token) {
    if (m_isPreloadingOfflineMsg)
        return;
    if (startOfflineDownload(userId, token, kPreloadCount, true))
        m_isPreloadingOfflineMsg = true;
}

// True means the request was queued, not that it has succeeded. The result arrives later through
// the handlers, in requestDone or requestWentWrong.
bool Messenger::startOfflineDownload(const std::string& userId, const std::string& token, std::int32_t count,
                                     bool preload) {
    const auto address = offlineMessageAddress(userId, token, count);
    // The address carries the token: only over HTTPS (or to the loopback of the tests).
    if (!address || !mayCarryCredentials(*address)) {
        kOfflineLog.error("no usable offline-message address");
        return false;
    }
    // The raw address holds the token and must not be written to the log, hence urlForLog.
    kOfflineLog.info("Download offline message from %s", urlForLog(*address));
    net::HttpRequest request(*address);
    request.setTimeout(kOfflineDownloadTimeout);
    const std::weak_ptr<Messenger> weak = weak_from_this();
    net::HttpHandlers handlers;
    // The handlers hold a weak pointer, so a pending download does not keep the Messenger alive,
    // and a late answer finds nothing to call.
    handlers.finished = [weak, preload](const net::HttpResponse& response) {
        auto self = weak.lock();
        if (!self)
            return;
        // Any other status is treated as a failed download and becomes the code of the error.
        if (response.statusCode == kOfflineAnswerSuccess)
            self->requestDone(std::string(response.bodyBytes()), preload);
        else
            self->requestWentWrong(preload, fnd::makeError(kOfflineErrorDomain, response.statusCode,
                                                           "status " + std::to_string(response.statusCode)));
    };
    handlers.failed = [weak, preload](const fnd::Error& error) {
        if (auto self = weak.lock())
            self->requestWentWrong(preload, error);
    };
    // The token is kept so that cancelOfflineDownloads can stop the request.
    m_offlineDownloads.push_back(
        net::HttpQueue::named(kOfflineQueueName, 2, kOfflineDownloadTimeout)->send(std::move(request), std::move(handlers)));
    return true;
}

void Messenger::cancelOfflineDownloads() {
    // The queue is asked for under the same name and settings as when sending, since the tokens
    // were issued there.
    auto queue = net::HttpQueue::named(kOfflineQueueName, 2, kOfflineDownloadTimeout);
    for (const auto token : m_offlineDownloads)
        queue->cancel(token);
    m_offlineDownloads.clear();
}

// Moves the tip's download on to Storing, so that a tip arriving from now on is noted for another
// round. A preload does not touch that state.
void Messenger::requestDone(std::string answer, bool preload) {
    if (!preload && m_offlineFetch == OfflineFetch::Downloading)
        m_offlineFetch = OfflineFetch::Storing;
    const std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([this, weak, preload, answer = std::move(answer)] {
        auto stored = dealOfflineMessagesInBackground(answer);
        if (preload)
            return;
        // The fetch state belongs to the main thread, so the result goes back through the loop
        // instead of being set from the work thread.
        m_env.loop->post([weak, stored] {
            if (auto self = weak.lock())
                self->offlineFetchEnded(stored);
        });
    });
}

// Each path releases its own guard: the preload its flag, the tip's download its state, along with
// the announcement that loading has ended.
void Messenger::requestWentWrong(bool preload, const fnd::Error& error) {
    kOfflineLog.info("Download offline message fail with error: %s", error.message);
    if (preload)
        m_isPreloadingOfflineMsg = false;
    else
        offlineFetchEnded(error);
}

// Takes milliseconds and sends whole seconds: 1700000000123 becomes 1700000000. The outcome comes
// back through the link to doResponseImReqDeleteOfflineMessage.
void Messenger::sendDelofflinemsgReqWithLastTime(std::int64_t lastTime, std::uint32_t count) {
    CImReqDelofflinemsg request;
    request.lastTime = static_cast<std::uint32_t>(lastTime / 1000);
    request.msgCount = count;
    std::string body;
    request.PackData(body);
    m_env.net->asyncCall(kCmdDelOfflineMsg, body, m_link, kDeleteOfflineTimeout);
}

// --- processing (work thread) ---

std::optional<fnd::Error> Messenger::dealOfflineMessagesInBackground(const std::string& answer) {
    // Returns nothing once the backlog is saved and its delete call sent. Each error is returned
    // before that call, so the items remain on the server.
    checkWorkThread();
    const auto parsed = fnd::Json::parseLenient(answer);
    if (!parsed.ok() || parsed.value()["code"].intValue() != kOfflineAnswerSuccess)
        return fnd::makeError(kOfflineErrorDomain, kOfflineUnreadableAnswer, "the offline messages were not readable");
    // Without a store (a full disk) nothing could be kept: the server keeps it all.
    if (!managedObjectContext()) {
        kOfflineLog.error("no message store; the server keeps the offline messages");
        return fnd::makeError(kOfflineErrorDomain, kOfflineNotStored, "no message store");
    }
    // A reference into the parsed answer, which therefore has to live until the items have been
    // counted for the delete call.
    const fnd::Array& items = parsed.value()["data"].arrayValue();
    bool saved = false;
    std::int64_t newest = 0;
    {
        // The block ends the store pass before the delete call goes out; saved is declared outside
        // so that it is still known then.
        WorkStorePass pass(*this);
        bool stored = false;
        std::set<std::string> requestedRooms;
        // From the last item to the first.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const fnd::Value& item = *it;
            const std::int64_t gmtSend = item["gmtSend"].intValue();
            // Taken over all items, including kinds the switch skips, to match the count sent with
            // it, which is the full size of the list.
            newest = std::max(newest, gmtSend);
            switch (item["msgType"].intValue()) {
                case kOfflineChat:
                    if (storeOfflineChat(item) > 0)
                        stored = true;
                    break;
                case kOfflineContactOperation: {
                    SNotifyContactOperate operation;
                    // gmtSend is in milliseconds while the operation expects seconds. Contact
                    // operations do not set stored, so a backlog of nothing else plays no final
                    // sound.
                    if (unpackRecord(operation, offlineDecoded(item["data"])) == kPackOk)
                        processNotifyContactOperation(operation, static_cast<std::uint32_t>(gmtSend / 1000), false);
                    break;
                }
                case kOfflineRoom: {
                    const std::string roomId = offlineDecoded(item["loginId"]);
                    // insert reports whether the id is new, so five items of one room lead to a
                    // single request for its information.
                    if (requestedRooms.insert(roomId).second)
                        asyncGetMpcsRoomInfo(roomId);
                    break;
                }
                case kOfflinePlugin: {
                    SNotifyPlugin notice;
                    if (unpackRecord(notice, offlineDecoded(item["data"])) == kPackOk) {
                        processPluginNotify(notice, false);
                        stored = true;
                    }
                    break;
                }
                default:
                    break;
            }
        }
        // saveCoreData returns an error when it fails; the negation turns no error into true.
        saved = !m_env.data->saveCoreData();
        // One sound for the whole backlog, and only after a successful save, as the chats are
        // processed with their own sound switched off.
        if (saved && stored)
            playMessageSoundAndVibrate();
    }
    // What could not be saved stays on the server for the next tip.
    if (!saved) {
        kOfflineLog.error("offline messages not saved; the server keeps them");
        return fnd::makeError(kOfflineErrorDomain, kOfflineNotStored, "the offline messages were not saved");
    }
    // Sent only now that everything is saved: a delete before the save could lose messages that
    // exist nowhere else.
    sendDelofflinemsgReqWithLastTime(newest, static_cast<std::uint32_t>(items.size()));
    return std::nullopt;
}

// Rebuilds the packed notify of a live message from the JSON item, so the usual receiving methods
// can store it. Returns their result, or 0 for an item without usable data.
int Messenger::storeOfflineChat(const fnd::Value& item) {
    const fnd::Value& data = item["data"];
    if (data.stringValue().empty())
        return 0;
    CImNtfImmessage notify;
    // From milliseconds to the seconds of the notify.
    notify.gmtSend = static_cast<std::uint32_t>(item["gmtSend"].intValue() / 1000);
    notify.msgType = 0;
    notify.msgId = item["msgId"].intValue();
    bool quillo = false;
    // Without a nickname string the sender id is not read either; it stays unset and the item
    // takes the path of the default false.
    if (item["nickname"].isString()) {
        const std::string loginId = offlineDecoded(item["loginId"]);
        // A longer id is left out of the notify, yet the receiving path is still chosen by the
        // full decoded id.
        if (loginId.size() <= kMaxOfflineLoginIdBytes)
            notify.loginId = loginId;
        quillo = isQuilloUserId(loginId);
        notify.nickname = offlineDecoded(item["nickname"]);
    }
    if (!data.isString())
        return 0;
    notify.data = offlineDecoded(data);
    std::string packed;
    notify.PackData(packed);
    const fnd::Dictionary task{{kKeyMsgData, fnd::Value::data(packed)}, {kKeyNeedPlaySound, false}, {kKeyNeedSave, true}};
    return quillo ? receiveQuilloMessagesInBackground(task) : receiveQuillixMessagesInBackground(task);
}

}  // namespace zm::msg
