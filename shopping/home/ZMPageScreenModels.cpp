/*
 * Turns the two JSON documents of a page screen into models. A page load either builds the page at
 * once or, when the document names a data document, keeps the raw content and that address and
 * leaves the page null. The data model keeps whatever JSON it decodes. On a failure both drop the
 * cached copy, report the error and return before the base class's finish, so a load is not
 * reported as both failed and finished.
 */
#include "shopping/home/ZMPageScreenModels.h"

#include "shopping/home/PageView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/URLCache.h"
#include "shopping/home/ZMPageUtil.h"

#include <string_view>

namespace zm {
namespace {

constexpr fnd::Logger kPageLog("zm.page");

// An empty result means that the text did not parse; JSON of an unexpected type still comes back,
// and the caller tests it.
std::optional<fnd::Value> decodeJSON(const std::vector<std::uint8_t>& bytes) {
    auto document = fnd::Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!document.ok())
        return std::nullopt;
    return document.value();
}

// The interval to a past time is negative, so its negation is the age in seconds. A load seven
// hours ago gives 25200, which is over an age of 21600. A model that never loaded does not count
// as old.
bool loadOlderThan(const ui::URLRequestModel& model, double age) {
    const auto loaded = model.loadedTime();
    return loaded && -loaded->timeIntervalSinceNow() > age;
}

}  // namespace

ZMPageModel::ZMPageModel(std::string pageURL, double pageExpirationAge)
    : m_pageURL(std::move(pageURL)), m_pageExpirationAge(pageExpirationAge) {
    setCacheExpirationAge(pageExpirationAge);
}

void ZMPageModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    cancel();
    ui::URLRequestModel::load(cachePolicy, more);
}

bool ZMPageModel::isOutdated() const { return loadOlderThan(*this, m_pageExpirationAge); }

std::optional<net::HttpRequest> ZMPageModel::requestForLoad(bool) {
    if (m_pageURL.empty())
        return std::nullopt;
    return net::HttpRequest(m_pageURL);
}

void ZMPageModel::requestDidFinishLoad(const net::HttpResponse& response) {
    m_loadedFromCache = response.fromCache;
    const auto fail = [this](const char* why) {
        // A copy that does not read must not serve again.
        ui::URLCache::shared()->removeURL(m_pageURL, true);
        kPageLog.warning("the page at %s %s", m_pageURL, why);
        requestDidFailLoadWithError(fnd::makeError(kPageErrorDomain, 0, std::string("the page ") + why));
    };
    const auto document = decodeJSON(response.body);
    if (!document || !document->isDictionary()) {
        fail("is not a JSON object");
        return;
    }
    // Cleared before the branches below, so a reload does not mix its result with the address,
    // content or page of the load before.
    m_pageDataURL.clear();
    m_pageContent = fnd::Dictionary();
    m_page = nullptr;
    const fnd::Dictionary& members = document->dictionaryValue();
    // The address is looked for only when the document is one named object, as in {"A":
    // {"_dataURL": "u"}}, which gives "u". With a second top-level member the page is built
    // directly.
    if (members.size() == 1 && members.begin()->second.isDictionary()) {
        if (const fnd::Value* dataURL = members.begin()->second.dictionaryValue().find("_dataURL"))
            m_pageDataURL = dataURL->asString().value_or("");
    }
    if (!m_pageDataURL.empty()) {
        m_pageContent = members;
    } else {
        // An object of another class casts to null, so it fails the same way as a document that
        // builds nothing.
        m_page = std::dynamic_pointer_cast<ZMPage>(pageview::toObject(*document));
        if (!m_page) {
            fail("builds no page");
            return;
        }
    }
    // Comes after the checks, so a document that failed them is not handed over for keeping. An
    // age of zero skips this.
    if (m_pageExpirationAge != 0)
        ZMPageUtil::keepNetworkAnswer(response, m_pageURL);
    // Goes last, so the page or its raw content is in place before the base class finishes the
    // load.
    ui::URLRequestModel::requestDidFinishLoad(response);
}

ZMPageDataModel::ZMPageDataModel(std::string dataURL, double dataExpirationAge)
    : m_dataURL(std::move(dataURL)), m_dataExpirationAge(dataExpirationAge) {
    setCacheExpirationAge(dataExpirationAge);
}

void ZMPageDataModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    cancel();
    ui::URLRequestModel::load(cachePolicy, more);
}

bool ZMPageDataModel::isOutdated() const { return loadOlderThan(*this, m_dataExpirationAge); }

std::optional<net::HttpRequest> ZMPageDataModel::requestForLoad(bool) {
    if (m_dataURL.empty())
        return std::nullopt;
    return net::HttpRequest(m_dataURL);
}

// Any JSON type is accepted here, unlike the page document. On a failure the data of an earlier
// load stays in m_pageData.
void ZMPageDataModel::requestDidFinishLoad(const net::HttpResponse& response) {
    auto document = decodeJSON(response.body);
    if (!document) {
        ui::URLCache::shared()->removeURL(m_dataURL, true);
        kPageLog.warning("the page data at %s is not JSON", m_dataURL);
        requestDidFailLoadWithError(fnd::makeError(kPageDataErrorDomain, 0, "the page data is not JSON"));
        return;
    }
    m_pageData = std::move(*document);
    ui::URLRequestModel::requestDidFinishLoad(response);
}

}  // namespace zm
