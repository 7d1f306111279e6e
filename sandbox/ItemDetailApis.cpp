/*
 * Answers item-page requests from the shared catalogue, with JSON fixtures adding what varies per
 * test case: descriptions, area tables, scripted shops and buyers. answerItemMethod and
 * answerItemApi check the name first and return nullopt for one they don't handle, then load the
 * catalogue and pass it to a helper that builds the whole answer. Open platform helpers report
 * failure as an "error_response" dictionary, gateway helpers as a "ret" text with empty data.
 * brokenItemAnswer stands apart: it gives raw text, because its answers must not parse as JSON. No
 * state is kept here between calls.
 */
#include "sandbox/ItemDetailApis.h"

#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include <cmath>
#include <cstdio>

namespace zm::sandbox {
namespace {

using fnd::Value;

// The code and msg are fixed, so sub_msg is the one part by which a client can tell these failures
// apart.
Value openPlatformError(const char* subMsg) {
    return Value::dictionary(
        {{"error_response", Value::dictionary({{"code", 15}, {"msg", "Remote service error"}, {"sub_msg", subMsg}})}});
}

Value gatewaySuccess(Value data) {
    return Value::dictionary({{"ret", Value::array({"SUCCESS::调用成功"})}, {"data", std::move(data)}});
}

// Takes the complete "CODE::message" text, because changeArea passes on texts that come ready-made
// from its fixture. "data" stays present as an empty dictionary, so the answer has the same two
// keys as a success.
Value gatewayFailure(const std::string& ret) {
    return Value::dictionary({{"ret", Value::array({ret})}, {"data", Value::dictionary()}});
}

// An absent parameter and an empty one look the same to the caller. If a name occurs more than
// once, multimap::find may return any of its entries, so callers can't rely on the first.
std::string itemDetailApisParam(const std::multimap<std::string, std::string>& params,
                                const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// Rounds to cents and keeps trailing zeros: 12.5 becomes "12.50". snprintf stops at the buffer's
// size, so text beyond 31 characters would be cut.
std::string twoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// "pid:vid;..." and "pid:vid:property:value;..." of the item's category and unit properties.
std::pair<std::string, std::string> propertyTexts(const Catalogue& catalogue, const CatalogueItem& item) {
    const CatalogueCategory* category = catalogue.category(item.cid);
    // Both texts open with the category's own entry, so the loop can put ";" before each later one
    // without testing for the first. With cid 50 and one property 1 of value 7, props is
    // "20000:50;1:7" and names is "20000:50:类目:<category>;1:7:<property>:<value>". A category that
    // isn't in the catalogue leaves its name empty.
    std::string props = "20000:" + std::to_string(item.cid);
    std::string names = props + ":类目:" + (category ? category->name : "");
    for (const CatalogueSkuProperty& property : item.skuProperties) {
        for (const CatalogueSkuValue& value : property.values) {
            props += ";" + property.pid + ":" + value.vid;
            names += ";" + property.pid + ":" + value.vid + ":" + property.name + ":" + value.name;
        }
    }
    return {props, names};
}

// The seller's description: the fixture's, else a paragraph with the title.
std::string description(const ServiceConfig& config, const CatalogueItem& item) {
    // The table is held in a local because find returns a pointer that is read afterwards. Its
    // keys are item ids written as decimal text, as JSON object keys are strings.
    const Value table = config.fixture("router", "zumaro.item.get").value_or(Value());
    if (const Value* given = table["descriptions"].find(std::to_string(item.id)))
        return given->stringValue();
    return "<p>" + item.title + "的宝贝描述</p>";
}

Value fullItem(const ServiceConfig& config, const Catalogue& catalogue, const CatalogueItem& item) {
    // Precondition: the item's shop is in the catalogue, as the pointer is dereferenced directly.
    const CatalogueShop& shop = *catalogue.shopOfItem(item);
    const auto [props, propsName] = propertyTexts(catalogue, item);
    Value skus = Value::array();
    for (const CatalogueSku& sku : item.skus) {
        skus.append(Value::dictionary(
            {{"sku_id", sku.skuId}, {"price", sku.price}, {"properties", sku.ppath}, {"quantity", sku.quantity}}));
    }
    // The three fees are filled in whether or not the seller pays the postage; freight_payer tells
    // the client which case holds. The SKU list sits one level down, under "skus" then "sku", and
    // is an empty array for an item without SKUs.
    return Value::dictionary({{"num_iid", item.id},
                              {"title", item.title},
                              {"nick", shop.nick},
                              {"type", "fixed"},
                              {"cid", item.cid},
                              {"props", props},
                              {"props_name", propsName},
                              {"pic_url", pictureUrl(config, item)},
                              {"num", item.quantity},
                              {"list_time", item.listTime},
                              {"stuff_status", item.stuffStatus},
                              {"location", Value::dictionary({{"state", item.state}, {"city", item.city}})},
                              {"price", item.price},
                              {"post_fee", yuanOf(deliveryFeesOf(item).post)},
                              {"express_fee", yuanOf(deliveryFeesOf(item).express)},
                              {"ems_fee", yuanOf(deliveryFeesOf(item).ems)},
                              {"freight_payer", item.freeShipping() ? "seller" : "buyer"},
                              {"approve_status", "onsale"},
                              {"desc", description(config, item)},
                              {"skus", Value::dictionary({{"sku", std::move(skus)}})}});
}

// Starts from the full detail that itemDetailVersion3 builds, copies its item, price units and
// SKUs, and overwrites what depends on the area. The copied parts thus keep the rest of their
// fields as the full detail gives them.
Value changeArea(const ServiceConfig& config, const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["itemNumId"].intValue());
    if (!item)
        return gatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    const Value table = config.fixture("gateway", "kgw.wdetail.changeArea").value_or(Value());
    const std::string areaId = data["areaId"].stringValue();
    // Looked up before the area table, so an id listed in both fails. The table's value is the
    // complete "ret" text and is passed on unchanged.
    if (const Value* failing = table["failingAreas"].find(areaId))
        return gatewayFailure(failing->stringValue());
    const Value* area = table["areas"].find(areaId);
    if (!area)
        return gatewayFailure("ERR_PARAM_INVALID::areaId");
    // The area's factor applies to the item price and to each SKU price through the same lambda,
    // so they round alike. A rate of 1.1 turns "20.00" into "22.00".
    const double rate = (*area)["priceRate"].realValue();
    auto scaled = [rate](const std::string& yuan) { return twoDecimals(Value(yuan).realValue() * rate); };

    const Value detail = itemDetailVersion3(config, catalogue, *item);
    const std::string price = scaled(item->price);
    Value itemJson = detail["item"];
    // The item's price is in cents while the units carry yuan text. The cents are taken from the
    // text already rounded, so both show the same amount: "19.99" at rate 1.1 gives "21.99" and
    // then "2199". llround is needed because a product such as 19.99 * 100.0 can land just below
    // the whole number, where truncation would lose a cent.
    itemJson.set("price", std::to_string(std::llround(Value(price).realValue() * 100.0)));
    Value units = detail["priceUnits"];
    // The first price unit serves as the pattern for the area's single unit: it keeps its other
    // fields and gets the new price, and further units are dropped.
    Value unit = units.at(0);
    unit.set("price", price);
    units = Value::array({unit});

    // The answer's own SKU properties offer only each property's first value; the client keeps those of
    // the first load.
    Value narrowed = Value::array();
    // The loop variable is a copy on purpose, since detail is const and the property is changed.
    // Values red, blue and green leave an array with red alone.
    for (Value property : detail["sku"]["props"].arrayValue()) {
        property.set("values", Value::array({property["values"].at(0)}));
        narrowed.append(std::move(property));
    }
    Value skus = Value::array();
    // The SKUs stay complete although the properties were narrowed. Each is scaled from its own
    // price, not the item's, and the result goes into both the SKU and its one remaining price
    // unit so that the two agree.
    for (Value sku : detail["sku"]["skus"].arrayValue()) {
        const std::string skuPrice = scaled(sku["price"].stringValue());
        Value skuUnit = sku["priceUnits"].at(0);
        skuUnit.set("price", skuPrice);
        sku.set("price", skuPrice).set("priceUnits", Value::array({skuUnit}));
        // A unit of a mall item offers the area's services.
        sku.set("serviceUnits", (*area)["serviceUnits"].isArray() ? (*area)["serviceUnits"] : Value::array());
        skus.append(std::move(sku));
    }

    // The item's own postage, dearer to far areas; nothing where the seller pays it.
    const bool free = item->freeShipping();
    // The extra fee belongs to the else branch of the conditional, so a free-shipping item stays
    // at 0 even in an area with a surcharge. Otherwise the surcharge goes through centsOf to be
    // added to the express fee, and yuanOf turns the sum into text.
    const std::string postFee = yuanOf(free ? 0 : deliveryFeesOf(*item).express + centsOf((*area)["postFeeExtra"].stringValue()));
    // The "deliveryFees" list has one entry in both cases, with the zero fee when shipping is
    // free; itemFacts instead leaves its list empty then. The type and title are what mark the
    // seller as payer.
    Value delivery = Value::dictionary({{"deliveryFeeType", free ? "2" : "1"},
                                        {"title", free ? "卖家承担运费" : "快递: " + postFee},
                                        {"deliveryFees", Value::array({Value::dictionary({{"title", "快递: " + postFee}})})},
                                        {"destination", (*area)["name"]}});
    Value services = (*area)["serviceUnits"];
    // An area without "areaSold" counts as sold to, so the fixture needs the key just for areas
    // that differ. Services that aren't an array become an empty one, which keeps the field's type
    // the same for the client.
    return gatewaySuccess(Value::dictionary({{"item", std::move(itemJson)},
                                             {"priceUnits", std::move(units)},
                                             {"delivery", std::move(delivery)},
                                             {"sku", Value::dictionary({{"props", std::move(narrowed)}, {"skus", std::move(skus)}})},
                                             {"serviceUnits", services.isArray() ? services : Value::array()},
                                             {"pointratio", "0"},
                                             {"pointcounts", "0"},
                                             {"hasChance", "false"},
                                             {"areaSold", (*area)["areaSold"].isNull() ? Value("true") : (*area)["areaSold"]},
                                             {"areaId", areaId}}));
}

// The purchase facts that the item page's utility asks for with "item_num_id".
// The description's page pictures of an item: three pictures, or an answer without "picList" for the items
// the fixture lists under "withoutPictures".
Value webThumbs(const ServiceConfig& config, const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["itemId"].intValue());
    if (!item)
        return gatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    const Value table = config.fixture("gateway", "kgw.webThumb.request").value_or(Value());
    // A fixture without the list gives an empty array and so no iterations. Ids are compared as
    // text on both sides. A listed item still gets a success, with no "picList" in its data.
    for (const Value& id : table["withoutPictures"].isArray() ? table["withoutPictures"].arrayValue() : fnd::Array())
        if (id.stringValue() == data["itemId"].stringValue())
            return gatewaySuccess(Value::dictionary());
    // The one requested width is used for both sides: 320 adds "_320x320.jpg" after the picture's
    // full name, so "a.jpg" ends as "a.jpg_320x320.jpg".
    const std::string width = "_" + std::to_string(data["width"].intValue()) + "x" + std::to_string(data["width"].intValue()) + ".jpg";
    Value pictures = Value::array();
    // The counter sets just the number of entries; the three addresses are identical.
    for (int page = 0; page < 3; ++page)
        pictures.append(config.pictureBase + "/" + item->pic + width);
    return gatewaySuccess(Value::dictionary({{"picList", std::move(pictures)}}));
}

// Sends ids, counts and flags as text ("true", "false"), unlike fullItem, which passes the item id
// on as the catalogue holds it. No area is known here, so the destination is the item's own city
// and the postage has no surcharge. Needs an item whose shop is in the catalogue.
Value itemFacts(const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["item_num_id"].intValue());
    if (!item)
        return gatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    const CatalogueShop& shop = *catalogue.shopOfItem(*item);
    const bool free = item->freeShipping();
    return gatewaySuccess(Value::dictionary(
        {{"itemNumId", std::to_string(item->id)},
         {"totalSoldQuantity", std::to_string(item->sold)},
         {"purchaseRule", Value::dictionary({{"isAllowShopCart", "true"}, {"isAllowZezevo", "true"}, {"isAllowIpad", "true"}})},
         {"itemTags", Value::dictionary({{"autopost", Value::dictionary({{"value", item->autoPost ? "true" : "false"}})}})},
         {"delivery", Value::dictionary({{"deliveryFeeType", free ? "2" : "1"},
                                         {"destination", item->city},
                                         {"deliveryFees", free ? Value::array() : Value::array({Value::dictionary({{"title", "快递: " + item->postFee}})})}})},
         {"user", Value::dictionary({{"user_id", std::to_string(shop.sellerId)}, {"nick", shop.nick}})}}));
}

