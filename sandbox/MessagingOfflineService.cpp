/*
 * Hands out the messages that waited for an account while it was offline, and lets a client learn
 * of them, fetch them and delete them. They come from two places, m_waiting and the server's box,
 * and waitingLocked joins both into the one list behind the login tip, the download and the
 * deletion. A download removes nothing; only a deletion request does. HTTP handlers, messaging
 * handlers and tests share this state under m_mutex. addMessagingOfflineService neither attaches
 * the box nor loads the fixture conversations, so its caller has to call readFrom and
 * keepFixtureConversations.
 */
#include "sandbox/MessagingOfflineService.h"

#include "messaging/core/FieldCodec.h"
#include "messaging/core/ImMessageCommands.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Encoding.h"
#include "sandbox/MessagingOffline.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

#include <algorithm>

namespace zm::sandbox {

namespace {

// Goes into the JSON body as "code" and is separate from the HTTP status: the Refused answer has
// HTTP status 200 but code 500 in its body.
constexpr int kOfflineSuccessCode = 200;
// The tip type of waiting offline messages.
constexpr std::uint8_t kOfflineTipType = 0;
// The answer's kind of a chat message, and one the client counts but ignores.
constexpr int kOfflineChatKind = 0;
constexpr int kOfflineIgnoredKind = 3;

// A notify the server kept, as an item of the answer; none when it does not read.
std::optional<OfflineItem> offlineItemOfNotify(const std::string& body) {
    msg::CImNtfImmessage notify;
    if (notify.UnpackData(body) != 0)
        return std::nullopt;
    // The notify's time is in seconds, the item's in milliseconds. The cast to 64 bits comes
    // before the multiplication because 1700000000 becomes 1700000000000, which does not fit into
    // 32 bits.
    OfflineItem item{notify.loginId, static_cast<std::int64_t>(notify.gmtSend) * 1000,
                     notify.msgType == 0 ? kOfflineChatKind : kOfflineIgnoredKind, notify.msgId, notify.data,
                     std::nullopt};
    // An empty nickname leaves the field unset, so offlineItemsJson writes no "nickname" key
    // instead of an empty one.
    if (!notify.nickname.empty())
        item.nickname = notify.nickname;
    return item;
}

std::string offlineBase64(const std::string& text) { return sec::base64Encode(text); }

// The payload is packed binary, which a JSON string cannot carry as it is, hence the Base64. With
// no items "data" is still written, as an empty array.
std::string offlineItemsJson(const std::vector<OfflineItem>& items) {
    fnd::Array data;
    for (const OfflineItem& item : items) {
        fnd::Dictionary entry{{"loginId", offlineBase64(item.peer)},
                              {"gmtSend", item.gmtSend},
                              {"msgType", item.msgType},
                              {"msgId", item.msgId},
                              {"data", offlineBase64(item.data)}};
        if (item.nickname) entry.set("nickname", offlineBase64(*item.nickname));
        data.push_back(std::move(entry));
    }
    return fnd::Json::write(fnd::Dictionary{{"code", kOfflineSuccessCode}, {"data", std::move(data)}});
}

}  // namespace

// Without the accounts fixture m_accounts stays empty and every download is answered with 401. The
// conversations are only stored here, because their "@host@" marks need the address that
// keepFixtureConversations receives later.
MessagingOfflineService::MessagingOfflineService(const ServiceConfig& config) {
    if (auto fixture = config.fixture("messaging", "accounts"))
        for (const fnd::Value& entry : (*fixture)["accounts"].arrayValue())
            m_accounts.push_back(
                {entry["loginId"].stringValue(), entry["userId"].stringValue(), entry["token"].stringValue()});
    m_conversations = config.fixture("messaging", "conversations");
}

// Builds the list without the lock and takes m_mutex only to append it. Nothing marks the fixture
// as used, so a second call appends the same messages again.
void MessagingOfflineService::keepFixtureConversations(const std::string& baseUrl) {
    if (!m_conversations)
        return;
    const auto withHost = [&](const fnd::Value& text) {
        return fnd::stringByReplacingOccurrencesOfString(text.stringValue(), "@host@", baseUrl);
    };
    std::vector<std::pair<std::string, OfflineItem>> kept;
    for (const fnd::Value& conversation : (*m_conversations)["conversations"].arrayValue()) {
        const fnd::Array& gaps = conversation["gaps"].arrayValue();
        std::int64_t sent = conversation["firstSend"].intValue();
        std::int64_t id = conversation["firstMessageId"].intValue();
        std::size_t turn = 0;
        for (const fnd::Value& message : conversation["messages"].arrayValue()) {
            msg::SMsgItem part;
            part.type = static_cast<std::uint8_t>(message["type"].intValue());
            part.content = withHost(message["content"]);
            part.url = withHost(message["url"]);
            part.fileSize = static_cast<std::uint32_t>(message["fileSize"].intValue());
            part.duration = static_cast<std::uint32_t>(message["duration"].intValue());
            kept.push_back({conversation["account"].stringValue(),
                            {conversation["from"].stringValue(), sent * 1000, kOfflineChatKind, id++,
                             msg::packRecord(msg::SMessageBody(msg::VECTOR<msg::SMsgItem>(std::vector<msg::SMsgItem>{part}))),
                             conversation["nickname"].stringValue()}});
            // The gaps are seconds between messages and are used in a circle: firstSend 1000 with
            // gaps 5 and 10 gives 1000, 1005, 1015, 1020. The check avoids a modulo by zero;
            // without gaps the whole conversation has one time.
            if (!gaps.empty())
                sent += gaps[turn++ % gaps.size()].intValue();
        }
    }
    // Sorts across all conversations before the split by account, so messages from different
    // senders mix by time. Being stable, it leaves messages of equal time in fixture order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.second.gmtSend > b.second.gmtSend; });
    std::lock_guard lock(m_mutex);
    for (auto& [account, item] : kept)
        m_waiting[account].push_back(std::move(item));
}

// Replaces any earlier box. With a null box only the items kept here are offered.
void MessagingOfflineService::readFrom(std::shared_ptr<MessagingOfflineBox> box) {
    std::lock_guard lock(m_mutex);
    m_box = std::move(box);
}

// The caller must hold m_mutex. It is not recursive, so calling waiting() from a method that holds
// it would deadlock. The result holds copies, those kept here before those from the box, and
// handleDeletion relies on that order.
std::vector<MessagingOfflineService::Waiting> MessagingOfflineService::waitingLocked(const std::string& account) const {
    // What was kept here (in the order kept), then what the server kept (oldest first).
    std::vector<Waiting> all;
    if (const auto it = m_waiting.find(account); it != m_waiting.end())
        for (const OfflineItem& item : it->second)
            all.push_back({item, false});
    if (m_box)
        for (const std::string& body : m_box->messagesFor(account))
            if (auto item = offlineItemOfNotify(body))
                all.push_back({std::move(*item), true});
    return all;
}

void MessagingOfflineService::keep(const std::string& account, OfflineItem item) {
    std::lock_guard lock(m_mutex);
    m_waiting[account].push_back(std::move(item));
}

std::vector<OfflineItem> MessagingOfflineService::waiting(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    std::vector<OfflineItem> items;
    // Moving is fine because waitingLocked returned copies, which the loop keeps alive until it
    // ends; m_waiting is not touched.
    for (Waiting& entry : waitingLocked(account))
        items.push_back(std::move(entry.item));
    return items;
}

// Holds for later downloads until set again, and only for accepted callers, since handleDownload
// refuses an unknown one before it looks at m_answer.
void MessagingOfflineService::setAnswer(OfflineAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_answer = answer;
}

void MessagingOfflineService::setDeletionsUnanswered(bool unanswered) {
    std::lock_guard lock(m_mutex);
    m_deletionsUnanswered = unanswered;
}

// Returns a copy made under the lock, so a test can read the records while new downloads add more.
std::vector<OfflineDownload> MessagingOfflineService::downloads() const {
    std::lock_guard lock(m_mutex);
    return m_downloads;
}

std::vector<OfflineDeletion> MessagingOfflineService::deletions() const {
    std::lock_guard lock(m_mutex);
    return m_deletions;
}

// Finds the caller, records the request, then builds the answer. Refused and failed downloads are
// recorded too, so tests see each attempt.
std::string MessagingOfflineService::handleDownload(const std::string& uid, const std::string& token,
                                             const std::string& count, int& status) {
    std::lock_guard lock(m_mutex);
    auto decoded = sec::base64Decode(uid);
    const std::string userId = decoded ? std::string(decoded->begin(), decoded->end()) : std::string();
    // Token and id must match the same account entry. The test for an empty token keeps an entry
    // without a token from matching a request without one. A uid that does not decode is compared
    // as an empty id.
    const auto caller = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const Account& account) {
        return !token.empty() && account.token == token && (account.userId == userId || account.loginId == userId);
    });
    OfflineDownload record;
    record.count = static_cast<int>(fnd::prefixInteger(count));
    if (caller == m_accounts.end()) {
        status = 401;
        record.status = status;
        m_downloads.push_back(record);
        return R"({"code":401})";
    }
    record.account = caller->loginId;
    // Only Failure changes the HTTP status; the other scripted answers arrive with 200 and differ
    // in the body.
    status = m_answer == OfflineAnswer::Failure ? 500 : 200;
    record.status = status;
    m_downloads.push_back(record);
    std::vector<OfflineItem> items;
    for (Waiting& entry : waitingLocked(caller->loginId))
        items.push_back(std::move(entry.item));
    // Keeps the front of the list: with 5 items waiting, a count of 2 returns the first 2 and a
    // count of 0 returns none. A negative count sets no limit.
    if (record.count >= 0 && items.size() > static_cast<std::size_t>(record.count))
        items.resize(static_cast<std::size_t>(record.count));
    switch (m_answer) {
        case OfflineAnswer::Messages: return offlineItemsJson(items);
        case OfflineAnswer::Lenient: return "/* offline messages */\n" + offlineItemsJson(items) + "\n<!-- served -->";
        case OfflineAnswer::Refused: return R"({"code":500,"data":[]})";
        case OfflineAnswer::NotJson: return "<html>maintenance</html>";
        case OfflineAnswer::Failure: return std::string();
    }
    // The switch returns for each named answer, so this is reached only with a value outside the
    // enum.
    return std::string();
}

