#pragma once
// The items of one shop from the gateway: by shop category ("com.zumaro.search.api.getShopItemByCatId",
// the default) or by keyword and price range ("com.zumaro.search.api.getShopItemList"). The request keeps
// the search settings of RYXSearchRequest; each send builds a new signed gateway URL that carries every
// parameter, so the request itself has none.
//
// After success, responseJSON holds "total_results", "shopTitle", "shopId" (as received) and "items"
// (ZMWapItem objects mapped from the gateway's item entries). A gateway "ret" other than success fails with
// its code and message; an answer that does not read fails with "JSON".

#include "models/RYXSearchRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWShopItemsRequest : public RYXSearchRequest {
public:
    static constexpr const char* kByCategoryApi = "com.zumaro.search.api.getShopItemByCatId";
    static constexpr const char* kByKeywordApi = "com.zumaro.search.api.getShopItemList";

    // Page 1 of 10, the category API, GET.
    KGWShopItemsRequest();
    static rt::Ref<KGWShopItemsRequest> create() { return std::make_shared<KGWShopItemsRequest>(); }
    rt::Ref<RYXRequest> copy() const override;

    // Index 0 is the server's default order (an empty "sort"); index 3 has no code.
    const OrderTable& orderParamMap() const override;
    // Empty: everything travels in the URL.
    fnd::Dictionary& dataForRequest() override;
    // The gateway URL of the current settings, signed now.
    std::string urlForRequest() const override;
    void requestFinished(const net::HttpResponse& response) override;

    // The user id of the shop's owner, sent as "uid".
    const std::optional<std::string>& shopOwnerUserId() const { return m_shopOwnerUserId; }
    void setShopOwnerUserId(std::optional<std::string> id) { m_shopOwnerUserId = std::move(id); }
    const std::string& requestMethod() const { return m_requestMethod; }
    void setRequestMethod(std::string method) { m_requestMethod = std::move(method); }

    // One gateway item entry in the form of a search item: "num_iid" from "auctionId" (a number),
    // "title", "pic_url" from "picUrl", "price" from "reservePrice", "sold", "type" from "auctionType";
    // a missing entry leaves its key out.
    static fnd::Value searchItemFromEntry(const fnd::Value& entry);

private:
    std::optional<std::string> m_shopOwnerUserId;
    std::string m_requestMethod = kByCategoryApi;
    fnd::Dictionary m_noParams;
};

}  // namespace zm
