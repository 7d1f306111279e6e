#pragma once
// The sandbox's messaging server: a loopback TCP server that speaks the messaging wire format (24-byte
// header, field-typed bodies, zlib and DES as the client sends them), with its own accept loop, framing
// and sessions on one thread, and the allocation route "/imlogingw/tcp60login" of the HTTP sandbox that
// hands out its address.
//
// What it answers:
//   CheckVersion   a fresh 8-byte key, in the clear;
//   LoginPw        against sandbox/fixtures/messaging/accounts.json (the header's login id names the
//                  account; the password or the issued token is accepted; an account with a check code
//                  refuses with 32 while none is sent and 39 while a wrong one is sent), under the
//                  CheckVersion key, with a second fresh key for everything after it; an older session
//                  of the same login id gets a forced-disconnect notify naming the new client's UUID and
//                  is closed;
//   HealthCheck    an empty answer;  Logoff  no answer, the session is closed;
//   SendImMessage  an empty answer, and an IM notify to every logged-in session of the receiver (kept by
//                  the undelivered handler when there is none);
//   anything else  what an answer handler of the test returns, else nothing.
// Every message it receives is recorded, decoded, for tests to inspect.

#include "platform/foundation/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kAllocationPath = "/imlogingw/tcp60login";

// One message as the server received it.
struct ReceivedMessage {
    std::uint64_t session = 0;  // number of the connection, from 1 in accept order
    std::string sessionLoginId;  // the login id the session logged in with, empty before
    std::uint8_t cmdtype = 0;
    bool encrypted = false;
    bool compressed = false;
    std::uint32_t cmdid = 0;
    std::uint32_t seqid = 0;
    std::uint16_t checksum = 0;
    bool checksumMatches = false;  // the header's checksum is the sum of the body before decryption
    bool decoded = false;  // decrypted and decompressed without error
    std::string ext;  // the header's extension (the client's login id)
    std::string wireBody;  // as it arrived
    std::string body;  // decrypted and decompressed
};

struct AllocationRequest {
    std::optional<std::string> loginId;  // the "loginId" query value, none when absent
};

enum class AllocationMode {
    Servers,  // the server list (by default this server's address), comma-separated
    Fail,     // status 500, no body
    Html,     // a page beginning with "<!doctype html>"
    Empty,    // status 200 with an empty body
};

class MessagingServer {
public:
    // An answer handler: the answer body for a received message, or none for no answer.
    using AnswerHandler = std::function<std::optional<std::string>(const ReceivedMessage&)>;
    // Notifies (command id, body) for a session that has just logged in with this login id.
    using LoginNotices = std::function<std::vector<std::pair<std::uint32_t, std::string>>(const std::string&)>;

    // Listens on 127.0.0.1:port (0: any free port) and starts its thread.
    static fnd::Result<std::unique_ptr<MessagingServer>> start(const ServiceConfig& config, int port = 0);
    ~MessagingServer();
    MessagingServer(const MessagingServer&) = delete;
    MessagingServer& operator=(const MessagingServer&) = delete;

    int port() const;
    // "127.0.0.1:<port>"
    std::string address() const;
    // Closes every connection and ends the thread.
    void stop();

    // Serves the allocation route on an HTTP server; the handler refers to this server, which must
    // outlive it.
    void addAllocationRoute(httplib::Server& http);
    void setAllocationServers(std::vector<std::string> servers);
    void setAllocationMode(AllocationMode mode);
    // The web server's host and port ("127.0.0.1:8080") that "@host@" in the accounts' picture addresses
    // names.
    void setWebHost(std::string host);
    std::vector<AllocationRequest> allocationRequests() const;

    // --- test interface ---
    // Sends a notify (cmdtype 2, sequence 0) under the session's key to every logged-in session of the
    // login id; answers how many sessions got it.
    std::size_t pushNotify(const std::string& loginId, std::uint32_t cmdid, const std::string& body);
    // The sessions open now answer nothing more and get no notifies; later connections are served.
    void silenceSessions();
    // Closes every open connection.
    void dropConnections();
    // While refusing, the listening socket is closed, so connects are refused by the system; ending it
    // listens on the same port again.
    void setRefusing(bool refusing);
    // Login notices go out right after the login answer, in the order the sources were added.
    void addLoginNotices(LoginNotices notices);
    // While holding, answers (of one command, or of all with 0) are kept back, in order, until
    // releaseHeldAnswers(). Notifies are never held.
    void setHoldingAnswers(bool holding, std::uint32_t onlyCmdid = 0);
    void releaseHeldAnswers();
    void setAnswerHandler(std::uint32_t cmdid, AnswerHandler handler);
    // Hears (on the server's thread) each SendImMessage whose receiver has no logged-in session, with the
    // IM notify it would have got; without one such messages are dropped.
    using UndeliveredHandler = std::function<void(const std::string& receiverLoginId, const std::string& notifyBody)>;
    void setUndeliveredHandler(UndeliveredHandler handler);

    std::vector<ReceivedMessage> received() const;
    void clearReceived();
    // Waits (at most timeoutMs of real time) until `done` holds for the received messages.
    bool waitForReceived(const std::function<bool(const std::vector<ReceivedMessage>&)>& done,
                         int timeoutMs = 5000) const;
    // Logged-in sessions that are still open.
    std::size_t loggedInSessionCount() const;
    std::size_t openSessionCount() const;

private:
    struct Impl;
    explicit MessagingServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zm::sandbox
