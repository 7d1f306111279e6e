/*
 * Answers the gateway's order calls from the request, a fixture and the catalogue. answerTradeApi
 * picks the handler; building turns the request into an OrderLine, which orderFormOfLines lays
 * into the fixture's form, and addressedOrder puts the delivery address into an answer already
 * built. Created orders are not stored here: their numbers come out of an order key hashed from
 * the form, so obtaining an order later only needs that key. Prices are held as whole cents and
 * become yuan text in the answers.
 */
#include "sandbox/TradeApis.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringFormat.h"
#include "platform/security/Digest.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GroupBuyService.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include <algorithm>
#include <cmath>

namespace zm::sandbox {
namespace {

constexpr const char* kOrderKeyPrefix = "sandbox-order-";

fnd::Value tradeApisAnswerWith(fnd::Value ret, fnd::Value data) {
    return fnd::Value::dictionary({{"ret", std::move(ret)}, {"data", std::move(data)}});
}

fnd::Value tradeApisSuccess(fnd::Value data) {
    return tradeApisAnswerWith(fnd::Value::array({"SUCCESS::调用成功"}), std::move(data));
}

fnd::Value tradeApisFailure(const std::string& code, const std::string& message) {
    return tradeApisAnswerWith(fnd::Value::array({code + "::" + message}), fnd::Value::dictionary());
}

// The same form always makes the same order.
std::string orderKeyFor(const fnd::Value& form) { return kOrderKeyPrefix + sec::md5Hex(fnd::Json::write(form)); }

// helpPayUrl: the page another person pays on, given only when the form asked for it.
fnd::Value madeOrder(const std::string& orderKey, bool securityPay, const std::string& helpPayUrl) {
    // The key must start with the prefix and hold at least 8 more characters, or the id comes out
    // short. "sandbox-order-0123456789ab" gives "01234567", hence "501234567" as the order and
    // "201234567,301234567" as the payments. A hashed id is hexadecimal, so these numbers may
    // contain letters.
    const std::string id = orderKey.substr(std::string(kOrderKeyPrefix).size(), 8);
    fnd::Value order = fnd::Value::dictionary({{"bizOrderId", "5" + id},
                                               {"ostrinoOrderId", "2" + id + ",3" + id},
                                               {"buyerNumId", "4101"},
                                               {"secrityPay", securityPay ? "true" : "false"}});
    if (!helpPayUrl.empty())
        order.set("nextUrl", helpPayUrl + "?order=" + id);
    return order;
}

// Two decimals are always written: 1250 cents become "12.50" and 5 cents "0.05".
std::string tradeApisYuan(std::int64_t cents) { return fnd::stringWithFormat("%.2f", static_cast<double>(cents) / 100.0); }

fnd::Value tradeApisArrayOf(std::vector<fnd::Value> values) {
    fnd::Value array = fnd::Value::array();
    // The values are moved out of the vector, so a caller that passes its own with std::move must
    // not read it afterwards.
    for (fnd::Value& value : values)
        array.append(std::move(value));
    return array;
}

// Buying at once: the item, unit and quantity asked for, at the unit's price (the item's without a unit).
fnd::Value buildOrder(const ServiceConfig& config, const fnd::Value& fixture, const fnd::Value& data) {
    // The fixture's special items are answered before the catalogue is opened, so they need no
    // catalogue entry. The old format is given only when buying at once, and its test must stay
    // ahead of the scripted one, which also takes every request that is not "buyNow" "true".
    const std::string itemId = data["itemId"].stringValue();
    if (data["buyNow"].stringValue() == "true" && itemId == fixture["oldFormatItemId"].stringValue())
        return tradeApisSuccess(fixture["oldFormat"]);
    // Cart ids none of which is in the cart (sandbox/ShopperStore.h) get the scripted form too.
    if (itemId == fixture["scriptedItemId"].stringValue() || data["buyNow"].stringValue() != "true")
        return tradeApisSuccess(fixture["data"]);
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return tradeApisFailure("ERR_SERVICE_UNAVAILABLE", "catalogue missing");
    const CatalogueItem* item = (*catalogue)->item(data["itemId"].intValue());
    if (!item)
        return tradeApisFailure("ERR_ITEM_NOT_FOUND", "宝贝不存在");
    // Null when the item has no such unit. An item without units goes on regardless: it is sold at
    // its own price and stock, and the "skuId" sent is dropped from the line.
    const CatalogueSku* sku = item->sku(data["skuId"].stringValue());
    // An item with units is bought in one of them, as the buy page asks ("请选择 颜色,容量"), and never more
    // than its stock: the build fails with the text the confirmation's failure alert shows.
    if (!item->skus.empty() && !sku) {
        std::string names;
        for (const CatalogueSkuProperty& property : item->skuProperties)
            names += (names.empty() ? "" : ",") + property.name;
        return tradeApisFailure("ERR_SKU_NOT_SELECTED", "请选择 " + names);
    }
    // Zero or a negative quantity counts as 1, so a unit or item with no stock always fails the
    // check below.
    const std::int64_t quantity = std::max<std::int64_t>(1, data["quantity"].intValue());
    if (quantity > (sku ? sku->quantity : item->quantity))
        return tradeApisFailure("ERR_ITEM_QUANTITY_LACK", "购买数量超过宝贝库存");
    // Bought with the key of a joined group buy, at the group price.
    const auto unit = groupBuyJoinedPrice(config, **catalogue, *item, data["tgKey"].stringValue())
                          .value_or(std::llround(fnd::Value(sku ? sku->price : item->price).realValue() * 100));
    // The group price, when there is one, wins over the unit's and the item's. Otherwise the price
    // is rounded to cents, because 19.9 times 100 can fall just under 1990 in floating point and
    // truncating would lose a cent. Multiplying whole cents is then exact: 3 at 1990 make 5970.
    const OrderLine line{item, sku ? sku->skuId : std::string(), quantity, unit, unit * quantity, true, {}};
    return tradeApisSuccess(orderFormOfLines(config, **catalogue, {line}, fixture["data"]));
}

fnd::Value createOrder(const fnd::Value& fixture, const fnd::Value& data) {
    // The whole form is hashed, flags included, so the same purchase with and without "slowOrder"
    // has two different keys.
    const std::string orderKey = orderKeyFor(data);
    if (data["slowOrder"].stringValue() == "true") {
        // The failure still carries the order key, which obtainOrder accepts to give the finished
        // order. "ret" holds two entries, the code once behind "FAIL_BIZ_" and once alone.
        return tradeApisAnswerWith(
            fnd::Value::array({std::string("FAIL_BIZ_") + kOrderBeingMadeCode + "::订单正在创建中",
                               std::string(kOrderBeingMadeCode) + "::" + kOrderBeingMadeCode}),
            fnd::Value::dictionary({{"time", "1.5"}, {"orderKey", orderKey}}));
    }
    // Only the presence of "helpPay" and "securityPay" counts: a value of "false" switches them on
    // as well.
    const std::string helpPayUrl = data.contains("helpPay") ? fixture["helpPayUrl"].stringValue() : std::string();
    return tradeApisSuccess(madeOrder(orderKey, data.contains("securityPay"), helpPayUrl));
}

fnd::Value obtainOrder(const fnd::Value& data) {
    const std::string orderKey = data["orderKey"].stringValue();
    // rfind from position 0 tests for the prefix alone. The length test asks for the 8 characters
    // madeOrder cuts out, so the key needs at least 22.
    if (orderKey.rfind(kOrderKeyPrefix, 0) != 0 || orderKey.size() < std::string(kOrderKeyPrefix).size() + 8)
        return tradeApisFailure("ORDER_NOT_FOUND", "订单不存在");
    // The order number equals the one createOrder gave for this key. The pay options cannot be
    // recovered from a hash, so "secrityPay" is "false" and there is no "nextUrl".
    return tradeApisSuccess(madeOrder(orderKey, false, {}));
}

fnd::Value queryTradeBuy(const fnd::Value& fixture, const fnd::Value& data) {
    fnd::Value answer = fixture["data"];
    // Only these four fields replace the fixture's; one that is absent from the request keeps the
    // fixture's value.
    for (const char* name : {"itemId", "skuId", "quantity", "address"}) {
        if (data.contains(name))
            answer.set(name, data[name]);
    }
    return tradeApisSuccess(answer);
}

}  // namespace

// Works in two passes: the lines are first sorted into shops and invalid items, then each shop
// becomes a trade with its total. Each line's item must not be null. The parts of the template not
// replaced here stay as they are.
fnd::Value orderFormOfLines(const ServiceConfig& config, const Catalogue& catalogue, const std::vector<OrderLine>& lines,
                            const fnd::Value& templateForm) {
    fnd::Value realData = templateForm["realData"];
    // The first trade and its first order serve as the pattern for all trades, so both are read
    // before "tradeGroup" is replaced below.
    const fnd::Value tradeFields = realData["tradeGroup"].at(0)["extInfo"];
    const fnd::Value orderFields = realData["tradeGroup"].at(0)["orderGroup"].at(0)["extInfo"];
    // A vector searched in turn, not a map keyed by pointer, keeps the shops in the order their
    // first valid line came.
    std::vector<std::pair<const CatalogueShop*, std::vector<fnd::Value>>> shops;
    std::vector<fnd::Value> invalid;
    for (const OrderLine& line : lines) {
        const CatalogueShop* shop = catalogue.shopOfItem(*line.item);
        const CatalogueSku* sku = line.item->sku(line.skuId);
        // Invalid lines leave before the grouping, so they add nothing to a total and a shop with
        // only such lines gets no trade.
        if (!line.valid) {
            invalid.push_back(fnd::Value::dictionary({{"title", line.item->title},
                                                      {"sku", line.item->unitText(line.skuId)},
                                                      {"price", tradeApisYuan(line.unitCents)},
                                                      {"quantity", std::to_string(line.quantity)},
                                                      {"reason", line.invalidReason}}));
            continue;
        }
        // Items without a shop share the null entry, which becomes one trade with group id "0",
        // order id "o-0" and an empty title.
        auto found = std::find_if(shops.begin(), shops.end(), [&](const auto& entry) { return entry.first == shop; });
        if (found == shops.end())
            found = shops.insert(shops.end(), {shop, {}});
        found->second.push_back(fnd::Value::dictionary({{"itemId", std::to_string(line.item->id)},
                                                        {"skuId", line.skuId},
                                                        {"sku", line.item->unitText(line.skuId)},
                                                        {"title", line.item->title},
                                                        {"pic", pictureUrl(config, *line.item)},
                                                        {"shopName", shop ? shop->title : std::string()},
                                                        {"sellerNick", shop ? shop->nick : std::string()},
                                                        {"quantity", std::to_string(line.quantity)},
                                                        {"sPrice", tradeApisYuan(line.unitCents)},
                                                        {"tPrice", tradeApisYuan(line.totalCents)},
                                                        {"maxAmount", std::to_string(sku ? sku->quantity : line.item->quantity)}}));
    }
    fnd::Value trades = fnd::Value::array();
    for (auto& [shop, shopLines] : shops) {
        std::int64_t total = 0;
        // The total is summed from the price texts already written, each rounded back to cents:
        // "19.90" and "59.70" give 1990 + 5970 = 7960, shown as "79.60". This must come before the
        // lines are moved into the trade.
        for (const fnd::Value& line : shopLines)
            total += std::llround(line["tPrice"].realValue() * 100);
        const std::string sellerId = std::to_string(shop ? shop->sellerId : 0);
        trades.append(fnd::Value::dictionary(
            {{"groupId", std::to_string(shop ? shop->id : 0)},
             {"groupTitle", shop ? shop->title : std::string()},
             {"groupPrice", tradeApisYuan(total)},
             {"extInfo", tradeFields},
             {"orderGroup", fnd::Value::array({fnd::Value::dictionary({{"orderId", "o-" + sellerId},
                                                                        {"extInfo", orderFields},
                                                                        {"itemCell", tradeApisArrayOf(std::move(shopLines))}})})}}));
    }
    realData.set("tradeGroup", trades);
    // The template may bring invalid items of its own, which must not show up in a computed order.
    if (invalid.empty())
        realData.remove("invalidGroup");
    else
        realData.set("invalidGroup", fnd::Value::array({fnd::Value::dictionary({{"shopName", "失效宝贝"}, {"invalidItem", tradeApisArrayOf(std::move(invalid))}})}));
    fnd::Value form = templateForm;
    form.set("realData", realData);
    return form;
}

// The missing address is tested before the built answer is looked at, so it replaces even a failed
// build.
fnd::Value addressedOrder(fnd::Value built, const std::optional<fnd::Value>& deliveryAddress) {
    if (!deliveryAddress) {
        return tradeApisAnswerWith(fnd::Value::array({std::string("FAIL_BIZ_") + kNoAddressCode + "::请先添加收货地址",
                                                      std::string(kNoAddressCode) + "::" + kNoAddressCode}),
                                   fnd::Value::dictionary());
    }
    fnd::Value form = built["data"];
    // Forms in another format, and failures with their empty data, have no place for an address
    // and pass through unchanged.
    if (form["iType"].stringValue() != "1" || !form["realData"].isDictionary())
        return built;
    fnd::Value realData = form["realData"];
    realData.set("address", *deliveryAddress);
    form.set("realData", realData);
    built.set("data", form);
    return built;
}

std::optional<fnd::Value> answerTradeApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data) {
    // Answered ahead of the fixture lookup, since the order key is all it needs.
    if (api == "kgw.trade.obtainOrder")
        return obtainOrder(data);
    if (api != kBuildOrderApi && api != "kgw.trade.queryTradeBuy" && api != "kgw.trade.createOrder")
        return std::nullopt;
    // Without a fixture the handlers work on an empty dictionary, so the lookup itself never fails
    // the call.
    const fnd::Value fixture = config.fixture("gateway", api).value_or(fnd::Value::dictionary());
    if (api == "kgw.trade.createOrder")
        return createOrder(fixture, data);
    return api == kBuildOrderApi ? buildOrder(config, fixture, data) : queryTradeBuy(fixture, data);
}

}  // namespace zm::sandbox