Value allPromotions(const Catalogue& catalogue, const Value& data) {
    const CatalogueItem* item = catalogue.item(data["itemId"].intValue());
    if (!item)
        return gatewayFailure("ERR_ITEM_NOT_FOUND::宝贝不存在");
    // An item without a promotion is a success with empty data, not a failure.
    Value promotions = Value::dictionary();
    if (item->promotion.isDictionary()) {
        // The rate is the promotion price as a share of the normal price, and "lpp" gives it in
        // thousandths: 80.00 against 100.00 is 0.8, sent as "800".
        const double rate = item->promotion["price"].realValue() / item->priceValue();
        promotions.set("limit_prom", Value::dictionary({{"idValue", "lp" + std::to_string(item->id)},
                                                        {"isInlimitPromotion", "true"},
                                                        {"lpp", std::to_string(std::llround(rate * 1000.0))},
                                                        {"limitPromotionPrice", item->promotion["price"]},
                                                        {"lpc", "5"}}));
    }
    return gatewaySuccess(std::move(promotions));
}

// A catalogue seller as a member: the id, nick and type, with the seller facts of the shop's "member"
// record (credit, last visit, payment authentication, consumer protection) and its province and city.
Value catalogueMember(const CatalogueShop& shop) {
    const Value& member = shop.record["member"];
    Value user = Value::dictionary({{"user_id", shop.sellerId},
                                    {"nick", shop.nick},
                                    {"type", shop.isMall ? "B" : "C"},
                                    {"location", Value::dictionary({{"state", shop.record["prov"]},
                                                                    {"city", shop.record["city"]}})}});
    // Each optional fact is set just when the record has it, so the client sees a missing key
    // instead of an empty value.
    if (member["sellerCredit"].isDictionary())
        user.set("seller_credit", member["sellerCredit"]);
    if (!member["lastVisit"].stringValue().empty())
        user.set("last_visit", member["lastVisit"]);
    if (!member["promotedType"].stringValue().empty())
        user.set("promoted_type", member["promotedType"]);
    if (!member["consumerProtection"].stringValue().empty())
        user.set("consumer_protection", member["consumerProtection"]);
    return user;
}

