#pragma once
// The local stand-in of the maker's services: an HTTP server on the loopback interface that tests and
// the application talk to on one machine: the health route, the open API platform (OpenApiEndpoint.h)
// the mobile API gateway (GatewayEndpoint.h), and the messaging server with its allocation route
// (MessagingServer.h). Faults can be played on any of its endpoints (FaultModes.h).

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "sandbox/ServiceConfig.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Settings;
}

namespace zm::sandbox {

inline constexpr const char* kHealthPath = "/health";
// Requests with a larger body are answered 413 without being read.
inline constexpr std::size_t kMaxRequestBodyBytes = std::size_t{8} << 20;

struct SandboxConfig {
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    ServiceConfig services{};  // what the open API platform and gateway endpoints check and answer
    int messagingPort = 0;  // the messaging server's TCP port; 0: any free port
    fnd::Value faults{};    // the faults played from the start ("sandbox.faults", FaultModes.h)
    // Where the world is kept (WorldState.h): the carts, address books and trades people made live on across
    // runs of the sandbox on the same folder; empty: only while it runs.
    std::string dataFolder{};
    // Called once per answered request with a line "<method> <path> <status> <ms>ms", on the server's threads
    // (one at a time); none by default.
    std::function<void(const std::string& line)> requestLog{};
};

// The request log's line of one answered request; the query stays out, since it may carry a session.
std::string requestLogLine(const std::string& method, const std::string& path, int status, double milliseconds);

// "sandbox.host" and "sandbox.port" of the deployment settings (an error when either is missing), the
// faults of "sandbox.faults", and the services' settings.
fnd::Result<SandboxConfig> configFromSettings(const fnd::Settings& settings);

class SandboxServer;
// The sandbox of those settings on free ports of its host (the HTTP and the messaging port), so that
// several can run at once.
fnd::Result<std::unique_ptr<SandboxServer>> startOnFreePorts(const fnd::Settings& settings);

class FaultModes;
class MessagingOfflineService;
class MessagingRooms;

class MessagingServer;
class MessagingOfflineBox;

class SandboxServer {
  public:
    // Binds and starts answering on a thread of its own. Only a loopback host is accepted: the sandbox
    // shares the test secrets of the repository and must never be reachable from outside.
    static fnd::Result<std::unique_ptr<SandboxServer>> start(const SandboxConfig& config);

    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    const std::string& host() const;
    int port() const;
    // "http://<host>:<port>"
    std::string baseUrl() const;

    // The messaging server's offline messages (MessagingOfflineService.h) and rooms (MessagingRooms.h).
    MessagingOfflineService& messagingOfflineService();
    MessagingRooms& messagingRooms();

    // The messaging server (MessagingServer.h), whose allocation route this server answers.
    MessagingServer& messaging();
    // What the messaging server kept for accounts that were not connected (MessagingOffline.h).
    MessagingOfflineBox& messagingOfflineBox();

    // How many requests each endpoint has had: its path, and the gateway's "api" or the open platform's
    // "method" when the request names one ("/gw?api=mtop.wdetail.getItemDetail"). The faults' layer counts them
    // before the answer goes out (FaultModes::requestCounts); clearing the faults clears them.
    std::map<std::string, std::size_t> requestCounts() const;
    // The faults played on its endpoints (FaultModes.h).
    FaultModes& faults();
    // The sellers ship the account's paid trade of that tid, or all its paid trades for an empty tid (as the
    // control route "/sandbox/ship" does); answers how many were shipped.
    std::size_t shipPaidTrades(const std::string& nick, const std::string& tid = {});
    // The account's bought trades as the open platform answers them (TradeBook.h).
    std::vector<fnd::Value> tradesOf(const std::string& nick);
    // The account's payments of the other services (a lottery order's trades), newest first (TradeBook.h).
    std::vector<fnd::Value> paymentsOf(const std::string& nick);

    void stop();

  private:
    struct Impl;
    explicit SandboxServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace zm::sandbox
