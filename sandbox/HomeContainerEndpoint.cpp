#include "sandbox/HomeContainerEndpoint.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"

#include <httplib.h>

namespace zm::sandbox {
namespace {

constexpr const char* kNoticeValidity = "systemAlertValidSeconds";

// The fixture with the notice's end computed from the clock; none without a fixture.
std::optional<fnd::Value> homeContainerAnswer(const ServiceConfig& config) {
    auto fixture = config.fixture("home", "home_container");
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
    std::string text = fnd::Json::write(*fixture);
    const std::string mark = "@host@";
    const std::string base = "http://" + host;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + base.size()))
        text.replace(at, mark.size(), base);
    return text;
}

}  // namespace

void addHomeContainerEndpoint(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kHomeContainerPath, [config](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("broken")) {
            response.set_content("<html>maintenance</html>", "text/html");
            return;
        }
        auto answer = homeContainerAnswer(config);
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(fnd::Json::write(*answer), "application/json; charset=utf-8");
    });
    server.Get(kPageDocumentPattern, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string kind = request.matches[1];
        const std::string name = request.matches[2];
        if (name == kBrokenDocumentName) {
            response.set_content("<html>maintenance</html>", "text/html");
            return;
        }
        auto answer = pageDocumentAnswer(config, kind, name, request.get_header_value("Host"));
        if (!answer) {
            response.status = 404;
            return;
        }
        response.set_content(*answer, "application/json; charset=utf-8");
    });
}

}  // namespace zm::sandbox
