#pragma once
// The home banner's configuration: a JSON array whose first element, a "sublayout-scroll" category item,
// holds the banner items as its children. A load keeps the children that pass the page filters of their
// "extra_data" (versions, channel, nick, device id and model, each tested once per answer); at each
// display the banner shows those whose date window is open and whose click cap is not reached. Taps are
// counted per banner id in the preferences ("_home_banner_cookies"), never removed. Main thread only.

#include "shopping/search/ZMCategoryItem.h"

#include "platform/ui/URLRequestModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMHomeBannerModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static constexpr const char* kClickStoreKey = "_home_banner_cookies";
    static constexpr const char* kClickedCountKey = "clicked_count";
    static constexpr const char* kClickedDatetimeKey = "clicked_datetime";

    static rt::Ref<ZMHomeBannerModel> initHomeBannerURL(std::string url, double cacheExpirationAge);

    const std::string& homeBannerURL() const { return m_homeBannerURL; }
    // The scroll item of the last answer that had one; its children are the items kept at load time.
    const rt::Ref<ZMCategoryItem>& categoryItem() const { return m_categoryItem; }
    // The items of the last display, in order: a banner button's tag is its index here.
    const std::vector<rt::Ref<ZMCategoryItem>>& qualifiedBannerItems() const { return m_qualifiedBannerItems; }
    void setQualifiedBannerItems(std::vector<rt::Ref<ZMCategoryItem>> items) { m_qualifiedBannerItems = std::move(items); }

    // A running load is cancelled first.
    void load(ui::ModelCachePolicy cachePolicy, bool more) override;
    // The toolkit's test, or an answer older than the cache expiration age.
    bool isOutdated() const override;

    // Reads an answer's bytes as the load does.
    void readConfiguration(const std::vector<std::uint8_t>& bytes);
    // Whether the item is to be shown now: no banner id, or below its cap and inside its date window.
    bool isBannerItemConditionSatisfied(const ZMCategoryItem& item) const;
    // Counts a tap of an item with a banner id, stored at once.
    void clickBannerItem(const ZMCategoryItem& item);
    // The kept children shown now, in order.
    std::vector<rt::Ref<ZMCategoryItem>> itemsToShowNow() const;
    // Whether the items shown now differ from the last display's.
    bool haveQualifiedBannerItemsChanged() const;
    // The tap count stored for a banner id (0 without an entry).
    static std::int64_t clickedCount(const std::string& bannerId);

protected:
    ZMHomeBannerModel(std::string url, double cacheExpirationAge);
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_homeBannerURL;
    rt::Ref<ZMCategoryItem> m_categoryItem;
    std::vector<rt::Ref<ZMCategoryItem>> m_qualifiedBannerItems;
};

}  // namespace zm
