/*
 * Answers product search, shop, review, item detail and promotion requests from the sandbox's
 * catalogue, with some scripted answers taken from the service configuration's fixtures. Two entry
 * points pick the handler: one knows a single open-platform method, the other looks the gateway
 * API name up in a table; both return none for a name they do not know. A handler reads its
 * request values, lets the catalogue select entries, cuts one page from the result and renders it
 * into a Value, while totals are taken before the cut. Gateway answers share one envelope of "ret"
 * and "data", and a failure differs only in its "ret" text and empty "data". No request state is
 * kept between calls, so a page depends only on the request, the catalogue and the fixtures.
 */
#include "sandbox/ShoppingApis.h"

#include "sandbox/GroupBuyService.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace zm::sandbox {
namespace {

using fnd::Value;

// Upper bound for "page_size" of the item search only; the gateway calls rely on the default limit
// of pageNumber instead.
constexpr std::int64_t kMaxOpenPlatformPageSize = 200;
// Used for an item's reviews when the request gives no usable "pageSize"; a seller's reviews fall
// back to 10.
constexpr std::int64_t kDefaultRatePageSize = 20;

// The array is built once, on the first call, and handed out by reference. Initialisation of a
// function-local static is synchronised by the language, so concurrent first requests still build
// a single value.
const Value& shoppingApisSuccess() {
    static const Value ret = Value::array({"SUCCESS::调用成功"});
    return ret;
}

// Takes the data by value so that callers can move a large list in; the shared success text is put
// beside it.
Value gatewayAnswer(Value data) {
    return Value::dictionary({{"ret", shoppingApisSuccess()}, {"data", std::move(data)}});
}

// "data" stays a dictionary, though empty, so a reader can index it the same way as in a
// successful answer. The text has the form "CODE::message".
Value shoppingApisGatewayFailure(const char* ret) {
    return Value::dictionary({{"ret", Value::array({ret})}, {"data", Value::dictionary()}});
}

// The gateway answers carry most ids and counts as texts, while the open-platform ones keep them
// as numbers; handlers call this wherever the text form is wanted.
std::string shoppingApisDecimal(std::int64_t number) {
    return std::to_string(number);
}

// A parameter that is absent and one sent empty both come back as an empty string, so callers
// cannot tell them apart and treat both as not given.
std::string shoppingApisParam(const std::multimap<std::string, std::string>& params,
                              const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// Any status other than the two tested, an empty one included, reads as brand new.
const char* stuffStatusText(const std::string& status) {
    if (status == "second")
        return "二手";
    if (status == "unused")
        return "闲置";
    return "全新";
}

// Yuan text ("88.00") as fen text ("8800").
std::string fen(const std::string& yuan) {
    // The cast drops the fraction, so adding 0.5 first rounds to the nearest fen. "19.99" times
    // 100 can land just below 1999 in floating point; with the half added it is about 1999.5 and
    // gives "1999" rather than "1998". This holds for prices of zero or more.
    return shoppingApisDecimal(static_cast<std::int64_t>(fnd::Value(yuan).realValue() * 100.0 + 0.5));
}

// Only the items on the requested page are rendered, so the cost of the render callback follows
// the page size and not the number of matches. Callers take their totals from the full vector they
// pass in.
Value itemPage(const std::vector<const CatalogueItem*>& found, std::int64_t page, std::int64_t size,
               const std::function<Value(const CatalogueItem&)>& render) {
    Value list = Value::array();
    for (const CatalogueItem* item : pageOf(found, page, size))
        list.append(render(*item));
    return list;
}

// --- open platform ---

Value openPlatformItem(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    // The id and category stay as the catalogue holds them here, unlike the text ids of the
    // gateway answers. The shop is dereferenced without a test, so the item must belong to a shop
    // of this same catalogue.
    return Value::dictionary({{"num_iid", item.id},
                              {"title", item.title},
                              {"nick", catalogue.shopOfItem(item)->nick},
                              {"pic_url", pictureUrl(config, item)},
                              {"cid", item.cid},
                              {"price", item.price},
                              {"type", "fixed"},
                              {"delist_time", item.listTime},
                              {"promoted_service", item.isPrepay ? "2" : ""},
                              {"post_fee", item.postFee},
                              {"stuff_status", item.stuffStatus},
                              {"location", Value::dictionary({{"state", item.state}, {"city", item.city}})}});
}

// Turns the flat parameters into one ItemQuery and runs it once. The category counts and
// "total_results" describe every match, and only "items" is limited to the page.
Value searchItems(const ServiceConfig& config, const Catalogue& catalogue,
                  const std::multimap<std::string, std::string>& params) {
    ItemQuery query;
    query.keyword = shoppingApisParam(params, "q");
    // The category is set only when one was sent; otherwise the query keeps its own default for
    // it. The seller names below work the same way, as a comma-separated list.
    if (const std::string cid = shoppingApisParam(params, "cid"); !cid.empty())
        query.cid = Value(cid).intValue();
    if (const std::string nicks = shoppingApisParam(params, "nicks"); !nicks.empty())
        query.nicks = fnd::componentsSeparatedByString(nicks, ",");
    query.startPrice = Value(shoppingApisParam(params, "start_price")).realValue();
    query.endPrice = Value(shoppingApisParam(params, "end_price")).realValue();
    query.stuffStatus = shoppingApisParam(params, "stuff_status");
    query.city = shoppingApisParam(params, "location.city");
    // The four switches compare with the exact text "true"; any other spelling, such as "1" or
    // "TRUE", leaves the filter off. "post_fee" is such a switch here and not an amount.
    query.mallOnly = shoppingApisParam(params, "is_mall") == "true";
    query.freeShippingOnly = shoppingApisParam(params, "post_fee") == "true";
    query.codOnly = shoppingApisParam(params, "is_cod") == "true";
    query.prepayOnly = shoppingApisParam(params, "is_prepay") == "true";
    query.order = itemOrderFromCode(shoppingApisParam(params, "order_by"));
    const auto found = catalogue.find(query);

    // Category counts of every match, in catalogue order.
    Value categories = Value::array();
    // Walking the categories rather than the matches fixes the order of the counts whatever sort
    // was asked for, at the price of one pass over the matches per category.
    for (const CatalogueCategory& category : catalogue.categories()) {
        const auto count = std::count_if(found.begin(), found.end(),
                                         [&](const CatalogueItem* item) { return item->cid == category.id; });
        // Categories without a match are left out, so a search with no results gives an empty
        // list.
        if (count > 0)
            categories.append(Value::dictionary({{"category_id", category.id}, {"count", static_cast<std::int64_t>(count)}}));
    }
    // A page number below 1 becomes page 1. A size below 1 becomes 40 and one above the cap is cut
    // to it, so "500" gives 200 items a page.
    const std::int64_t page = pageNumber(Value(shoppingApisParam(params, "page_no")), 1);
    const std::int64_t size =
        pageNumber(Value(shoppingApisParam(params, "page_size")), 40, kMaxOpenPlatformPageSize);
    // The matches are pointers and the callback holds references, which is enough because the page
    // is rendered before this call returns.
    Value items = itemPage(found, page, size, [&](const CatalogueItem& item) {
        return openPlatformItem(config, catalogue, item);
    });
    Value search = Value::dictionary({{"items", Value::dictionary({{"item", std::move(items)}})},
                                      {"item_categories", Value::dictionary({{"item_category", std::move(categories)}})}});
    // The total counts all matches: with 95 found and 40 a page, page 3 holds 15 items and still
    // reports 95.
    return Value::dictionary({{"item_search", std::move(search)}, {"total_results", static_cast<std::int64_t>(found.size())}});
}

// --- gateway: shops ---

Value shopInfoJson(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueShop& shop) {
    // Fields the catalogue does not keep as members are passed on from the shop's raw record, in
    // whatever form the record has them.
    const fnd::Value& r = shop.record;
    // A query with only the shop set counts all of its items. It is run for each shop rendered, so
    // a page of ten shops costs ten catalogue queries.
    ItemQuery ofShop;
    ofShop.shopId = shop.id;
    const std::string count = shoppingApisDecimal(static_cast<std::int64_t>(catalogue.find(ofShop).size()));
    const std::string icon = config.pictureBase + "/shop/" + shoppingApisDecimal(shop.id) + ".png";
    // The same count goes out under both "productCount" and "produceCount", and the same picture
    // under "wapIcon" and "picUrl"; a change to one of a pair should consider the other.
    return Value::dictionary({{"id", shoppingApisDecimal(shop.id)},
                              {"title", shop.title},
                              {"isMall", shop.isMall ? "true" : "false"},
                              {"nick", shop.nick},
                              {"wapIcon", icon},
                              {"rankType", r["rankType"]},
                              {"rankNum", r["rankNum"]},
                              {"prov", r["prov"]},
                              {"city", r["city"]},
                              {"phone", r["phone"]},
                              {"phoneExt", r["phoneExt"]},
                              {"collectorCount", r["collectorCount"]},
                              {"picUrl", icon},
                              {"starts", r["starts"]},
                              {"rateSum", shop.rateSum},
                              {"sellerId", shoppingApisDecimal(shop.sellerId)},
                              {"productCount", count},
                              {"shopDSRScore", r["shopDSRScore"]},
                              {"produceCount", count},
                              {"categories", shop.categories}});
}

// Serves two APIs, told apart by the name passed in. The shop is found by the seller's id in
// "uid", not by the shop's own id, and an unknown seller ends in a failure before any query is
// made.
Value shopItems(const ServiceConfig& config, const Catalogue& catalogue, const std::string& api, const Value& data) {
    const CatalogueShop* shop = catalogue.shopOfSeller(data["uid"].intValue());
    if (!shop)
        return shoppingApisGatewayFailure("ERR_SHOP_NOT_FOUND::店铺不存在");
    ItemQuery query;
    query.shopId = shop->id;
    // This is the shop's own category, separate from the catalogue-wide one used by the item
    // search; without it the query covers the whole shop.
    if (const std::string cat = data["catId"].stringValue(); !cat.empty())
        query.shopCatId = Value(cat).intValue();
    // Keyword and price bounds are read for the list API only. The by-category API ignores them
    // even when the request carries them.
    if (api == "com.zumaro.search.api.getShopItemList") {
        query.keyword = data["q"].stringValue();
        query.startPrice = data["startPrice"].realValue();
        query.endPrice = data["endPrice"].realValue();
    }
    query.order = itemOrderFromCode(data["sort"].stringValue());
    const auto found = catalogue.find(query);
    // Defaults to the first page of 10. The callback uses the shop found above, since every match
    // was selected by that shop's id.
    Value items = itemPage(found, pageNumber(data["currentPage"], 1), pageNumber(data["pageSize"], 10),
                           [&](const CatalogueItem& item) {
                               return Value::dictionary({{"auctionId", shoppingApisDecimal(item.id)},
                                                         {"title", item.title},
                                                         {"picUrl", pictureUrl(config, item)},
                                                         {"reservePrice", item.price},
                                                         {"sold", shoppingApisDecimal(item.sold)},
                                                         {"auctionType", shop->isMall ? "b" : "a"}});
                           });
    // "totalResults" is the size of the whole match, so it stays the same from page to page, also
    // when the page asked for holds nothing.
    return gatewayAnswer(
        Value::dictionary({{"totalResults", shoppingApisDecimal(static_cast<std::int64_t>(found.size()))},
                           {"shopTitle", shop->title},
                           {"shopId", shoppingApisDecimal(shop->id)},
                           {"itemsArray", std::move(items)}}));
}

// A shop of the shop search's "list" (the gateway's "sid" is the seller's id, "id" the shop's; "rateSum" the
// seller's credit grade).
Value shopListEntry(const std::string& id, const std::string& sellerId, const std::string& title, const std::string& nick,
                    const std::string& picture, bool mall, const Value& rateSum, const Value& keyBiz, const Value& place) {
    // The seller's id fills both "sid" and "uid", so the two cannot differ within an entry.
    Value entry = Value::dictionary({{"id", id},
                                     {"sid", sellerId},
                                     {"uid", sellerId},
                                     {"title", title},
                                     {"nick", nick},
                                     {"isb", mall ? "1" : "0"},
                                     {"rateSum", rateSum},
                                     {"pureKeyBiz", keyBiz},
                                     {"location", place}});
    // A shop without a picture gets no "pic_path" key at all, rather than an empty one.
    if (!picture.empty())
        entry.set("pic_path", picture);
    return entry;
}

// One found shop: a catalogue shop, or a stall of the fixture's street (shops without items that make
// long result lists).
struct FoundShop {
    // Null marks a stall, and then the number below says which one; for a catalogue shop that
    // number is 0. The pointer refers into the catalogue's own list, so the entry must not outlive
    // the catalogue.
    const CatalogueShop* shop = nullptr;
    std::int64_t stall = 0;  // 1.. in the street
    // The two sort keys. Stalls get 0 collectors and their own number as rating sum, so they drop
    // behind any collected shop by default, while a sort by credit puts stall 30 before stall 29.
    double collectors = 0;
    double rateSum = 0;
};

// Gathers catalogue shops and then stalls that pass the same text, mall and place tests, sorts
// them together and renders one page. Stalls are kept as numbers until that page is known, and
// their fields are computed from the fixture again when rendered.
Value shopList(const ServiceConfig& config, const Catalogue& catalogue, const Value& data) {
    const std::string q = data["q"].stringValue();
    const std::string type = data["type"].stringValue();
    const std::string loc = data["loc"].stringValue();
    // "name": the title only; "tag": the main business only; "all" and none: title, nick or business.
    const auto matches = [&](const std::string& title, const std::string& nick, const std::string& business) {
        // An empty search text matches everything, whatever the type, so a request with only a
        // place or "mall" still lists shops. Otherwise the comparison is an exact, case-sensitive
        // substring search.
        if (q.empty())
            return true;
        const bool inTitle = title.find(q) != std::string::npos;
        const bool inBusiness = business.find(q) != std::string::npos;
        if (type == "name")
            return inTitle;
        if (type == "tag")
            return inBusiness;
        return inTitle || inBusiness || nick.find(q) != std::string::npos;
    };
    // "mall" restricts the kind of shop and not the field searched: the matching above falls
    // through to title, nick or business, and this flag is tested in addition.
    const bool mallOnly = type == "mall";
    std::vector<FoundShop> found;
    for (const CatalogueShop& shop : catalogue.shops()) {
        // The place must equal the province or the city in full; part of a name does not match.
        // Stalls are compared by province only.
        const bool placed = loc.empty() || shop.record["prov"].stringValue() == loc || shop.record["city"].stringValue() == loc;
        if (matches(shop.title, shop.nick, shop.record["keyBiz"].stringValue()) && (!mallOnly || shop.isMall) && placed)
            found.push_back({&shop, 0, shop.record["collectorCount"].realValue(), shop.record["rateSum"].realValue()});
    }
    // The street is optional: without the fixture an empty Value is indexed instead of failing.
    const Value street = config.fixture("gateway", "com.zumaro.search.api.getShopList").value_or(Value())["street"];
    // Bounds the loop whatever the fixture says: a negative count gives no stalls and 1000 gives
    // 200.
    const std::int64_t stalls = std::clamp<std::int64_t>(street["count"].intValue(), 0, 200);
    for (std::int64_t stall = 1; stall <= stalls; ++stall) {
        const std::string number = std::to_string(stall);
        // With "mallEvery" 5, stalls 5, 10, 15 and so on are malls. The test for more than 0 comes
        // first because a remainder by zero is undefined; with 0 no stall is a mall.
        const bool mall = street["mallEvery"].intValue() > 0 && stall % street["mallEvery"].intValue() == 0;
        const bool placed = loc.empty() || street["prov"].stringValue() == loc;
        // The texts matched must be built just as they are when rendered below, with a space
        // before the number in the title and none in the nick. Otherwise a search for a full stall
        // title could miss the stall it shows.
        if (matches(street["title"].stringValue() + " " + number, street["nick"].stringValue() + number,
                    street["keyBiz"].stringValue()) && (!mallOnly || mall) && placed)
            found.push_back({nullptr, stall, 0, static_cast<double>(stall)});
    }
    // "shop_renqi" and the default: most collected first; "credit": highest rating sum first.
    const bool byCredit = data["sort"].stringValue() == "credit";
    // A stable sort keeps ties in the order they were gathered: catalogue order, then stall
    // number. Paging relies on this, as each request sorts anew and equal shops must not move
    // between pages.
    std::stable_sort(found.begin(), found.end(), [&](const FoundShop& a, const FoundShop& b) {
        return byCredit ? a.rateSum > b.rateSum : a.collectors > b.collectors;
    });
    Value shops = Value::array();
    Value list = Value::array();
    // One page is cut from the mixed result and feeds two lists: "itemsArray" gets the catalogue
    // shops only, "list" gets both kinds. A page with 3 shops and 7 stalls yields 3 entries in the
    // first and 10 in the second.
    for (const FoundShop& one : pageOf(found, pageNumber(data["currentPage"], 1), pageNumber(data["pageSize"], 10))) {
        if (one.shop) {
            const CatalogueShop& shop = *one.shop;
            shops.append(shopInfoJson(config, catalogue, shop));
            list.append(shopListEntry(shoppingApisDecimal(shop.id), shoppingApisDecimal(shop.sellerId), shop.title,
                                      shop.nick, config.pictureBase + "/shop/" + shoppingApisDecimal(shop.id) + ".png",
                                      shop.isMall, Value(shoppingApisDecimal(shop.record["member"]["sellerCredit"]["level"].intValue())),
                                      shop.record["keyBiz"],
                                      Value(shop.record["prov"].stringValue() + " " + shop.record["city"].stringValue())));
            continue;
        }
        const std::string number = std::to_string(one.stall);
        // Repeats the rule of the gathering loop, because a found stall keeps only its number; the
        // two expressions have to stay alike, or a mall search would show stalls marked as
        // ordinary.
        const bool mall = street["mallEvery"].intValue() > 0 && one.stall % street["mallEvery"].intValue() == 0;
        // Every stall after the first shows the first catalogue shop's logo; the first has none.
        const std::string picture =
            one.stall == 1 || catalogue.shops().empty()
                ? std::string()
                : config.pictureBase + "/shop/" + shoppingApisDecimal(catalogue.shops().front().id) + ".png";
        // Ids are the fixture's bases plus the stall number, so with a base of 7000 stall 3
        // becomes "7003". The bases have to leave room for the whole street if its ids are to stay
        // apart from those of catalogue shops.
        list.append(shopListEntry(shoppingApisDecimal(street["shopIdBase"].intValue() + one.stall),
                                  shoppingApisDecimal(street["sellerIdBase"].intValue() + one.stall),
                                  street["title"].stringValue() + " " + number, street["nick"].stringValue() + number,
                                  picture, mall, Value(number), street["keyBiz"], street["prov"]));
    }
    // Counted over both kinds before the page is cut, and sent under two names.
    const std::string total = shoppingApisDecimal(static_cast<std::int64_t>(found.size()));
    return gatewayAnswer(Value::dictionary(
        {{"totalResults", total}, {"itemsArray", std::move(shops)}, {"num", total}, {"list", std::move(list)}}));
}

// A shop category tree with its ids as texts, as the categories service sends them.
Value categoriesWithTextIds(const Value& tree) {
    // Recurses into the subcategories and builds a new tree, leaving the catalogue's own
    // untouched. Only the id, the name and the subcategories are carried over; other keys of a
    // node are dropped.
    Value out = Value::array();
    for (const Value& node : tree.arrayValue()) {
        Value category = Value::dictionary({{"id", shoppingApisDecimal(node["id"].intValue())}, {"name", node["name"]}});
        // A leaf gets no "subCats" key, while a node with an empty array keeps an empty one.
        if (node["subCats"].isArray())
            category.set("subCats", categoriesWithTextIds(node["subCats"]));
        out.append(std::move(category));
    }
    return out;
}

// "com.zumaro.search.api.getCatInfoInShop": a catalogue seller's categories; a scripted shop of
// "zumaro.shop.get" has none.
Value shopCategories(const ServiceConfig& config, const Catalogue& catalogue, const Value& data) {
    // The catalogue is asked first, so a seller known to both sources gets the catalogue's
    // categories.
    const std::int64_t seller = data["sellerId"].intValue();
    if (const CatalogueShop* shop = catalogue.shopOfSeller(seller))
        return gatewayAnswer(Value::dictionary({{"cats", categoriesWithTextIds(shop->categories)}}));
    const Value scripted = config.fixture("router", "zumaro.shop.get").value_or(Value())["shops"];
    for (const auto& [nick, shop] : scripted.dictionaryValue()) {
        // The test against 0 keeps a request with seller id 0 from matching a scripted shop whose
        // own id reads as 0; such a request ends in the failure below.
        if (shop["sellerId"].intValue() == seller && seller != 0)
            return gatewayAnswer(Value::dictionary({{"cats", Value::array()}}));
    }
    return shoppingApisGatewayFailure("ERR_SHOP_NOT_FOUND::店铺不存在");
}

// The review refers to its item by id only, and the item may be absent from the catalogue; title
// and price are then sent empty and the review is still listed.
Value shopRateJson(const Catalogue& catalogue, const CatalogueReview& review) {
    const CatalogueItem* item = catalogue.item(review.itemId);
    // The rank, counted from 1, is split into a level of five steps and the step within it: rank 5
    // gives 1 and 5, rank 6 gives 2 and 1, rank 7 gives 2 and 2. Subtracting 1 first is what keeps
    // 5 in the first level.
    const std::int64_t rank = Value(review.userRank).intValue();
    return Value::dictionary({{"id", shoppingApisDecimal(review.id)},
                              {"rateResult", review.rateResult},
                              {"rateContent", review.content},
                              {"rateDate", review.date},
                              {"reply", review.reply},
                              {"displayUserNumId", shoppingApisDecimal(review.userNumId)},
                              {"displayUserNick", review.userNick},
                              {"displayRatePic", ""},
                              {"auctionNumId", shoppingApisDecimal(review.itemId)},
                              {"auctionTitle", item ? item->title : ""},
                              {"auctionPrice", item ? item->price : ""},
                              {"auctionSku", review.sku},
                              {"dispalyRateLevel1", shoppingApisDecimal(1 + (rank - 1) / 5)},
                              {"dispalyRateLevel2", shoppingApisDecimal(1 + (rank - 1) % 5)}});
}

// Filters the seller's reviews by result, then pages them, 10 at a time by default. "totalCount"
// is the number after the filter, so it changes with "rateResult".
Value sellerRate(const Catalogue& catalogue, const Value& data) {
    const CatalogueShop* shop = catalogue.shopOfSeller(data["sellerId"].intValue());
    if (!shop)
        return shoppingApisGatewayFailure("ERR_SHOP_NOT_FOUND::店铺不存在");
    const std::string result = data["rateResult"].stringValue();
    std::vector<const CatalogueReview*> found;
    for (const CatalogueReview* review : catalogue.reviewsOfSeller(shop->sellerId)) {
        // No result asked for means all reviews; otherwise the text must be equal to the review's.
        if (result.empty() || review->rateResult == result)
            found.push_back(review);
    }
    Value rates = Value::array();
    for (const CatalogueReview* review : pageOf(found, pageNumber(data["pageNo"], 1), pageNumber(data["pageSize"], 10)))
        rates.append(shopRateJson(catalogue, *review));
    return gatewayAnswer(
        Value::dictionary({{"totalCount", shoppingApisDecimal(static_cast<std::int64_t>(found.size()))},
                           {"rateList", std::move(rates)}}));
}

// --- gateway: items ---

Value priceUnits(const std::string& price) {
    // A list with a single price entry. It is used both for the item and for each of its units, so
    // the two have the same shape; the price is passed through as yuan text.
    return Value::array({Value::dictionary({{"name", "价格"}, {"price", price}, {"display", "1"}, {"valid", "true"}})});
}

// Builds the whole detail from the catalogue alone. Group-buy facts and the fixture's variant are
// laid on afterwards by the caller, so values set here are defaults that either may replace.
Value detailVersion3(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    // Dereferenced without a test: the item must have a shop in this catalogue.
    const CatalogueShop& shop = *catalogue.shopOfItem(item);
    Value props = Value::array();
    for (const CatalogueSkuProperty& property : item.skuProperties) {
        Value values = Value::array();
        for (const CatalogueSkuValue& value : property.values)
            values.append(Value::dictionary({{"valueId", value.vid}, {"name", value.name}}));
        props.append(Value::dictionary({{"propId", property.pid}, {"propName", property.name}, {"values", std::move(values)}}));
    }
    // An item without units gives an empty list here and "false" under "sku" of the item below;
    // both come from the same vector.
    Value skus = Value::array();
    for (const CatalogueSku& sku : item.skus) {
        skus.append(Value::dictionary({{"skuId", sku.skuId},
                                       {"price", sku.price},
                                       {"quantity", shoppingApisDecimal(sku.quantity)},
                                       {"ppath", sku.ppath},
                                       {"priceUnits", priceUnits(sku.price)}}));
    }
    const bool free = item.freeShipping();
    // Sent as a list that holds one promotion or none; an item whose promotion is not a dictionary
    // has none.
    Value promotions = Value::array();
    if (item.promotion.isDictionary())
        promotions.append(item.promotion);
    const CatalogueCategory* category = catalogue.category(item.cid);
    Value data = Value::dictionary();
    // "price" is in fen here, while the prices of the units and of "priceUnits" stay in yuan: an
    // item at "88.00" shows "8800" here and "88.00" there. "favcount" is derived from the sales by
    // integer division, so 100 sold gives "33".
    data.set("item", Value::dictionary({{"itemNumId", shoppingApisDecimal(item.id)},
                                        {"title", item.title},
                                        {"price", fen(item.price)},
                                        {"itemStatus", "正常"},
                                        {"stuffStatus", stuffStatusText(item.stuffStatus)},
                                        {"location", item.state + " " + item.city},
                                        {"picsPath", Value::array({pictureUrl(config, item)})},
                                        {"totalSoldQuantity", shoppingApisDecimal(item.sold)},
                                        {"evaluateCount", shoppingApisDecimal(static_cast<std::int64_t>(
                                                              catalogue.reviewsOfItem(item.id).size()))},
                                        {"sku", item.skus.empty() ? "false" : "true"},
                                        {"quantity", shoppingApisDecimal(item.quantity)},
                                        {"favcount", shoppingApisDecimal(item.sold / 3)},
                                        {"tag", Value::dictionary({{"value", shop.isMall ? "4" : "0"},
                                                                   {"params", Value::dictionary()}})}}));
    data.set("trade", Value::dictionary({{"tag", "0"}, {"cartSupport", "true"}, {"buySupport", "true"}}));
    data.set("promotion", std::move(promotions));
    data.set("priceUnits", priceUnits(item.price));
    // Free shipping changes the type and the title only; the fee list still names the item's own
    // postage.
    data.set("delivery", Value::dictionary({{"deliveryFeeType", free ? "2" : "1"},
                                            {"title", free ? "卖家承担运费" : "快递: " + item.postFee},
                                            {"deliveryFees", Value::array({Value::dictionary({{"title", "快递: " + item.postFee}})})},
                                            {"destination", item.city}}));
    data.set("sku", Value::dictionary({{"props", std::move(props)}, {"skus", std::move(skus)}}));
    data.set("areaId", "330100");
    // The item's category is presented as its one property. A category id the catalogue does not
    // know leaves the name empty and keeps the id.
    data.set(
        "props",
        Value::array({Value::dictionary(
            {{"propId", "20000"},
             {"propName", "类目"},
             {"values", Value::array({Value::dictionary({{"valueId", shoppingApisDecimal(item.cid)},
                                                         {"name", category ? category->name : ""}})})}})}));
    data.set("guarantees", Value::array({Value::dictionary({{"title", "7天无理由退换"}, {"icon", ""}})}));
    data.set("seller",
             Value::dictionary({{"userNumId", shoppingApisDecimal(shop.sellerId)},
                                {"nick", shop.nick},
                                {"type", shop.isMall ? "B" : "C"},
                                {"credit", Value::dictionary({{"level", shop.record["rankNum"]}})}}));
    data.set("pointratio", "0");
    data.set("pointcounts", "");
    data.set("hasChance", "false");
    data.set("serviceUnits", Value::array());
    return data;
}

// The fixture's variant of an item's "3.0" detail laid over the computed one: "item" key by key, every other
// key whole; "picsPath" names pictures below the picture host.
Value withDetailVariant(const ServiceConfig& config, Value detail, const Value& variant) {
    // An item without a variant has no dictionary here, and its computed detail goes back as it
    // came.
    if (!variant.isDictionary())
        return detail;
    for (const auto& [key, value] : variant.dictionaryValue()) {
        // Keys other than "item" replace the computed value completely, nested fields included, so
        // a variant has to give such a block in full.
        if (key != "item") {
            detail.set(key, value);
            continue;
        }
        // Works on a copy of the computed item and puts it back after the loop. Fields the variant
        // does not name keep their computed values.
        Value item = detail["item"];
        for (const auto& [field, given] : value.dictionaryValue()) {
            if (field != "picsPath") {
                item.set(field, given);
                continue;
            }
            // The list of pictures is replaced and not extended, each name being joined to the
            // picture host with a slash; an empty list therefore removes the computed picture.
            Value pictures = Value::array();
            for (const Value& name : given.arrayValue())
                pictures.append(config.pictureBase + "/" + name.stringValue());
            item.set("picsPath", std::move(pictures));
        }
        detail.set("item", std::move(item));
    }
    return detail;
}

// The detail for versions other than "3.0": the short item form with its units added. Here a
// unit's quantity is passed as the catalogue holds it, not as text, and the keys are written with
// underscores.
Value detailDefault(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    Value wap = wapItemJson(config, catalogue, item);
    Value skus = Value::array();
    for (const CatalogueSku& sku : item.skus) {
        skus.append(Value::dictionary(
            {{"sku_id", sku.skuId}, {"properties", sku.ppath}, {"price", sku.price}, {"quantity", sku.quantity}}));
    }
    wap.set("skus", std::move(skus));
    return Value::dictionary({{"item", std::move(wap)}});
}

// The form used in an item's own review list. Unlike the seller's list it sends the id and levels
// as numbers and leaves out item title and price. Rank 7 gives a sum of 70 and levels 2 and 2.
Value itemRateJson(const CatalogueReview& review) {
    const std::int64_t rank = Value(review.userRank).intValue();
    return Value::dictionary({{"id", review.id},
                              {"rateResult", review.rateResult},
                              {"rateContent", review.content},
                              {"rateDate", review.date},
                              {"displayRatePic", ""},
                              {"displayUserNick", review.userNick},
                              {"dispalyRateSum", rank * 10},
                              {"dispalyRateLevel1", 1 + (rank - 1) / 5},
                              {"dispalyRateLevel2", 1 + (rank - 1) % 5},
                              {"auctionSku", review.sku},
                              {"reply", review.reply},
                              {"anony", false}});
}

// Reviews have to pass both filters before they are counted and paged, so "total" is the filtered
// number and not all reviews of the item.
Value itemRates(const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["auctionNumId"].intValue());
    if (!item)
        return shoppingApisGatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    const std::string type = data["rateType"].stringValue();
    // Only "1" asks for reviews with text; any other value lets empty ones through as well.
    const bool withContent = data["hasRateContent"].stringValue() == "1";
    std::vector<const CatalogueReview*> found;
    for (const CatalogueReview* review : catalogue.reviewsOfItem(item->id)) {
        if ((type.empty() || review->rateResult == type) && (!withContent || !review->content.empty()))
            found.push_back(review);
    }
    Value rates = Value::array();
    for (const CatalogueReview* review :
         pageOf(found, pageNumber(data["pageNo"], 1), pageNumber(data["pageSize"], kDefaultRatePageSize)))
        rates.append(itemRateJson(*review));
    return gatewayAnswer(
        Value::dictionary({{"total", shoppingApisDecimal(static_cast<std::int64_t>(found.size()))},
                           {"rateList", std::move(rates)}}));
}

// An item without a promotion is a success with an empty list; only an unknown item is a failure.
Value shoppingApisAllPromotions(const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["itemNumId"].intValue());
    if (!item)
        return shoppingApisGatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    Value promotions = Value::array();
    if (item->promotion.isDictionary()) {
        // A copy, since the price may be changed below and the catalogue's item is shared and
        // read-only.
        Value promotion = item->promotion;
        // A unit's promotion price keeps the item's discount rate.
        const std::string skuId = data["skuId"].stringValue();
        // An empty or unknown unit id finds nothing, and the promotion then keeps the item's own
        // price.
        auto sku = std::find_if(item->skus.begin(), item->skus.end(), [&](const CatalogueSku& s) { return s.skuId == skuId; });
        if (sku != item->skus.end()) {
            // With an item at 100.00 on promotion at 80.00 the rate is 0.8, so a unit at 120.00 is
            // offered at "96.00". The item's price is the divisor and must not be zero.
            const double rate = promotion["price"].realValue() / item->priceValue();
            char price[32];
            // Two decimals keep the form of the catalogue's price texts, and the size passed
            // bounds what is written to the buffer.
            std::snprintf(price, sizeof price, "%.2f", Value(sku->price).realValue() * rate);
            promotion.set("price", price);
        }
        promotions.append(std::move(promotion));
    }
    return gatewayAnswer(Value::dictionary({{"promotion", std::move(promotions)}}));
}

}  // namespace

