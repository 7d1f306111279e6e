#pragma once
// The user's favourites as the service keeps them, both kinds side by side ("1" items, "0" shops), paged
// in 21 at a time with "com.zumaro.favorite.api.getCollects". Each kind has its own page, its own
// loading flag and its own reloading flag: a kind is emptied only by the first page of its own reload, and
// only an empty page ends a kind. The screen shows the current kind. A login or a change made through the
// favourites helper reloads a kind; a logout empties both and tells the delegate. Main thread only.

#include "shopping/search/ZMItemListModel.h"

#include "platform/foundation/NotificationCenter.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zm {

class KGWRequest;

class ZMFavoriteItemListModel : public ZMItemListModel {
public:
    static constexpr const char* kApi = "com.zumaro.favorite.api.getCollects";
    static constexpr const char* kItemType = "1";
    static constexpr const char* kShopType = "0";
    static constexpr int kPageSize = 21;

    static rt::Ref<ZMFavoriteItemListModel> create();
    ~ZMFavoriteItemListModel() override;

    const std::string& currentFavType() const { return m_currentFavType; }
    // Nothing for the current type; else that kind becomes current.
    void setCurrentFavType(const std::string& type);
    // The current kind's entries (the same list as favoritesOfType of the current type).
    const ZMItemList& favorites() const { return *listOfType(m_currentFavType); }
    const ZMItemList& favoritesOfType(const std::string& type) const { return *listOfType(type); }
    int lastPageOfType(const std::string& type) const;
    bool hasMoreOfType(const std::string& type) const { return m_hasMore.contains(type); }
    bool isLoadingType(const std::string& type) const { return m_loading.contains(type); }
    void setClearDataFinishedSelector(std::string selector) { m_clearDataFinishedSelector = std::move(selector); }

    // Empties the kind, opens it again at page 0 and drops its page on the way.
    void resetDataForType(const std::string& type);
    // The kind's next page, unless one is on the way.
    void loadDataofType(const std::string& type);
    // The current kind's next page, unless one is on the way.
    void loadMoreData() override;
    // The current kind from page 1; its entries are replaced when that page arrives.
    void reloadData() override;
    // The kind named by the notification ("type" of its user info), else the current one, from page 1.
    void favDataNeedReload(const fnd::Notification& notification);
    // Takes the current kind's entry at index out of the list (none past the end).
    rt::Ref<ZMItem> removeEntryAt(std::size_t index);
    // Both kinds emptied, then the delegate's clear selector.
    void clearData();
    bool isLoading() const { return isLoadingType(m_currentFavType); }
    const ZMItemList& currentItemList() const override { return favorites(); }

    static void describeClass(rt::ClassDescription<ZMFavoriteItemListModel>& d);

protected:
    ZMFavoriteItemListModel() = default;

private:
    void observe();
    void pageArrived(KGWRequest& request);
    void pageFailed(KGWRequest& request);
    void dropRequest(const std::string& type);
    // The base's flags follow the current kind (the screens read them).
    void syncCurrentFlags();
    const std::shared_ptr<ZMItemList>& listOfType(const std::string& type) const;

    mutable std::map<std::string, std::shared_ptr<ZMItemList>> m_favoritesMap;
    std::set<std::string> m_hasMore{kShopType, kItemType};
    std::map<std::string, int> m_pageMap{{kShopType, 0}, {kItemType, 0}};
    std::set<std::string> m_loading;
    std::set<std::string> m_reloading;
    std::map<std::string, rt::Ref<KGWRequest>> m_requests;
    std::string m_currentFavType = kItemType;
    std::string m_clearDataFinishedSelector;
    std::shared_ptr<int> m_observer;
};

}  // namespace zm
