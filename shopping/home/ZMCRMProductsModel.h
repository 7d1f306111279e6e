#pragma once
// A seller's product list, page by page: the data URL's "data" query parameter (a JSON object) gets the
// page to answer as "currentPage" (and "pageSize" when set); the answer's "data" gives the number of
// products ("totalItem") and the page's products ("itemList"), made into item models. A load that is not
// "more" replaces the list; a "more" load appends its page. Main thread only.

#include "models/ZMWapItem.h"

#include "platform/ui/URLRequestModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMCRMProductsModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static constexpr double kDefaultCacheExpirationAge = 300;

    static rt::Ref<ZMCRMProductsModel> initWithCRMURL(std::string url, double cacheExpirationAge = kDefaultCacheExpirationAge);

    const std::string& crmURL() const { return m_crmURL; }
    std::uint32_t currentPage() const { return m_currentPage; }
    void setCurrentPage(std::uint32_t page) { m_currentPage = page; }
    std::uint32_t pageSize() const { return m_pageSize; }
    void setPageSize(std::uint32_t size) { m_pageSize = size; }
    std::uint32_t totalCount() const { return m_totalCount; }
    const std::vector<rt::Ref<ZMWapItem>>& products() const { return m_products; }
    // The expiration age the model was made with (answers themselves are never taken from the cache).
    double expirationAge() const { return m_expirationAge; }

    // The URL a load asks: the data URL (scheme, host, port, path) with "currentPage" (and "pageSize") in
    // its "data" object; the other parameters pass unchanged, a fragment is dropped.
    std::string crmProductURL() const;
    // A "more" load leaves a running load alone; any other cancels it.
    void load(ui::ModelCachePolicy cachePolicy, bool more) override;
    // The toolkit's test, or an answer older than the expiration age.
    bool isOutdated() const override;
    // Reads an answer as a load of that kind does.
    void readAnswer(const std::vector<std::uint8_t>& bytes, bool more);

protected:
    ZMCRMProductsModel(std::string url, double cacheExpirationAge);
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_crmURL;
    double m_expirationAge;
    std::uint32_t m_currentPage = 1;
    std::uint32_t m_pageSize = 0;
    std::uint32_t m_totalCount = 0;
    std::vector<rt::Ref<ZMWapItem>> m_products;
    bool m_loadingMore = false;
};

}  // namespace zm
