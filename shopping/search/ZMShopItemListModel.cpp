/*
 * Keeps one request object for the model's whole life: create sets its fixed parts, and
 * loadMoreData changes only the page number and the owner id before sending it again. While the
 * owner id is empty, loadMoreData goes to loadUserInfo instead, whose answer stores the id and
 * calls loadMoreData a second time. A page's answer reaches takePage first and the base class
 * after it.
 */
#include "shopping/search/ZMShopItemListModel.h"

#include "core/ZMErrorResponse.h"
#include "models/KGWShopItemsRequest.h"
#include "models/ZMUser.h"

namespace zm {

rt::Ref<ZMShopItemListModel> ZMShopItemListModel::create() {
    auto model = std::make_shared<ZMShopItemListModel>();
    auto request = KGWShopItemsRequest::create();
    request->setRequestMethod(KGWShopItemsRequest::kByKeywordApi);
    request->setOrderBy(0);
    request->setPageNo(1);
    request->setPageSize(kPageSize);
    model->answerPagesOf(*request);
    model->m_searchRequest = std::move(request);
    model->setTotalCount(0);
    return model;
}

void ZMShopItemListModel::setShopOwner(const std::string& nick) {
    if (nick != m_shopOwner)
        m_shopOwner = nick;
}

void ZMShopItemListModel::setShopOwnerUserId(const std::string& id) {
    if (id == m_shopOwnerUserId)
        return;
    m_shopOwnerUserId = id;
    m_searchRequest->setShopOwnerUserId(id);
}

void ZMShopItemListModel::loadMoreData() {
    if (m_shopOwnerUserId.empty()) {
        loadUserInfo();
        return;
    }
    if (isDataLoading())
        return;
    // Set before sending, so that another call during the load returns at the check above. The
    // look-up path leaves the flag alone.
    setIsDataLoading(true);
    m_searchRequest->setPageNo(pageNo());
    m_searchRequest->setShopOwnerUserId(m_shopOwnerUserId);
    m_searchRequest->sendRequest();
}

void ZMShopItemListModel::loadUserInfo() {
    auto request = RYXRequest::requestWithMethod(kUserLookupMethod);
    request->addParamForKey("user_id", "fields");
    request->addParamForKey(m_shopOwner, "nick");
    // The block holds the model weakly: an answer that arrives after the model is gone is dropped.
    rt::Weak<ZMShopItemListModel> weak = std::static_pointer_cast<ZMShopItemListModel>(shared_from_this());
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto self = weak.lock())
            self->userInfoRequestFinished(std::static_pointer_cast<RYXRequest>(answered.shared_from_this()));
    });
    // A failed look-up is silent: the next loadMoreData asks again.
    request->setFailBlock([](RYXRequest&) {});
    request->sendRequest();
}

void ZMShopItemListModel::userInfoRequestFinished(const rt::Ref<RYXRequest>& request) {
    auto user = ZMModel::modelWithJSON<ZMUser>(request->responseJSON()["user"]);
    if (!user->user_id())
        return;  // an answer without the id: asking again would loop
    // The id has to be stored before loadMoreData runs, which would otherwise find it empty and
    // start another look-up.
    setShopOwnerUserId(std::to_string(*user->user_id()));
    loadMoreData();
}

void ZMShopItemListModel::loadDataSuccess(const rt::Ref<RYXRequest>& request) {
    const fnd::Value& answer = m_searchRequest->responseJSON();
    ZMItemList items = itemsOfAnswer(answer);
    takePage(items, answer, m_searchRequest->pageNo(), m_searchRequest->pageSize());
    ZMItemListModel::loadDataSuccess(request);
}

void ZMShopItemListModel::loadDataFailed(const rt::Ref<rt::Object>& failure) {
    // Cleared before the base class runs, so that a loadMoreData called from there is not turned
    // away.
    setIsDataLoading(false);
    auto request = std::dynamic_pointer_cast<RYXRequest>(failure);
    // A failed request is passed on as its error object; a failure of another type goes through
    // unchanged.
    ZMItemListModel::loadDataFailed(request ? rt::Ref<rt::Object>(request->responseError()) : failure);
}

std::vector<std::string> ZMShopItemListModel::quickOrderTypes() const {
    return sortSegments(m_searchRequest->orderBy(), "5", false);
}

std::vector<std::string> ZMShopItemListModel::quickOrderTypesForSetting() const {
    return sortSegments(m_searchRequest->orderBy(), "5", true);
}

}  // namespace zm
