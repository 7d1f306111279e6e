#pragma once
// Every promotion of an item and stock-keeping unit ("kgw.trade.promotion.getAllPromotion"). Its
// business parameters are "itemNumId" and "skuId", sent when set; the answer's "data" becomes
// responseJSON.

#include "core/KGWRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWTradeAllPromotionRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.trade.promotion.getAllPromotion";
    static rt::Ref<KGWTradeAllPromotionRequest> create() { return initWithItemNumIdSkuId(std::nullopt, std::nullopt); }
    static rt::Ref<KGWTradeAllPromotionRequest> initWithItemNumIdSkuId(std::optional<std::string> itemNumId,
                                                                       std::optional<std::string> skuId);
    static void describeClass(rt::ClassDescription<KGWTradeAllPromotionRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    const std::optional<std::string>& itemNumId() const { return m_itemNumId; }
    void setItemNumId(std::optional<std::string> id) { m_itemNumId = std::move(id); }
    const std::optional<std::string>& skuId() const { return m_skuId; }
    void setSkuId(std::optional<std::string> id) { m_skuId = std::move(id); }

private:
    std::optional<std::string> m_itemNumId;
    std::optional<std::string> m_skuId;
};

}  // namespace zm
