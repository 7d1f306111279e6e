/*
 * Computes the gateway answers to a scanner's lookups and serves the advertisement shown for
 * unknown codes. answerScanLookupApi picks a lookup by API name, and that lookup reads the
 * fixtures and wraps its result with scanAnswer or scanFailure, so both outcomes have the same
 * "ret" and "data" shape. Nothing is remembered between requests except one hold shared by the
 * whole process, which holdScanLookups sets and product lookups of "held" records wait on. The
 * advertisement routes are separate from this and are registered on the server by
 * addScanAdvertisement.
 */
#include "sandbox/ScanLookupApis.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/StringUtils.h"
#include "sandbox/AnswerHold.h"
#include "sandbox/Catalogue.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>

namespace zm::sandbox {
namespace {

using fnd::Value;

// The hold is created on first use and never deleted, so no destructor runs at process exit
// underneath a thread that is still waiting on it.
AnswerHold& scanLookupHold() {
    static auto* hold = new AnswerHold(30);  // waited on by server threads until the process ends
    return *hold;
}

Value scanAnswer(Value data) {
    return Value::dictionary({{"ret", Value::array({"SUCCESS::调用成功"})}, {"data", std::move(data)}});
}

// A failure still carries an empty "data" dictionary, so a reader of "data" finds a dictionary in
// either case.
Value scanFailure(const char* ret) {
    return Value::dictionary({{"ret", Value::array({ret})}, {"data", Value::dictionary()}});
}

// The text after "/<kind>/" in an address, or none.
std::optional<std::string> scanPathPart(const std::string& address, const std::string& kind) {
    const std::string marker = "/" + kind + "/";
    const auto at = address.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    return address.substr(at + marker.size());
}

// Only the leading digits are read and the rest is ignored, which is what lets "12?x=1" from
// scanPathPart become 12. Text that starts with no number, or a number too large for 64 bits,
// gives none.
std::optional<std::int64_t> scanNumber(const std::string& text) {
    std::int64_t value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr == text.data())
        return std::nullopt;
    return value;
}

Value scanCardAnswer(const ServiceConfig& config, const std::string& address) {
    // This test precedes the path kinds and the catalogue, so an address with "FAIL" in it fails
    // even when it names an existing item.
    if (address.find("FAIL") != std::string::npos)
        return scanFailure("FAIL::没有找到结果");
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    if (!catalogue)
        return scanFailure("ERR_SERVICE::catalogue unavailable");
    // The kinds are tried in a fixed order and the first match decides. An address with "/item/"
    // and a bad or unknown id fails here; it does not fall through to the link card at the end.
    if (auto part = scanPathPart(address, "item")) {
        const auto id = scanNumber(*part);
        const CatalogueItem* item = id ? (*catalogue)->item(*id) : nullptr;
        if (!item)
            return scanFailure("FAIL::宝贝不存在");
        // An item may have no shop; its card then goes out with an empty seller.
        const CatalogueShop* shop = (*catalogue)->shopOfItem(*item);
        return scanAnswer(Value::dictionary({{"card", Value::dictionary({{"cardNo", 11},
                                                                          {"title", item->title},
                                                                          {"price", item->price},
                                                                          {"seller", shop ? shop->nick : ""},
                                                                          {"pic", pictureUrl(config, *item)},
                                                                          {"link", address},
                                                                          {"nid", std::to_string(item->id)}})}}));
    }
    if (auto part = scanPathPart(address, "shop")) {
        const auto id = scanNumber(*part);
        const CatalogueShop* shop = id ? (*catalogue)->shop(*id) : nullptr;
        if (!shop)
            return scanFailure("FAIL::店铺不存在");
        return scanAnswer(Value::dictionary({{"card", Value::dictionary({{"cardNo", "12"},
                                                                          {"title", shop->title},
                                                                          {"pic", config.pictureBase + "/shop/" + std::to_string(shop->id) + ".png"},
                                                                          {"sellerid", std::to_string(shop->sellerId)},
                                                                          {"nick", shop->nick}})}}));
    }
    if (auto part = scanPathPart(address, "text"))
        return scanAnswer(Value::dictionary({{"card", Value::dictionary({{"cardNo", 31}, {"content", *part}})}}));
    if (scanPathPart(address, "none"))
        return scanAnswer(Value::dictionary({{"note", "unsupported"}}));
    // Reached only when none of the four path kinds matched, so any ordinary web address becomes a
    // link card.
    return scanAnswer(Value::dictionary({{"card", Value::dictionary({{"cardNo", 90},
                                                                      {"title", "网页"},
                                                                      {"description", address},
                                                                      {"icon", ""},
                                                                      {"link", address}})}}));
}

// The product record of a code, or null.
Value scanProduct(const ServiceConfig& config, const std::string& code) {
    // A missing fixture and an unlisted code both give null, and callers cannot tell them apart.
    // If a code is listed twice, the first record wins.
    const auto products = config.fixture("scan", "products");
    if (!products)
        return Value();
    for (const Value& product : (*products)["products"].arrayValue()) {
        if (product["code"].stringValue() == code)
            return product;
    }
    return Value();
}

// The supermarkets of a product, cheapest first.
std::vector<Value> scanSupermarkets(const Value& product) {
    // Sorting works on a copy of the record's list. The stable sort keeps markets of equal price
    // in their fixture order, so pages of the same product do not shuffle between requests.
    std::vector<Value> markets = product["supermarkets"].arrayValue();
    std::stable_sort(markets.begin(), markets.end(),
                     [](const Value& a, const Value& b) { return a["price"].realValue() < b["price"].realValue(); });
    return markets;
}

Value scanProductAnswer(const ServiceConfig& config, const std::string& content) {
    // The client sends the code without one leading zero; the catalogue keeps the printed code.
    Value product = scanProduct(config, content);
    // The code as sent is tried first, so a record "123" hides a record "0123" when "123" is asked
    // for.
    if (product.isNull())
        product = scanProduct(config, "0" + content);
    // The wait comes before the other checks, so a held product delays its answer whatever that
    // answer turns out to be.
    if (product["held"].boolValue())
        scanLookupHold().waitWhileHeld();
    // A code the service knows nothing about: an answer without a product.
    if (product["unknown"].boolValue())
        return scanAnswer(Value::dictionary());
    auto catalogue = Catalogue::shared(config.fixturesFolder);
    // An unlisted code, an unavailable catalogue and a record naming an unknown item all end in
    // the same "FAIL::null".
    const CatalogueItem* item = product.isNull() || !catalogue ? nullptr : (*catalogue)->item(product["item"].intValue());
    if (!item)
        return scanFailure("FAIL::null");
    const bool priced = !product["noPrices"].boolValue();
    Value data = Value::dictionary({{"keyword", item->title},
                                    {"pic", pictureUrl(config, *item)},
                                    {"title", item->title + " " + item->city},
                                    {"online", priced ? item->priceValue() : 0.0}});
    const auto markets = scanSupermarkets(product);
    // The product's own "offline" goes before the cheapest market. With "noPrices", or with
    // neither source, the "offline" key is left out, whereas "online" is present in every case and
    // 0.0 without prices.
    if (priced && product.contains("offline"))
        data.set("offline", product["offline"].realValue());
    else if (priced && !markets.empty())
        data.set("offline", markets.front()["price"].realValue());
    return scanAnswer(std::move(data));
}

Value scanStorePriceAnswer(const ServiceConfig& config, const Value& data) {
    const std::string code = data["barcode"].stringValue();
    Value product = scanProduct(config, code);
    if (product.isNull())
        product = scanProduct(config, "0" + code);
    if (product.isNull())
        return scanFailure("FAIL::null");
    const auto markets = scanSupermarkets(product);
    // A negative offset counts as 0 and the length is held to 0 to 100. With five markets, offset
    // 3 and length 4 the page holds indexes 3 and 4; an offset of 5 gives an empty list, still
    // with the full count.
    const std::int64_t offset = std::max<std::int64_t>(0, data["offset"].intValue());
    const std::int64_t length = std::clamp<std::int64_t>(data["length"].intValue(), 0, 100);
    fnd::Array page;
    for (std::int64_t index = offset; index < offset + length && index < static_cast<std::int64_t>(markets.size()); ++index)
        page.push_back(markets[static_cast<std::size_t>(index)]);
    // A product may report a count its list does not hold.
    const std::int64_t count = product.contains("count") ? product["count"].intValue() : static_cast<std::int64_t>(markets.size());
    return scanAnswer(Value::dictionary({{"count", count}, {"priceList", Value(std::move(page))}}));
}

}  // namespace

