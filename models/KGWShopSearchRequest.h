#pragma once
// The shop search of the gateway ("com.zumaro.search.api.getShopList"). No user session is needed. Its
// business parameters are the text properties named by requestParamNames, sent when set; the answer's
// "data" becomes responseJSON.

#include "core/KGWRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWShopSearchRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "com.zumaro.search.api.getShopList";
    static rt::Ref<KGWShopSearchRequest> create();
    static void describeClass(rt::ClassDescription<KGWShopSearchRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    // A new search: no words or location, page "1", sort "shop_renqi", type "all"; the page size stays.
    void reset();
    // Takes "q", "sort", "type" and "loc" from a search URL's query, each only when present.
    void configureWithDictionary(const fnd::Value& query);

    const std::optional<std::string>& q() const { return m_q; }
    void setQ(std::optional<std::string> q) { m_q = std::move(q); }
    const std::optional<std::string>& currentPage() const { return m_currentPage; }
    void setCurrentPage(std::optional<std::string> page) { m_currentPage = std::move(page); }
    const std::optional<std::string>& pageSize() const { return m_pageSize; }
    void setPageSize(std::optional<std::string> size) { m_pageSize = std::move(size); }
    const std::optional<std::string>& sort() const { return m_sort; }
    void setSort(std::optional<std::string> sort) { m_sort = std::move(sort); }
    const std::optional<std::string>& type() const { return m_type; }
    void setType(std::optional<std::string> type) { m_type = std::move(type); }
    const std::optional<std::string>& loc() const { return m_loc; }
    void setLoc(std::optional<std::string> loc) { m_loc = std::move(loc); }

private:
    std::optional<std::string> m_q;
    std::optional<std::string> m_currentPage;
    std::optional<std::string> m_pageSize;
    std::optional<std::string> m_sort;
    std::optional<std::string> m_type;
    std::optional<std::string> m_loc;
};

}  // namespace zm
