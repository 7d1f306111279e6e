/*
 * Turns a data URL into the request for one page, and the answer into item models. A load first
 * records whether its page extends the list; when the answer arrives, that flag decides between
 * replacing and appending. The page number does not advance here, so the caller sets it before
 * each load.
 */
#include "shopping/home/ZMCRMProductsModel.h"

#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/router/QueryString.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace zm {
namespace {

// A decimal id text as a number; 0 for anything else.
std::int64_t itemId(const fnd::Value& id) {
    const std::string text = id.stringValue();
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the conversion cannot
    // overflow. A sign or a space fails the digit test: "12a" gives 0, "0012" gives 12.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(text);
}

rt::Ref<ZMWapItem> productFromJSON(const fnd::Value& entry) {
    const auto text = [&entry](const char* key) { return fnd::Value(entry[key].stringValue()); };
    const std::string picture = AppExecEnvHelper::removePicUrlSizeSuffix(entry["picUrl"].stringValue()).value_or("");
    return ZMModel::modelWithJSON<ZMWapItem>(fnd::Value::dictionary({{"title", text("title")},
                                                                      {"price", text("normalPrice")},
                                                                      {"promotionPrice", text("marketPrice")},
                                                                      {"pic_url", fnd::Value(picture)},
                                                                      {"num_iid", fnd::Value(itemId(entry["id"]))}}));
}

}  // namespace

rt::Ref<ZMCRMProductsModel> ZMCRMProductsModel::initWithCRMURL(std::string url, double cacheExpirationAge) {
    return ui::makeRef<ZMCRMProductsModel>(std::move(url), cacheExpirationAge);
}

ZMCRMProductsModel::ZMCRMProductsModel(std::string url, double cacheExpirationAge)
    : m_crmURL(std::move(url)), m_expirationAge(cacheExpirationAge) {}

std::string ZMCRMProductsModel::crmProductURL() const {
    const auto url = fnd::Url::urlWithString(m_crmURL);
    if (!url || !url->host())
        return {};
    fnd::Dictionary params = queryParamsFromString(m_crmURL).value_or(fnd::Dictionary());
    fnd::Value data = fnd::Json::read(params["data"].stringValue());
    // Anything but a JSON object gives way to an empty one, so the page number still has a place
    // to go.
    if (!data.isDictionary())
        data = fnd::Value::dictionary();
    // For page 2 with no page size, {"shop":"7"} becomes {"shop":"7","currentPage":2}.
    data.set("currentPage", fnd::Value(static_cast<std::int64_t>(m_currentPage)));
    if (m_pageSize != 0)
        data.set("pageSize", fnd::Value(static_cast<std::int64_t>(m_pageSize)));
    params.set("data", fnd::Value(fnd::Json::write(data)));
    // The port stays: a list served on another port would otherwise be asked of the wrong server.
    const std::string port = url->port() ? ":" + std::to_string(*url->port()) : std::string();
    return url->scheme() + "://" + *url->host() + port + url->path() + "?" + queryStringFromParams(params);
}

void ZMCRMProductsModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    if (isLoading()) {
        if (more)
            return;
        cancel();
    }
    // Set after the early return, so an ignored request cannot change how the running load's
    // answer is read, and before the base call that starts the new one.
    m_loadingMore = more;
    ui::URLRequestModel::load(cachePolicy, more);
}

bool ZMCRMProductsModel::isOutdated() const {
    if (ui::URLRequestModel::isOutdated())
        return true;
    const auto loaded = loadedTime();
    // The age test needs a cache key and a loaded time, so a model that has not loaded is not
    // outdated by it. At an age limit of 300, an answer 301 seconds old is outdated and one of
    // exactly 300 is not.
    return !cacheKey().empty() && loaded && fnd::Date::now().timeIntervalSinceDate(*loaded) > m_expirationAge;
}

std::optional<net::HttpRequest> ZMCRMProductsModel::requestForLoad(bool) {
    const std::string address = crmProductURL();
    // A URL that cannot be parsed or has no host gives no address, and so no request.
    if (address.empty())
        return std::nullopt;
    return net::HttpRequest(address);
}

void ZMCRMProductsModel::requestDidFinishLoad(const net::HttpResponse& response) {
    // The list is filled before the base class finishes the load, so whoever hears of the finish
    // finds the new products.
    readAnswer(response.body, m_loadingMore);
    ui::URLRequestModel::requestDidFinishLoad(response);
}

void ZMCRMProductsModel::readAnswer(const std::vector<std::uint8_t>& bytes, bool more) {
    const fnd::Value answer = fnd::Json::read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const fnd::Value* data = answer.isDictionary() ? answer.find("data") : nullptr;
    // An answer without a "data" object leaves the list and the total as they were, even on a
    // fresh load.
    if (!data || !data->isDictionary())
        return;
    // A negative total becomes 0 and one above 4294967295 becomes that limit, so the cast cannot
    // wrap.
    m_totalCount = static_cast<std::uint32_t>(std::clamp<std::int64_t>((*data)["totalItem"].intValue(), 0, UINT32_MAX));
    // A fresh load stands for the whole list: an outdated list is replaced, not extended.
    if (!more)
        m_products.clear();
    // Entries that are not objects are skipped. One with an unusable id is kept with num_iid 0 and
    // still counts in the list's length.
    for (const fnd::Value& entry : (*data)["itemList"].arrayValue())
        if (entry.isDictionary())
            m_products.push_back(productFromJSON(entry));
}

}  // namespace zm