void addScanAdvertisement(httplib::Server& server, const ServiceConfig& config) {
    // The handlers hold their own copy of the config, since they run long after this call has
    // returned. The picture's address is built from the request's Host header, so it points to
    // wherever the client reached the server.
    server.Get(kScanAdvertisementPath, [config](const httplib::Request& request, httplib::Response& response) {
        const Value document = Value::dictionary(
            {{"url", config.reachedAt(request.get_header_value("Host")).pictureBase + "/fennix/ad.png"}});
        response.set_content(fnd::Json::write(document), "application/json; charset=utf-8");
    });
    // This path is fixed, while the document above builds its address from pictureBase; the two
    // meet only when the path of pictureBase is "/img".
    server.Get("/img/fennix/ad.png", [config](const httplib::Request&, httplib::Response& response) {
        const auto picture = fnd::readFile(config.fixturesFolder + "/pictures/fennix_ad.png");
        if (!picture) {
            response.status = 404;
            return;
        }
        response.set_content(*picture, "image/png");
    });
}

void holdScanLookups(bool held) { scanLookupHold().set(held); }

// None means only that the name is not one of these three. A lookup that fails still returns a
// value, the "FAIL::" answer, and the caller should send it on.
std::optional<fnd::Value> answerScanLookupApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data) {
    if (api == "kgw.velko.rilo.dbarcode.search")
        return scanCardAnswer(config, data["content"].stringValue());
    if (api == "kgw.velko.rilo.barcode4zm.search")
        return scanProductAnswer(config, data["content"].stringValue());
    if (api == "kgw.velko.rilo.storeprice.search")
        return scanStorePriceAnswer(config, data);
    return std::nullopt;
}

}  // namespace zm::sandbox
