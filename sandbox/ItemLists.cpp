/*
 * Registers four GET routes: one builds a mixed item list from the catalogue on each request, the
 * others give fixed answers that are not a usable list. For the mixed list the ids are walked in
 * order and listedItem extends the JSON from wapItemJson with picture, postage and promotion
 * fields. A flag local to the request links the items, so that the first promoted one differs from
 * the rest.
 */
#include "sandbox/ItemLists.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include "platform/foundation/Json.h"

#include <httplib.h>

namespace zm::sandbox {
namespace {

using fnd::Value;

// Ordinary items of the first shop, then items of the mall shop.
constexpr std::int64_t kMixedItemIds[] = {2001, 2002, 2003, 2006, 2012, 2009, 2018, 2051, 2052, 2053, 2054};
// Promised services of mall items: "fact" and "sevendays_return".
constexpr const char* kMallServices = "5";

// emptyPromotionGiven is both read and set: the caller starts it at false for each request and
// passes the same variable for every item, so the order of kMixedItemIds decides which item gets
// the empty price.
Value listedItem(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item,
                 bool& emptyPromotionGiven) {
    Value listed = wapItemJson(config, catalogue, item);
    listed.set("pic_url", pictureUrl(config, item));
    if (item.freeShipping())
        listed.set("freight_payer", "seller");
    else
        listed.set("post_fee", item.postFee);
    if (item.promotion.isDictionary()) {
        listed.set("isInLimitPromotion", "true");
        // The first promoted item carries no promotion price at all.
        listed.set("priceWithRate", emptyPromotionGiven ? item.promotion["price"].stringValue() : std::string());
        emptyPromotionGiven = true;
    }
    if (listed["isB2c"].stringValue() == "1")
        listed.set("promotedService", kMallServices);
    return listed;
}

}  // namespace

void addItemLists(httplib::Server& server, const ServiceConfig& config) {
    // The config is captured by copy because the handler outlives this call.
    server.Get(kMixedItemListPath, [config](const httplib::Request& request, httplib::Response& response) {
        auto catalogue = Catalogue::shared(config.fixturesFolder);
        if (!catalogue) {
            response.status = 503;
            return;
        }
        // Fitted to the Host header of this request, and used for everything listedItem builds.
        const ServiceConfig reached = config.reachedAt(request.get_header_value("Host"));
        Value items = Value::array();
        bool emptyPromotionGiven = false;
        for (const std::int64_t id : kMixedItemIds) {
            // An id that the catalogue lacks is skipped, so the list may be shorter than the
            // table.
            if (const CatalogueItem* item = (*catalogue)->item(id))
                items.append(listedItem(reached, **catalogue, *item, emptyPromotionGiven));
        }
        response.set_content(fnd::Json::write(items), "application/json;charset=UTF-8");
    });
    server.Get("/lists/empty.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json;charset=UTF-8");
    });
    server.Get("/lists/broken.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html>no list here</html>", "text/html;charset=UTF-8");
    });
    server.Get("/lists/failing.json", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("server error", "text/plain");
    });
}

}  // namespace zm::sandbox