// Gives code outside this unit the computed detail alone, without the group-buy facts and the
// fixture variant that the gateway call adds.
fnd::Value itemDetailVersion3(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    return detailVersion3(config, catalogue, item);
}

// Maps the sort codes of the open platform and of the gateway onto one order, so either side's
// spelling works in both. An unknown or empty code is no error and sorts by popularity.
ItemOrder itemOrderFromCode(const std::string& code) {
    static const std::map<std::string, ItemOrder, std::less<>> orders = {
        {"price:asc", ItemOrder::PriceAscending}, {"bid", ItemOrder::PriceAscending},
        {"price:desc", ItemOrder::PriceDescending}, {"_bid", ItemOrder::PriceDescending},
        {"seller_credit", ItemOrder::SellerCredit}, {"_ratesum", ItemOrder::SellerCredit},
        {"volume", ItemOrder::Volume}, {"_sale", ItemOrder::Volume}, {"hotsell", ItemOrder::Volume},
        {"list_time", ItemOrder::ListTime}, {"oldstarts", ItemOrder::ListTime}};
    auto found = orders.find(code);
    return found == orders.end() ? ItemOrder::Popularity : found->second;
}

// The suffix is appended directly after the picture's name, so it has to bring its own separator
// and extension, as "_80x80.jpg" does.
std::string pictureUrl(const ServiceConfig& config, const CatalogueItem& item, const std::string& sizeSuffix) {
    return config.pictureBase + "/" + item.pic + sizeSuffix;
}