// A catalogue shop in the open platform's form; its scores are the detailed ratings of "shopDSRScore".
Value catalogueShopRecord(const ServiceConfig& config, const CatalogueShop& shop) {
    // The score keys, "merchandisScore" included, have to match the spelling in the shop's record.
    // Each score is converted to a real number before it goes out.
    const Value& scores = shop.record["shopDSRScore"];
    return Value::dictionary(
        {{"sid", shop.id},
         {"nick", shop.nick},
         {"title", shop.title},
         {"pic_path", config.pictureBase + "/shop/" + std::to_string(shop.id) + ".png"},
         {"created", shop.record["starts"]},
         {"shop_score", Value::dictionary({{"item_score", scores["merchandisScore"].realValue()},
                                           {"service_score", scores["serviceScore"].realValue()},
                                           {"delivery_score", scores["consignmentScore"].realValue()}})}});
}

// "zumaro.shop.get": a catalogue seller's shop, else one of the fixture's scripted shops by nick.
Value shopOfNick(const ServiceConfig& config, const Catalogue& catalogue, const std::string& nick) {
    // The catalogue is searched first, so a scripted shop with the nick of a catalogue seller is
    // not reached.
    for (const CatalogueShop& shop : catalogue.shops()) {
        if (shop.nick == nick)
            return Value::dictionary({{"shop_get_response", Value::dictionary({{"shop", catalogueShopRecord(config, shop)}})}});
    }
    // The subtree is copied into a local because the fixture value it comes from ends with this
    // statement, while find's pointer is used below.
    const Value scripted = config.fixture("router", "zumaro.shop.get").value_or(Value::dictionary())["shops"];
    if (const Value* shop = scripted.find(nick)) {
        Value record = *shop;
        // In the fixture the nick is the key of the record, so it is written into the answer here,
        // replacing one the record may hold.
        record.set("nick", nick);
        return Value::dictionary({{"shop_get_response", Value::dictionary({{"shop", std::move(record)}})}});
    }
    return openPlatformError("店铺不存在");
}

}  // namespace

