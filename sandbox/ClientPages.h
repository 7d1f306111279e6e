#pragma once
// Plain web pages of the maker's site that the client's in-app browser shows:
//   "/client/help.htm"  the help page (fixtures/pages/help.htm), HTML in UTF-8.
// A page the fixtures do not hold answers 404.

namespace httplib {
class Server;
}

namespace zm::sandbox {

struct ServiceConfig;

inline constexpr const char* kHelpPagePath = "/client/help.htm";

void addClientPages(httplib::Server& server, const ServiceConfig& config);

}  // namespace zm::sandbox
