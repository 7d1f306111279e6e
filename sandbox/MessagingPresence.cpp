/*
 * Answers two plain HTTP routes from fixtures: a nick's online status as a short text, and a help
 * page as JSON. The handlers keep no state between requests; they hold their own copy of the
 * config and ask it for the fixture on each request.
 */
#include "sandbox/MessagingPresence.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Json.h"

#include <httplib.h>

#include <algorithm>

namespace zm::sandbox {

namespace {

bool presenceListHolds(const fnd::Value& fixture, const char* list, const std::string& nick) {
    const auto& nicks = fixture[list].arrayValue();
    return std::any_of(nicks.begin(), nicks.end(), [&](const fnd::Value& entry) { return entry.stringValue() == nick; });
}

}  // namespace

void addMessagingPresence(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kPresencePath, [config](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_param("uids")) {
            response.status = 400;
            return;
        }
        const fnd::Value fixture = config.fixture("messaging", "presence").value_or(fnd::Value());
        // The whole value is looked up as one nick, so a list of several would not be split.
        const std::string nick = request.get_param_value("uids");
        std::string answer = fixture["prefix"].stringValue();
        // "statusless" is checked first and wins over "online" for a nick in both lists.
        if (!presenceListHolds(fixture, "statusless", nick))
            answer += presenceListHolds(fixture, "online", nick) ? "1;" : "0;";
        response.set_content(answer, "text/plain; charset=utf-8");
    });
    server.Get(kMessagingHelpPath, [config](const httplib::Request&, httplib::Response& response) {
        const auto page = config.fixture("messaging", "help");
        if (!page) {
            response.status = 404;
            return;
        }
        response.set_content(fnd::Json::write(*page), "application/json; charset=utf-8");
    });
}

}  // namespace zm::sandbox
