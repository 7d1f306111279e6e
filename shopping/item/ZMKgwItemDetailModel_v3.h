#pragma once
// The item page's model: loads one item from the gateway ("kgw.wdetail.getItemDetail", version "3.0"),
// holds the answer as the units of ZMKgwItemDetailUnits.h and derives what the item page and the buy page
// show (attribute and SKU rows, price range, promotion price, postage and promotion lines, the flash-sale
// countdown, whether buy-now and the cart are offered). changeArea recomputes prices, SKUs, postage and
// services for another delivery area; its answer is read whole before anything changes, so a failed or
// malformed one leaves the model as it was. Main thread only.

#include "shopping/item/ZMKgwItemDetailUnits.h"

#include "platform/runtime/Object.h"

namespace rt {
template <class T>
class ClassDescription;
}

#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWItemDetailRequest;
class KGWRequest;
class ZMItemPromotion;
class ZMKgwItemDetailModel_v3;
class ZMUser;
class ZMWapItem;

// The load messages; each is optional.
class ZMKgwItemDetailDelegate {
public:
    virtual ~ZMKgwItemDetailDelegate() = default;
    virtual void itemDetailLoadStarted(ZMKgwItemDetailModel_v3&) {}
    virtual void itemDetailLoadSucceed(ZMKgwItemDetailModel_v3&) {}
    virtual void itemDetailLoadFailedRequest(ZMKgwItemDetailModel_v3&, KGWItemDetailRequest&) {}
};

// The area-change messages (the buy page or the add-to-cart page); each is optional.
class ZMKgwItemAreaChangeDelegate {
public:
    virtual ~ZMKgwItemAreaChangeDelegate() = default;
    virtual void areaChangeLoadSucceed(ZMKgwItemDetailModel_v3&) {}
    virtual void areaChangeLoadFail(ZMKgwItemDetailModel_v3&) {}
};

class ZMKgwItemDetailModel_v3 : public rt::Object {
public:
    enum LoadStatus { Created = 0, Loading = 1, Loaded = 2, LoadFailed = 3 };
    static constexpr const char* kApiVersion = "3.0";
    static constexpr const char* kChangeAreaApi = "kgw.wdetail.changeArea";
    // fromType of the group-buying channel's item page: neither buy-now nor the cart.
    static constexpr int kFromGroupBuying = 1;

    static rt::Ref<ZMKgwItemDetailModel_v3> initWithItemId(const std::string& itemId);
    // "setExtraProperties:" for openers that know the model by name (the URL router).
    static void describeClass(rt::ClassDescription<ZMKgwItemDetailModel_v3>& d);

    void startLoadData();
    void itemDetailRequestDidSucceed(const rt::Ref<KGWItemDetailRequest>& request);
    void itemDetailRequestDidFailed(const rt::Ref<KGWItemDetailRequest>& request);
    void changeArea(const std::string& areaId);
    void changeAreaRequestDidSucceed(const rt::Ref<KGWRequest>& request);
    void changeAreaRequestDidFailed(const rt::Ref<KGWRequest>& request);

    void processSpu();
    void processSku();
    void processPromotion();

    // The display name of a sales area: a province's name, or province and city run together; the last
    // match wins, "" without one.
    std::string getFullName(const std::string& areaId) const;
    // The first valid price unit's price, else the item price in yuan ("%0.2f"), else "错误价格".
    std::string getValidPrice() const;
    // "运费(至<destination>): <fees>" or "运费(至全国): <title>".
    std::string deliveryInfo() const;
    // The promotions (one line per name) and the price units' time limits and limits, one per line.
    std::string promotionInfo() const;
    // "zks=<key>;" from extraProperties; none without the key.
    std::optional<std::string> zumkeParams() const;
    rt::Ref<ZMWapItem> zmWapItem() const;
    // Time left until a flash sale starts ("1天1小时1分钟"); none for no flash sale or a started one.
    std::optional<std::string> seckillWattingTime() const;
    // The item's web page: "<hosts.webItem>/item.htm?id=<itemId>".
    std::string itemLinkForWeb() const;
    bool canBuy() const;
    bool canAddToCart() const;
    bool isSkuItem() const;
    bool isSuperMarketItem() const { return false; }

    // --- delegates ---
    void setDelegate(const rt::Ref<ZMKgwItemDetailDelegate>& delegate) { m_delegate = delegate; }
    rt::Ref<ZMKgwItemDetailDelegate> delegate() const { return m_delegate.lock(); }
    void setChangeAreadelegate(const rt::Ref<ZMKgwItemAreaChangeDelegate>& delegate) { m_changeAreadelegate = delegate; }
    rt::Ref<ZMKgwItemAreaChangeDelegate> changeAreadelegate() const { return m_changeAreadelegate.lock(); }

