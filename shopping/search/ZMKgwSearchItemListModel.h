#pragma once
// Pages the WAP item search (KGWSearchRequest), 21 items a page. The one request object holds the search
// state that the sort bar and the filter pages write into. No request goes out without a keyword, a
// category id or forceLoadData, and one page is in flight at a time; a failed page is asked again by the
// next loadMoreData. totalCount comes from page 1 only (-1 until then).

#include "shopping/search/ZMItemListModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class KGWSearchRequest;

class ZMKgwSearchItemListModel : public ZMItemListModel {
public:
    static constexpr std::uint32_t kPageSize = 21;

    static rt::Ref<ZMKgwSearchItemListModel> create();

    void loadMoreData() override;
    // Ignored while reloading; otherwise isReloading and loadMoreData (the list is kept until the page).
    void reloadData() override;
    void loadDataSuccess(const rt::Ref<RYXRequest>& request) override;
    // resetData, then each name and value as a request parameter (an empty value removes it).
    void setSearchParams(const fnd::Dictionary& params);
    std::vector<std::string> quickOrderTypes() const;
    std::vector<std::string> quickOrderTypesForSetting() const;

    const rt::Ref<KGWSearchRequest>& searchRequest() const { return m_searchRequest; }
    bool forceLoadData() const { return m_forceLoadData; }
    void setForceLoadData(bool force) { m_forceLoadData = force; }

private:
  rt::Ref<KGWSearchRequest> m_searchRequest;
  bool m_forceLoadData = false;
};

}  // namespace zm
