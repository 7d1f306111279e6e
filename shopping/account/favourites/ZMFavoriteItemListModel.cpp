/*
 * Keeps paged lists of favourite items and shops and presents the state of the current type to the
 * screen. Pages, requests and the loading, reloading and has-more marks are held by type, so one
 * type can load while the other is on show. loadDataofType asks for the next page, and pageArrived
 * or pageFailed reads the type back from the request's own parameters. After a change
 * syncCurrentFlags copies the current type's marks into the base class's flags. Notifications of
 * login, logout or changed favourites reload or empty the lists.
 */
#include "shopping/account/favourites/ZMFavoriteItemListModel.h"

#include "shopping/search/ZMFavoriteHelper.h"

#include "core/KGWRequest.h"
#include "core/ZMSession.h"
#include "models/ZMFavoriteItem.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<ZMFavoriteItemListModel> ZMFavoriteItemListModel::create() {
    auto model = rt::Ref<ZMFavoriteItemListModel>(new ZMFavoriteItemListModel());
    // observe() uses shared_from_this(), which works only once a Ref owns the model, so it cannot
    // run in the constructor.
    model->observe();
    return model;
}

ZMFavoriteItemListModel::~ZMFavoriteItemListModel() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    for (const auto& entry : m_requests)
        entry.second->cancel();
}

void ZMFavoriteItemListModel::observe() {
    // The number is never read; the pointer only identifies this model's registrations, so that
    // the destructor can remove them together.
    m_observer = std::make_shared<int>(0);
    // A strong reference in the blocks would keep the model alive for as long as it is registered.
    rt::Weak<ZMFavoriteItemListModel> weak = std::static_pointer_cast<ZMFavoriteItemListModel>(shared_from_this());
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {ZMFavoriteHelper::kNeedReloadNotification, kUserLoggedInNotification})
        center.addObserver(m_observer, name, nullptr, [weak](const fnd::Notification& notification) {
            if (auto model = weak.lock())
                model->favDataNeedReload(notification);
        });
    center.addObserver(m_observer, kUserLoggedOutNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto model = weak.lock())
            model->clearData();
    });
}

const std::shared_ptr<ZMItemList>& ZMFavoriteItemListModel::listOfType(const std::string& type) const {
    // Makes the list on first use, even in a const call. Later it is emptied but not replaced, so
    // holders of the pointer keep seeing the current entries.
    auto& list = m_favoritesMap[type];
    if (!list)
        list = std::make_shared<ZMItemList>();
    return list;
}

int ZMFavoriteItemListModel::lastPageOfType(const std::string& type) const {
    // 0 means that no page has arrived yet, which makes page 1 the next to ask for.
    const auto found = m_pageMap.find(type);
    return found == m_pageMap.end() ? 0 : found->second;
}

void ZMFavoriteItemListModel::syncCurrentFlags() {
    setIsDataLoadFinished(!hasMoreOfType(m_currentFavType));
    setIsDataLoading(isLoadingType(m_currentFavType));
    setIsReloading(m_reloading.contains(m_currentFavType));
}

// Switching loads nothing by itself; it only shows the marks of the new type.
void ZMFavoriteItemListModel::setCurrentFavType(const std::string& type) {
    if (type == m_currentFavType)
        return;
    m_currentFavType = type;
    (void)listOfType(type);
    syncCurrentFlags();
}

void ZMFavoriteItemListModel::dropRequest(const std::string& type) {
    const auto found = m_requests.find(type);
    if (found == m_requests.end())
        return;
    found->second->cancel();
    m_requests.erase(found);
}

void ZMFavoriteItemListModel::resetDataForType(const std::string& type) {
    // The request goes first: its late answer would otherwise fill the list just emptied.
    dropRequest(type);
    listOfType(type)->clear();
    m_hasMore.insert(type);
    m_pageMap[type] = 0;
    m_loading.erase(type);
    syncCurrentFlags();
}

void ZMFavoriteItemListModel::loadDataofType(const std::string& type) {
    // The page number moves only when an answer arrives, so a second call in the meantime would
    // fetch the same page twice.
    if (isLoadingType(type))
        return;
    m_loading.insert(type);
    auto request = KGWRequest::requestWithMethod(kApi);
    request->addTopParamForKey("1.0", "v");
    request->addParamForKey(std::to_string(kPageSize), "pageSize");
    // With pages 1 and 2 loaded the stored number is 2, so page 3 is requested.
    request->addParamForKey(std::to_string(lastPageOfType(type) + 1), "page");
    request->addParamForKey(type, "type");
    rt::Weak<ZMFavoriteItemListModel> weak = std::static_pointer_cast<ZMFavoriteItemListModel>(shared_from_this());
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto model = weak.lock())
            model->pageArrived(static_cast<KGWRequest&>(answered));
    });
    request->setFailBlock([weak](RYXRequest& failed) {
        if (auto model = weak.lock())
            model->pageFailed(static_cast<KGWRequest&>(failed));
    });
    // Stored before sending, so that the answer finds its entry to erase.
    m_requests[type] = request;
    syncCurrentFlags();
    request->sendRequest();
}

