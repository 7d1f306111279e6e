/*
 * Keeps the settings of an item search, turns them into request parameters and reads the answer
 * into model lists. The settings live in m_settings and are filled by setters, by a query
 * dictionary or by filter name; dataForRequest then writes them into the parameters each time it
 * runs. requestFinished cleans and parses the answer, sorts out errors and stores the result
 * before it reports success. A table of named filters gives generic callers access to some of the
 * same settings.
 */
#include "models/RYXSearchRequest.h"

#include "models/ZMItemCategory.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <cstdint>

namespace zm {
namespace {

// The open platform's word for each stuff status.
constexpr const char* kStuffStatusWords[] = {"", "second", "new", "unused"};

// Keeps an absent filter apart from an empty one: null gives none, anything else gives its text.
std::optional<std::string> searchFilterText(const fnd::Value& value) {
    if (value.isNull())
        return std::nullopt;
    return value.stringValue();
}

}  // namespace

RYXSearchRequest::RYXSearchRequest() {
    initWithMethod(kMethod);
    addParamForKey(kFields, "fields");
    setUsePOST(false);
}

rt::Ref<RYXRequest> RYXSearchRequest::copy() const {
    // The base copy cannot know the search settings, so they are added afterwards; if the copy is
    // not a RYXSearchRequest, the cast yields null and null is returned.
    auto made = std::dynamic_pointer_cast<RYXSearchRequest>(RYXRequest::copy());
    if (made)
        made->copySettingsFrom(*this);
    return made;
}

void RYXSearchRequest::copySettingsFrom(const RYXSearchRequest& other) { m_settings = other.m_settings; }

const RYXSearchRequest::OrderTable& RYXSearchRequest::orderParamMap() const {
    // The one source for sort codes, read in both directions: number to word when sending, word to
    // number when a query or a caller supplies the word.
    static const OrderTable table = {{0, "popularity"},    {1, "price:asc"}, {2, "price:desc"},
                                     {3, "seller_credit"}, {4, "volume"},    {5, "list_time"}};
    return table;
}

std::int32_t RYXSearchRequest::orderTypeFromString(const std::string& code) const {
    const OrderTable& table = orderParamMap();
    auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.second == code; });
    // An unknown code gives 0, the same as "popularity", so the result does not show whether the
    // code was found; "price:desc" gives 2.
    return found == table.end() ? 0 : found->first;
}

std::optional<std::string> RYXSearchRequest::orderParamValue() const {
    const OrderTable& table = orderParamMap();
    auto found = table.find(m_settings.orderBy);
    // A number outside the table gives none, which makes dataForRequest leave out "order_by".
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

void RYXSearchRequest::configureWithDictionary(const fnd::Value& query) {
    m_settings.keyword = query["q"].stringValue();
    // Two property filters become one list: "1:2" and "3:4" give "1:2;3:4".
    m_settings.props = query["pidvid"].stringValue() + ";" + query["ppath"].stringValue();
    m_settings.isPrepay = query["isprepay"].stringValue() == "1";
    m_settings.categoryId = searchFilterText(query["cat"]);
    m_settings.ssid = searchFilterText(query["ssid"]);
    m_settings.location = searchFilterText(query["loc"]);
    // Goes through the setter because the flag and stuffStatus have to change together; it also
    // clears the second-hand and unused flags.
    setIsNew(query["isnew"].stringValue() == "1");
    m_settings.isGlobal = query["global"].stringValue() == "1";
    m_settings.isMall = query["tab"].stringValue() == "mall";
    m_settings.productId = searchFilterText(query["pspuid"]);
    // "pspuid" has priority; "spuid" is read only when the former is missing or empty.
    if (m_settings.productId.value_or("").empty())
        m_settings.productId = searchFilterText(query["spuid"]);
    m_settings.isQXOnline = query["olu"].stringValue() == "yes";
    // A price bound that the query does not mention keeps its earlier value, unlike the text
    // filters above, which are overwritten either way.
    if (query.contains("start_price"))
        m_settings.startPrice = static_cast<std::uint32_t>(query["start_price"].intValue());
    if (query.contains("end_price"))
        m_settings.endPrice = static_cast<std::uint32_t>(query["end_price"].intValue());
    if (const fnd::Value* sort = query.find("sort")) {
        const OrderTable& table = orderParamMap();
        const std::string code = sort->stringValue();
        auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.second == code; });
        // An unknown sort word leaves the current order alone, where orderTypeFromString would
        // fall back to 0.
        if (found != table.end())
            m_settings.orderBy = found->first;
    }
    if (const std::string extra = query["_extra_parameters"].stringValue(); !extra.empty())
        m_settings.extraParameters = fnd::Json::read(extra);
}

