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
}

}  // namespace zm::sandbox
