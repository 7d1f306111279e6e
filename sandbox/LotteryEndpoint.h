#pragma once
// The sandbox's lottery service under "/api/": every request must carry the service digest (the shared
// "services.appSecret"); the user and order endpoints want a "token" that is the gateway session id of a
// test account. Issues and draws are computed from the sandbox's clock in China time; the other answers
// come from the fixtures in fixtures/lottery/ (see fixtures/README.md). The order-page package and the
// plain pay page are served too (the cashier's pages are sandbox/CashierPages.h).
//
// What it remembers is part of the sandbox's world (WorldState.h): the real-name data created through
// create_user, the shares sold of each co-buy plan and the orders made (listed first among the account's orders,
// paid once the web cashier has paid their trade), numbered on from the last one kept.

#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

// The announced order-page package (sandbox/LotteryPackages.h).
inline constexpr const char* kLotteryPackagePath = "/lottery/package/order_pages.zip";
// The orders page of the maker's site and the order detail page it links to.
inline constexpr const char* kLotteryOrdersPagePath = "/go/act/caipiao/html5-order-app.php";
inline constexpr const char* kOrderDetailPagePath = "/go/act/caipiao/html5-order-detail.php";

struct LotteryRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> parameters;  // decoded, query or form
    std::string status;  // the answer's status word, or the HTTP status for a refused request
};

void addLotteryEndpoint(httplib::Server& server, const ServiceConfig& config);

// Failures that tests switch on, process-wide, until reset: create_order answers "unauthorized_user" once,
// or "illegal_arguments" (a code without a text of its own) while set; create_user answers
// "id_card_error"; query_user answers "system_config_error".
struct LotteryFaults {
    bool orderUnauthorizedOnce = false;
    bool orderWithoutText = false;
    bool createUserRefused = false;
    bool queryUserFails = false;
    // The order list: refused for login once, for the real-name data once, answered "zero_results", and
    // pages after the first answered without orders (the total unchanged).
    bool ordersUnauthorizedOnce = false;
    bool ordersNeedUserDetailOnce = false;
    bool ordersZeroResults = false;
    bool ordersLaterPagesEmpty = false;
    // The configuration announces the order-page package with a digest it does not have.
    bool packageDigestWrong = false;
    // The co-buy list sorted by this key ("totalFee", ...) is answered that many seconds late (a request
    // that a newer one overtakes).
    std::string slowUnitedListSort{};
    double slowUnitedListSeconds = 0;
    // Requests of this path ("/api/lottery/...") fail as a transport does: HTTP 503 without an answer.
    std::string brokenPath{};
    // The pay type of created orders ("ostrino_client": through the payment app) instead of the web cashier's.
    std::string orderPayType{};
    // create_order and united_create_order are answered that many seconds late (an order still on its way).
    double slowOrderSeconds = 0;
};
void setLotteryFaults(const LotteryFaults& faults);
void resetLotteryFaults();

// The latest requests of every sandbox's lottery service (up to 1000), oldest first.
std::vector<LotteryRequest> lotteryRequests();
void clearLotteryRequests();

}  // namespace zm::sandbox
