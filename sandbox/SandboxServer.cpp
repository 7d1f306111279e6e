/*
 * Runs the sandbox's HTTP server and its messaging server side by side in one process, both
 * working on one shared service configuration. start() checks the configuration, registers every
 * route, binds the port and only then starts the thread that serves requests, returning once that
 * loop runs. Any failure on the way is returned as an error before that thread exists. The
 * accessors reach into the running parts, and stop() takes them down in an order that leaves no
 * handler waiting.
 */
#include "sandbox/SandboxServer.h"

#include "platform/foundation/Settings.h"
#include "sandbox/AppServicesEndpoint.h"
#include "sandbox/ButterflyGame.h"
#include "sandbox/CashierPages.h"
#include "sandbox/CategoryContent.h"
#include "sandbox/FaultModes.h"
#include "sandbox/ClientPages.h"
#include "sandbox/GroupBuyService.h"
#include "sandbox/GatewayEndpoint.h"
#include "sandbox/HomeContainerEndpoint.h"
#include "sandbox/LogisticsPartnerEndpoint.h"
#include "sandbox/LotteryEndpoint.h"
#include "sandbox/MessagingContacts.h"
#include "sandbox/MessagingPresence.h"
#include "sandbox/MessagingGroups.h"
#include "sandbox/MessagingOffline.h"
#include "sandbox/MessagingServer.h"
#include "sandbox/MessagingWebEndpoint.h"
#include "sandbox/MessagingOfflineService.h"
#include "sandbox/MessagingRooms.h"
#include "sandbox/OpenApiEndpoint.h"
#include "sandbox/ItemLists.h"
#include "sandbox/PictureSearchService.h"
#include "sandbox/HomeChannels.h"
#include "sandbox/ScanLookupApis.h"
#include "sandbox/SearchPages.h"
#include "sandbox/SharingServices.h"
#include "sandbox/TradeBook.h"
#include "sandbox/TripServiceEndpoint.h"
#include "sandbox/WorldState.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace zm::sandbox {

namespace {

constexpr const char* kSandboxServerErrorDomain = "sandbox";

bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost";
}

// When the request being answered on this thread arrived (the logger runs on the thread that answered it).
thread_local std::chrono::steady_clock::time_point tRequestStart;

} // namespace

// Status 200 after 1.26 ms for GET on "/a" reads "GET /a 200 1.3ms". snprintf cuts an overlong
// timing instead of writing past the buffer.
std::string requestLogLine(const std::string& method, const std::string& path, int status, double milliseconds) {
    char timing[32];
    std::snprintf(timing, sizeof timing, " %d %.1fms", status, milliseconds);
    return method + " " + path + timing;
}

// Host and port must both be present, while the messaging port may be missing and is then 0. Port
// 0 passes the range check, as it asks for a free port. The host itself is checked later, in
// start().
fnd::Result<SandboxConfig> configFromSettings(const fnd::Settings& settings) {
    auto host = settings.string("sandbox.host");
    auto port = settings.integer("sandbox.port");
    if (!host || !port)
        return fnd::makeError(kSandboxServerErrorDomain, 1,
                              "the settings name no sandbox.host and sandbox.port");
    if (*port < 0 || *port > 65535)
        return fnd::makeError(kSandboxServerErrorDomain, 2, "sandbox.port is not a port number");
    const auto messagingPort = settings.integer("sandbox.messagingPort").value_or(0);
    if (messagingPort < 0 || messagingPort > 65535)
        return fnd::makeError(kSandboxServerErrorDomain, 2, "sandbox.messagingPort is not a port number");
    return SandboxConfig{*host, static_cast<int>(*port), serviceConfigFromSettings(settings),
                         static_cast<int>(messagingPort), settings.value("sandbox.faults")};
}

// The settings must still name a host and a valid port, even though both port numbers are replaced
// by 0 here. The ports actually taken are known from the started server.
fnd::Result<std::unique_ptr<SandboxServer>> startOnFreePorts(const fnd::Settings& settings) {
    auto config = configFromSettings(settings);
    if (!config)
        return config.error();
    config->port = 0;
    config->messagingPort = 0;
    return SandboxServer::start(*config);
}