    // --- state ---
    const rt::Ref<KGWItemDetailRequest>& itemDetailRequest() const { return m_itemDetailRequest; }
    const std::string& itemId() const { return m_itemId; }
    int loadStatus() const { return m_loadStatus; }
    const std::optional<std::vector<std::string>>& spuNames() const { return m_spuNames; }
    const std::optional<std::vector<std::string>>& spuValues() const { return m_spuValues; }
    const std::optional<std::vector<std::string>>& skuNames() const { return m_skuNames; }
    const std::optional<std::vector<std::string>>& skuValues() const { return m_skuValues; }
    const std::vector<rt::Ref<ZMKgwItemPriceUnit>>& priceUnits() const { return m_priceUnits; }
    const std::string& itemPriceRange() const { return m_itemPriceRange; }
    const std::optional<std::string>& promotionPrice() const { return m_promotionPrice; }
    const rt::Ref<ZMKgwItem>& item() const { return m_item; }
    const rt::Ref<ZMKgwItemTrade>& trade() const { return m_trade; }
    const std::vector<rt::Ref<ZMKgwItemPromotion>>& promotion() const { return m_promotion; }
    const rt::Ref<ZMKgwItemDelivery>& delivery() const { return m_delivery; }
    const rt::Ref<ZMKgwItemSkuInfo>& skuInfo() const { return m_skuInfo; }
    const std::vector<rt::Ref<ZMKgwItemProperty>>& props() const { return m_props; }
    const std::vector<rt::Ref<ZMKgwItemProperty>>& tmpprops() const { return m_tmpprops; }
    const fnd::Value& tips() const { return m_tips; }
    const std::vector<rt::Ref<ZMKgwItemGuarantee>>& guarantees() const { return m_guarantees; }
    const rt::Ref<ZMUser>& seller() const { return m_seller; }
    const rt::Ref<ZMKgwMrfItemInfo>& mrfItemInfo() const { return m_mrfItemInfo; }
    void setMrfItemInfo(rt::Ref<ZMKgwMrfItemInfo> info) { m_mrfItemInfo = std::move(info); }
    const fnd::Value& extraProperties() const { return m_extraProperties; }
    void setExtraProperties(fnd::Value properties) { m_extraProperties = std::move(properties); }
    const rt::Ref<ZMItemPromotion>& externalPromotion() const { return m_externalPromotion; }
    // Keeps the promotion and recomputes the promotion price.
    void setExternalPromotion(rt::Ref<ZMItemPromotion> promotion);
    const rt::Ref<ZMKgwMallInfo>& mallInfo() const { return m_mallInfo; }
    int fromType() const { return m_fromType; }
    void setFromType(int type) { m_fromType = type; }
    const ZMKgwServiceGroups& serviceUnits() const { return m_serviceUnits; }
    const std::string& pointratio() const { return m_pointratio; }
    const std::string& pointcounts() const { return m_pointcounts; }
    const std::string& quantity() const { return m_quantity; }
    const std::string& hasChance() const { return m_hasChance; }
    const std::string& areaSold() const { return m_areaSold; }
    const std::string& areaId() const { return m_areaId; }

private:
    // The area-change answer, read whole before it replaces anything.
    struct AreaAnswer;
    static std::optional<AreaAnswer> readAreaAnswer(const fnd::Value& data);
    rt::Weak<ZMKgwItemDetailModel_v3> weakSelf();

    rt::Ref<KGWItemDetailRequest> m_itemDetailRequest;
    rt::Ref<KGWRequest> m_changeAreaRequest;
    rt::Weak<ZMKgwItemDetailDelegate> m_delegate;
    rt::Weak<ZMKgwItemAreaChangeDelegate> m_changeAreadelegate;
    std::string m_itemId;
    int m_loadStatus = Created;
    std::optional<std::vector<std::string>> m_spuNames;
    std::optional<std::vector<std::string>> m_spuValues;
    std::optional<std::vector<std::string>> m_skuNames;
    std::optional<std::vector<std::string>> m_skuValues;
    std::vector<rt::Ref<ZMKgwItemPriceUnit>> m_priceUnits;
    std::string m_itemPriceRange;
    std::optional<std::string> m_promotionPrice;
    rt::Ref<ZMKgwItem> m_item;
    rt::Ref<ZMKgwItemTrade> m_trade;
    std::vector<rt::Ref<ZMKgwItemPromotion>> m_promotion;
    rt::Ref<ZMKgwItemDelivery> m_delivery;
    rt::Ref<ZMKgwItemSkuInfo> m_skuInfo;
    std::vector<rt::Ref<ZMKgwItemProperty>> m_props;
    std::vector<rt::Ref<ZMKgwItemProperty>> m_tmpprops;
    fnd::Value m_tips;
    std::vector<rt::Ref<ZMKgwItemGuarantee>> m_guarantees;
    rt::Ref<ZMUser> m_seller;
    rt::Ref<ZMKgwMrfItemInfo> m_mrfItemInfo;
    fnd::Value m_extraProperties;
    rt::Ref<ZMItemPromotion> m_externalPromotion;
    rt::Ref<ZMKgwMallInfo> m_mallInfo;
    int m_fromType = 0;
    ZMKgwServiceGroups m_serviceUnits;
    std::string m_pointratio;
    std::string m_pointcounts;
    std::string m_quantity;  // never filled by the model
    std::string m_hasChance;
    std::string m_areaSold;
    std::string m_areaId;
};

}  // namespace zm
