/*
 * Runs the item search through one reused request object, whose blocks lead back to this model.
 * loadMoreData writes the page number into it and sends it; loadDataSuccess reads the answer from
 * the same object, adds the items and then lets the base class tell the delegate.
 */
#include "shopping/search/ZMKgwSearchItemListModel.h"

#include "models/KGWSearchRequest.h"
#include "models/ZMItem.h"

namespace zm {

rt::Ref<ZMKgwSearchItemListModel> ZMKgwSearchItemListModel::create() {
    auto model = std::make_shared<ZMKgwSearchItemListModel>();
    auto request = KGWSearchRequest::create();
    request->setNeedsUserSession(false);
    request->setPageSize(kPageSize);
    request->setOrderBy(0);
    // Comes after make_shared, because answerPagesOf takes a weak reference to the finished model.
    model->answerPagesOf(*request);
    model->m_searchRequest = std::move(request);
    return model;
}

void ZMKgwSearchItemListModel::loadMoreData() {
    const bool hasKeyword = m_searchRequest->keyword() && !m_searchRequest->keyword()->empty();
    const bool hasCategory = m_searchRequest->categoryId() && !m_searchRequest->categoryId()->empty();
    if (!hasKeyword && !hasCategory && !m_forceLoadData)
        return;
    if (isDataLoading())
        return;
    // Set before sending, so that an answer clears the flag and not the other way round.
    setIsDataLoading(true);
    m_searchRequest->setPageNo(pageNo());
    m_searchRequest->sendRequest();
}

void ZMKgwSearchItemListModel::reloadData() {
    if (isReloading())
        return;
    setIsReloading(true);
    loadMoreData();
}

void ZMKgwSearchItemListModel::loadDataSuccess(const rt::Ref<RYXRequest>& request) {
    const fnd::Value& answer = m_searchRequest->responseJSON();
    ZMItemList items = itemsOfAnswer(answer);
    if (const auto& ssid = m_searchRequest->ssid()) {
        for (const auto& item : items)
            item->setSsid(*ssid);
    }
    // The items must be in the list before the base method runs, as it tells the delegate. Page
    // number and size come from the request, so they are those that were asked for.
    takePage(items, answer, m_searchRequest->pageNo(), m_searchRequest->pageSize());
    ZMItemListModel::loadDataSuccess(request);
}

void ZMKgwSearchItemListModel::setSearchParams(const fnd::Dictionary& params) {
    // New parameters mean a new result list, so the old items and page number go first; nothing is
    // sent here.
    resetData();
    for (const auto& [name, value] : params)
        m_searchRequest->setParamNameValue(true, name, value.stringValue());
}

std::vector<std::string> ZMKgwSearchItemListModel::quickOrderTypes() const {
    return sortSegments(m_searchRequest->orderBy(), "3", false);
}

std::vector<std::string> ZMKgwSearchItemListModel::quickOrderTypesForSetting() const {
    return sortSegments(m_searchRequest->orderBy(), "3", true);
}

}  // namespace zm
