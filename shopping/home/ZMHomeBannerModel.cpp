/*
 * Fetches the home banner's items and decides which of them may be shown. An answer passes from
 * requestDidFinishLoad to readConfiguration, which filters the children once. itemsToShowNow tests
 * the remaining ones again at each call, because time and taps change the result without a new
 * load. clickBannerItem writes the counts that the cap test reads back through the shared
 * preferences. haveQualifiedBannerItemsChanged compares with the list last given to
 * setQualifiedBannerItems, so a display has to record its items there.
 */
#include "shopping/home/ZMHomeBannerModel.h"

#include "shopping/home/ZMPageUtil.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace zm {
namespace {

constexpr const char* kScrollLayoutType = "sublayout-scroll";

std::string bannerId(const ZMCategoryItem& item) { return item.extra_data()["_banner_id"].stringValue(); }

bool passesLoadTimeFilters(const ZMCategoryItem& item, const PageFilterSubject& subject) {
    const fnd::Value& extra = item.extra_data();
    if (!extra.isDictionary() || extra.empty())
        return true;
    return PageFilters::fromDictionary(extra.dictionaryValue(), "_").allow(subject);
}

// Same banner: equal ids, or without ids on both, equal non-empty urls.
bool sameBanner(const ZMCategoryItem& a, const ZMCategoryItem& b) {
    const std::string idA = bannerId(a), idB = bannerId(b);
    // An id on one side only makes the banners differ: "7" against "" is false, even when the urls
    // are equal.
    if (!idA.empty() || !idB.empty())
        return idA == idB;
    return !a.url().empty() && a.url() == b.url();
}

}  // namespace

rt::Ref<ZMHomeBannerModel> ZMHomeBannerModel::initHomeBannerURL(std::string url, double cacheExpirationAge) {
    return ui::makeRef<ZMHomeBannerModel>(std::move(url), cacheExpirationAge);
}

ZMHomeBannerModel::ZMHomeBannerModel(std::string url, double cacheExpirationAge) : m_homeBannerURL(std::move(url)) {
    setCacheExpirationAge(cacheExpirationAge);
}

void ZMHomeBannerModel::load(ui::ModelCachePolicy cachePolicy, bool more) {
    cancel();
    ui::URLRequestModel::load(cachePolicy, more);
}

bool ZMHomeBannerModel::isOutdated() const {
    if (ui::URLRequestModel::isOutdated())
        return true;
    const auto loaded = loadedTime();
    // With an age of 3600, an answer loaded 3601 s ago is outdated and one loaded exactly 3600 s
    // ago is not. Without a cache key or a load time, the toolkit's test alone decides.
    return !cacheKey().empty() && loaded && fnd::Date::now().timeIntervalSinceDate(*loaded) > cacheExpirationAge();
}

std::optional<net::HttpRequest> ZMHomeBannerModel::requestForLoad(bool) {
    if (m_homeBannerURL.empty())
        return std::nullopt;
    return net::HttpRequest(m_homeBannerURL);
}

void ZMHomeBannerModel::requestDidFinishLoad(const net::HttpResponse& response) {
    // Read before the base class handles the answer, so that the new items are in place when its
    // handling runs.
    readConfiguration(response.body);
    ui::URLRequestModel::requestDidFinishLoad(response);
}

void ZMHomeBannerModel::readConfiguration(const std::vector<std::uint8_t>& bytes) {
    const auto document = fnd::Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!document.ok()) {
        // Bytes that are not JSON drop the earlier item too, and itemsToShowNow then returns
        // nothing. A readable answer of another shape leaves the earlier item in place, and its
        // children are filtered again below.
        m_categoryItem = nullptr;
        return;
    }
    const fnd::Value& answer = document.value();
    if (answer.isArray() && !answer.arrayValue().empty()) {
        auto first = ZMModel::modelWithJSON<ZMCategoryItem>(answer.arrayValue().front());
        if (first->type() == kScrollLayoutType)
            m_categoryItem = std::move(first);
    }
    if (!m_categoryItem)
        return;
    const PageFilterSubject subject = PageFilterSubject::current();
    // Null children are dropped here, which is why itemsToShowNow can dereference each child
    // without a test. The order of the answer is kept.
    std::vector<rt::Ref<ZMCategoryItem>> kept;
    for (const auto& child : m_categoryItem->children())
        if (child && passesLoadTimeFilters(*child, subject))
            kept.push_back(child);
    m_categoryItem->setChildren(std::move(kept));
}

std::int64_t ZMHomeBannerModel::clickedCount(const std::string& id) {
    const auto store = fnd::UserDefaults::standardUserDefaults().dictionaryForKey(kClickStoreKey);
    if (!store)
        return 0;
    const fnd::Value* entry = store->find(id);
    return entry ? (*entry)[kClickedCountKey].intValue() : 0;
}

bool ZMHomeBannerModel::isBannerItemConditionSatisfied(const ZMCategoryItem& item) const {
    const std::string id = bannerId(item);
    // Without an id there is no count to look up, and the date window is skipped as well.
    if (id.empty())
        return true;
    const fnd::Value& extra = item.extra_data();
    const std::int64_t cap = extra["_maximum_click_count"].intValue();
    // A cap of 0 means no limit. With a cap of 3 the banner shows at counts 0, 1 and 2, and is
    // hidden from the third tap on.
    if (cap != 0 && clickedCount(id) >= cap)
        return false;
    const fnd::Date now = fnd::Date::now();
    const auto start = ZMPageUtil::dateFromDatetimeText(extra["_start_datetime"].stringValue());
    const auto end = ZMPageUtil::dateFromDatetimeText(extra["_end_datetime"].stringValue());
    // Both ends belong to the window, and a missing start or end leaves that side open.
    return !(start && *start > now) && !(end && now > *end);
}

void ZMHomeBannerModel::clickBannerItem(const ZMCategoryItem& item) {
    const std::string id = bannerId(item);
    if (id.empty())
        return;
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    fnd::Dictionary store = defaults.dictionaryForKey(kClickStoreKey).value_or(fnd::Dictionary());
    // clickedCount reads the preferences, not the local copy, so it still sees the old number: a
    // stored 2 becomes 3. The whole dictionary is written back, which keeps the entries of the
    // other banners.
    const std::int64_t count = clickedCount(id) + 1;
    store.set(id, fnd::Value::dictionary({{kClickedCountKey, fnd::Value(count)}, {kClickedDatetimeKey, fnd::Value(fnd::Date::now())}}));
    defaults.setObjectForKey(fnd::Value(std::move(store)), kClickStoreKey);
    (void)defaults.synchronize();
}

std::vector<rt::Ref<ZMCategoryItem>> ZMHomeBannerModel::itemsToShowNow() const {
    std::vector<rt::Ref<ZMCategoryItem>> shown;
    if (!m_categoryItem)
        return shown;
    for (const auto& child : m_categoryItem->children())
        if (isBannerItemConditionSatisfied(*child))
            shown.push_back(child);
    return shown;
}

bool ZMHomeBannerModel::haveQualifiedBannerItemsChanged() const {
    const auto now = itemsToShowNow();
    // Equal sizes make the index below valid for both lists. The comparison goes by position, so
    // the same banners in another order count as a change.
    if (now.size() != m_qualifiedBannerItems.size())
        return true;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!sameBanner(*now[i], *m_qualifiedBannerItems[i]))
            return true;
    return false;
}

}  // namespace zm