std::optional<fnd::Value> answerItemMethod(const ServiceConfig& config, const std::string& method,
                                           const std::multimap<std::string, std::string>& params) {
    // Tested before the catalogue is loaded, so that a foreign method gets nullopt even when the
    // catalogue can't be loaded.
    if (method != "zumaro.user.get" && method != "zumaro.item.get" && method != "zumaro.shop.get")
        return std::nullopt;
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return openPlatformError("catalogue unavailable");
    const Catalogue& c = **catalogue;
    if (method == "zumaro.shop.get")
        return shopOfNick(config, c, itemDetailApisParam(params, "nick"));
    if (method == "zumaro.user.get") {
        const std::string nick = itemDetailApisParam(params, "nick");
        // Fixture buyers come before catalogue sellers, the reverse of shopOfNick: a nick in both
        // is answered as the buyer.
        const Value buyers = config.fixture("router", method).value_or(Value::dictionary())["buyers"];
        if (const Value* buyer = buyers.find(nick)) {
            Value user = *buyer;
            user.set("nick", nick);
            return Value::dictionary({{"user_get_response", Value::dictionary({{"user", std::move(user)}})}});
        }
        for (const CatalogueShop& shop : c.shops()) {
            if (shop.nick == nick)
                return Value::dictionary({{"user_get_response", Value::dictionary({{"user", catalogueMember(shop)}})}});
        }
        return openPlatformError("用户不存在");
    }
    const CatalogueItem* item = c.item(Value(itemDetailApisParam(params, "num_iid")).intValue());
    if (!item)
        return openPlatformError("宝贝不存在");
    return Value::dictionary({{"item_get_response", Value::dictionary({{"item", fullItem(config, c, *item)}})}});
}

