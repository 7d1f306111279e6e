#pragma once
// The units into which the gateway's item detail answers are read ("kgw.wdetail.getItemDetail" version
// "3.0", and "kgw.wdetail.changeArea"). Scalars stay the texts the server sends (flags are "true" and
// "false"); nothing is converted at read time. Money comes in two scales: fen as decimal text (the item's
// price, the group-buying activityPrice, a service unit's price; readers divide by 100) and yuan as text (a
// price unit's, a SKU's and a promotion's price; shown as they are).

#include "core/ZMModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

// The item's flag word (bit 4 a mall item, bit 64 a timed flash sale) and its parameters.
class ZMKgwItemTag : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemTag>& d);
    ZM_PROPERTY(std::string, value, setValue);
    ZM_PROPERTY(fnd::Value, params, setParams);  // "seckillstart": "yyyy-MM-dd HH:mm:ss"
};

class ZMKgwItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItem>& d);
    ZM_PROPERTY(std::string, itemNumId, setItemNumId);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, price, setPrice);  // fen
    ZM_PROPERTY(std::string, itemStatus, setItemStatus);
    ZM_PROPERTY(std::string, stuffStatus, setStuffStatus);
    ZM_PROPERTY(std::string, location, setLocation);
    ZM_PROPERTY(std::vector<std::string>, picsPath, setPicsPath);
    ZM_PROPERTY(std::string, totalSoldQuantity, setTotalSoldQuantity);
    ZM_PROPERTY(std::string, evaluateCount, setEvaluateCount);
    ZM_PROPERTY(std::string, sku, setSku);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, soldout, setSoldout);
    ZM_PROPERTY(std::string, favcount, setFavcount);
    ZM_PROPERTY(rt::Ref<ZMKgwItemTag>, tag, setTag);
    ZM_PROPERTY(fnd::Value, params, setParams);

    std::int64_t tagValue() const;
    std::int64_t quantityValue() const;
    bool isSkuItem() const { return m_sku == "true"; }
};

// Whether buy-now and the cart are offered.
class ZMKgwItemTrade : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemTrade>& d);
    ZM_PROPERTY(std::string, tag, setTag);
    ZM_PROPERTY(std::string, cartSupport, setCartSupport);
    ZM_PROPERTY(std::string, buySupport, setBuySupport);
    ZM_PROPERTY(std::string, url, setUrl);

    std::int64_t tagValue() const;
    bool isCartSupport() const { return m_cartSupport == "true"; }
    bool isBuySupport() const { return m_buySupport == "true"; }
};

class ZMKgwItemPromotion : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemPromotion>& d);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, description, setDescription);
    ZM_PROPERTY(std::string, price, setPrice);  // yuan; a "-" is shown as "~"
    ZM_PROPERTY(fnd::Value, ext, setExt);

    // The description when it differs from the name, then "," and the texts of ext joined by ",".
    std::string promotionDetail() const;
};

// One price line of the item or of a SKU.
class ZMKgwItemPriceUnit : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemPriceUnit>& d);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, price, setPrice);  // yuan
    ZM_PROPERTY(std::string, tip, setTip);
    ZM_PROPERTY(std::string, logo, setLogo);
    ZM_PROPERTY(std::string, display, setDisplay);
    ZM_PROPERTY(std::string, valid, setValid);
    ZM_PROPERTY(std::string, add, setAdd);
    ZM_PROPERTY(std::string, limitCount, setLimitCount);
    ZM_PROPERTY(std::string, limitDesc, setLimitDesc);
    ZM_PROPERTY(std::string, limitTime, setLimitTime);

    bool isvalid() const { return m_valid == "true"; }
};

class ZMKgwItemDeliveryFee : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemDeliveryFee>& d);
    ZM_PROPERTY(std::string, title, setTitle);
};

class ZMKgwItemDelivery : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemDelivery>& d);
    // 0 and 2 (the seller pays) give one line for the whole country, others fees to a destination.
    ZM_PROPERTY(std::string, deliveryFeeType, setDeliveryFeeType);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwItemDeliveryFee>>, deliveryFees, setDeliveryFees);
    ZM_PROPERTY(std::string, destination, setDestination);
};

class ZMKgwItemGuarantee : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemGuarantee>& d);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, icon, setIcon);
};

class ZMKgwItemPropertyValue : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemPropertyValue>& d);
    ZM_PROPERTY(std::string, valueId, setValueId);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, valueAlias, setValueAlias);  // shown instead of name when not empty
    ZM_PROPERTY(std::string, imgUrl, setImgUrl);

    const std::string& displayName() const { return m_valueAlias.empty() ? m_name : m_valueAlias; }
};

