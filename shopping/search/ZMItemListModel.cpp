/*
 * Holds a list of items and moves it forward page by page. A subclass sends a request prepared
 * with answerPagesOf; its answer comes back through the virtual loadDataSuccess or loadDataFailed,
 * where the subclass can take the items in with itemsOfAnswer and takePage before the base method
 * clears the flags and tells the delegate. Picture pre-loading runs beside this and remembers the
 * items it has handled in a list of its own, which resetData leaves alone.
 */
#include "shopping/search/ZMItemListModel.h"

#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"
#include "models/ZMItem.h"
#include "platform/foundation/CompilerQuirks.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/ClassDescription.h"
#include "shopping/search/ShoppingShell.h"

#include <algorithm>

namespace zm {

ZMItemListModel::ZMItemListModel()
    : m_preLoadingImageQueue(std::make_unique<DroppableNetworkQueue>("ZMItemListModel.preload")) {
    // One failed picture leaves the others queued: the queue never cancels on a failure.
    m_preLoadingImageQueue->setMaxQueuedOperationCount(kMaxQueuedPreloads);
}

ZMItemListModel::~ZMItemListModel() = default;

void ZMItemListModel::loadMoreData() {}

void ZMItemListModel::reloadData() {
    resetData();
    // Set after resetData, which doesn't touch it, and cleared when the page arrives or fails.
    m_isReloading = true;
    loadMoreData();
}

void ZMItemListModel::resetData() {
    // Clears the list in place, so a list handed over with setItemList is emptied for its other
    // holders too.
    m_itemList->clear();
    setIsDataLoading(false);
    m_isDataLoadFinished = false;
    m_pageNo = 1;
    m_totalCount = -1;
}

void ZMItemListModel::setItemList(std::shared_ptr<ZMItemList> list) {
    // A null list becomes a new empty one, because the other methods dereference m_itemList
    // without a check.
    m_itemList = list ? std::move(list) : std::make_shared<ZMItemList>();
    tellDelegateSuccess();
}

void ZMItemListModel::loadDataSuccess(const rt::Ref<RYXRequest>&) {
    // The flags are cleared before the delegate is told, so it can ask for the next page from
    // within its selector.
    setIsDataLoading(false);
    m_isReloading = false;
    tellDelegateSuccess();
}

void ZMItemListModel::loadDataFailed(const rt::Ref<rt::Object>& failure) {
    setIsDataLoading(false);
    m_isReloading = false;
    rt::Ref<rt::Object> error;
    if (auto request = std::dynamic_pointer_cast<RYXRequest>(failure))
        error = request->responseError();
    else if (auto response = std::dynamic_pointer_cast<ZMErrorResponse>(failure))
        error = response;
    tellDelegateFailure(error);
}

const ZMItemList& ZMItemListModel::currentItemList() const {
    return *m_itemList;
}

// Needs a model already owned by a shared pointer, so it can't be called from a constructor. The
// blocks call virtual methods, so a subclass's override gets the answer.
void ZMItemListModel::answerPagesOf(RYXRequest& request) {
    rt::Weak<ZMItemListModel> weak = std::static_pointer_cast<ZMItemListModel>(shared_from_this());
    request.setSuccessBlock([weak](RYXRequest& answered) {
        if (auto self = weak.lock())
            self->loadDataSuccess(std::static_pointer_cast<RYXRequest>(answered.shared_from_this()));
    });
    request.setFailBlock([weak](RYXRequest& failed) {
        if (auto self = weak.lock())
            self->loadDataFailed(failed.shared_from_this());
    });
}

void ZMItemListModel::appendItems(const ZMItemList& items) {
    m_itemList->insert(m_itemList->end(), items.begin(), items.end());
}

// With 21 items a page, a full page 1 moves pageNo to 2, while 20 items finish the list and leave
// pageNo as it is. A list of exactly 42 items ends only with an empty third page. Later pages
// don't change the total.
void ZMItemListModel::takePage(const ZMItemList& items, const fnd::Value& answer, std::uint32_t answeredPage,
                               std::uint32_t pageSize) {
    appendItems(items);
    if (answeredPage == 1)
        m_totalCount = answer["total_results"].intValue();
    if (items.size() < pageSize)
        m_isDataLoadFinished = true;
    else
        ++m_pageNo;
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
std::vector<std::string> ZMItemListModel::sortSegments(std::int32_t currentOrder, const char* second, bool forSetting) {
    // With current order 1 the price segment is "2" for the next tap but "1" for finding the
    // segment in use. With order 0 it is "1" in both cases.
    std::string price;
    if (forSetting)
        price = currentOrder == 1 || currentOrder == 2 ? std::to_string(currentOrder) : "1";
    else
        price = currentOrder == 1 ? "2" : "1";
    return {"0", second, price, "4"};
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

ZMItemList ZMItemListModel::itemsOfAnswer(const fnd::Value& answer) {
    ZMItemList items;
    for (const fnd::Value& entry : answer["items"].arrayValue()) {
        // Entries that are not a ZMItem are left out, so the list holds no null items.
        if (auto item = std::dynamic_pointer_cast<ZMItem>(entry.objectValue()))
            items.push_back(std::move(item));
    }
    return items;
}

void ZMItemListModel::preLoadDataFromTo(int start, int end, int listMode) {
    // Also rejects a negative start, which the cast to an unsigned index below relies on.
    if (start < 0 || start >= end)
        return;
    const bool big = listMode == ListModeBigPicture;
    auto cache = net::DownloadCache::shared();
    const ZMItemList& items = currentItemList();
    for (int i = start; i < end && i < static_cast<int>(items.size()); ++i) {
        const rt::Ref<ZMItem>& item = items[static_cast<std::size_t>(i)];
        // Compares pointers, not contents. If rows 0 to 9 were handled, a call for 5 to 15 stops
        // at row 5, while one for 10 to 15 goes on.
        if (std::find(m_preLoadingItems.begin(), m_preLoadingItems.end(), item) != m_preLoadingItems.end())
            return;  // the rows beyond were queued with it
        // Marked before the url is looked at, so an item with no picture or a cached one also
        // counts as handled until clearPreloadItems.
        m_preLoadingItems.push_back(item);
        const std::string url =
            ShoppingShell::current().fullPathForPicUrl(item->pic_url(), big ? 250 : 100, big ? 430 : 170);
        if (url.empty() || cache->isCached(url))
            continue;
        DroppableNetworkQueue::Operation operation{net::HttpRequest(url), {}, {}, fnd::Value::dictionary({{"preloadid", i}})};
        operation.request.setDownloadCache(cache, net::CachePolicy::UseCacheElseLoad);
        m_preLoadingImageQueue->addOperation(std::move(operation));
    }
}

void ZMItemListModel::describeClass(rt::ClassDescription<ZMItemListModel>& d) {
    d.method("loadDataSuccess:", &ZMItemListModel::loadDataSuccess)
        .method("loadDataFailed:", &ZMItemListModel::loadDataFailed)
        .method("loadMoreData", &ZMItemListModel::loadMoreData)
        .method("reloadData", &ZMItemListModel::reloadData)
        .method("resetData", &ZMItemListModel::resetData);
}

}  // namespace zm