// Counts everything waiting, without a download's limit. The size adds up the payload bytes before
// Base64.
std::optional<std::string> MessagingOfflineService::tipFor(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    const std::vector<Waiting> all = waitingLocked(account);
    if (all.empty()) return std::nullopt;
    msg::SOfflineMsgTip tip;
    tip.count = static_cast<std::uint32_t>(all.size());
    for (const Waiting& entry : all) tip.size += static_cast<std::uint32_t>(entry.item.data.size());
    msg::CImNtfOperationtip notice;
    notice.tipType = kOfflineTipType;
    notice.content = msg::packRecord(tip);
    std::string body;
    notice.PackData(body);
    return body;
}

// A request that does not unpack returns none and leaves no record. While deletions are unanswered
// the record is still written, with removed at 0. The empty string at the end is an answer with an
// empty body, unlike none.
std::optional<std::string> MessagingOfflineService::handleDeletion(const std::string& account, const std::string& body) {
    msg::CImReqDelofflinemsg request;
    if (request.UnpackData(body) != 0) return std::nullopt;
    std::lock_guard lock(m_mutex);
    OfflineDeletion record{account, request.lastTime, request.msgCount, 0, !m_deletionsUnanswered};
    if (!m_deletionsUnanswered) {
        // The oldest items first, as long as they were sent by the named time.
        const std::vector<Waiting> all = waitingLocked(account);
        std::size_t fromBox = 0;
        // Walks from the front and stops at the requested count, at the end of the list or at the
        // first item sent after lastTime. Milliseconds are cut to seconds, so an item of 5900 ms
        // still counts as sent by second 5.
        while (record.removed < request.msgCount && record.removed < all.size() &&
               all[record.removed].item.gmtSend / 1000 <= static_cast<std::int64_t>(request.lastTime))
            fromBox += all[record.removed++].fromBox ? 1 : 0;
        // Items kept here come first in the list, so the removed ones are a front part of
        // m_waiting followed by a front part of the box. With 3 kept here, 2 in the box and 4
        // removed, fromBox is 1: 3 are erased here and 1 in the box.
        auto& kept = m_waiting[account];
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(record.removed - fromBox));
        if (m_box && fromBox > 0)
            m_box->remove(account, fromBox);
    }
    m_deletions.push_back(record);
    if (!record.answered) return std::nullopt;
    return std::string();
}

