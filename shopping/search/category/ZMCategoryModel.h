#pragma once
// The sub-categories of one category, page by page, from the gateway's "com.zumaro.search.api.getCategory"
// ("catId", "nextIndex", "pageSize" 20). An answer whose "bottom" is "true" ends the paging; a failure
// ends it too. Each answer or failure is told to the delegate. Main thread only.

#include "models/ZMCategoryDTOItem.h"

#include <memory>
#include <string>
#include <vector>

namespace zm {

class RYXRequest;

class ZMCategoryModelDelegate {
public:
    virtual ~ZMCategoryModelDelegate() = default;
    virtual void loadCategoryFinished() {}
    virtual void loadCategoryFailed() {}
};

class ZMCategoryModel : public std::enable_shared_from_this<ZMCategoryModel> {
public:
    static constexpr const char* kCategoryApi = "com.zumaro.search.api.getCategory";
    static constexpr const char* kPageSize = "20";

    static std::shared_ptr<ZMCategoryModel> create() { return std::make_shared<ZMCategoryModel>(); }
    ~ZMCategoryModel();

    // Asks for the next page; nothing while a page is asked for or after the last.
    void loadCategoryForCatId(const std::string& catId);

    int pageIndex() const { return m_pageIndex; }
    bool isLoading() const { return m_isLoading; }
    bool loadFinished() const { return m_loadFinished; }
    bool loadDataSuccess() const { return m_loadDataSuccess; }
    bool loadDataFailed() const { return m_loadDataFailed; }
    const std::vector<rt::Ref<ZMCategoryDTOItem>>& catArray() const { return m_catArray; }
    void setDelegate(std::weak_ptr<ZMCategoryModelDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void loadCategoryFinished(RYXRequest& request);
    void loadCategoryFailed();

    int m_pageIndex = 0;
    bool m_isLoading = false;
    bool m_loadFinished = false;
    bool m_loadDataSuccess = false;
    bool m_loadDataFailed = false;
    std::vector<rt::Ref<ZMCategoryDTOItem>> m_catArray;
    std::weak_ptr<ZMCategoryModelDelegate> m_delegate;
    rt::Ref<RYXRequest> m_request;
};

}  // namespace zm
