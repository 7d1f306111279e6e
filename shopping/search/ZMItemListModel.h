#pragma once
// A paged (or static) list of items with the paging flags and the pre-loading of item pictures into the
// download cache. The paging subclasses send their page requests; a static list (the browse history) is
// handed over whole with setItemList. Every answered page ends in exactly one delegate selector. Main
// thread only.

#include "shopping/search/DroppableNetworkQueue.h"
#include "shopping/search/ZMDataModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;
class ZMItem;

using ZMItemList = std::vector<rt::Ref<ZMItem>>;

class ZMItemListModel : public ZMDataModel {
public:
    // The list screens' display modes: picture sizes for pre-loading.
    enum ListMode { ListModeList = 0, ListModeSmallPicture = 1, ListModeBigPicture = 2 };
    static constexpr int kMaxQueuedPreloads = 10;

    ZMItemListModel();
    ~ZMItemListModel() override;

    // The next page; nothing in this class.
    virtual void loadMoreData();
    // resetData, isReloading, loadMoreData.
    virtual void reloadData();
    // Empties the list, clears the loading and finished flags, and goes back to page 1 with no total (the
    // reloading flag stays).
    virtual void resetData();
    // Keeps the list itself (shared, not copied) and tells the delegate as if a page had arrived.
    void setItemList(std::shared_ptr<ZMItemList> list);
    // A page arrived: flags cleared, delegate told. The request is the finished one (or null).
    virtual void loadDataSuccess(const rt::Ref<RYXRequest>& request);
    // A page failed: flags cleared; the delegate gets the request's error (a ZMErrorResponse), the error
    // object itself, or null for anything else.
    virtual void loadDataFailed(const rt::Ref<rt::Object>& failure);
    // The list the screens show.
    virtual const ZMItemList& currentItemList() const;

    // Queues the pictures of items start to end-1 (not past the list) for the download cache, stopping at
    // the first item queued before; pictures the cache holds are not asked for.
    void preLoadDataFromTo(int start, int end, int listMode);
    // Forgets which items were pre-loaded.
    void clearPreloadItems() { m_preLoadingItems.clear(); }

    // The paging subclasses' place in the list: the next page to ask for, and the total the first page
    // reported (-1 until then).
    std::uint32_t pageNo() const { return m_pageNo; }
    void setPageNo(std::uint32_t page) { m_pageNo = page; }
    std::int64_t totalCount() const { return m_totalCount; }
    void setTotalCount(std::int64_t count) { m_totalCount = count; }
    bool isDataLoadFinished() const { return m_isDataLoadFinished; }
    void setIsDataLoadFinished(bool finished) { m_isDataLoadFinished = finished; }
    bool isReloading() const { return m_isReloading; }
    void setIsReloading(bool reloading) { m_isReloading = reloading; }
    const std::shared_ptr<ZMItemList>& itemList() const { return m_itemList; }
    DroppableNetworkQueue& preLoadingImageQueue() { return *m_preLoadingImageQueue; }
    const ZMItemList& preLoadingItems() const { return m_preLoadingItems; }

    static void describeClass(rt::ClassDescription<ZMItemListModel>& d);

protected:
  // Sends the answers of the page request to loadDataSuccess and loadDataFailed while this model lives.
  void answerPagesOf(RYXRequest& request);
  // Appends a page's items.
  void appendItems(const ZMItemList& items);
  // Takes the items of a paging answer asked as answeredPage with pageSize items a page: appends them,
  // reads the total ("total_results") from page 1, and ends the list on a short page or moves pageNo on.
  void takePage(const ZMItemList& items, const fnd::Value& answer, std::uint32_t answeredPage,
                std::uint32_t pageSize);
  // The sort orders of the sort bar's four segments as decimal texts: popularity, `second`, price, sales.
  // The price segment selects descending while prices ascend, else ascending; for finding the segment
  // of the current order (forSetting) it is the current price order, else ascending.
  static std::vector<std::string> sortSegments(std::int32_t currentOrder, const char* second,
                                               bool forSetting);
  // The items of a paging answer ("items": item objects).
  static ZMItemList itemsOfAnswer(const fnd::Value& answer);

private:
  std::uint32_t m_pageNo = 1;
  std::int64_t m_totalCount = -1;
  bool m_isDataLoadFinished = false;
  bool m_isReloading = false;
  std::shared_ptr<ZMItemList> m_itemList = std::make_shared<ZMItemList>();
  std::unique_ptr<DroppableNetworkQueue> m_preLoadingImageQueue;
  ZMItemList m_preLoadingItems;
};

}  // namespace zm