// Clears the filters and returns to the first page with the default order; the page size is kept.
void RYXSearchRequest::resetParams() {
    setStuffStatusToAll();
    m_settings.keyword = std::string();
    m_settings.productId.reset();
    m_settings.location.reset();
    m_settings.sellerNick.reset();
    m_settings.categoryId.reset();
    m_settings.ssid.reset();
    m_settings.extraParameters = fnd::Value();
    m_settings.isMall = m_settings.isPrepay = m_settings.isFreeShipping = false;
    m_settings.isAutoPost = m_settings.isQXOnline = m_settings.isCod = false;
    m_settings.startPrice = m_settings.endPrice = 0;
    m_settings.orderBy = 0;
    m_settings.pageNo = 1;
}

void RYXSearchRequest::setParamNameValue(bool flag, const std::string& name, const std::optional<std::string>& value) {
    // Removing is as important as adding: parameters stay in the request between calls, so a
    // filter that has been switched off would otherwise be sent again.
    if (flag && value && !value->empty())
        addParamForKey(*value, name);
    else
        removeParam(name);
}

std::optional<std::string> RYXSearchRequest::startPriceText() const {
    // Zero stands for no lower bound.
    if (m_settings.startPrice == 0)
        return std::nullopt;
    return std::to_string(m_settings.startPrice);
}

std::optional<std::string> RYXSearchRequest::endPriceText() const {
    // An upper bound below the lower one is dropped: start 100 and end 50 send only the start
    // price, while 100 and 100 send both.
    if (m_settings.endPrice == 0 || m_settings.endPrice < m_settings.startPrice)
        return std::nullopt;
    return std::to_string(m_settings.endPrice);
}

fnd::Dictionary& RYXSearchRequest::dataForRequest() {
    const Settings& s = m_settings;
    setParamNameValue(true, "q", s.keyword);
    setParamNameValue(true, "product_id", s.productId);
    // The clamp keeps the index inside the four words even when the flag is off, because the word
    // is looked up before the flag is tested. Status 2 sends "new", 7 would send "unused", and -1
    // reads the first word but removes the parameter.
    setParamNameValue(s.stuffStatus > 0, "stuff_status", kStuffStatusWords[std::clamp(s.stuffStatus, 0, 3)]);
    setParamNameValue(s.isMall, "is_mall", "true");
    setParamNameValue(s.isPrepay, "is_prepay", "true");
    setParamNameValue(s.isFreeShipping, "post_fee", "true");
    setParamNameValue(s.isQXOnline, "qx_status", "true");
    setParamNameValue(s.isCod, "is_cod", "true");
    setParamNameValue(true, "start_price", startPriceText());
    setParamNameValue(true, "end_price", endPriceText());
    setParamNameValue(true, "location.city", s.location);
    addParamForKey(std::to_string(s.pageNo), "page_no");
    addParamForKey(std::to_string(s.pageSize), "page_size");
    setParamNameValue(true, "order_by", orderParamValue());
    setParamNameValue(true, "nicks", s.sellerNick);
    setParamNameValue(true, "cid", s.categoryId);
    setParamNameValue(true, "props", s.props);
    // Runs last, so the base class works on parameters that already hold the search settings.
    return RYXRequest::dataForRequest();
}

void RYXSearchRequest::requestFinished(const net::HttpResponse& response) {
    const std::optional<std::string> text = response.text();
    std::string cleaned = text.value_or("");
    // A raw line break inside a JSON string is not valid JSON, so the breaks are removed before
    // parsing; the stored response string is the cleaned text.
    std::erase_if(cleaned, [](char c) { return c == '\n' || c == '\r'; });
    setResponseString(cleaned);
    const fnd::Value answer = fnd::Json::read(cleaned);
    // The response string is already set at this point, so it can be looked at after a failed read
    // too.
    if (!text || !answer.isDictionary()) {
        failWithUnreadableAnswer(response);
        return;
    }
    // Checked before the result: an answer with an error ends here and does not reach
    // responseSuccess.
    if (const fnd::Value* error = answer.find("error_response")) {
        failWith(*error);
        return;
    }
    // An answer with neither key still counts as a success but sets no new responseJSON.
    if (const fnd::Value* found = answer.find("items_search_response")) {
        fnd::Value result = fnd::Value::dictionary();
        if (const fnd::Value* total = found->find("total_results"))
            result.set("total_results", total->stringValue());
        // Items and categories are looked up separately; a missing list leaves its key out of the
        // result, so readers have to expect that.
        const fnd::Value& search = (*found)["item_search"];
        if (const fnd::Value* items = search["items"].find("item"))
            result.set("items", objectList(ZMModel::modelArrayWithJSON<ZMWapItem>(*items)));
        if (const fnd::Value* categories = search["item_categories"].find("item_category"))
            result.set("categories", objectList(ZMModel::modelArrayWithJSON<ZMItemCategory>(*categories)));
        setResponseJSON(std::move(result));
    }
    responseSuccess();
}

void RYXSearchRequest::requestFailed(const fnd::Error&) { responseFailed(); }

