/*
 * Fetches categories one page at a time and appends them to one growing array. The page index from
 * an answer is sent with the next request, the flags tell callers whether a load is running or
 * over, and the delegate is told last, once array and flags are up to date.
 */
#include "shopping/search/category/ZMCategoryModel.h"

#include "core/KGWRequest.h"

namespace zm {

ZMCategoryModel::~ZMCategoryModel() {
    if (m_request)
        m_request->cancel();
}

void ZMCategoryModel::loadCategoryForCatId(const std::string& catId) {
    if (m_loadFinished || m_isLoading)
        return;
    m_isLoading = true;
    m_loadDataSuccess = false;
    m_loadDataFailed = false;
    m_loadFinished = false;
    auto request = KGWRequest::requestWithMethod(kCategoryApi);
    request->addParamForKey(fnd::Value(catId), "catId");
    request->addParamForKey(fnd::Value(std::to_string(m_pageIndex)), "nextIndex");
    request->addParamForKey(fnd::Value(kPageSize), "pageSize");
    request->setNeedsUserSession(false);
    // The request is kept in m_request, so a strong capture would make model and request keep each
    // other alive.
    const std::weak_ptr<ZMCategoryModel> weak = weak_from_this();
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto model = weak.lock())
            model->loadCategoryFinished(answered);
    });
    request->setFailBlock([weak](RYXRequest&) {
        if (auto model = weak.lock())
            model->loadCategoryFailed();
    });
    m_request = request;
    m_request->sendRequest();
}

void ZMCategoryModel::loadCategoryFinished(RYXRequest& request) {
    m_loadDataSuccess = true;
    m_isLoading = false;
    const fnd::Value& data = request.responseJSON()["categoryData"];
    m_loadFinished = data["bottom"].stringValue() == "true";
    m_pageIndex = static_cast<int>(data["nextIndex"].intValue());
    for (auto& category : ZMModel::modelArrayWithJSON<ZMCategoryDTOItem>(data["catList"]))
        m_catArray.push_back(std::move(category));
    if (auto delegate = m_delegate.lock())
        delegate->loadCategoryFinished();
}

void ZMCategoryModel::loadCategoryFailed() {
    m_isLoading = false;
    m_loadDataFailed = true;
    // Ends the paging as well, so later calls for a page return at once and a failed load is not
    // repeated.
    m_loadFinished = true;
    if (auto delegate = m_delegate.lock())
        delegate->loadCategoryFailed();
}

}  // namespace zm