// answerItemMethod doesn't look at "brokenAnswers" and would give a marked item its normal answer,
// so a caller that wants the broken text has to ask here first.
std::optional<std::string> brokenItemAnswer(const ServiceConfig& config, const std::string& method,
                                            const std::multimap<std::string, std::string>& params) {
    if (method != "zumaro.item.get")
        return std::nullopt;
    const std::string id = itemDetailApisParam(params, "num_iid");
    const Value table = config.fixture("router", method).value_or(Value());
    const Value* kind = table["brokenAnswers"].find(id);
    if (!kind)
        return std::nullopt;
    if (kind->stringValue() != "salvage")
        return std::string("<html><body>502 Bad Gateway</body></html>");
    // Cut off inside the item: the description is complete, what follows it is not.
    return std::string(R"({"item_get_response":{"item":{"desc":"<p class=\"intro\">\u9752\u82b1 <b>C:\\teapot<\/b> )") +
           R"(<a href=\"http:\/\/item.sandbox.test\/item.htm?id=2001\">\u540c\u6b3e<\/a><\/p>","num_iid":)" + id +
           R"(,"title":"cut)";
}

std::optional<fnd::Value> answerItemApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data) {
    // This API name is shared with another handler, so the key in the data decides: without
    // "item_num_id" the answer is nullopt and the request is left to the others.
    const bool facts = api == "kgw.wdetail.getItemDetail" && data.dictionaryValue().contains("item_num_id");
    if (api != "kgw.wdetail.changeArea" && api != "com.zumaro.kgw.trade.getAllPromotion" && api != "kgw.webThumb.request" &&
        !facts)
        return std::nullopt;
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return gatewayFailure("ERR_SERVICE_UNAVAILABLE::catalogue unavailable");
    if (facts)
        return itemFacts(**catalogue, data);
    if (api == "kgw.webThumb.request")
        return webThumbs(config, **catalogue, data);
    // The name test at the top leaves two APIs at this point, which is why the else case needs no
    // test. A new name added there needs its own branch before this line, or it would be answered
    // as promotions.
    return api == "kgw.wdetail.changeArea" ? changeArea(config, **catalogue, data) : allPromotions(**catalogue, data);
}

}  // namespace zm::sandbox
