#pragma once
// The offline messages of the sandbox's messaging service: what waits for an account while it is not
// connected, the download route "/mobileimweb/offmsg/get" ("uid" Base64 of the account's user id or login
// id, "token" its issued token, "count" how many) answering {"code": 200, "data": [...]} with the oldest
// items first (Base64 "loginId", "data" and "nickname"; "gmtSend" in milliseconds), the offline tip (an
// operation tip of type 0 with the count) that a login with waiting messages receives right after its
// answer, and DelOfflineMsg, which deletes the oldest items sent up to its time, at most its count.
// Tests script bad answers of the route and leave deletions unanswered. What the server kept for an account
// that was not connected (MessagingOffline.h) is offered too, and the conversations of
// fixtures/messaging/conversations.json wait from the start.

#include "sandbox/AnswerHold.h"

#include "platform/foundation/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;
class MessagingServer;
class MessagingOfflineBox;

inline constexpr const char* kOfflineMessagesPath = "/mobileimweb/offmsg/get";

struct OfflineItem {
    std::string peer;  // "loginId": the sender's messaging id, or the room id of a room item
    std::int64_t gmtSend = 0;  // milliseconds since 1970
    int msgType = 0;  // 0 chat, 1 contact operation, 2 room, 4 plug-in notice; others are passed on as they are
    std::int64_t msgId = 0;
    std::string data;  // the packed payload (none for a room item)
    std::optional<std::string> nickname;  // the sender's nickname, absent when none
};

enum class OfflineAnswer {
    Messages,  // the plain answer
    Lenient,   // the same, after a comment and followed by trailing text
    Refused,   // {"code": 500}
    NotJson,   // a text that is no JSON at all
    Failure,   // HTTP status 500
};

struct OfflineDownload {
    std::string account;  // the login id, empty when the caller was refused
    int count = 0;
    int status = 0;  // HTTP status of the answer
};

struct OfflineDeletion {
    std::string account;
    std::uint32_t lastTime = 0;  // seconds
    std::uint32_t msgCount = 0;
    std::size_t removed = 0;
    bool answered = false;
};

class MessagingOfflineService {
public:
    explicit MessagingOfflineService(const ServiceConfig& config);
    // Also offers what the server kept in the box for accounts that were not connected (chat messages as
    // chat items, anything else as an item of an ignored kind), after the items kept here.
    void readFrom(std::shared_ptr<MessagingOfflineBox> box);

    // Keeps a message for the account (its login id), after those already waiting.
    void keep(const std::string& account, OfflineItem item);
    // Keeps the fixture's conversations, their "@host@" marks made into baseUrl (the sandbox's address,
    // known once it listens). Newest first, as the service hands them out.
    void keepFixtureConversations(const std::string& baseUrl);
    std::vector<OfflineItem> waiting(const std::string& account) const;
    void setAnswer(OfflineAnswer answer);
    // While set, DelOfflineMsg is recorded but neither answered nor carried out.
    void setDeletionsUnanswered(bool unanswered);
    // While set, downloads wait (at most 30 s) before they are answered with what waits then.
    void setDownloadsHeld(bool held) { m_downloadHold.set(held); }
    void waitWhileDownloadsHeld() { m_downloadHold.waitWhileHeld(); }
    std::vector<OfflineDownload> downloads() const;
    std::vector<OfflineDeletion> deletions() const;

    // --- wiring (SandboxServer) ---
    std::string handleDownload(const std::string& uid, const std::string& token, const std::string& count,
                               int& status);
    // The tip for a login: none when nothing waits.
    std::optional<std::string> tipFor(const std::string& account) const;
    // The answer body of a DelOfflineMsg; none to leave it unanswered.
    std::optional<std::string> handleDeletion(const std::string& account, const std::string& body);

private:
    struct Account {
        std::string loginId, userId, token;
    };
    struct Waiting {
        OfflineItem item;
        bool fromBox = false;
    };
    // What waits for the account, oldest first (the lock held).
    std::vector<Waiting> waitingLocked(const std::string& account) const;

    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
    std::optional<fnd::Value> m_conversations;
    std::map<std::string, std::vector<OfflineItem>> m_waiting;  // by login id
    OfflineAnswer m_answer = OfflineAnswer::Messages;
    bool m_deletionsUnanswered = false;
    std::vector<OfflineDownload> m_downloads;
    std::vector<OfflineDeletion> m_deletions;
    std::shared_ptr<MessagingOfflineBox> m_box;
    AnswerHold m_downloadHold{30};
};

std::shared_ptr<MessagingOfflineService> addMessagingOfflineService(MessagingServer& messaging, httplib::Server& http,
                                                            const ServiceConfig& config);

}  // namespace zm::sandbox
