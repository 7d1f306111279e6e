#pragma once
// The item of the mobile gateway and of the item search: a ZMItem with the gateway's fields. It is the
// object the list, detail, cart and chat screens pass to one another, and its archived keys are the
// stored form of the browsing history.

#include "models/ZMItem.h"
#include "models/ZMWapPromotionInfo.h"

#include <string>

namespace zm {

class ZMWapItem : public ZMItem {
public:
    static void describeClass(rt::ClassDescription<ZMWapItem>& d);
    const std::vector<std::string>& keys() const override;

    // The stored id, else item_id read as a whole number.
    std::optional<std::int64_t> num_iid() const override;
    // The stored picture, else pic_path without its size suffix (its last 10 characters).
    std::string pic_url() const override;
    // The stored ordinary postage, else fastPostFee.
    std::string post_fee() const override;
    // The stored list, else the bit positions 1-9 set in promotedService.
    std::string promoted_service() const override;
    // A trailing "元" is cut.
    void setPrice(std::string price) override;

    // A picture on the gateway's picture domain is addressed through its "it" host (query dropped); a host
    // that already begins with "it" is kept, so that stored items read back unchanged.
    const std::string& pic_path() const { return m_pic_path; }
    void setPic_path(std::string path);
    ZM_PROPERTY(std::string, item_id, setItem_id);
    ZM_PROPERTY(std::string, auctionURL, setAuctionURL);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, sold, setSold);
    ZM_PROPERTY(std::string, ratesum, setRatesum);
    ZM_PROPERTY(std::string, shipping, setShipping);
    ZM_PROPERTY(std::string, spuId, setSpuId);
    ZM_PROPERTY(std::string, isCod, setIsCod);
    ZM_PROPERTY(std::string, isprepay, setIsprepay);
    ZM_PROPERTY(std::string, isB2c, setIsB2c);
    ZM_PROPERTY(std::string, ordinaryPostFee, setOrdinaryPostFee);
    ZM_PROPERTY(std::string, autoPost, setAutoPost);
    ZM_PROPERTY(std::string, userId, setUserId);
    // Promoted services as a decimal bit set: the stored value, else the OR of promoted_service's numbers.
    std::string promotedService() const;
    void setPromotedService(std::string services) { m_promotedService = std::move(services); }
    ZM_PROPERTY(std::string, auctionFlag, setAuctionFlag);
    ZM_PROPERTY(std::string, fastPostFee, setFastPostFee);
    ZM_PROPERTY(std::string, sellerLoc, setSellerLoc);
    ZM_PROPERTY(std::string, isInLimitPromotion, setIsInLimitPromotion);  // "true" while a discount runs
    // The discounted price in yuan; a trailing "元" is cut.
    const std::string& priceWithRate() const { return m_priceWithRate; }
    void setPriceWithRate(std::string price);
    ZM_PROPERTY(std::string, promotionPrice, setPromotionPrice);
    ZM_PROPERTY(rt::Ref<ZMWapPromotionInfo>, directionalPromotion, setDirectionalPromotion);

    // "<state> <city>" of a location object, the text of a text location, else empty.
    std::string locationString() const;
    bool isLimitPromotionAuction() const { return m_isInLimitPromotion == "true"; }
    // priceWithRate / price during a time-limited discount (1 when price reads as 0), else 1.
    float limitPromotionRate() const;
    // The price range under the running time-limited discount, at limitPromotionRate.
    std::string limitPromotionPriceRange() const;

private:
    std::string m_pic_path;
    std::string m_promotedService;
    std::string m_priceWithRate;
};

}  // namespace zm
