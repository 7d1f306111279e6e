#include "sandbox/HomeChannels.h"

#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace zm::sandbox {
namespace {

using fnd::Value;

constexpr const char* kStartsIn = "_startsInSeconds";
// Documents and pictures alike.
constexpr std::uint64_t kMaxChannelPictureBytes = 1024 * 1024;

bool isVariant(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The banner items' relative start times made into dates of the sandbox's clock.
Value withStartTimes(const ServiceConfig& config, const Value& document) {
    Value answer = Value::array();
    for (const Value& layout : document.arrayValue()) {
        Value children = Value::array();
        for (const Value& item : layout["children"].arrayValue()) {
            const Value* startsIn = item["extra_data"].find(kStartsIn);
            if (!startsIn) {
                children.append(item);
                continue;
            }
            fnd::Dictionary extra = item["extra_data"].dictionaryValue();
            extra.remove(kStartsIn);
            const fnd::DateFormatter writer("yyyyMMddHHmmss");
            extra.set("_start_datetime", Value(writer.stringFromDate(fnd::Date(config.now() + startsIn->realValue()))));
            fnd::Dictionary changed = item.dictionaryValue();
            changed.set("extra_data", Value(std::move(extra)));
            children.append(Value(std::move(changed)));
        }
        fnd::Dictionary changed = layout.dictionaryValue();
        if (layout.contains("children"))
            changed.set("children", std::move(children));
        answer.append(Value(std::move(changed)));
    }
    return answer;
}

void servePicture(const ServiceConfig& config, httplib::Response& response, const std::string& name) {
    auto bytes = fnd::readFile(fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, "pictures"), name), kMaxChannelPictureBytes);
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/png");
}

}  // namespace

void addHomeChannels(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kHomeBannerPath, [config](const httplib::Request& request, httplib::Response& response) {
        const std::string variant = request.get_param_value("variant");
        // Banner documents are arrays, which the fixture reader refuses: read as written.
        if (!isVariant(variant)) {
            response.status = 404;
            return;
        }
        auto text = fnd::readFile(fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, "home"),
                                                   (variant.empty() ? "home_banner" : "home_banner_" + variant) + ".json"),
                                  kMaxChannelPictureBytes);
        if (!text) {
            response.status = 404;
            return;
        }
        const Value fixture = fnd::Json::read(*text);
        const Value answer = fixture.isArray() ? withStartTimes(config, fixture) : fixture;
        response.set_content(withHost(fnd::Json::write(answer), request.get_header_value("Host")), "application/json; charset=utf-8");
    });

    const auto base = fnd::Url::urlWithString(config.pictureBase);
    if (!base)
        return;
    std::string path = base->path();
    if (fnd::hasSuffix(path, "/"))
        path.pop_back();
    server.Get(path + R"(/banner/(\d+)\.png)", [config](const httplib::Request& request, httplib::Response& response) {
        servePicture(config, response, "banner_" + request.matches[1].str() + ".png");
    });
}

}  // namespace zm::sandbox
