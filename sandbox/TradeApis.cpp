#include "sandbox/TradeApis.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"
#include "platform/security/Digest.h"
#include "sandbox/AddressBook.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GroupBuyService.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShopperStore.h"
#include "sandbox/ShoppingApis.h"
#include "sandbox/TradeBook.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace zm::sandbox {
namespace {

using fnd::Value;

constexpr const char* kOrderKeyPrefix = "sandbox-order-";
// The hidden field naming what a computed form orders: "cart" or "buyNow".
constexpr const char* kOrderOfField = "sandboxOrder";
constexpr const char* kBoughtItemKey = "item";
constexpr double kFormHour = 3600;
constexpr double kFormDay = 24 * kFormHour;

Value tradeApisAnswerWith(Value ret, Value data) { return Value::dictionary({{"ret", std::move(ret)}, {"data", std::move(data)}}); }

Value tradeApisSuccess(Value data) { return tradeApisAnswerWith(Value::array({"SUCCESS::调用成功"}), std::move(data)); }

Value tradeApisFailure(const std::string& code, const std::string& message) {
    return tradeApisAnswerWith(Value::array({code + "::" + message}), Value::dictionary());
}

// The same form always makes the same order.
std::string orderKeyFor(const Value& form) { return kOrderKeyPrefix + sec::md5Hex(fnd::Json::write(form)); }

// The ids of a scripted form's order: derived from its key; helpPayUrl: the page another person pays on, given
// only when the form asked for it.
Value scriptedOrder(const std::string& orderKey, bool securityPay, const std::string& helpPayUrl) {
    const std::string id = orderKey.substr(std::string(kOrderKeyPrefix).size(), 8);
    Value order = Value::dictionary({{"bizOrderId", "5" + id},
                                     {"ostrinoOrderId", "2" + id + ",3" + id},
                                     {"buyerNumId", "4101"},
                                     {"secrityPay", securityPay ? "true" : "false"}});
    if (!helpPayUrl.empty())
        order.set("nextUrl", helpPayUrl + "?order=" + id);
    return order;
}

Value tradeApisArrayOf(std::vector<Value> values) {
    Value array = Value::array();
    for (Value& value : values)
        array.append(std::move(value));
    return array;
}

// --- the lines a form orders ---

// The lines of an order, or the failing answer of its build.
struct Ordered {
    std::vector<OrderLine> lines;
    std::optional<Value> refusal;
    bool slow = false;
};

// The after-sale services named by the buy page ("<kind>|<id>" pairs joined by "-") that the item offers.
std::vector<const CatalogueService*> chosenServices(const Catalogue& catalogue, const CatalogueItem& item,
                                                    const std::string& serviceIds) {
    std::vector<const CatalogueService*> chosen;
    for (const std::string& pair : fnd::componentsSeparatedByString(serviceIds, "-")) {
        const std::string id = pair.substr(pair.find('|') == std::string::npos ? 0 : pair.find('|') + 1);
        const CatalogueService* service = catalogue.service(id);
        if (service && std::find(item.serviceIds.begin(), item.serviceIds.end(), id) != item.serviceIds.end())
            chosen.push_back(service);
    }
    return chosen;
}

// Buying at once: the item, unit and quantity asked for, at the unit's price (the item's without a unit).
Ordered boughtAtOnce(const ServiceConfig& config, const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["itemId"].intValue());
    if (!item)
        return {{}, tradeApisFailure("ERR_ITEM_NOT_FOUND", "宝贝不存在")};
    const CatalogueSku* sku = item->sku(data["skuId"].stringValue());
    // An item with units is bought in one of them, as the buy page asks ("请选择 颜色,容量"), and never more
    // than its stock: the build fails with the text the confirmation's failure alert shows.
    if (!item->skus.empty() && !sku) {
        std::string names;
        for (const CatalogueSkuProperty& property : item->skuProperties)
            names += (names.empty() ? "" : ",") + property.name;
        return {{}, tradeApisFailure("ERR_SKU_NOT_SELECTED", "请选择 " + names)};
    }
    const std::int64_t quantity = std::max<std::int64_t>(1, data["quantity"].intValue());
    if (quantity > (sku ? sku->quantity : item->quantity))
        return {{}, tradeApisFailure("ERR_ITEM_QUANTITY_LACK", "购买数量超过宝贝库存")};
    // Bought with the key of a joined group buy, at the group price.
    const std::int64_t unit = groupBuyJoinedPrice(config, catalogue, *item, data["tgKey"].stringValue())
                                  .value_or(centsOf(sku ? sku->price : item->price));
    OrderLine line{item, sku ? sku->skuId : std::string(), quantity, unit, unit * quantity, true, {},
                   chosenServices(catalogue, *item, data["serviceId"].stringValue()), false, kBoughtItemKey};
    return {{std::move(line)}, std::nullopt};
}

