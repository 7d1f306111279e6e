/*
 * Translates search settings into the parameters of a web search page and its answer into item
 * objects. The constructor lays down the fixed parameters once; each send then updates the same
 * table through dataForRequest, so values left by an earlier send have to be cleared or
 * overwritten. On the way back, readWapAnswer repairs and parses the text, and requestFinished
 * reshapes the result before it reports success.
 */
#include "models/KGWSearchRequest.h"

#include "core/DeviceIdentifier.h"
#include "core/RYX.h"
#include "models/ModelHosts.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"

#include <cctype>

namespace zm {
namespace {

// Counts the characters after the leading "i", so the whole sid has at most 16.
constexpr std::size_t kSidCharacters = 15;
constexpr const char* kGlobalPromotion = "2097152";

// The cast is needed because isxdigit is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the valid escape at text[i] (a backslash), 0 when it begins none.
std::size_t escapeLength(std::string_view text, std::size_t i) {
    // A backslash at the very end has nothing to escape.
    if (i + 1 >= text.size())
        return 0;
    switch (text[i + 1]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            return 2;
        case 'u':
            if (i + 5 < text.size() && isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]))
                return 6;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

KGWSearchRequest::KGWSearchRequest() {
    // Comes before the other settings because it empties the parameter table.
    setWapParams(true);
    setPageNo(1);
    setPageSize(10);
    setUsePOST(false);
}

void KGWSearchRequest::setWapParams(bool withVm) {
    fnd::Dictionary& params = mutableParams();
    params.clear();
    params.set("_input_charset", "utf-8");
    params.set("ttid", RYX::wapTTID());
    if (withVm)
        params.set("vm", "nw");
    params.set("sid", deviceSid());
}

rt::Ref<RYXRequest> KGWSearchRequest::copy() const {
    // The base copy comes back as the base type; the cast gives access to the one setting this
    // class adds. If the cast fails, the result is null.
    auto made = std::dynamic_pointer_cast<KGWSearchRequest>(RYXSearchRequest::copy());
    if (made)
        made->m_catmap = m_catmap;
    return made;
}

const RYXSearchRequest::OrderTable& KGWSearchRequest::orderParamMap() const {
    // Built on the first call and kept for the program's life, since a reference to it is
    // returned.
    static const OrderTable table = {{0, "_coefp"}, {1, "bid"}, {2, "_bid"}, {3, "_ratesum"}, {4, "_sale"}};
    return table;
}

fnd::Dictionary& KGWSearchRequest::dataForRequest() {
    // An extra parameter of an earlier send is no filter of this one.
    for (const std::string& name : m_sentExtras)
        removeParam(name);
    m_sentExtras.clear();
    addSearchParams(true);
    // Extras go in last, so one with the name of a search parameter replaces its value.
    for (const auto& [name, value] : extraParameters().dictionaryValue()) {
        // Only texts are sent: an extra holding the number 5 is skipped, one holding "5" is not.
        if (!value.isString())
            continue;
        setParamNameValue(true, name, value.string());
        m_sentExtras.push_back(name);
    }
    return mutableParams();
}

void KGWSearchRequest::addSearchParams(bool itemListing) {
    // Without a keyword, "q" is given an empty text.
    addParamForKey(keyword().value_or(""), "q");
    if (itemListing)
        addParamForKey("0", "forbidPic");
    setParamNameValue(isMall(), "user_type", "1");
    setParamNameValue(isPrepay(), "isprepay", "1");
    // The condition is the opposite of the one for "isprepay", so exactly one of the two holds in
    // an item listing.
    if (itemListing)
        setParamNameValue(!isPrepay(), "_wapprepay", "1");
    setParamNameValue(isFreeShipping(), "shipping", "2");
    setParamNameValue(isAutoPost(), "auto_post", "1");
    // The status doubles as the code: 5 is sent as "5", while 0 means no such filter.
    setParamNameValue(stuffStatus() > 0, "isnew", std::to_string(stuffStatus()));
    setParamNameValue(isGlobal(), "promote", kGlobalPromotion);
    setParamNameValue(true, "start_price", startPriceText());
    setParamNameValue(true, "end_price", endPriceText());
    setParamNameValue(true, "loc", location());
    addParamForKey(std::to_string(pageNo()), "page");
    addParamForKey(std::to_string(pageSize()), "n");
    setParamNameValue(true, "sort", orderParamValue());
    setParamNameValue(true, "nick", sellerNick());
    setParamNameValue(true, "catmap", categoryId());
    if (itemListing)
        setParamNameValue(true, "spuid", productId());
    setParamNameValue(true, "ppath", props());
    setParamNameValue(true, "_catmap", m_catmap);
    if (itemListing)
        addParamForKey("false", "search_wap_mall");
}

void KGWSearchRequest::resetParams() {
    RYXSearchRequest::resetParams();
    m_catmap.reset();
}

std::string KGWSearchRequest::urlForRequest() const { return hosts::searchPage("/search.htm"); }

void KGWSearchRequest::requestFinished(const net::HttpResponse& response) {
    const std::optional<fnd::Value> answer = readWapAnswer(response);
    if (!answer)
        return;
    // A key missing from the answer stays missing here, so a reader can tell an absent total from
    // a total of zero.
    fnd::Value result = fnd::Value::dictionary();
    if (const fnd::Value* total = answer->find("totalResults"))
        result.set("total_results", *total);
    if (const fnd::Value* items = answer->find("itemsArray"))
        result.set("items", objectList(ZMModel::modelArrayWithJSON<ZMWapItem>(*items)));
    // The result is stored before success is reported, so it is in place for whoever reacts to
    // that.
    setResponseJSON(std::move(result));
    responseSuccess();
}

std::optional<fnd::Value> KGWSearchRequest::readWapAnswer(const net::HttpResponse& response) {
    const std::optional<std::string> text = response.text();
    // Keeps the text as received; the repair below works on a separate string.
    setResponseString(text);
    // No text gives a null value, which takes the same failure path as text that is not a JSON
    // object.
    fnd::Value answer = text ? fnd::Json::read(repairedWapText(*text)) : fnd::Value();
    if (!answer.isDictionary()) {
        failWithUnreadableAnswer(response);
        // The failure has already been reported here, so a caller must return without reporting an
        // outcome of its own.
        return std::nullopt;
    }
    return answer;
}

std::string KGWSearchRequest::repairedWapText(std::string_view text) {
    std::string repaired;
    // Leaves room for 16 doubled backslashes before the string has to grow.
    repaired.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            repaired.push_back(text[i]);
            continue;
        }
        const std::size_t length = escapeLength(text, i);
        if (length == 0) {
            // For example, C:\dir becomes C:\\dir, since \d begins no JSON escape.
            repaired.append("\\\\");
            continue;
        }
        repaired.append(text.substr(i, length));
        // Skips the rest of the escape, the loop adding the last step. This keeps the second half
        // of an already doubled backslash from being taken for a new one.
        i += length - 1;
    }
    return repaired;
}

std::string KGWSearchRequest::deviceSid() {
    std::string identifier = uniqueGlobalDeviceIdentifier().value_or("");
    std::erase(identifier, '-');
    std::string sid = "i";
    // The size includes the "i", so the loop stops at 16 characters. "AB-CD-EF" becomes "ABCDEF"
    // and then "iACE"; a missing identifier gives just "i".
    for (std::size_t i = 0; i < identifier.size() && sid.size() <= kSidCharacters; i += 2)
        sid.push_back(identifier[i]);
    return sid;
}

}  // namespace zm
