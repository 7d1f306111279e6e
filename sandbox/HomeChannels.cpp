#include "sandbox/HomeChannels.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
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

// How many products each named seller list holds.
std::optional<std::int64_t> sellerListSize(const std::string& name) {
    if (name == "thirty")
        return 30;
    if (name == "fourteen")
        return 14;
    if (name == "two")
        return 2;
    if (name == "none")
        return 0;
    return std::nullopt;
}

Value sellerItems(const ServiceConfig& config, const Catalogue& catalogue, std::int64_t total, std::int64_t page) {
    Value list = Value::array();
    const std::int64_t first = (std::max<std::int64_t>(page, 1) - 1) * kSellerItemsPageSize;
    const auto& items = catalogue.items();
    for (std::int64_t i = first; i < std::min(total, first + kSellerItemsPageSize) && i < static_cast<std::int64_t>(items.size()); ++i) {
        const CatalogueItem& item = items[static_cast<std::size_t>(i)];
        // The former price a fifth above the current one, in whole yuan and cents as the service writes it.
        const double price = Value(item.price).realValue();
        list.append(Value::dictionary({{"id", std::to_string(item.id)},
                                       {"title", item.title},
                                       {"normalPrice", fnd::stringWithFormat("%.2f", price * 1.2)},
                                       {"marketPrice", item.price},
                                       {"picUrl", config.pictureBase + "/crm/" + std::to_string(item.id) + ".jpg_250x250.jpg"}}));
    }
    return Value::dictionary({{"data", Value::dictionary({{"totalItem", std::to_string(total)}, {"itemList", std::move(list)}})}});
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

    server.Get(kSellerItemsPath, [config](const httplib::Request& request, httplib::Response& response) {
        const Value data = fnd::Json::read(request.get_param_value("data"));
        const std::string list = data["list"].stringValue();
        if (list == "failing") {
            response.status = 500;
            return;
        }
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        const auto total = sellerListSize(list);
        if (!catalogue || !total) {
            response.set_content(R"({"error": "no such list"})", "application/json; charset=utf-8");
            return;
        }
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        response.set_content(fnd::Json::write(sellerItems(reached, **catalogue, *total, data["currentPage"].intValue())),
                             "application/json; charset=utf-8");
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
    // A product shows the picture of its category, as the catalogue's pictures do.
    server.Get(path + R"(/crm/(\d+)\.jpg(_\d+x\d+\.jpg)?)", [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        const CatalogueItem* item = catalogue ? (*catalogue)->item(Value(request.matches[1].str()).intValue()) : nullptr;
        if (!item) {
            response.status = 404;
            return;
        }
        servePicture(config, response, std::to_string(item->cid) + ".png");
    });
}

}  // namespace zm::sandbox
