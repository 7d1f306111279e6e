#pragma once
// Pages the items of one shop (KGWShopItemsRequest by keyword, 21 a page). The shop is known by its
// owner's member id; a model given only the nick looks the id up first ("zumaro.user.get") and then asks
// for the page. A failed look-up reaches nobody and the next loadMoreData tries again; a failed page is
// asked again. totalCount: 0 on creation, -1 after a reset, then from page 1.

#include "shopping/search/ZMItemListModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class KGWShopItemsRequest;

class ZMShopItemListModel : public ZMItemListModel {
public:
    static constexpr std::uint32_t kPageSize = 21;
    static constexpr const char* kUserLookupMethod = "zumaro.user.get";

    static rt::Ref<ZMShopItemListModel> create();

    void loadMoreData() override;
    void loadDataSuccess(const rt::Ref<RYXRequest>& request) override;
    void loadDataFailed(const rt::Ref<rt::Object>& failure) override;
    // Asks for the member id of shopOwner; its answer sets the id and loads the next page.
    void loadUserInfo();
    void userInfoRequestFinished(const rt::Ref<RYXRequest>& request);
    std::vector<std::string> quickOrderTypes() const;
    std::vector<std::string> quickOrderTypesForSetting() const;

    const rt::Ref<KGWShopItemsRequest>& searchRequest() const { return m_searchRequest; }
    const std::string& shopOwner() const { return m_shopOwner; }
    void setShopOwner(const std::string& nick);
    // The seller's member id in decimal digits; also handed to the request.
    const std::string& shopOwnerUserId() const { return m_shopOwnerUserId; }
    void setShopOwnerUserId(const std::string& id);

private:
  rt::Ref<KGWShopItemsRequest> m_searchRequest;
  std::string m_shopOwner;
  std::string m_shopOwnerUserId;
};

}  // namespace zm
