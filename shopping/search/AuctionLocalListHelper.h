#pragma once
// A short list of items kept on the phone, newest first, under one key of the standard user defaults: an
// array of the items' dictionary forms, rewritten and synchronised on every change, read back as
// ZMWapItem objects whatever kind of item was added. Items are the same when their num_iid values are
// equal; an item without num_iid is never stored. Two shared lists live for the process: the browse
// history (99 items, re-adding moves to the front) and the older local favourites, which the favourites
// store imports once. Main thread only.

#include "shopping/search/ZMItemListModel.h"

#include "platform/runtime/Object.h"

#include <memory>
#include <string>

namespace zm {

class AuctionLocalListHelper : public rt::Object {
public:
    static constexpr const char* kBrowseHistoryKey = "AuctionBrowseHistoryList";
    static constexpr const char* kFavoriteListKey = "AuctionFavoriteList";
    static constexpr int kBrowseHistoryMaxCount = 99;

    explicit AuctionLocalListHelper(std::string defaultsKey);
    static rt::Ref<AuctionLocalListHelper> helperWithDefaultsKey(const std::string& key);
    static rt::Ref<AuctionLocalListHelper> browseHistoryHelper();
    static rt::Ref<AuctionLocalListHelper> favoriteHelper();
    // Forgets the shared lists (and the favourites stores and the search history), as the end of the process would; for tests
    // that start over on the same data folder.
    static void resetSharedHelpers();

    const std::string& defaultsKey() const { return m_defaultsKey; }
    // The list itself (shared with the screens that show it), loaded on first use.
    const std::shared_ptr<ZMItemList>& list();
    bool isExists(const rt::Ref<ZMItem>& item);
    // A copy of the item at the front (the oldest dropped beyond maxCount), then save. With
    // updatePositionWhenAdd an item already listed moves to the front; without it nothing changes.
    void add(const rt::Ref<ZMItem>& item);
    // The first item with the same num_iid goes, then save; nothing is written when none matches.
    void remove(const rt::Ref<ZMItem>& item);
    virtual void removeAll();
    virtual void save();

    int maxCount() const { return m_maxCount; }
    void setMaxCount(int count) { m_maxCount = count; }
    bool updatePositionWhenAdd() const { return m_updatePositionWhenAdd; }
    void setUpdatePositionWhenAdd(bool update) { m_updatePositionWhenAdd = update; }

private:
    std::string m_defaultsKey;
    std::shared_ptr<ZMItemList> m_listCache;
    int m_maxCount = 0;  // 0: no limit
    bool m_updatePositionWhenAdd = false;
};

}  // namespace zm