// The short item form, which the default detail also builds on by adding the units. Flags are sent
// as "1" and "0", except "shipping", where free is "2". Both postage fields carry the item's one
// fee. The item must belong to a shop of this catalogue.
fnd::Value wapItemJson(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    const CatalogueShop& shop = *catalogue.shopOfItem(item);
    return Value::dictionary({{"item_id", shoppingApisDecimal(item.id)},
                              {"title", item.title},
                              {"pic_path", pictureUrl(config, item, "_80x80.jpg")},
                              {"price", item.price},
                              {"nick", shop.nick},
                              {"userId", shoppingApisDecimal(shop.sellerId)},
                              {"location", item.state + " " + item.city},
                              {"sellerLoc", item.city},
                              {"sold", shoppingApisDecimal(item.sold)},
                              {"quantity", shoppingApisDecimal(item.quantity)},
                              {"ratesum", shop.record["rankNum"]},
                              {"isB2c", shop.isMall ? "1" : "0"},
                              {"isprepay", item.isPrepay ? "1" : "0"},
                              {"isCod", item.isCod ? "1" : "0"},
                              {"autoPost", item.autoPost ? "1" : "0"},
                              {"ordinaryPostFee", item.postFee},
                              {"fastPostFee", item.postFee},
                              {"shipping", item.freeShipping() ? "2" : "0"},
                              {"stuff_status", item.stuffStatus},
                              {"cid", item.cid}});
}

