#include "sandbox/HomeContainerEndpoint.h"

#include "sandbox/Catalogue.h"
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


// The category browser's layout of the whole catalogue: one section listing the top categories, each opening
// the next level of its leaves; a leaf shows its first item's picture and the number of its items and opens
// the category's search. A leaf without items is left out, as a shop's page would not offer an empty shelf.
std::string categorySourceLayout(const ServiceConfig& config, const Catalogue& catalogue) {
    fnd::Array tops;
    for (const CatalogueCategory& top : catalogue.categories()) {
        if (top.parentId != 0)
            continue;
        fnd::Array leaves;
        std::string names;
        for (const CatalogueCategory& leaf : catalogue.categories()) {
            if (leaf.parentId != top.id)
                continue;
            ItemQuery query;
            query.cid = leaf.id;
            const auto items = catalogue.find(query);
            if (items.empty())
                continue;
            fnd::Dictionary entry{{"title", fnd::Value(leaf.name)},
                                  {"subtitle", fnd::Value(std::to_string(items.size()) + "件宝贝")},
                                  {"catid", fnd::Value(std::to_string(leaf.id))},
                                  {"no_child", fnd::Value(true)}};
            // A row of its own height: a row with a picture and none would be a full-width banner.
            entry.set("pic_url", fnd::Value(config.pictureBase + "/" + items.front()->pic + "_120x120.jpg"));
            entry.set("height", fnd::Value(60));
            leaves.push_back(fnd::Value(std::move(entry)));
            names += (names.empty() ? "" : " ") + leaf.name.substr(0, leaf.name.find(' '));
        }
        tops.push_back(fnd::Value::dictionary({{"title", fnd::Value(top.name)},
                                               {"subtitle", fnd::Value(names)},
                                               {"catid", fnd::Value(std::to_string(top.id))},
                                               {"children", fnd::Value(std::move(leaves))}}));
    }
    const fnd::Value layout = fnd::Value::array(
        {fnd::Value::dictionary({{"type", fnd::Value("section")}, {"title", fnd::Value("商品分类")}, {"children", fnd::Value(std::move(tops))}})});
    return fnd::Json::write(layout);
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
        response.set_content(categorySourceLayout(config.reachedAt(request.get_header_value("Host")), **catalogue),
                             "application/json; charset=utf-8");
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