// An attribute of the item, or a SKU property.
class ZMKgwItemProperty : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemProperty>& d);
    ZM_PROPERTY(std::string, propId, setPropId);
    ZM_PROPERTY(std::string, propName, setPropName);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwItemPropertyValue>>, values, setValues);
};

// One choosable option of a mall service; chosen options travel as "serId|uniqId" joined by "-".
class ZMKgwServiceUnit : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwServiceUnit>& d);
    ZM_PROPERTY(std::string, serId, setSerId);
    ZM_PROPERTY(std::string, uniqId, setUniqId);
    ZM_PROPERTY(std::string, price, setPrice);  // fen
    ZM_PROPERTY(std::string, free, setFree);
    ZM_PROPERTY(std::string, multi, setMulti);

    bool isServiceFree() const { return m_free == "true"; }
};

// Service groups: "serviceUnits" is an array of arrays of options.
using ZMKgwServiceGroups = std::vector<std::vector<rt::Ref<ZMKgwServiceUnit>>>;
// The groups of a JSON "serviceUnits": each inner array's objects, in order; elements of the outer array
// that are not arrays, and elements of an inner one that are not objects, are skipped.
ZMKgwServiceGroups serviceGroupsWithJSON(const fnd::Value& json);

// The per-offer facts of the item as a whole or of one SKU.
class ZMKgwDetailUnit : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwDetailUnit>& d);
    // "serviceUnits" is read as groups (serviceGroupsWithJSON), the rest as the table says.
    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(ZMKgwServiceGroups, serviceUnits, setServiceUnits);
    ZM_PROPERTY(std::string, pointratio, setPointratio);
    ZM_PROPERTY(std::string, pointcounts, setPointcounts);
    ZM_PROPERTY(std::string, quantity, setQuantity);  // stock
    ZM_PROPERTY(std::string, hasChance, setHasChance);
    ZM_PROPERTY(std::string, areaSold, setAreaSold);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwItemPriceUnit>>, priceUnits, setPriceUnits);
};

class ZMKgwItemSku_v3 : public ZMKgwDetailUnit {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemSku_v3>& d);
    std::span<const KeyMapEntry> keyMapDictionary() const override;

    ZM_PROPERTY(std::string, skuId, setSkuId);
    ZM_PROPERTY(std::string, selff, setSelff);  // the answer's "self"
    ZM_PROPERTY(std::string, price, setPrice);  // yuan
    // "pid:vid" pairs joined by ";" in the order of the SKU properties.
    ZM_PROPERTY(std::string, ppath, setPpath);

    std::int64_t quantityCount() const;
    // The first price unit's price with two decimals and "元"; without units the SKU's own price so;
    // "数据错误" without either.
    std::string priceString() const;
    // The first valid price unit's price; -1 when there is none.
    double priceDoubleValue() const;
};

class ZMKgwItemSkuInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwItemSkuInfo>& d);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwItemProperty>>, props, setProps);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwItemSku_v3>>, skus, setSkus);
};

// A sales area: a province with its cities.
class ZMKgwArea : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwArea>& d);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, cityId, setCityId);  // sent as "areaId"
    ZM_PROPERTY(std::string, city, setCity);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwArea>>, areas, setAreas);
};

class ZMKgwMallInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwMallInfo>& d);
    ZM_PROPERTY(std::string, hasService, setHasService);
    ZM_PROPERTY(std::string, allAreaSold, setAllAreaSold);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwArea>>, soldAreas, setSoldAreas);
    ZM_PROPERTY(fnd::Value, serIdMap, setSerIdMap);    // service id -> name
    ZM_PROPERTY(fnd::Value, uniqIdMap, setUniqIdMap);  // option id -> name

    bool isHasService() const { return m_hasService == "true"; }
    // Sold only to the listed areas: exactly "false".
    bool isHasAreasSold() const { return m_allAreaSold == "false"; }
};

// The group-buying facts of a group-buying item.
class ZMKgwMrfItemInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwMrfItemInfo>& d);
    ZM_PROPERTY(std::string, activityPrice, setActivityPrice);  // fen
    ZM_PROPERTY(std::string, discount, setDiscount);
    ZM_PROPERTY(std::string, groupId, setGroupId);
    ZM_PROPERTY(std::string, soldCount, setSoldCount);
    ZM_PROPERTY(std::string, limitNum, setLimitNum);
    ZM_PROPERTY(std::string, onlineStartTime, setOnlineStartTime);
    ZM_PROPERTY(std::string, onlineEndTime, setOnlineEndTime);
    ZM_PROPERTY(std::string, mrfItemStatus, setMrfItemStatus);
};

}  // namespace zm