// The lines of a computed form's hidden fields (or of a build request's data, which names them the same way).
Ordered orderedBy(const ServiceConfig& config, const Catalogue& catalogue, const OrderStores& stores,
                  const SandboxAccount& account, const Value& data, bool cart) {
    if (!cart)
        return boughtAtOnce(config, catalogue, data);
    std::vector<std::string> ids;
    for (const std::string& id : fnd::componentsSeparatedByString(data["cartIds"].stringValue(), ","))
        if (!id.empty())
            ids.push_back(id);
    const ShopperStore::CartOrder order = stores.carts.cartOrder(account.nick, ids);
    if (order.kind == ShopperStore::CartOrder::Kind::Refused)
        return {{}, tradeApisAnswerWith(Value::array({order.refusal}), Value::dictionary())};
    return {order.lines, std::nullopt, order.slow};
}

// --- the form ---

std::string feeText(std::int64_t cents) { return yuanOf(cents); }

Value choiceCell(const std::string& name, const std::string& value, std::int64_t cents, bool checked,
                 bool showPrice = true) {
    Value feature = Value::dictionary({{"price", feeText(cents)}});
    if (checked)
        feature.set("checked", "checked");
    if (!showPrice)
        feature.set("showPrice", "false");
    return Value::dictionary({{"type", "cell"}, {"name", name}, {"value", value}, {"feature", std::move(feature)}});
}

// The ways a shop's trade can be sent, at the dearest postage of its lines: express (chosen), EMS and surface mail,
// or the seller's free delivery when every line ships free.
Value deliveryNode(const std::string& key, const std::vector<const OrderLine*>& lines) {
    DeliveryFees fees;
    bool charged = false;
    for (const OrderLine* line : lines) {
        if (line->freeShipping || line->item->freeShipping())
            continue;
        const DeliveryFees own = deliveryFeesOf(*line->item);
        fees = {std::max(fees.express, own.express), std::max(fees.ems, own.ems), std::max(fees.post, own.post)};
        charged = true;
    }
    Value cells = charged ? Value::array({choiceCell("快递", "express", fees.express, true),
                                          choiceCell("EMS", "ems", fees.ems, false),
                                          choiceCell("平邮", "post", fees.post, false, false)})
                          : Value::array({choiceCell("卖家包邮", "free", 0, true)});
    return Value::dictionary({{"type", "select"}, {"key", key}, {"name", "配送方式"}, {"cell", std::move(cells)}});
}

// The postage of a way chosen in the form (its express one when none is).
std::int64_t chosenPostage(const Value& node, const std::string& chosen) {
    std::int64_t first = 0;
    bool seen = false;
    for (const Value& cell : node["cell"].arrayValue()) {
        const std::int64_t price = centsOf(cell["feature"]["price"].stringValue());
        if (cell["value"].stringValue() == chosen)
            return price;
        if (!seen) {
            first = price;
            seen = true;
        }
    }
    return first;
}

// The after-sale services a line's item offers, those chosen ticked, each priced for all the line's units.
std::optional<Value> servicesNode(const Catalogue& catalogue, const OrderLine& line) {
    Value cells = Value::array();
    for (const std::string& id : line.item->serviceIds) {
        const CatalogueService* service = catalogue.service(id);
        if (!service)
            continue;
        const bool chosen = std::find(line.services.begin(), line.services.end(), service) != line.services.end();
        cells.append(choiceCell(service->name, service->id, centsOf(service->price) * line.quantity, chosen));
    }
    if (cells.empty())
        return std::nullopt;
    return Value::dictionary({{"type", "checkbox"}, {"key", "services_" + line.key}, {"name", "售后服务"}, {"cell", std::move(cells)}});
}

// A template node under a key of its own in this form ("memo_3101").
Value keyedNode(Value node, const std::string& suffix) {
    node.set("key", node["key"].stringValue() + "_" + suffix);
    return node;
}

