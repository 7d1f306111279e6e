#pragma once
// One page of an item's reviews from the marketplace's review page ("/detail_rate.htm" on the review
// host, "gateway.rateHost"): an unsigned GET whose answer is JSON behind a script prefix. After success,
// responseJSON is the whole answer object; an answer that does not read is a failure without an error
// object.

#include "core/RYXRequest.h"

#include <cstdint>
#include <optional>

namespace zm {

class ZMRateListRequest : public RYXRequest {
public:
    // GET, content shown, not "more", and no default parameter.
    ZMRateListRequest();
    static rt::Ref<ZMRateListRequest> create() { return std::make_shared<ZMRateListRequest>(); }

    void requestFinished(const net::HttpResponse& response) override;
    // "userNumId", "auctionNumId" (empty when unset), "showContent", "currentPage", "isMore", "siteId"
    // "7"; unsigned.
    fnd::Dictionary& dataForRequest() override;
    std::string urlForRequest() const override;

    // The user id the item page gives (the seller's), sent as "userNumId".
    const std::optional<std::int64_t>& userId() const { return m_userId; }
    void setUserId(std::optional<std::int64_t> id) { m_userId = id; }
    const std::optional<std::int64_t>& itemId() const { return m_itemId; }
    void setItemId(std::optional<std::int64_t> id) { m_itemId = id; }
    bool showContent() const { return m_showContent; }
    void setShowContent(bool show) { m_showContent = show; }
    std::int32_t page() const { return m_page; }
    void setPage(std::int32_t page) { m_page = page; }
    bool isMore() const { return m_isMore; }
    void setIsMore(bool more) { m_isMore = more; }

private:
    std::optional<std::int64_t> m_userId;
    std::optional<std::int64_t> m_itemId;
    bool m_showContent = true;
    bool m_isMore = false;
    std::int32_t m_page = 0;
};

}  // namespace zm
