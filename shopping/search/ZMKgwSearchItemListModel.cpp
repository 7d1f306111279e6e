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
    rt::Weak<ZMKgwSearchItemListModel> weak = model;
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto self = weak.lock())
            self->loadDataSuccess(std::static_pointer_cast<RYXRequest>(answered.shared_from_this()));
    });
    request->setFailBlock([weak](RYXRequest& failed) {
        if (auto self = weak.lock())
            self->loadDataFailed(failed.shared_from_this());
    });
    model->m_searchRequest = std::move(request);
    model->resetData();
    return model;
}

void ZMKgwSearchItemListModel::loadMoreData() {
    const bool hasKeyword = m_searchRequest->keyword() && !m_searchRequest->keyword()->empty();
    const bool hasCategory = m_searchRequest->categoryId() && !m_searchRequest->categoryId()->empty();
    if (!hasKeyword && !hasCategory && !m_forceLoadData)
        return;
    if (isDataLoading())
        return;
    setIsDataLoading(true);
    m_searchRequest->setPageNo(m_pageNo);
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
    appendItems(items);
    if (m_searchRequest->pageNo() == 1)
        m_totalCount = answer["total_results"].intValue();
    if (items.size() < m_searchRequest->pageSize())
        setIsDataLoadFinished(true);
    else
        ++m_pageNo;
    ZMItemListModel::loadDataSuccess(request);
}

void ZMKgwSearchItemListModel::resetData() {
    ZMItemListModel::resetData();
    m_pageNo = 1;
    m_totalCount = -1;
}

void ZMKgwSearchItemListModel::setSearchParams(const fnd::Dictionary& params) {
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