// Time fields bounded around now: a delivery time from an hour ago to eight hours on (a time of today), a
// day from yesterday to a month on, a visit from now to a month on, pre-filled three days on at half past
// nine; without this every bound of a fixed text formats to the same time and the fields cannot be filled.
Value withLiveTimes(const Value& fields, double now) {
    Value live = Value::array();
    for (Value field : fields.arrayValue()) {
        Value validators = Value::array();
        for (Value validator : field["validator"].arrayValue()) {
            if (validator["type"].stringValue() == "timeValid") {
                const std::string format = validator["format"].stringValue();
                const double early = format == "HH:mm" ? now - kFormHour : format == "yyyy-MM-dd" ? now - kFormDay : now;
                const double late = format == "HH:mm" ? now + 8 * kFormHour : now + 30 * kFormDay;
                validator.set("early", std::to_string(std::llround(early))).set("late", std::to_string(std::llround(late)));
                if (field.contains("value") && format == "yyyy-MM-dd HH:mm")
                    field.set("value", chinaTimeText(now + 3 * kFormDay).substr(0, 10) + " 09:30");
            }
            validators.append(std::move(validator));
        }
        if (field.contains("validator"))
            field.set("validator", std::move(validators));
        live.append(std::move(field));
    }
    return live;
}

// A build's node-format form with its time fields made live.
Value withLiveForm(Value built, double now) {
    Value form = built["data"];
    if (form["iType"].stringValue() != "1" || !form["realData"].isDictionary())
        return built;
    Value realData = form["realData"];
    realData.set("extInfo", withLiveTimes(realData["extInfo"], now));
    form.set("realData", std::move(realData));
    built.set("data", std::move(form));
    return built;
}

Value addressedOrder(Value built, const std::optional<Value>& deliveryAddress) {
    if (!deliveryAddress) {
        return tradeApisAnswerWith(Value::array({std::string("FAIL_BIZ_") + kNoAddressCode + "::请先添加收货地址",
                                                 std::string(kNoAddressCode) + "::" + kNoAddressCode}),
                                   Value::dictionary());
    }
    Value form = built["data"];
    if (form["iType"].stringValue() != "1" || !form["realData"].isDictionary())
        return built;
    Value realData = form["realData"];
    realData.set("address", *deliveryAddress);
    // A computed form's order goes to that address.
    if (realData["tradeHidden"].contains(kOrderOfField)) {
        Value hidden = realData["tradeHidden"];
        hidden.set("deliveryId", (*deliveryAddress)["deliverId"]);
        realData.set("tradeHidden", std::move(hidden));
    }
    form.set("realData", realData);
    built.set("data", form);
    return built;
}

// --- building ---

Value buildOrder(const ServiceConfig& config, const OrderStores& stores, const SandboxAccount& account, const Value& data) {
    const Value fixture = config.fixture("gateway", kBuildOrderApi).value_or(Value::dictionary());
    const std::string itemId = data["itemId"].stringValue();
    const bool buyNow = data["buyNow"].stringValue() == "true";
    if (buyNow && itemId == fixture["oldFormatItemId"].stringValue())
        return tradeApisSuccess(fixture["oldFormat"]);
    if (buyNow && itemId == fixture["scriptedItemId"].stringValue())
        return tradeApisSuccess(fixture["data"]);
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return tradeApisFailure("ERR_SERVICE_UNAVAILABLE", "catalogue missing");
    const Ordered ordered = orderedBy(config, **catalogue, stores, account, data, !buyNow);
    if (ordered.refusal)
        return *ordered.refusal;
    // Cart ids none of which is in the cart get the scripted form.
    if (ordered.lines.empty())
        return tradeApisSuccess(fixture["data"]);
    Value form = orderFormOfLines(config, **catalogue, ordered.lines, fixture["data"]);
    Value realData = form["realData"];
    Value hidden = realData["tradeHidden"];
    hidden.set(kOrderOfField, buyNow ? "buyNow" : "cart");
    for (const char* name : {"cartIds", "itemId", "skuId", "quantity", "serviceId"})
        if (data.contains(name))
            hidden.set(name, data[name]);
    // Each build is a form of its own: submitting it twice makes one order, building again another.
    static std::atomic<std::int64_t> builds{0};
    hidden.set("buildId", std::to_string(++builds));
    if (ordered.slow)
        hidden.set("slowOrder", "true");
    realData.set("tradeHidden", std::move(hidden));
    // A cart's order asks for no check code; a buy-now order does.
    if (!buyNow)
        realData.remove("checkCode");
    form.set("realData", std::move(realData));
    return tradeApisSuccess(std::move(form));
}