// The screen's page loader asks once per sight of the loading row and not after a failure.
void ZMFavoriteItemListModel::loadMoreData() { loadDataofType(m_currentFavType); }

void ZMFavoriteItemListModel::reloadData() {
    const std::string type = m_currentFavType;
    if (m_reloading.contains(type))
        return;
    m_reloading.insert(type);
    // A page of the old list on the way would be taken for the new first page's successor.
    dropRequest(type);
    // With the mark left in place loadDataofType would return at once. The old entries stay
    // visible until page 1 arrives.
    m_loading.erase(type);
    m_pageMap[type] = 0;
    m_hasMore.insert(type);
    loadDataofType(type);
}

void ZMFavoriteItemListModel::favDataNeedReload(const fnd::Notification& notification) {
    const std::string named = notification.userInfo["type"].stringValue();
    // A missing or unknown type falls back to the one on show.
    const std::string type = named == kItemType || named == kShopType ? named : m_currentFavType;
    // The reset also lifts the loading mark, without which the load below could be skipped.
    resetDataForType(type);
    loadDataofType(type);
}

rt::Ref<ZMItem> ZMFavoriteItemListModel::removeEntryAt(std::size_t index) {
    ZMItemList& list = *listOfType(m_currentFavType);
    // The index counts in the current type's list; one past the end gives null and changes
    // nothing.
    if (index >= list.size())
        return nullptr;
    auto entry = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return entry;
}

void ZMFavoriteItemListModel::clearData() {
    for (const char* type : {kShopType, kItemType})
        resetDataForType(type);
    // resetDataForType leaves the reloading marks alone, so they are cleared here and the flags
    // copied once more.
    m_reloading.clear();
    syncCurrentFlags();
    auto delegate = this->delegate();
    if (delegate && !m_clearDataFinishedSelector.empty() && delegate->respondsToSelector(m_clearDataFinishedSelector))
        (void)delegate->performSelector(m_clearDataFinishedSelector);
}

void ZMFavoriteItemListModel::pageArrived(KGWRequest& request) {
    // Erasing the map entry may drop the last other reference, and the request is still needed
    // below.
    auto keep = request.shared_from_this();
    const std::string type = request.data()["type"].stringValue();
    const int page = static_cast<int>(fnd::intValue(request.data()["page"].stringValue()));
    m_requests.erase(type);
    const auto entries = ZMModel::modelArrayWithJSON<ZMFavoriteItem>(request.responseJSON()["collects"]);
    ZMItemList& list = *listOfType(type);
    // Only the first page of a reload replaces the list; other pages are appended.
    if (m_reloading.contains(type) && page == 1)
        list.clear();
    std::vector<rt::Ref<rt::Object>> added;
    for (const auto& entry : entries) {
        list.push_back(entry);
        added.push_back(entry);
    }
    (type == kShopType ? ZMFavoriteHelper::sharedShopHelper() : ZMFavoriteHelper::sharedHelper())->addFromArray(added);
    // Only an empty page ends the list. If page 3 is empty the number stays 2, and a short page
    // still leads to one more request.
    if (entries.empty())
        m_hasMore.erase(type);
    else
        m_pageMap[type] = page;
    // Cleared before the base class is told, so that a next page asked for from there is not
    // turned away.
    m_reloading.erase(type);
    m_loading.erase(type);
    syncCurrentFlags();
    // A page for the type not on show is stored without a word to the screen.
    if (type == m_currentFavType)
        ZMItemListModel::loadDataSuccess(std::static_pointer_cast<RYXRequest>(keep));
    syncCurrentFlags();
}

// The page number and the has-more mark stay, so the next load asks for the same page again.
void ZMFavoriteItemListModel::pageFailed(KGWRequest& request) {
    auto keep = request.shared_from_this();
    const std::string type = request.data()["type"].stringValue();
    m_requests.erase(type);
    m_loading.erase(type);
    m_reloading.erase(type);
    syncCurrentFlags();
    if (type == m_currentFavType)
        ZMItemListModel::loadDataFailed(keep);
    syncCurrentFlags();
}

// Makes these three callable by their selector names.
void ZMFavoriteItemListModel::describeClass(rt::ClassDescription<ZMFavoriteItemListModel>& d) {
    d.method("reloadData", &ZMFavoriteItemListModel::reloadData)
        .method("loadMoreData", &ZMFavoriteItemListModel::loadMoreData)
        .method("clearData", &ZMFavoriteItemListModel::clearData);
}

}  // namespace zm