namespace {

// One filter setting: how it reads as a value and how a value sets it.
struct SearchFilterSetting {
    std::string_view name;
    // Plain function pointers suffice because the lambdas in the table capture nothing, which also
    // lets the table be constexpr.
    fnd::Value (*read)(const RYXSearchRequest&);
    void (*write)(RYXSearchRequest&, const fnd::Value&);
};

// The reverse of the function with the same name above, chosen by argument type: an unset text
// becomes a null value.
fnd::Value searchFilterText(const std::optional<std::string>& text) { return text ? fnd::Value(*text) : fnd::Value(); }
std::optional<std::string> searchFilterTextOf(const fnd::Value& value) {
    if (value.isNull())
        return std::nullopt;
    return value.stringValue();
}
std::uint32_t searchFilterPrice(const fnd::Value& value) {
    const std::int64_t price = value.intValue();
    // Limits the price to what the setting can hold: -5 becomes 0, meaning no bound, and
    // 5000000000 becomes 4294967295.
    return price > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(price, UINT32_MAX)) : 0;
}

// Reading, writing, name checks and the full listing all run over this table, so a new filter
// needs just one more row. Reader and writer of a row must agree on the value type, or a value
// that was read could not be written back.
constexpr SearchFilterSetting kSearchFilterSettings[] = {
    {"keyword", [](const RYXSearchRequest& r) { return searchFilterText(r.keyword()); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setKeyword(searchFilterTextOf(v)); }},
    {"categoryId", [](const RYXSearchRequest& r) { return searchFilterText(r.categoryId()); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setCategoryId(searchFilterTextOf(v)); }},
    {"location", [](const RYXSearchRequest& r) { return searchFilterText(r.location()); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setLocation(searchFilterTextOf(v)); }},
    {"isMall", [](const RYXSearchRequest& r) { return fnd::Value(r.isMall()); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setIsMall(v.boolValue()); }},
    {"isFreeShipping", [](const RYXSearchRequest& r) { return fnd::Value(r.isFreeShipping()); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setIsFreeShipping(v.boolValue()); }},
    {"startPrice", [](const RYXSearchRequest& r) { return fnd::Value(static_cast<std::int64_t>(r.startPrice())); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setStartPrice(searchFilterPrice(v)); }},
    {"endPrice", [](const RYXSearchRequest& r) { return fnd::Value(static_cast<std::int64_t>(r.endPrice())); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setEndPrice(searchFilterPrice(v)); }},
    {"orderBy", [](const RYXSearchRequest& r) { return fnd::Value(static_cast<std::int64_t>(r.orderBy())); },
     [](RYXSearchRequest& r, const fnd::Value& v) { r.setOrderBy(static_cast<std::int32_t>(v.intValue())); }},
};

const SearchFilterSetting* searchFilterSetting(std::string_view name) {
    // The pointer refers to a row of the constant table, so it stays valid; an unknown name gives
    // null.
    for (const SearchFilterSetting& setting : kSearchFilterSettings)
        if (setting.name == name)
            return &setting;
    return nullptr;
}

}  // namespace

fnd::Value RYXSearchRequest::filterValue(std::string_view name) const {
    const SearchFilterSetting* setting = searchFilterSetting(name);
    // Null can mean an unknown name or a text filter that is not set; isFilterName tells the two
    // apart.
    return setting ? setting->read(*this) : fnd::Value();
}

bool RYXSearchRequest::setFilterValue(std::string_view name, const fnd::Value& value) {
    const SearchFilterSetting* setting = searchFilterSetting(name);
    if (!setting)
        return false;
    // A null value clears a text filter, as the writers turn it into none.
    setting->write(*this, value);
    return true;
}

bool RYXSearchRequest::isFilterName(std::string_view name) { return searchFilterSetting(name) != nullptr; }

fnd::Dictionary RYXSearchRequest::filterValues() const {
    fnd::Dictionary values;
    // Covers each row of the table, with a null value for a text filter that is not set.
    for (const SearchFilterSetting& setting : kSearchFilterSettings)
        values.set(std::string(setting.name), setting.read(*this));
    return values;
}

// The common first step of the three setters below, which keeps at most one of the flags on and
// stuffStatus in line with it.
void RYXSearchRequest::setStuffStatusToAll() {
    m_settings.isNew = m_settings.isSecond = m_settings.isUnused = false;
    m_settings.stuffStatus = 0;
}

void RYXSearchRequest::setIsSecond(bool on) {
    setStuffStatusToAll();
    m_settings.isSecond = on;
    // The number is the index into kStuffStatusWords, here "second". Switching off clears the
    // other two flags as well, so the status ends at 0 whatever was chosen before.
    m_settings.stuffStatus = on ? 1 : 0;
}

void RYXSearchRequest::setIsNew(bool on) {
    setStuffStatusToAll();
    m_settings.isNew = on;
    // Index 2 is "new" in kStuffStatusWords; reordering the words would change what is sent.
    m_settings.stuffStatus = on ? 2 : 0;
}

void RYXSearchRequest::setIsUnused(bool on) {
    setStuffStatusToAll();
    m_settings.isUnused = on;
    // Index 3, "unused", is the last word and the upper limit of the clamp in dataForRequest; a
    // further status needs a new word and a wider clamp.
    m_settings.stuffStatus = on ? 3 : 0;
}

}  // namespace zm