// --- making the order ---

// The trades of a computed form as submitted: the lines again, with the ways, services and insurance chosen.
std::vector<Value> tradesOfForm(const ServiceConfig& config, const Catalogue& catalogue, const std::vector<OrderLine>& lines,
                                const Value& templateForm, const Value& submitted, const Value& address) {
    const Value form = orderFormOfLines(config, catalogue, lines, templateForm);
    std::vector<Value> trades;
    for (const Value& group : form["realData"]["tradeGroup"].arrayValue()) {
        const CatalogueShop* shop = catalogue.shop(group["groupId"].intValue());
        const Value delivery = group["extInfo"].at(0);
        const std::string way = submitted[delivery["key"].stringValue()].stringValue();
        const std::int64_t postage = chosenPostage(delivery, way);
        const std::string insurance = "yfx_" + group["groupId"].stringValue();
        Value orders = Value::array();
        std::int64_t total = 0;
        for (const Value& cell : group["orderGroup"].at(0)["itemCell"].arrayValue()) {
            std::int64_t lineTotal = centsOf(cell["tPrice"].stringValue());
            for (const Value& services : cell["extInfo"].arrayValue()) {
                const auto chosen = fnd::componentsSeparatedByString(submitted[services["key"].stringValue()].stringValue(), ",");
                for (const Value& service : services["cell"].arrayValue())
                    if (std::find(chosen.begin(), chosen.end(), service["value"].stringValue()) != chosen.end())
                        lineTotal += centsOf(service["feature"]["price"].stringValue());
            }
            total += lineTotal;
            const CatalogueItem* item = catalogue.item(cell["itemId"].intValue());
            orders.append(Value::dictionary({{"num_iid", item ? item->id : 0},
                                             {"iid", cell["itemId"]},
                                             {"title", cell["title"]},
                                             {"sku_id", cell["skuId"]},
                                             {"sku_properties_name", cell["sku"]},
                                             {"num", fnd::Value(cell["quantity"].stringValue()).intValue()},
                                             {"price", cell["sPrice"]},
                                             {"total_fee", yuanOf(lineTotal)},
                                             {"payment", yuanOf(lineTotal)},
                                             {"seller_nick", shop ? shop->nick : ""},
                                             {"seller_type", shop && shop->isMall ? "B" : "C"},
                                             {"buyer_rate", false},
                                             {"seller_rate", false},
                                             {"pic_path", item ? "@host@/img/" + item->pic : ""},
                                             {"refund_status", "NO_REFUND"}}));
        }
        const bool insured = submitted.contains(insurance);
        Value trade = Value::dictionary({{"title", shop ? shop->title : group["groupTitle"].stringValue()},
                                         {"seller_nick", shop ? shop->nick : ""},
                                         {"type", "fixed"},
                                         {"shipping_type", way.empty() ? "express" : way},
                                         {"post_fee", yuanOf(postage)},
                                         {"total_fee", yuanOf(total)},
                                         {"payment", yuanOf(total + postage)},
                                         {"has_yfx", insured},
                                         {"receiver_name", address["fullName"]},
                                         {"receiver_state", address["province"]},
                                         {"receiver_city", address["city"]},
                                         {"receiver_district", address["area"]},
                                         {"receiver_address", address["addressDetail"]},
                                         {"receiver_zip", address["post"]},
                                         {"receiver_mobile", address["mobile"]},
                                         {"orders", Value::dictionary({{"order", std::move(orders)}})}});
        if (insured)
            trade.set("yfx_fee", group["orderGroup"].at(0)["extInfo"].at(0)["feature"]["price"]);
        trades.push_back(std::move(trade));
    }
    return trades;
}

