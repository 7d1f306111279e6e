#pragma once
// Completes one item model before buying: the full open-platform item ("zumaro.item.get"), the gateway's
// item facts (purchase rule, item tags, delivery, seller; "kgw.wdetail.getItemDetail") and the item's
// promotions ("com.zumaro.kgw.trade.getAllPromotion"). From them it derives the standard-product name and
// value lists, whether the item can be bought or put into the cart, why it cannot be bought, and the
// postage text. Each step is reported to the delegate by a selector the delegate chose, performed with the
// utility as argument. One item at a time: every answer is checked against the current item's num_iid,
// and an answer for a previous item is ignored. Main thread only.

#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class KGWRequest;
class RYXRequest;
class ZMUser;
class ZMWapItem;

class ZMAuctionDetailUtility : public rt::Object {
public:
    static constexpr const char* kItemMethod = "zumaro.item.get";
    static constexpr const char* kItemFields =
        "iid,title,detail_url,num_iid,nick,type,cid,seller_cids,props,,input_pids,input_str,pic_url,num,valid_thru,"
        "list_time,stuff_status,location,price,post_fee,express_fee,ems_fee,has_discount,freight_payer,has_invoice,"
        "has_warranty,modified,auto_repost,postage_id,product_id,prop_imgs,skus,is_virtual,score,volume,one_station,"
        "props_name,property_alias,sku.sku_id,sku.price,sku.properties,sku.quantity,auto_fill,second_kill,"
        "approve_status,item_img";
    static constexpr const char* kFactsApi = "kgw.wdetail.getItemDetail";
    static constexpr const char* kPromotionApi = "com.zumaro.kgw.trade.getAllPromotion";

    static rt::Ref<ZMAuctionDetailUtility> create() { return std::make_shared<ZMAuctionDetailUtility>(); }

    const rt::Ref<ZMWapItem>& auction() const { return m_auction; }
    // Another item is kept and the seller cleared.
    void setAuction(const rt::Ref<ZMWapItem>& item);
    // Starts over for the item: the lists and the seller cleared, both requests sent side by side.
    void loadDetailForAuction(const rt::Ref<ZMWapItem>& item);
    void loadAuctionDetail();
    void loadDetailInfo();
    void loadItemTags();

    // Valid once the facts (the item's auctionMoreDetail) arrived.
    bool canBuy() const;
    bool canAddToCart() const;
    std::optional<std::string> cannotBuyReason() const;
    bool isSuperMarketItem() const;
    std::optional<std::string> postageInfo() const;

    // Performs the selector on the delegate with the utility, when the delegate answers it.
    void responseToSelector(const std::string& selector);

    // Answer handlers; each ignores an answer for another item than the current one.
    void itemDetailRequestSuccess(const rt::Ref<RYXRequest>& request);
    void itemDetailRequestFailed(const rt::Ref<RYXRequest>& request);
    void promotionRequestSuccess(const rt::Ref<RYXRequest>& request);
    void loadItemTagsSuccess(const rt::Ref<RYXRequest>& request);
    void loadItemTagsFailed(const rt::Ref<RYXRequest>& request);

    const rt::Ref<ZMUser>& sellerInfo() const { return m_sellerInfo; }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    // "<name>:" per standard-product property, and its values joined by ",".
    const std::vector<std::string>& spuNames() const { return m_spuNames; }
    const std::vector<std::string>& spuValues() const { return m_spuValues; }

    std::string refreshSellerInfoSelector;
    std::string refreshExpressFeeSelector;
    std::string refreshPromotionSelector;
    std::string refreshSpuInfoSelector;
    std::string detailLoadedSelector;
    std::string detailLoadFailedSelector;
    std::string refreshCanBuySelector;
    std::string loadItemDetailFromKgwFinishedSelector;
    std::string loadItemDetailFromKgwFailedSelector;

    static void describeClass(rt::ClassDescription<ZMAuctionDetailUtility>& d);

private:
    // The answer is for the item now held.
    bool isForCurrentItem(const RYXRequest& request) const;
    void buildSpuList();
    // Sets the request's blocks (each handler checks the answer's item itself).
    void route(RYXRequest& request, void (ZMAuctionDetailUtility::*success)(const rt::Ref<RYXRequest>&),
               void (ZMAuctionDetailUtility::*failure)(const rt::Ref<RYXRequest>&));
    fnd::Value itemUserInfo() const;

    rt::Ref<ZMWapItem> m_auction;
    rt::Ref<ZMUser> m_sellerInfo;
    rt::Weak<rt::Object> m_delegate;
    std::vector<std::string> m_spuNames;
    std::vector<std::string> m_spuValues;
};

}  // namespace zm