// The handlers share ownership of the service, so it lives as long as they do, even if the caller
// drops the returned pointer.
std::shared_ptr<MessagingOfflineService> addMessagingOfflineService(MessagingServer& messaging, httplib::Server& http,
                                                            const ServiceConfig& config) {
    auto offline = std::make_shared<MessagingOfflineService>(config);
    http.Get(kOfflineMessagesPath, [offline](const httplib::Request& request, httplib::Response& response) {
        // Waits before handleDownload takes m_mutex, so tests can still keep messages or change
        // the answer meanwhile, and the download sees the result.
        offline->waitWhileDownloadsHeld();
        int status = 200;
        const std::string body =
            offline->handleDownload(request.get_param_value("uid"), request.get_param_value("token"),
                                    request.get_param_value("count"), status);
        response.status = status;
        if (!body.empty()) response.set_content(body, "application/json");
    });
    // Returns an empty list when nothing waits, so that login gets no tip.
    messaging.addLoginNotices([offline](const std::string& loginId) {
        std::vector<std::pair<std::uint32_t, std::string>> notices;
        if (auto tip = offline->tipFor(loginId)) notices.emplace_back(msg::kCmdNtfOperationTip, std::move(*tip));
        return notices;
    });
    messaging.setAnswerHandler(msg::kCmdDelOfflineMsg, [offline](const ReceivedMessage& message) {
        return offline->handleDeletion(message.sessionLoginId, message.body);
    });
    return offline;
}

}  // namespace zm::sandbox
