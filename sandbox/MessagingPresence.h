#pragma once
// The messaging presence service and the messaging help page.
//
// "/muliuserstatus.aw?...&uids=<nick>": plain text whose eleventh character is the nick's status digit,
// 1 for the nicks listed "online" in messaging/presence.json and 0 for every other nick; nicks listed
// "statusless" get the ten-character prefix alone. A request without "uids" is a 400.
// "/go/rgn/zumaroiphone/quillohelp.php": the help page of the recent contacts' help button, a page document of the
// page screen (fixtures/messaging/help.json: a section of text rows per topic).

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kPresencePath = "/muliuserstatus.aw";
inline constexpr const char* kMessagingHelpPath = "/go/rgn/zumaroiphone/quillohelp.php";

void addMessagingPresence(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