// Used for page numbers and page sizes alike. A value below 1 gives the fallback, which is
// returned without comparing it to the limit, so callers must pass a fallback within it. With
// fallback 40 and limit 200, 0 gives 40, 60 stays 60 and 500 gives 200.
std::int64_t pageNumber(const fnd::Value& text, std::int64_t fallback, std::int64_t limit) {
    const std::int64_t number = text.intValue();
    if (number < 1)
        return fallback;
    return std::min(number, limit);
}

std::optional<fnd::Value> answerShoppingMethod(const ServiceConfig& config, const std::string& method,
                                               const std::multimap<std::string, std::string>& params) {
    // Tested before the catalogue is fetched, so a method not handled here costs no loading and
    // cannot fail because of the fixtures.
    if (method != "zumaro.items.search")
        return std::nullopt;
    // The local keeps hold of the catalogue while the search works with pointers into it; the
    // answer is complete before it goes out of scope.
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    // A catalogue that cannot be had is reported in the open platform's own error form, not in the
    // gateway envelope.
    if (!catalogue)
        return Value::dictionary({{"error_response", Value::dictionary({{"code", 15}, {"msg", "Remote service error"}})}});
    return Value::dictionary({{"items_search_response", searchItems(config, **catalogue, params)}});
}

std::optional<fnd::Value> answerShoppingApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                            const std::string& version) {
    using Answer = std::function<Value(const Catalogue&)>;
    // The table is built anew for each call because its entries capture this call's arguments by
    // reference. Making it static would leave them pointing at the first request's arguments after
    // that request has ended.
    const std::map<std::string, Answer, std::less<>> answers = {
        {"com.zumaro.search.api.getShopItemByCatId",
         [&](const Catalogue& c) { return shopItems(config, c, api, data); }},
        {"com.zumaro.search.api.getShopItemList",
         [&](const Catalogue& c) { return shopItems(config, c, api, data); }},
        {"com.zumaro.search.api.getShopList", [&](const Catalogue& c) { return shopList(config, c, data); }},
        {"com.zumaro.search.api.getCatInfoInShop", [&](const Catalogue& c) { return shopCategories(config, c, data); }},
        {"kgw.shop.getSellerRate", [&](const Catalogue& c) { return sellerRate(c, data); }},
        {"kgw.wdetail.getItemDetail",
         [&](const Catalogue& c) {
             const std::string id = data["itemNumId"].stringValue();
             // One fixture table holds both the scripted failures and the variants, each keyed by
             // the item id as text.
             const Value table = config.fixture("gateway", "kgw.wdetail.getItemDetail").value_or(Value());
             // Checked before the catalogue lookup, so an id listed as failing answers with its
             // scripted text even if no such item exists. Other versions skip the script and
             // answer normally.
             if (const Value* ret = table["failing"].find(id); ret && version == "3.0")
                 return shoppingApisGatewayFailure(ret->stringValue().c_str());
             const CatalogueItem* item = c.item(data["itemNumId"].intValue());
             if (!item)
                 return shoppingApisGatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
             // Every version but "3.0", an empty one included, gets the short form, without
             // group-buy facts or variant.
             if (version != "3.0")
                 return gatewayAnswer(detailDefault(config, c, *item));
             // The order matters: computed detail, then group-buy facts, then the variant. Coming
             // last, a variant can replace any earlier block, "mrfItemInfo" among them.
             Value detail = detailVersion3(config, c, *item);
             if (auto facts = groupBuyDetailFacts(config, c, *item))
                 detail.set("mrfItemInfo", std::move(*facts));
             return gatewayAnswer(withDetailVariant(config, std::move(detail), table["variants"][id]));
         }},
        {"kgw.wdetail.getItemRates", [&](const Catalogue& c) { return itemRates(c, data); }},
        {"kgw.trade.promotion.getAllPromotion",
         [&](const Catalogue& c) { return shoppingApisAllPromotions(c, data); }},
    };
    // Looked up before the catalogue is fetched, so an API that is not in the table returns none
    // even when the catalogue is unavailable.
    auto found = answers.find(api);
    if (found == answers.end())
        return std::nullopt;
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return shoppingApisGatewayFailure("ERR_SERVICE_UNAVAILABLE::catalogue unavailable");
    // The handler runs while the local catalogue and the captured arguments are alive, and it
    // returns a finished Value.
    return found->second(**catalogue);
}

}  // namespace zm::sandbox
