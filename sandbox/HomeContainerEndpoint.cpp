#include "sandbox/HomeContainerEndpoint.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEscaping.h"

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

std::string htmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// Every top category with its leaves; a leaf shows its first item's picture and opens the list its name
// finds.
std::string categorySourcePage(const ServiceConfig& config, const Catalogue& catalogue) {
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width\"><title>分类</title></head><body><h2>商品分类</h2>";
    for (const CatalogueCategory& top : catalogue.categories()) {
        if (top.parentId != 0)
            continue;
        page += "<h3>" + htmlEscaped(top.name) + "</h3><ul>";
        for (const CatalogueCategory& leaf : catalogue.categories()) {
            if (leaf.parentId != top.id)
                continue;
            const std::string word = leaf.name.substr(0, leaf.name.find(' '));
            ItemQuery query;
            query.cid = leaf.id;
            const auto items = catalogue.find(query);
            page += "<li><a href=\"" + std::string(kCategoryListAddress) + "?q=" + fnd::percentEscapeQuery(word) + "\">";
            if (!items.empty())
                page += "<img src=\"" + config.pictureBase + "/" + items.front()->pic + "_80x80.jpg\" width=\"40\" height=\"40\">";
            page += htmlEscaped(leaf.name) + " (" + std::to_string(items.size()) + ")</a></li>";
        }
        page += "</ul>";
    }
    return page + "</body></html>";
}

// The twenty items listed last, each with its picture, price and a link to its page.
std::string newestItemsPage(const ServiceConfig& config, const Catalogue& catalogue) {
    ItemQuery query;
    query.order = ItemOrder::ListTime;
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>新品速递</title></head><body>"
                       "<h2>新品速递</h2><ul>";
    for (const CatalogueItem* item : pageOf(catalogue.find(query), 1, 20)) {
        page += "<li><a href=\"" + std::string(kItemPageAddress) + "?id=" + std::to_string(item->id) + "\"><img src=\"" +
                config.pictureBase + "/" + item->pic + "_80x80.jpg\" width=\"40\" height=\"40\">" +
                htmlEscaped(item->title) + "</a> ¥" + item->price + "</li>";
    }
    return page + "</ul></body></html>";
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
    server.Get(kCategorySourcePath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue) {
            response.status = 500;
            return;
        }
        response.set_content(categorySourcePage(config.reachedAt(request.get_header_value("Host")), **catalogue),
                             "text/html; charset=utf-8");
    });
    server.Get(kNewestItemsPagePattern, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue) {
            response.status = 500;
            return;
        }
        response.set_content(newestItemsPage(config.reachedAt(request.get_header_value("Host")), **catalogue),
                             "text/html; charset=utf-8");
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