// Members are destroyed in reverse order, so the HTTP server goes before the faults and the
// messaging server that its handlers refer to. The thread must have been joined by then, as
// destroying a joinable std::thread ends the process; the destructor sees to that through stop().
struct SandboxServer::Impl {
    std::unique_ptr<MessagingServer> messaging;  // outlives the HTTP server, whose route refers to it
    std::shared_ptr<MessagingOfflineBox> offlineBox;
    FaultModes faults;  // before the server: its handler refers to them
    httplib::Server server;
    std::thread thread;
    std::string host;
    int port = 0;
    ServiceConfig services;  // as the endpoints got it: the world and the trade book they share
    // Their handlers hold them too.
    std::shared_ptr<MessagingOfflineService> messagingOfflineService;
    std::shared_ptr<MessagingRooms> messagingRooms;
};

fnd::Result<std::unique_ptr<SandboxServer>> SandboxServer::start(const SandboxConfig& config) {
    if (!isLoopbackHost(config.host))
        return fnd::makeError(kSandboxServerErrorDomain, 3,
                              "the sandbox listens on the loopback interface only, not " + config.host);
    if (config.port < 0 || config.port > 65535)
        return fnd::makeError(kSandboxServerErrorDomain, 2,
                              "not a port number: " + std::to_string(config.port));

    auto impl = std::make_unique<Impl>();
    // "localhost" is accepted but the numeric address is used throughout, so the base URL does not
    // depend on how the name resolves.
    impl->host = "127.0.0.1";
    // One world per server unless its configuration brings one.
    impl->services = config.services;
    if (!impl->services.world)
        impl->services.world = std::make_shared<WorldState>();
    if (!impl->services.trades)
        impl->services.trades = std::make_shared<TradeBook>();
    // Comes before any port is opened, so an unusable data folder or fault setting ends the start
    // early.
    if (!config.dataFolder.empty()) {
        if (auto kept = impl->services.world->keepIn(config.dataFolder); !kept)
            return kept.error();
    }
    if (auto faults = impl->faults.setFromValue(config.faults); !faults)
        return faults.error();
    // Without httplib's default SO_REUSEPORT: a second sandbox on a busy port must fail, not share it.
    impl->server.set_socket_options([](int socket) {
        // Allows binding again right after a restart, while old connections of the port still
        // linger in TIME_WAIT. It does not let two listeners share the port.
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl->server.Get(kHealthPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", "application/json");
    });
    impl->server.set_payload_max_length(kMaxRequestBodyBytes);
    impl->server.set_keep_alive_max_count(1);  // one request per connection: stopping never waits for idle ones
    // The faults' layer holds the server's hook before routing; the request log's clock starts there.
    std::function<void()> requestStarts;
    // Without a request log the hook stays an empty function and no start time is taken.
    if (config.requestLog)
        requestStarts = [] { tRequestStart = std::chrono::steady_clock::now(); };
    impl->faults.install(impl->server, std::move(requestStarts));
    // The request log, written on the thread that answered; the requests are counted in the faults' layer.
    if (config.requestLog)
        impl->server.set_logger([log = config.requestLog](const httplib::Request& req, const httplib::Response& res) {
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - tRequestStart;
            log(requestLogLine(req.method, req.path, res.status, took.count()));
        });
    // Started before the HTTP routes, as several registrations below need the running instance.
    auto messaging = MessagingServer::start(impl->services, config.messagingPort);
    if (!messaging)
        return messaging.error();
    impl->messaging = std::move(*messaging);
    impl->messaging->addAllocationRoute(impl->server);
    addMessagingContactCommands(*impl->messaging, impl->services);
    addMessagingGroupCommand(*impl->messaging, impl->services);
    impl->offlineBox = addMessagingOfflineBox(*impl->messaging);
    addOpenApiEndpoint(impl->server, impl->services);
    addGatewayEndpoint(impl->server, impl->services);
    addAppServicesEndpoint(impl->server, impl->services);
    addHomeContainerEndpoint(impl->server, impl->services);
    addHomeChannels(impl->server, impl->services);
    addMessagingWebEndpoint(impl->server, impl->services);
    impl->messagingOfflineService = addMessagingOfflineService(*impl->messaging, impl->server, impl->services);
    impl->messagingRooms = addMessagingRooms(*impl->messaging, impl->services);
    // Needs both the box and the service, so it has to follow the two calls that create them.
    impl->messagingOfflineService->readFrom(impl->offlineBox);
    addSafeDomainRoute(impl->server, impl->services);
    addMessagingPresence(impl->server, impl->services);
    // The flight service's paths first: the lottery endpoint takes every other "/api/" path.
    addTripServiceEndpoint(impl->server, impl->services);
    // httplib uses the first registered pattern that matches, so moving this above the flight
    // service would send that service's requests here.
    addLotteryEndpoint(impl->server, impl->services);
    addLogisticsPartnerEndpoint(impl->server, impl->services);
    addSearchPages(impl->server, impl->services);
    addItemLists(impl->server, impl->services);
    addCategoryContent(impl->server, impl->services);
    addButterflyMediaRoutes(impl->server, impl->services);
    addClientPages(impl->server, impl->services);
    addCashierPages(impl->server, impl->services);
    addSharingServices(impl->server, impl->services);
    addGroupBuyPages(impl->server, impl->services);
    addScanAdvertisement(impl->server, impl->services);
    addPictureSearchServices(impl->server, impl->services);
    // Binding is separate from listening: the chosen port is known and a busy one is reported to
    // the caller before a thread exists. A failed bind_to_any_port gives -1, which the check below
    // catches along with the other case.
    if (config.port == 0) {
        impl->port = impl->server.bind_to_any_port(impl->host);
    } else if (impl->server.bind_to_port(impl->host, config.port)) {
        impl->port = config.port;
    } else {
        impl->port = -1;
    }
    if (impl->port <= 0)
        return fnd::makeError(kSandboxServerErrorDomain, 4,
                              "cannot listen on " + impl->host + ":" + std::to_string(config.port));
    // These two need the real port, so they cannot run before the bind. They run before the loop
    // starts, so the first request already finds them set.
    impl->messaging->setWebHost(impl->host + ":" + std::to_string(impl->port));
    impl->messagingOfflineService->keepFixtureConversations("http://" + impl->host + ":" + std::to_string(impl->port));
    // The thread gets the plain pointer because the unique_ptr is moved into the returned object
    // below; the Impl itself stays at the same address.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    // stop() does nothing to a server whose loop has not started yet, so wait for it.
    while (!raw->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<SandboxServer>(new SandboxServer(std::move(impl)));
}

SandboxServer::SandboxServer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Stopping here joins the thread while the members it uses still exist.
SandboxServer::~SandboxServer() {
    stop();
}

const std::string& SandboxServer::host() const {
    return m_impl->host;
}

// The port really bound, which differs from the configured one when that was 0.
int SandboxServer::port() const {
    return m_impl->port;
}

// Has no trailing slash, so paths are appended with their own.
std::string SandboxServer::baseUrl() const {
    return "http://" + m_impl->host + ":" + std::to_string(m_impl->port);
}

// This reference and those of the accessors below hold only as long as the server object does.
MessagingOfflineService& SandboxServer::messagingOfflineService() {
    return *m_impl->messagingOfflineService;
}

MessagingRooms& SandboxServer::messagingRooms() {
    return *m_impl->messagingRooms;
}

MessagingServer& SandboxServer::messaging() {
    return *m_impl->messaging;
}

MessagingOfflineBox& SandboxServer::messagingOfflineBox() {
    return *m_impl->offlineBox;
}

// Taken from the faults' layer, where requests are counted before routing.
std::map<std::string, std::size_t> SandboxServer::requestCounts() const {
    return m_impl->faults.requestCounts();
}

FaultModes& SandboxServer::faults() {
    return m_impl->faults;
}

// Works on the trade book of this server's services and returns how many entries ship() reported.
std::size_t SandboxServer::shipPaidTrades(const std::string& nick, const std::string& tid) {
    return tradeBookOf(m_impl->services)->ship(m_impl->services, nick, tid).size();
}

std::vector<fnd::Value> SandboxServer::tradesOf(const std::string& nick) {
    return tradeBookOf(m_impl->services)->tradesOf(m_impl->services, nick);
}

std::vector<fnd::Value> SandboxServer::paymentsOf(const std::string& nick) {
    return tradeBookOf(m_impl->services)->paymentsOf(nick);
}

// Held answers are released first, since a handler still waiting would keep the loop from ending
// and the join from returning. The messaging server stops last because HTTP handlers refer to it.
// The joinable check lets the destructor call this again after an explicit stop. A request handler
// must not call it, as the join waits for the handlers to finish.
void SandboxServer::stop() {
    m_impl->faults.releaseHeld();
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    m_impl->messaging->stop();
}

} // namespace zm::sandbox
