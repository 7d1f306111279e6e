/*
 * Computes the group-buy answers from one fixture, the catalogue and the sandbox clock, keeping
 * nothing between requests. A method call goes through answerGroupBuyMethod to
 * groupBuyAnswerObject, which picks ids from the fixture, pages them where the method does so, and
 * turns them into item figures with groupBuyItem. The item detail and the joined price take their
 * figures from that same function, so the price shown in the channel, in the detail and at
 * purchase agree. The two web pages read the fixture directly.
 */
#include "sandbox/GroupBuyService.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"
#include "sandbox/Catalogue.h"
#include "sandbox/SandboxDays.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include <httplib.h>

#include <cmath>

namespace zm::sandbox {
namespace {

using fnd::Value;

std::string groupBuyParam(const std::multimap<std::string, std::string>& params, const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// A missing fixture becomes an empty dictionary, so the lists below come out empty instead of
// failing.
Value groupBuyFixture(const ServiceConfig& config) {
    return config.fixture("groupbuy", "groupbuy").value_or(Value::dictionary());
}

std::vector<std::int64_t> groupBuyIds(const Value& list) {
    std::vector<std::int64_t> ids;
    for (const Value& id : list.arrayValue())
        ids.push_back(id.intValue());
    return ids;
}

// page_no counts from 0 here; a size outside 1..100 is 24.
std::vector<std::int64_t> groupBuyPage(const std::vector<std::int64_t>& ids, const std::multimap<std::string, std::string>& params) {
    // The page number is used as an offset: with 50 ids and a size of 24, page 2 starts at index
    // 48 and holds the last two.
    const std::int64_t number = Value(groupBuyParam(params, "page_no")).intValue();
    std::int64_t size = Value(groupBuyParam(params, "page_size")).intValue();
    if (size < 1 || size > 100)
        size = 24;
    // Also keeps the iterators below in range: page 3 of those 50 ids would start at 72, so it is
    // empty. An empty id list ends here as well.
    if (number < 0 || number * size >= static_cast<std::int64_t>(ids.size()))
        return {};
    const auto first = ids.begin() + static_cast<std::ptrdiff_t>(number * size);
    // The end is cut to the list's length, 50 rather than 72 in the example, so the last page may
    // be short.
    const auto last = ids.begin() + static_cast<std::ptrdiff_t>(std::min<std::int64_t>(ids.size(), (number + 1) * size));
    return {first, last};
}

// An empty page is told by the absence of "item_ids", with a zero total instead. A filled page
// carries no total, so a client has to page on until it meets the empty form.
Value groupBuyIdAnswer(const std::vector<std::int64_t>& page) {
    if (page.empty())
        return Value::dictionary({{"total_results", 0}});
    fnd::Array numbers;
    for (std::int64_t id : page)
        numbers.push_back(Value(id));
    return Value::dictionary({{"item_ids", Value::dictionary({{"number", Value(std::move(numbers))}})}});
}

// An item's sale around the sandbox clock: on sale from an hour ago for ten more hours (sold out without
// stock), unless the fixture's "itemStates" give its state and times (seconds from now).
Value groupBuyItem(const ServiceConfig& config, const Value& fixture, const Catalogue& catalogue,
                   const CatalogueItem& item) {
    // Rounds rather than cuts, since a price such as 19.99 may fall just below 1999 once
    // multiplied. The group price below then uses whole-number division: 1999 * 8 / 10 gives 1599
    // fen. The "discount" text is written separately and has to change together with that 8 / 10.
    const std::int64_t fen = std::llround(item.priceValue() * 100.0);
    const CatalogueShop* shop = catalogue.shopOfItem(item);
    // Looked up by the item id as text; an item without an entry takes every default below.
    const Value state = fixture["itemStates"][std::to_string(item.id)];
    const double now = config.now();
    // Each time has its own default. An entry with only an "endsIn" of -60 describes a sale that
    // began an hour ago and ended a minute ago.
    const double start = now + state["startsIn"].asReal().value_or(-3600);
    const double end = now + state["endsIn"].asReal().value_or(36000);
    // The status is not derived from the times above. A fixture that puts a sale in the past or
    // the future must give the matching "item_status" too, or the item still shows as available
    // while it has stock.
    const std::string status = state["item_status"].asString().value_or(item.quantity > 0 ? "AVAIL_BUY" : "NO_STOCK");
    // Pictures are named below the numbered picture hosts.
    return Value::dictionary({{"item_id", item.id},
                              {"category_id", item.cid},
                              {"long_name", item.title},
                              {"pic_url", item.pic},
                              {"pic_wide_url", item.pic},
                              {"original_price", fen},
                              {"activity_price", fen * 8 / 10},
                              {"discount", "8.0"},
                              {"pay_postage", item.freeShipping() ? "true" : "false"},
                              {"current_stock", item.quantity},
                              {"exist_hold_stock", status == "EXIST_HOLDER"},
                              {"sold_count", item.sold},
                              {"item_status", status},
                              {"seller_id", shop ? shop->sellerId : 0},
                              {"seller_nick", shop ? shop->nick : ""},
                              {"online_start_time", std::llround(start * 1000.0)},
                              {"online_end_time", std::llround(end * 1000.0)}});
}

// Whether the fixture's "categories" or "cities" (kind) list the item. A city's group buys are listings of
// their own, which carry their group buy in their item detail; the national categories list shops' own
// listings, sold plainly everywhere else.
bool groupBuyLists(const Value& fixture, const char* kind, std::int64_t id) {
    for (const Value& list : fixture[kind].arrayValue())
        for (const Value& listed : list["items"].arrayValue())
            if (listed.intValue() == id)
                return true;
    return false;
}

// Keeps the order of the ids and repeats an id given twice. Ids the catalogue does not know are
// left out, and without a catalogue the answer is still a well-formed, empty list.
Value groupBuyItems(const ServiceConfig& config, const Value& fixture, const std::vector<std::int64_t>& ids) {
    fnd::Array items;
    if (auto catalogue = Catalogue::shared(config.fixturesFolder)) {
        for (std::int64_t id : ids) {
            if (const CatalogueItem* item = (*catalogue)->item(id))
                items.push_back(groupBuyItem(config, fixture, **catalogue, *item));
        }
    }
    return Value::dictionary({{"item_list", Value::dictionary({{"item_data", Value(std::move(items))}})}});
}

// Does not look the item up: any id without a "joinResults" entry gets SUCCESS_APPLY and a key,
// and groupBuyJoinedPrice later decides whether that key buys anything. For item 42 the key is
// sent as "mrf%3A42", which unescapes to the "mrf:42" compared there. Codes other than the two
// handled here carry only "result_code".
Value groupBuyJoin(const ServiceConfig& config, const Value& fixture, const std::string& itemId) {
    const std::string code = fixture["joinResults"][itemId].asString().value_or("SUCCESS_APPLY");
    Value result = Value::dictionary({{"result_code", code}});
    if (code == "ORDER_MADE") {
        // The clock plus 1800 seconds, turned into milliseconds and sent as text in "message".
        const auto deadline = static_cast<std::int64_t>(std::llround((config.now() + 1800.0) * 1000.0));
        result.set("message", std::to_string(deadline));
        result.set("url", "http://trade.sandbox/pay?trade_no=T" + itemId);
    } else if (code == "SUCCESS_APPLY") {
        // kGroupBuyKeyPrefix with the item id, escaped as the service sends it.
        result.set("key", "mrf%3A" + itemId);
    }
    return Value::dictionary({{"result", result}});
}

// Returns none only for a method it does not know. A known method with an unknown category or city
// still gives an answer object, an empty one.
std::optional<Value> groupBuyAnswerObject(const ServiceConfig& config, const std::string& method,
                                          const std::multimap<std::string, std::string>& params) {
    const Value fixture = groupBuyFixture(config);
    if (method == "zumaro.mrf.itemids.get") {
        // The categories are joined before paging, so a page can span two of them, and an id
        // listed in both appears twice.
        std::vector<std::int64_t> all;
        for (const Value& category : fixture["categories"].arrayValue())
            for (std::int64_t id : groupBuyIds(category["items"]))
                all.push_back(id);
        return groupBuyIdAnswer(groupBuyPage(all, params));
    }
    if (method == "zumaro.mrf.catitemids.get") {
        // Compared with the category's "subtitle", not its "title"; the categories page hands out
        // both. The first match wins.
        const std::string wanted = groupBuyParam(params, "parent_categoryid");
        for (const Value& category : fixture["categories"].arrayValue())
            if (category["subtitle"].stringValue() == wanted)
                return groupBuyIdAnswer(groupBuyPage(groupBuyIds(category["items"]), params));
        return groupBuyIdAnswer({});
    }
    if (method == "zumaro.mrf.items.get") {
        // Empty pieces are skipped, so "1,,2," asks for items 1 and 2. The list is not paged.
        std::vector<std::int64_t> ids;
        for (const std::string& id : fnd::componentsSeparatedByString(groupBuyParam(params, "ids"), ","))
            if (!id.empty())
                ids.push_back(Value(id).intValue());
        return groupBuyItems(config, fixture, ids);
    }
    if (method == "zumaro.mrf.cityitems.get") {
        // Paging happens on the fixture's ids, before the catalogue drops unknown ones, so a page
        // may hold fewer items than its size without being the last.
        const std::string wanted = groupBuyParam(params, "city");
        for (const Value& city : fixture["cities"].arrayValue())
            if (city["name"].stringValue() == wanted)
                return groupBuyItems(config, fixture, groupBuyPage(groupBuyIds(city["items"]), params));
        return groupBuyItems(config, fixture, {});
    }
    if (method == "zumaro.mrf.cities.get") {
        fnd::Array names;
        for (const Value& city : fixture["cities"].arrayValue())
            names.push_back(city["name"]);
        return Value::dictionary({{"cities", Value::dictionary({{"string", Value(std::move(names))}})}});
    }
    if (method == "zumaro.mrf.todayitems.get")
        return groupBuyItems(config, fixture, groupBuyIds(fixture["today"]));
    if (method == "zumaro.mrf.group.join")
        return groupBuyJoin(config, fixture, groupBuyParam(params, "item_id"));
    return std::nullopt;
}

}  // namespace

std::optional<fnd::Value> groupBuyDetailFacts(const ServiceConfig& config, const Catalogue& catalogue,
                                              const CatalogueItem& item) {
    const Value fixture = groupBuyFixture(config);
    // Only city listings count here. An item found just in a category gets none, although
    // groupBuyJoinedPrice accepts it.
    if (!groupBuyLists(fixture, "cities", item.id))
        return std::nullopt;
    // Computed afresh from the clock on each call, so the default sale times move along with it.
    const Value listed = groupBuyItem(config, fixture, catalogue, item);
    // The detail's values are all texts.
    const auto number = [&](const char* key) { return std::to_string(listed[key].intValue()); };
    return Value::dictionary({{"activityPrice", number("activity_price")},
                              {"discount", listed["discount"]},
                              {"groupId", "g" + std::to_string(item.id)},
                              {"soldCount", number("sold_count")},
                              {"limitNum", "1"},
                              {"onlineStartTime", number("online_start_time")},
                              {"onlineEndTime", number("online_end_time")},
                              {"mrfItemStatus", listed["item_status"]}});
}

std::optional<std::int64_t> groupBuyJoinedPrice(const ServiceConfig& config, const Catalogue& catalogue,
                                                const CatalogueItem& item, const std::string& key) {
    // Expects the key already unescaped and matching in full, so the key of one item never buys
    // another.
    if (key != kGroupBuyKeyPrefix + std::to_string(item.id))
        return std::nullopt;
    const Value fixture = groupBuyFixture(config);
    // A matching key is not enough: the item must be listed by a city or a category. Being in the
    // fixture's "today" list alone does not count.
    if (!groupBuyLists(fixture, "cities", item.id) && !groupBuyLists(fixture, "categories", item.id))
        return std::nullopt;
    return groupBuyItem(config, fixture, catalogue, item)["activity_price"].intValue();
}

std::optional<fnd::Value> answerGroupBuyMethod(const ServiceConfig& config, const std::string& method,
                                               const std::multimap<std::string, std::string>& params) {
    auto object = groupBuyAnswerObject(config, method, params);
    if (!object)
        return std::nullopt;
    // Builds the name of the wrapping entry from the method: "zumaro.mrf.items.get" becomes
    // "mrf.items.get", then "mrf_items_get", and the answer sits under "mrf_items_get_response".
    std::string key = fnd::stringByReplacingOccurrencesOfString(method, "zumaro.", "");
    std::replace(key.begin(), key.end(), '.', '_');
    return Value::dictionary({{key + "_response", std::move(*object)}});
}

// Both handlers keep their own copy of the configuration and read the fixture on each request.
void addGroupBuyPages(httplib::Server& server, const ServiceConfig& config) {
    server.Get(kGroupBuyCatesPath, [config](const httplib::Request& request, httplib::Response& response) {
        // Only the presence of the parameter counts, so "?broken=0" gives the broken page as well.
        if (request.has_param("broken")) {
            response.set_content("<html>维护中</html>", "text/html; charset=utf-8");
            return;
        }
        const Value fixture = groupBuyFixture(config);
        fnd::Array cats;
        for (const Value& category : fixture["categories"].arrayValue())
            cats.push_back(Value::dictionary({{"title", category["title"]}, {"subtitle", category["subtitle"]}}));
        response.set_content(fnd::Json::write(Value(std::move(cats))), "application/json; charset=utf-8");
    });
    // The prize draw's pages are written around the fixture's "day": they move to the sandbox's.
    server.Get(kSlotMachineConfigPath, [config](const httplib::Request&, httplib::Response& response) {
        Value slotMachine = groupBuyFixture(config)["slotmachine"];
        const auto written = dayOfText(slotMachine["day"].stringValue());
        // The shift is the distance from the written day to the clock's day in China: a fixture
        // written for three days ago moves its dates by three days. A day that cannot be read
        // gives no shift, and the dates keep their written values.
        const std::chrono::days by = written ? chinaDay(config.now()) - *written : std::chrono::days(0);
        Value pages = Value::array();
        // Each page is a copy, changed and then collected into a new array that replaces the old
        // one. A date that is missing or not a text is left as it is.
        for (Value page : slotMachine["pages"].arrayValue()) {
            for (const char* key : {"start_date", "end_date"})
                if (page[key].isString())
                    page.set(key, movedDateText(page[key].stringValue(), by));
            pages.append(std::move(page));
        }
        slotMachine.set("pages", std::move(pages));
        // The day only serves to work out the shift, so it is taken out before the configuration
        // is sent.
        slotMachine.remove("day");
        response.set_content(fnd::Json::write(slotMachine), "application/json; charset=utf-8");
    });
}

}  // namespace zm::sandbox
