// The resend list (messages sent and not yet accepted) and the upload list (files to upload before their
// messages go out), each with a one-shot retry timer whose delay grows by 5 s per scheduling up to 60 s,
// and the upload service's answer, which puts the file's URLs into the message and sends it.

#include "messaging/core/client/Messenger.h"

#include "messaging/core/client/MessengerLink.h"
#include "messaging/core/store/MessengerModel.h"
#include "messaging/services/Base64.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/Utils.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cctype>

namespace zm::msg {

namespace {

constexpr float kRetryStepSeconds = 5;
constexpr float kMaxRetrySeconds = 60;
// Every attempt gets an outcome from the transport: the call's time-out (waiting offline included, and the
// rest of it after the replay). Older marks are of attempts whose outcome got lost with a replaced link.
constexpr fnd::TimeInterval kAttemptOutcomeLimit = 3.0 * kSendMessageTimeout;

// Every ":80/" (any case) replaced by "/": the service's URLs name the default port.
std::string withoutDefaultPort(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size();) {
        if (url.compare(i, 4, ":80/") == 0) {
            out += '/';
            i += 4;
        } else {
            out += url[i++];
        }
    }
    return out;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// --- the resend list ---

void Messenger::addIntoResentMsgListIfNeed(const rt::Ref<db::ManagedObject>& message) {
    checkMainThread();
    if (!message)
        return;
    ResendEntry entry{message->value("messageId").intValue(), kResendQuillo};
    if (message->entityName() == "ZMMessage") {
        const auto session = message->object("session");
        const std::int64_t type = session ? session->value("type").intValue() : -1;
        if (type == kSessionTypeSingle)
            entry.kind = kResendSingle;
        else if (type == kSessionTypeRoom)
            entry.kind = kResendRoom;
        else
            return;
    } else if (message->entityName() != "QXMessage") {
        return;
    }
    auto& list = shareResendMsgInfoList();
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

void Messenger::removeResentMsgWithId(std::int64_t messageId) {
    checkMainThread();
    auto& list = shareResendMsgInfoList();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [messageId](const ResendEntry& entry) { return entry.messageId == messageId; });
    if (it != list.end())
        list.erase(it);
}

void Messenger::markAttemptSent(const db::ManagedObject& message) {
    m_attemptsInFlight[message.value("messageId").intValue()] = fnd::now();
}

void Messenger::attemptSettled(std::int64_t messageId) { m_attemptsInFlight.erase(messageId); }

bool Messenger::hasAttemptInFlight(std::int64_t messageId) const {
    const auto it = m_attemptsInFlight.find(messageId);
    return it != m_attemptsInFlight.end() && fnd::now() - it->second < kAttemptOutcomeLimit;
}

void Messenger::scheduleRetry(float& delay, std::shared_ptr<fnd::Timer>& timer, void (Messenger::*action)()) {
    checkMainThread();
    delay = std::min(kMaxRetrySeconds, delay + kRetryStepSeconds);
    if (timer)
        timer->invalidate();
    const std::weak_ptr<Messenger> weak = weak_from_this();
    timer = m_env.loop->scheduleTimer(delay, false, [weak, action](fnd::Timer&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
}

void Messenger::reSendMsgLater() {
    scheduleRetry(m_resendDelay, m_resendTimer, &Messenger::timerResendMsg);
}

void Messenger::reRequestUploadDataLater() {
    scheduleRetry(m_uploadDelay, m_uploadTimer, &Messenger::timerReRequestUploadData);
}

bool Messenger::isResendTimerPending() const {
    return m_resendTimer && m_resendTimer->isValid();
}

bool Messenger::isUploadTimerPending() const {
    return m_uploadTimer && m_uploadTimer->isValid();
}

void Messenger::invalidateRetryTimers() {
    for (auto* timer : {&m_resendTimer, &m_uploadTimer}) {
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
    dropRoomInfoRetries();
}

void Messenger::timerResendMsg() {
    m_resendTimer.reset();
    auto& list = shareResendMsgInfoList();
    // A message whose attempt still waits (queued offline and replayed on the next login, or sent and not
    // answered) is left to that attempt: sending it again would put it on the wire twice.
    const auto next = std::find_if(list.begin(), list.end(),
                                   [this](const ResendEntry& entry) { return !hasAttemptInFlight(entry.messageId); });
    if (next == list.end())
        return;  // each outcome schedules the next round
    const ResendEntry entry = *next;
    const std::string own = m_env.data->getUserId();
    if (entry.kind == kResendQuillo) {
        if (auto message = m_store.getQuilloMessageByIdAndSenderId(entry.messageId, own))
            return sendQuilloMessage(message);
    } else if (entry.kind == kResendSingle || entry.kind == kResendRoom) {
        if (auto message = m_store.getMessageByIdAndSenderId(entry.messageId, own))
            return entry.kind == kResendSingle ? sendMessage(message) : sendMpcsMessage(message);
    }
    // Gone, or of no known kind: dropped; the next send answer schedules the rest.
    removeResentMsgWithId(entry.messageId);
}

// --- the upload list ---

void Messenger::timerReRequestUploadData() {
    m_uploadTimer.reset();
    const auto& list = shareUploadDataParamList();
    if (list.empty())
        return;
    QXASIHTTPBaseRequest::requestWithDelegate<PostImageDataRequest>(m_link, list.front());
}

void Messenger::requestDidFinishLoad(QXASIHTTPBaseRequest& request) {
    checkMainThread();
    if (!dynamic_cast<PostImageDataRequest*>(&request))
        return;
    const fnd::Value& data = request.resultDic()["data"];
    const fnd::Value& messageId = data["message_id"];
    const auto receiverBytes = Base64::decode(data["receiver_id"].stringValue());
    const std::string receiver = receiverBytes ? std::string(receiverBytes->begin(), receiverBytes->end()) : "";
    if (!request.isSuccess() || messageId.isNull())
        return;

    const fnd::Dictionary parameters = request.requestParam();
    m_uploadDelay = 0;
    auto& list = shareUploadDataParamList();
    if (const auto it = std::find(list.begin(), list.end(), parameters); it != list.end())
        list.erase(it);
    if (!list.empty())
        reRequestUploadDataLater();

    const bool quillo = parameters["isQuilloMsg"].intValue() == 1;
    const std::int64_t id = messageId.intValue();
    auto message = quillo ? m_store.getQuilloMessageByIdAndReceiverId(id, receiver)
                          : m_store.getMessageByIdAndReceiverId(id, receiver);
    if (!message)
        return;
    // The sent file's bytes lie in the data cache under the message's local keys.
    const std::string oldPreview = message->value("imagePreviewURL").stringValue();
    const std::string oldContent = message->value("content").stringValue();
    const std::string type = data["type"].stringValue();
    if (equalsIgnoringCase(type, "1")) {
        const std::string thumbnail = withoutDefaultPort(data["thumbnail"].stringValue());
        const std::string url = withoutDefaultPort(data["url"].stringValue());
        m_env.dataCache->moveDataForURL(oldPreview, thumbnail);
        m_env.dataCache->moveDataForURL(oldContent, url);
        message->setValue("imagePreviewURL", thumbnail);
        message->setValue("content", url);
        const fnd::Value& file = parameters["file_data"];
        if (file.isData()) {
            const fnd::Bytes& bytes = file.bytes();
            if (const auto key = Utils::generateHash(
                    Utils::kHashSha1, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
                m_upLoadImageDefaults->setObjectForKey(url, *key);
                m_upLoadImageDefaults->setObjectForKey(thumbnail, url + "_previewUrl");
                (void)m_upLoadImageDefaults->synchronize();
            }
        }
    } else if (type == "2") {
        const std::string url = withoutDefaultPort(data["url"].stringValue());
        m_env.dataCache->moveDataForURL(oldContent, url);
        message->setValue("content", url);
    }
    if (quillo) {
        updateQuilloMessageStatusToDB(message, kMessageStatusSending, true);
        sendQuilloMessage(message);
    } else {
        updateMessageStatusToDB(message, kMessageStatusSending, true);
        parameters.contains("mpcsroomchat") ? sendMpcsMessage(message) : sendMessage(message);
    }
}

void Messenger::requestDidFailLoadWithError(QXASIHTTPBaseRequest& request, const fnd::Error&) {
    if (dynamic_cast<PostImageDataRequest*>(&request))
        reRequestUploadDataLater();
}

}  // namespace zm::msg
