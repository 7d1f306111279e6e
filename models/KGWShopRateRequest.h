#pragma once
// The reviews a seller received ("kgw.shop.getSellerRate", version "1.0"). Its business parameters are
// the text properties named by requestParamNames, sent when set; the answer's "data" becomes
// responseJSON.

#include "core/KGWRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWShopRateRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.shop.getSellerRate";
    static rt::Ref<KGWShopRateRequest> create() { return initWithSellerId(std::nullopt); }
    // Page size "10", mall reviews required ("true").
    static rt::Ref<KGWShopRateRequest> initWithSellerId(std::optional<std::string> sellerId);
    static void describeClass(rt::ClassDescription<KGWShopRateRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    const std::optional<std::string>& sellerId() const { return m_sellerId; }
    void setSellerId(std::optional<std::string> id) { m_sellerId = std::move(id); }
    const std::optional<std::string>& pageNo() const { return m_pageNo; }
    void setPageNo(std::optional<std::string> page) { m_pageNo = std::move(page); }
    const std::optional<std::string>& pageSize() const { return m_pageSize; }
    void setPageSize(std::optional<std::string> size) { m_pageSize = std::move(size); }
    // The kind of review ("1" good, "0" neutral, "-1" bad); every kind when unset.
    const std::optional<std::string>& rateResult() const { return m_rateResult; }
    void setRateResult(std::optional<std::string> result) { m_rateResult = std::move(result); }
    const std::optional<std::string>& requireMall() const { return m_requireMall; }
    void setRequireMall(std::optional<std::string> flag) { m_requireMall = std::move(flag); }

private:
    std::optional<std::string> m_sellerId;
    std::optional<std::string> m_pageNo;
    std::optional<std::string> m_pageSize;
    std::optional<std::string> m_rateResult;
    std::optional<std::string> m_requireMall;
};

}  // namespace zm
