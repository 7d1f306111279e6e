#pragma once
// The open platform's group-buy methods ("zumaro.mrf.*"): one operation per method, each sending a request
// whose answer (or failure) reaches the delegate through a selector the delegate chose. An answer is
// dropped when the delegate is gone, its slot is empty or the delegate does not answer the selector.
// Main thread only.

#include "platform/runtime/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;
class ZMMrfItem;

class ZMMrfUtility : public rt::Object {
public:
    static constexpr const char* kFields =
        "category_id,item_url,child_category,parent_category,original_price,activity_price,discount,pay_postage,"
        "current_stock,exist_hold_stock,sold_count,is_lock,item_guarantee,item_id,item_status,long_name,pic_url,"
        "online_end_time,online_start_time,seller_id,seller_nick,pic_wide_url";
    static constexpr const char* kTerminalType = "ZEZEVO";
    static constexpr const char* kPlatformId = "1001";

    static rt::Ref<ZMMrfUtility> create() { return std::make_shared<ZMMrfUtility>(); }

    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }

    ~ZMMrfUtility() override = default;

    // Each operation answers the request it sent (virtual, so the model can be tested with a fake).
    // "zumaro.mrf.todayitems.get": success gets the items.
    virtual rt::Ref<RYXRequest> loadRandomMirafeoItems();
    // "zumaro.mrf.cityitems.get": success gets the items and the city asked (a second argument, so a
    // page that arrives after another city was chosen can be told apart).
    virtual rt::Ref<RYXRequest> loadItemsforCityPageNoPageSize(const std::string& city, int pageNo, int pageSize);
    // "zumaro.mrf.cities.get": success gets the city names.
    virtual rt::Ref<RYXRequest> loadTodayCitys();
    // "zumaro.mrf.catitemids.get": success gets {category: ids or null}, failure {category: error}.
    virtual rt::Ref<RYXRequest> loadItemsIdsForCatPageNoPageSize(const std::string& category, int pageNo, int pageSize);
    // "zumaro.mrf.items.get": the loadItemDetail slots; success gets {category: items}, failure
    // {category: error}.
    virtual rt::Ref<RYXRequest> loadItemsForIdsForCat(const std::vector<std::int64_t>& ids, const std::string& category);
    // "zumaro.mrf.itemids.get": success gets the ids, or null when the answer has none.
    virtual rt::Ref<RYXRequest> loadItemIdsofPageNoPageSize(int pageNo, int pageSize);
    // "zumaro.mrf.group.join": success gets the finished request (its answer's "result" is the join
    // result). None when the item has no id.
    virtual rt::Ref<RYXRequest> joinGroupForItem(const ZMMrfItem& item);

    // Other failures get the request's error response (null when there is none).
    std::string loadRandomMirafeoItemsSuccessSelector, loadRandomMirafeoItemsFailedSelector;
    std::string loadItemIdsSuccessSelector, loadItemIdsFailedSelector;
    // Never performed: the details answer through the loadItemDetail slots.
    std::string loadItemsForIdsSuccessSelector, loadItemsForIdsFailedSelector;
    std::string loadItemDetailSuccessSelector, loadItemDetailFailedSelector;
    std::string loadCityItemSuccessSelector, loadCityItemFailedSelector;
    std::string loadTodayCitiesSuccessSelector, loadTodayCitiesFailedSelector;
    std::string loadItemsIdsForCatSuccessSelector, loadItemsIdsForCatFailedSelector;
    std::string joinGroupSuccessSelector, joinGroupFailedSelector;

    // Answer handlers, called with the answered request (public so answers can be handed in directly).
    void randomItemsAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void cityItemsAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void citiesAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void categoryIdsAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void detailsAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void allIdsAnswered(const rt::Ref<RYXRequest>& request, bool ok);
    void joinAnswered(const rt::Ref<RYXRequest>& request, bool ok);

    static void describeClass(rt::ClassDescription<ZMMrfUtility>& d);

private:
    using Handler = void (ZMMrfUtility::*)(const rt::Ref<RYXRequest>&, bool);
    rt::Ref<RYXRequest> send(const std::string& method, const std::vector<std::pair<std::string, std::string>>& params,
                             Handler handler, fnd::Value userInfo = {});
    void tell(const std::string& selector, const fnd::Value& argument) const;
    void tell(const std::string& selector, const fnd::Value& first, const fnd::Value& second) const;

    rt::Weak<rt::Object> m_delegate;
};

}  // namespace zm
