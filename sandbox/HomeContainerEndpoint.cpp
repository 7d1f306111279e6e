#include "sandbox/HomeContainerEndpoint.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace zm::sandbox {
namespace {

constexpr const char* kNoticeValidity = "systemAlertValidSeconds";

// The text with its "@host@" marks made into this server's "http://" address.
bool isVariantName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The fixture (or its variant) with the notice's end computed from the clock; none without a fixture.
std::optional<fnd::Value> homeContainerAnswer(const ServiceConfig& config, const std::string& variant) {
    auto fixture = config.fixture("home", variant.empty() ? "home_container" : "home_container_" + variant);
    if (!fixture || !fixture->isDictionary())
        return std::nullopt;
    fnd::Dictionary answer = fixture->dictionaryValue();
    if (const fnd::Value* validity = answer.find(kNoticeValidity)) {
        const fnd::DateFormatter writer("yyyyMMddHHmmss");
        answer.set("systemAlertEndDatetimeString",
                   fnd::Value(writer.stringFromDate(fnd::Date(config.now() + validity->realValue()))));
        answer.remove(kNoticeValidity);
    }
    return fnd::Value(std::move(answer));
}

// The page or data document of that name, its "@host@" marks made into this server's address; none
// without a fixture.
std::optional<std::string> pageDocumentAnswer(const ServiceConfig& config, const std::string& kind,
                                              const std::string& name, const std::string& host) {
    auto fixture = config.fixture(kind == "page" ? "home/pages" : "home/data", name);
    if (!fixture)
        return std::nullopt;
    return withHost(fnd::Json::write(*fixture), host);
}

}  // namespace

void addHomeContainerEndpoint(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kHomeContainerPath, [config](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("broken")) {
            response.set_content("<html>maintenance</html>", "text/html");
            return;
        }
        const std::string variant = request.get_param_value("variant");
        auto answer = variant.empty() || isVariantName(variant) ? homeContainerAnswer(config, variant) : std::nullopt;
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(withHost(fnd::Json::write(*answer), request.get_header_value("Host")),
                             "application/json; charset=utf-8");
    });
    server.Get(kAppCenterPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto answer = pageDocumentAnswer(config, "page", kAppCenterDocumentName, request.get_header_value("Host"));
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(*answer, "application/json; charset=utf-8");
    });
    server.Get(kPageDocumentPattern, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string kind = request.matches[1];
        const std::string name = request.matches[2];
        if (name == kBrokenDocumentName) {
            response.set_content("<html>maintenance</html>", "text/html");
            return;
        }
        const bool slow = name == kSlowDocumentName;
        if (slow)
            std::this_thread::sleep_for(std::chrono::duration<double>(kSlowDocumentDelay));
        auto answer = pageDocumentAnswer(config, kind, slow ? kSlowDocumentStandsFor : name, request.get_header_value("Host"));
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(*answer, "application/json; charset=utf-8");
    });
}

}  // namespace zm::sandbox