Value placeOrder(const ServiceConfig& config, const OrderStores& stores, const SandboxAccount& account, const Value& data,
                 const std::string& orderKey, const std::string& helpPayUrl) {
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return tradeApisFailure("ERR_SERVICE_UNAVAILABLE", "catalogue missing");
    const bool cart = data[kOrderOfField].stringValue() == "cart";
    const Ordered ordered = orderedBy(config, **catalogue, stores, account, data, cart);
    if (ordered.refusal)
        return *ordered.refusal;
    std::vector<OrderLine> valid;
    std::copy_if(ordered.lines.begin(), ordered.lines.end(), std::back_inserter(valid), [](const OrderLine& line) { return line.valid; });
    if (valid.empty())
        return tradeApisFailure("ERR_BAG_NOT_FOUND", "购物车中没有这件宝贝");
    const auto address = stores.addresses.deliveryAddress(data["deliveryId"].stringValue(), account);
    if (!address)
        return tradeApisFailure(kNoAddressCode, "请先添加收货地址");
    const Value templateForm = config.fixture("gateway", kBuildOrderApi).value_or(Value::dictionary())["data"];
    const auto placed =
        tradeBookOf(config)->place(config, account.nick, tradesOfForm(config, **catalogue, valid, templateForm, data, *address));
    if (cart) {
        std::vector<std::string> bought;
        for (const OrderLine& line : valid)
            bought.push_back(line.key);
        stores.carts.removeLines(account.nick, bought);
    }
    std::vector<std::string> numbers;
    for (const Value& trade : placed) {
        numbers.push_back(trade["ostrino_no"].stringValue());
        if (trade.contains("yfx_id"))
            numbers.push_back(trade["yfx_id"].stringValue());
    }
    Value order = Value::dictionary({{"bizOrderId", placed.front()["tid"]},
                                     {"ostrinoOrderId", fnd::componentsJoinedByString(numbers, ",")},
                                     {"buyerNumId", "4101"},
                                     {"secrityPay", data.contains("securityPay") ? "true" : "false"}});
    if (!helpPayUrl.empty())
        order.set("nextUrl", helpPayUrl + "?order=" + placed.front()["tid"].stringValue());
    tradeBookOf(config)->rememberMadeOrder(orderKey, order);
    return order;
}

Value createOrder(const ServiceConfig& config, const OrderStores& stores, const SandboxAccount* account,
                  const Value& fixture, const Value& data) {
    const std::string orderKey = orderKeyFor(data);
    const std::string helpPayUrl = data.contains("helpPay") ? fixture["helpPayUrl"].stringValue() : std::string();
    if (auto made = tradeBookOf(config)->madeOrder(orderKey))
        return tradeApisSuccess(*made);
    Value order;
    if (account && data.contains(kOrderOfField)) {
        order = placeOrder(config, stores, *account, data, orderKey, helpPayUrl);
        if (order.contains("ret"))
            return order;
    } else {
        order = scriptedOrder(orderKey, data.contains("securityPay"), helpPayUrl);
    }
    if (data["slowOrder"].stringValue() == "true") {
        return tradeApisAnswerWith(
            Value::array({std::string("FAIL_BIZ_") + kOrderBeingMadeCode + "::订单正在创建中",
                          std::string(kOrderBeingMadeCode) + "::" + kOrderBeingMadeCode}),
            Value::dictionary({{"time", "1.5"}, {"orderKey", orderKey}}));
    }
    return tradeApisSuccess(std::move(order));
}

Value obtainOrder(const ServiceConfig& config, const Value& data) {
    const std::string orderKey = data["orderKey"].stringValue();
    if (auto made = tradeBookOf(config)->madeOrder(orderKey))
        return tradeApisSuccess(*made);
    if (orderKey.rfind(kOrderKeyPrefix, 0) != 0 || orderKey.size() < std::string(kOrderKeyPrefix).size() + 8)
        return tradeApisFailure("ORDER_NOT_FOUND", "订单不存在");
    return tradeApisSuccess(scriptedOrder(orderKey, false, {}));
}

Value queryTradeBuy(const Value& fixture, const Value& data) {
    Value answer = fixture["data"];
    for (const char* name : {"itemId", "skuId", "quantity", "address"}) {
        if (data.contains(name))
            answer.set(name, data[name]);
    }
    return tradeApisSuccess(answer);
}

}  // namespace

