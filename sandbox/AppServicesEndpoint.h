#pragma once
// The sandbox's small application services on the web hosts: the remote configuration
// ("/go/rgn/zumaro4zezevo/configupdate14.php", the fixture appservices/configupdate.json), the version
// check ("/go/rgn/zumaro4zezevo/checkversion.php", appservices/checkversion.json; it wants the client
// identifier "client=<Base64 of app=...&udid=...>"), the statistics pings ("/syscheck.htm"; they need
// ttid, imei, clt_act and env) and the collector of unrecognised phone numbers
// ("/unrecognized_mobile_phone_numbers/mark", whose "data" is Base64 of escaped pairs). A request that
// lacks what its service needs is answered 400.
//
// Every request these services answer is kept in a process-wide log (the latest 1000), so that tests
// can see what the client sent.

#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kConfigUpdatePath = "/go/rgn/zumaro4zezevo/configupdate14.php";
inline constexpr const char* kCheckVersionPath = "/go/rgn/zumaro4zezevo/checkversion.php";
inline constexpr const char* kStatisticsPath = "/syscheck.htm";
inline constexpr const char* kPhoneCollectorPath = "/unrecognized_mobile_phone_numbers/mark";
// The lottery hall's tip document: one entry of appservices/lottery_sale.json chosen by name ("detail" at
// first). An entry's "endsInSeconds" becomes "systemAlertEndDatetimeString", that many seconds after the
// sandbox's clock in the process's time zone; an entry that is a text is answered as that text.
inline constexpr const char* kLotteryTipPath = "/go/rgn/zumaroiphone/lottery_sale.php";
inline constexpr const char* kLotteryTipDefault = "detail";
// The flight home's promotion, read the same way from appservices/trip_sale.json ("url" at first).
inline constexpr const char* kFlightTipPath = "/go/rgn/zumaroiphone/trip_sale1.php";
// The top-up screen's promotion, read the same way from appservices/charge_promotion.json ("current" at first;
// "expired" ends before the sandbox's clock).
inline constexpr const char* kRechargeTipPath = "/go/rgn/zumaro4zezevo/charge_promotion.php";
inline constexpr const char* kRechargeTipDefault = "current";
// The account page's notices (the "notices" array of fixtures/appservices/trade_manager_notices.json), named by the remote
// configuration's "trade_manager_notices_data".
inline constexpr const char* kTradeManagerNoticesPath = "/notices/trade_manager.json";
// The avatar service: "longId" "cnzumaro" + a nick answers fixtures/pictures/avatar.png; another id is unknown.
inline constexpr const char* kAvatarPath = "/quillo/headshow.htm";
inline constexpr const char* kFlightTipDefault = "url";
// The hot searches, read the same way from appservices/zezevo_hotsearch.json ("words" at first; "noWords",
// "emptyRet" and "failed" for the panel's empty and failing answers).
inline constexpr const char* kHotSearchPath = "/go/rgn/mobile/zezevo_hotsearch.html";
inline constexpr const char* kHotSearchDefault = "words";

struct AppServiceRequest {
    std::string path;
    int status = 0;  // what the sandbox answered
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    // The decoded "data" pairs of the collector, or the decoded client identifier of the version check.
    std::vector<std::pair<std::string, std::string>> decoded;
};

void addAppServicesEndpoint(httplib::Server& server, const ServiceConfig& config);

std::vector<AppServiceRequest> appServiceRequests();
void clearAppServiceRequests();
// Every sandbox of the process answers that entry from now on.
void setLotteryTipVariant(std::string variant);
void setFlightTipVariant(std::string variant);
void setHotSearchVariant(std::string variant);
void setRechargeTipVariant(std::string variant);

}  // namespace zm::sandbox
