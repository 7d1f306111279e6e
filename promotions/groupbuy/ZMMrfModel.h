#pragma once
// The group-buy screen's data: the category list (a configuration file on the web host, cached in the
// user defaults for 14 days), per category the item ids (pages of 24) and their details (6 at a time),
// the city-life items of the chosen city (pages of 6), and the located city. Reports to its delegate by
// selectors the delegate chose. The loading marks keep a category from being asked twice at once.
// Main thread only.

#include "promotions/groupbuy/MrfCityLocator.h"

#include "platform/net/HttpQueue.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMMrfItem;
class ZMMrfUtility;

class ZMMrfModel : public rt::Object, public MrfCityLocatorDelegate {
public:
    static constexpr const char* kAllCategory = "300";
    static constexpr const char* kCityCategory = "200";
    static constexpr const char* kObsoleteCategory = "100";
    static constexpr const char* kCatCacheKey = "mirafeoCatCacheFile";
    static constexpr const char* kGPSCityKey = "GPSCity";
    static constexpr const char* kCatesPath = "/go/rgn/zumaro4zezevo/mrfcates.php";
    static constexpr double kCatCacheLifetime = 1209600.0;  // 14 days
    static constexpr int kIdPageSize = 24;
    static constexpr int kDetailBatch = 6;
    static constexpr int kCityPageSize = 6;

    // With onlyLoadItemsCategory the bare object (no stores' requests, no locator, nothing loaded);
    // otherwise the first page of all items is asked at once, through requestObject when one is given.
    static rt::Ref<ZMMrfModel> create(bool onlyLoadItemsCategory = false, rt::Ref<ZMMrfUtility> requestObject = nullptr);
    ~ZMMrfModel() override;

    void setCurrentCat(const std::string& category);
    void showItemsOfCat(const std::string& category);
    void clearDataForCat(const std::string& category);
    bool isItemOfCatLoadFinished(const std::string& category) const;
    bool isCurrentCatItemsLoadFinished() const { return isItemOfCatLoadFinished(m_currentCat); }
    bool isCurrentCatItemsLoading() const { return m_loading.count(m_currentCat) > 0; }
    void loadMoreItemsForCat(const std::string& category);
    void loadMirafeoCats();
    void saveMirafeoCats();
    void loadTodayCitysItems();

    void locationCityDidChanged(const std::string& city) override { m_gpsCity = city; }
    void locationFailedWithError(const fnd::Error&) override {}

    // Answers of the request object (registered selectors).
    void loadItemIdsSuccess(fnd::Value ids);
    void loadItemIdsFailed(fnd::Value error);
    void loadCartItemsIdsSuccess(fnd::Value idsByCategory);
    void loadCartItemsIdsFailed(fnd::Value errorByCategory);
    void loadItemDetailSuccess(fnd::Value itemsByCategory);
    void loadItemDetailFailed(fnd::Value errorByCategory);
    void loadTodayCitysItemsSuccess(fnd::Value items, fnd::Value city);
    void loadTodayCitysItemsFailed(fnd::Value error);

    const std::string& gpsCity() const { return m_gpsCity; }
    void setGpsCity(std::string city) { m_gpsCity = std::move(city); }
    const std::optional<std::string>& currentCity() const { return m_currentCity; }
    void setCurrentCity(std::optional<std::string> city) { m_currentCity = std::move(city); }
    const std::string& currentCat() const { return m_currentCat; }
    // The current category's details (empty before a category is chosen).
    const std::vector<rt::Ref<ZMMrfItem>>& currentItemDetailArray() const;
    const std::vector<rt::Ref<ZMMrfItem>>& detailsOfCat(const std::string& category) const;
    const std::vector<std::int64_t>& idsOfCat(const std::string& category) const;
    const fnd::Array& mrfCats() const { return m_mrfCats; }
    void setMrfCats(fnd::Array cats) { m_mrfCats = std::move(cats); }
    const rt::Ref<ZMMrfUtility>& requestObject() const { return m_request; }

    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    std::string loadCurrentCatItemsSuccess, loadCurrentCatItemsFailed, loadCityItemsFailed, loadMrfCatSuccess,
        loadMrfCatFailed;  // the last is never performed

    static void describeClass(rt::ClassDescription<ZMMrfModel>& d);

private:
    void start(rt::Ref<ZMMrfUtility> requestObject);
    void report(const std::string& selector) const;
    void report(const std::string& selector, const fnd::Value& argument) const;
    void startLocationCity();
    void categoriesAnswered(const std::string* text);
    void useCategoryFallback();
    // Keeps the items of a details batch that were asked; an id missing once is asked again, an id
    // missing twice is dropped from the id list so paging moves on.
    void takeDetails(const std::string& category, const fnd::Value& items);

    rt::Ref<ZMMrfUtility> m_request;
    rt::Ref<MrfCityLocator> m_location;
    std::map<std::string, std::vector<rt::Ref<ZMMrfItem>>> m_details;
    std::map<std::string, std::vector<std::int64_t>> m_ids;
    std::map<std::string, std::vector<std::int64_t>> m_askedIds;  // the details batch out per category
    std::map<std::string, std::set<std::int64_t>> m_missedOnce;
    std::set<std::string> m_finished;
    std::set<std::string> m_loading;
    std::optional<std::string> m_pendingCity;  // the city of the city-life page out
    std::optional<std::string> m_currentCity;
    std::string m_currentCat;
    std::string m_gpsCity;
    fnd::Array m_mrfCats;
    net::HttpToken m_catsToken = 0;
    rt::Weak<rt::Object> m_delegate;
};

}  // namespace zm