Value orderFormOfLines(const ServiceConfig& config, const Catalogue& catalogue, const std::vector<OrderLine>& lines,
                       const Value& templateForm) {
    Value realData = templateForm["realData"].isDictionary() ? templateForm["realData"] : Value::dictionary();
    const Value templateTrade = realData["tradeGroup"].at(0);
    std::vector<std::pair<const CatalogueShop*, std::vector<const OrderLine*>>> shops;
    std::vector<Value> invalid;
    for (const OrderLine& line : lines) {
        if (!line.valid) {
            invalid.push_back(Value::dictionary({{"title", line.item->title},
                                                 {"sku", line.item->unitText(line.skuId)},
                                                 {"price", yuanOf(line.unitCents)},
                                                 {"quantity", std::to_string(line.quantity)},
                                                 {"reason", line.invalidReason}}));
            continue;
        }
        const CatalogueShop* shop = catalogue.shopOfItem(*line.item);
        auto found = std::find_if(shops.begin(), shops.end(), [&](const auto& entry) { return entry.first == shop; });
        if (found == shops.end())
            found = shops.insert(shops.end(), {shop, {}});
        found->second.push_back(&line);
    }
    Value trades = Value::array();
    for (const auto& [shop, shopLines] : shops) {
        const std::string shopId = std::to_string(shop ? shop->id : 0);
        Value cells = Value::array();
        std::int64_t total = 0;
        for (const OrderLine* line : shopLines) {
            const CatalogueSku* sku = line->item->sku(line->skuId);
            Value cell = Value::dictionary({{"itemId", std::to_string(line->item->id)},
                                            {"skuId", line->skuId},
                                            {"sku", line->item->unitText(line->skuId)},
                                            {"title", line->item->title},
                                            {"pic", pictureUrl(config, *line->item)},
                                            {"shopName", shop ? shop->title : std::string()},
                                            {"sellerNick", shop ? shop->nick : std::string()},
                                            {"quantity", std::to_string(line->quantity)},
                                            {"sPrice", yuanOf(line->unitCents)},
                                            {"tPrice", yuanOf(line->totalCents)},
                                            {"maxAmount", std::to_string(sku ? sku->quantity : line->item->quantity)}});
            total += line->totalCents;
            if (auto services = servicesNode(catalogue, *line)) {
                for (const Value& service : (*services)["cell"].arrayValue())
                    if (service["feature"].contains("checked"))
                        total += centsOf(service["feature"]["price"].stringValue());
                cell.set("extInfo", Value::array({std::move(*services)}));
            }
            cells.append(std::move(cell));
        }
        const Value delivery = deliveryNode("deliveryMode_" + shopId, shopLines);
        total += chosenPostage(delivery, "");
        Value tradeFields = Value::array({delivery});
        for (const Value& field : templateTrade["extInfo"].arrayValue())
            if (field["type"].stringValue() == "input")  // the message to the seller
                tradeFields.append(keyedNode(field, shopId));
        Value orderFields = Value::array();
        for (const Value& field : templateTrade["orderGroup"].at(0)["extInfo"].arrayValue())
            orderFields.append(keyedNode(field, shopId));
        trades.append(Value::dictionary(
            {{"groupId", shopId},
             {"groupTitle", shop ? shop->title : std::string()},
             {"groupPrice", yuanOf(total)},
             {"extInfo", std::move(tradeFields)},
             {"orderGroup", Value::array({Value::dictionary({{"orderId", "o-" + std::to_string(shop ? shop->sellerId : 0)},
                                                              {"extInfo", std::move(orderFields)},
                                                              {"itemCell", std::move(cells)}})})}}));
    }
    realData.set("tradeGroup", trades);
    if (invalid.empty())
        realData.remove("invalidGroup");
    else
        realData.set("invalidGroup", Value::array({Value::dictionary({{"shopName", "失效宝贝"}, {"invalidItem", tradeApisArrayOf(std::move(invalid))}})}));
    Value form = templateForm.isDictionary() ? templateForm : Value::dictionary({{"iType", "1"}});
    form.set("realData", realData);
    return form;
}

std::optional<Value> answerTradeApi(const ServiceConfig& config, const OrderStores& stores, const SandboxAccount* account,
                                    const std::string& api, const Value& data) {
    if (api == "kgw.trade.obtainOrder")
        return obtainOrder(config, data);
    if (api != kBuildOrderApi && api != "kgw.trade.queryTradeBuy" && api != "kgw.trade.createOrder")
        return std::nullopt;
    const Value fixture = config.fixture("gateway", api).value_or(Value::dictionary());
    if (api == "kgw.trade.createOrder")
        return createOrder(config, stores, account, fixture, data);
    if (api == "kgw.trade.queryTradeBuy")
        return queryTradeBuy(fixture, data);
    if (!account)
        return tradeApisFailure("ERR_SID_INVALID", "session expired");
    Value built = buildOrder(config, stores, *account, data);
    if (!built["data"]["iType"].isString())
        return built;
    return withLiveForm(addressedOrder(std::move(built), stores.addresses.deliveryAddress(data["deliveryId"].stringValue(), *account)),
                        config.now());
}

}  // namespace zm::sandbox
