/*
 * Tells the model layer which JSON names fill which members of the item units, and converts the
 * stored text to numbers or display strings when asked. Each describeClass lists name and member
 * pairs that ZMModel uses while reading a dictionary; nested units are filled through the same
 * mechanism. Two cases need code of their own: service units, which arrive as arrays within
 * arrays, and the SKU key "self", which is stored under another name. Conversions happen on each
 * call, so nothing has to be kept in step when a text changes.
 */
#include "shopping/item/ZMKgwItemDetailUnits.h"

#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

// The strings are the gateway's keys and must match them letter for letter; renaming a member is
// harmless, renaming a string stops the field from being filled.
void ZMKgwItemTag::describeClass(rt::ClassDescription<ZMKgwItemTag>& d) {
    d.add("value", &ZMKgwItemTag::m_value).add("params", &ZMKgwItemTag::m_params);
}

// The price registered here is in fen, as the item page model divides it by 100 before showing it.
void ZMKgwItem::describeClass(rt::ClassDescription<ZMKgwItem>& d) {
    d.add("itemNumId", &ZMKgwItem::m_itemNumId)
        .add("title", &ZMKgwItem::m_title)
        .add("price", &ZMKgwItem::m_price)
        .add("itemStatus", &ZMKgwItem::m_itemStatus)
        .add("stuffStatus", &ZMKgwItem::m_stuffStatus)
        .add("location", &ZMKgwItem::m_location)
        .add("picsPath", &ZMKgwItem::m_picsPath)
        .add("totalSoldQuantity", &ZMKgwItem::m_totalSoldQuantity)
        .add("evaluateCount", &ZMKgwItem::m_evaluateCount)
        .add("sku", &ZMKgwItem::m_sku)
        .add("quantity", &ZMKgwItem::m_quantity)
        .add("soldout", &ZMKgwItem::m_soldout)
        .add("favcount", &ZMKgwItem::m_favcount)
        .add("tag", &ZMKgwItem::m_tag)
        .add("params", &ZMKgwItem::m_params);
}

// Without a tag the value is 0, so every bit test on it fails and callers need no null check.
std::int64_t ZMKgwItem::tagValue() const {
    return m_tag ? fnd::Value(m_tag->value()).intValue() : 0;
}

std::int64_t ZMKgwItem::quantityValue() const {
    return fnd::Value(m_quantity).intValue();
}

// Both support flags come from the gateway; the model's canBuy and canAddToCart combine them with
// conditions of their own.
void ZMKgwItemTrade::describeClass(rt::ClassDescription<ZMKgwItemTrade>& d) {
    d.add("tag", &ZMKgwItemTrade::m_tag)
        .add("cartSupport", &ZMKgwItemTrade::m_cartSupport)
        .add("buySupport", &ZMKgwItemTrade::m_buySupport)
        .add("url", &ZMKgwItemTrade::m_url);
}

std::int64_t ZMKgwItemTrade::tagValue() const {
    return fnd::Value(m_tag).intValue();
}

void ZMKgwItemPromotion::describeClass(rt::ClassDescription<ZMKgwItemPromotion>& d) {
    d.add("name", &ZMKgwItemPromotion::m_name)
        .add("type", &ZMKgwItemPromotion::m_type)
        .add("description", &ZMKgwItemPromotion::m_description)
        .add("price", &ZMKgwItemPromotion::m_price)
        .add("ext", &ZMKgwItemPromotion::m_ext);
}

// Joins the description and the values of ext with commas and drops the keys: description "D" with
// ext values "x" and "y" gives "D,x,y". Empty means there is nothing to show, and promotionInfo
// then skips the promotion.
std::string ZMKgwItemPromotion::promotionDetail() const {
    std::string detail;
    // A description equal to the name is left out because promotionInfo already puts the name in
    // front; the line would read "name: name".
    if (!m_description.empty() && m_description != m_name)
        detail = m_description;
    const fnd::Dictionary& ext = m_ext.dictionaryValue();
    if (ext.empty())
        return detail;
    if (!detail.empty())
        detail += ",";
    // A flag is used instead of testing detail for emptiness, since detail may already hold the
    // description and its comma, and a second comma would follow.
    bool first = true;
    for (const auto& [key, value] : ext) {
        if (!first)
            detail += ",";
        detail += value.stringValue();
        first = false;
    }
    return detail;
}

void ZMKgwItemPriceUnit::describeClass(rt::ClassDescription<ZMKgwItemPriceUnit>& d) {
    d.add("name", &ZMKgwItemPriceUnit::m_name)
        .add("price", &ZMKgwItemPriceUnit::m_price)
        .add("tip", &ZMKgwItemPriceUnit::m_tip)
        .add("logo", &ZMKgwItemPriceUnit::m_logo)
        .add("display", &ZMKgwItemPriceUnit::m_display)
        .add("valid", &ZMKgwItemPriceUnit::m_valid)
        .add("add", &ZMKgwItemPriceUnit::m_add)
        .add("limitCount", &ZMKgwItemPriceUnit::m_limitCount)
        .add("limitDesc", &ZMKgwItemPriceUnit::m_limitDesc)
        .add("limitTime", &ZMKgwItemPriceUnit::m_limitTime);
}

void ZMKgwItemDeliveryFee::describeClass(rt::ClassDescription<ZMKgwItemDeliveryFee>& d) {
    d.add("title", &ZMKgwItemDeliveryFee::m_title);
}

// deliveryFeeType decides in the model's deliveryInfo whether title or the list of deliveryFees is
// shown.
void ZMKgwItemDelivery::describeClass(rt::ClassDescription<ZMKgwItemDelivery>& d) {
    d.add("deliveryFeeType", &ZMKgwItemDelivery::m_deliveryFeeType)
        .add("title", &ZMKgwItemDelivery::m_title)
        .add("deliveryFees", &ZMKgwItemDelivery::m_deliveryFees)
        .add("destination", &ZMKgwItemDelivery::m_destination);
}

void ZMKgwItemGuarantee::describeClass(rt::ClassDescription<ZMKgwItemGuarantee>& d) {
    d.add("title", &ZMKgwItemGuarantee::m_title).add("icon", &ZMKgwItemGuarantee::m_icon);
}

void ZMKgwItemPropertyValue::describeClass(rt::ClassDescription<ZMKgwItemPropertyValue>& d) {
    d.add("valueId", &ZMKgwItemPropertyValue::m_valueId)
        .add("name", &ZMKgwItemPropertyValue::m_name)
        .add("valueAlias", &ZMKgwItemPropertyValue::m_valueAlias)
        .add("imgUrl", &ZMKgwItemPropertyValue::m_imgUrl);
}

// values holds ZMKgwItemPropertyValue units; the item page model saves a second set of these
// properties to restore narrowed values after an area change.
void ZMKgwItemProperty::describeClass(rt::ClassDescription<ZMKgwItemProperty>& d) {
    d.add("propId", &ZMKgwItemProperty::m_propId)
        .add("propName", &ZMKgwItemProperty::m_propName)
        .add("values", &ZMKgwItemProperty::m_values);
}

void ZMKgwServiceUnit::describeClass(rt::ClassDescription<ZMKgwServiceUnit>& d) {
    d.add("serId", &ZMKgwServiceUnit::m_serId)
        .add("uniqId", &ZMKgwServiceUnit::m_uniqId)
        .add("price", &ZMKgwServiceUnit::m_price)
        .add("free", &ZMKgwServiceUnit::m_free)
        .add("multi", &ZMKgwServiceUnit::m_multi);
}

// The input is an array of arrays, which a plain name and member pair does not cover here. Entries
// that are not arrays are skipped, so [[a, b], null, [c]] gives two groups, and a group's index
// may differ from its place in the JSON. An empty inner array stays as an empty group.
ZMKgwServiceGroups serviceGroupsWithJSON(const fnd::Value& json) {
    ZMKgwServiceGroups groups;
    for (const fnd::Value& group : json.arrayValue()) {
        if (group.isArray())
            groups.push_back(ZMModel::modelArrayWithJSON<ZMKgwServiceUnit>(group));
    }
    return groups;
}

// "serviceUnits" is left out on purpose of this list, since setFromDictionary reads it by hand.
void ZMKgwDetailUnit::describeClass(rt::ClassDescription<ZMKgwDetailUnit>& d) {
    d.add("pointratio", &ZMKgwDetailUnit::m_pointratio)
        .add("pointcounts", &ZMKgwDetailUnit::m_pointcounts)
        .add("quantity", &ZMKgwDetailUnit::m_quantity)
        .add("hasChance", &ZMKgwDetailUnit::m_hasChance)
        .add("areaSold", &ZMKgwDetailUnit::m_areaSold)
        .add("priceUnits", &ZMKgwDetailUnit::m_priceUnits);
}

// The base class fills the registered fields first, then the groups are added. A missing or null
// "serviceUnits" leaves m_serviceUnits as it was, while an empty array clears it.
void ZMKgwDetailUnit::setFromDictionary(const fnd::Dictionary& json) {
    ZMModel::setFromDictionary(json);
    if (const fnd::Value* groups = json.find("serviceUnits"); groups && !groups->isNull())
        m_serviceUnits = serviceGroupsWithJSON(*groups);
}

void ZMKgwItemSku_v3::describeClass(rt::ClassDescription<ZMKgwItemSku_v3>& d) {
    d.add("skuId", &ZMKgwItemSku_v3::m_skuId)
        .add("selff", &ZMKgwItemSku_v3::m_selff)
        .add("price", &ZMKgwItemSku_v3::m_price)
        .add("ppath", &ZMKgwItemSku_v3::m_ppath);
}

// Maps the JSON key "self" to the registered name "selff"; the two spellings here and in
// describeClass must agree. The table is static because the returned span only points at it and
// would dangle with a local array.
std::span<const ZMModel::KeyMapEntry> ZMKgwItemSku_v3::keyMapDictionary() const {
    static constexpr KeyMapEntry map[] = {{"self", "selff"}};
    return map;
}

std::int64_t ZMKgwItemSku_v3::quantityCount() const {
    return fnd::Value(quantity()).intValue();
}

// Takes the first price unit without asking isvalid(), and the SKU's own price only when there are
// no units. The text is read as yuan, not fen, so "12.5" gives "12.50元" with no division by 100.
std::string ZMKgwItemSku_v3::priceString() const {
    constexpr const char* kDataError = "数据错误";
    const std::string& price = priceUnits().empty() ? m_price : priceUnits().front()->price();
    // Checked before formatting, because an empty price must show the error text and not look like
    // a real amount.
    if (priceUnits().empty() && m_price.empty())
        return kDataError;
    return fnd::stringWithFormat("%0.2f元", fnd::Value(price).realValue());
}

// Unlike priceString, it uses the first unit that is valid and does not fall back to the SKU's own
// price. -1.0 means no valid unit, so callers must test for a negative result before calculating
// with it.
double ZMKgwItemSku_v3::priceDoubleValue() const {
    for (const auto& unit : priceUnits()) {
        if (unit->isvalid())
            return fnd::Value(unit->price()).realValue();
    }
    return -1.0;
}

// An area change replaces props, and skus when the answer brings them, inside the existing object,
// so holders of this unit see the new lists.
void ZMKgwItemSkuInfo::describeClass(rt::ClassDescription<ZMKgwItemSkuInfo>& d) {
    d.add("props", &ZMKgwItemSkuInfo::m_props).add("skus", &ZMKgwItemSkuInfo::m_skus);
}

// The type nests itself through "areas": the model's getFullName reads an outer entry as the
// province and its inner entries as the cities.
void ZMKgwArea::describeClass(rt::ClassDescription<ZMKgwArea>& d) {
    d.add("name", &ZMKgwArea::m_name)
        .add("cityId", &ZMKgwArea::m_cityId)
        .add("city", &ZMKgwArea::m_city)
        .add("areas", &ZMKgwArea::m_areas);
}

// soldAreas is the outer level of the area tree that getFullName searches.
void ZMKgwMallInfo::describeClass(rt::ClassDescription<ZMKgwMallInfo>& d) {
    d.add("hasService", &ZMKgwMallInfo::m_hasService)
        .add("allAreaSold", &ZMKgwMallInfo::m_allAreaSold)
        .add("soldAreas", &ZMKgwMallInfo::m_soldAreas)
        .add("serIdMap", &ZMKgwMallInfo::m_serIdMap)
        .add("uniqIdMap", &ZMKgwMallInfo::m_uniqIdMap);
}

// activityPrice is in fen, since processPromotion converts it before display. The mere presence of
// this unit also matters: it keeps the item out of the cart and makes buying depend on an external
// promotion.
void ZMKgwMrfItemInfo::describeClass(rt::ClassDescription<ZMKgwMrfItemInfo>& d) {
    d.add("activityPrice", &ZMKgwMrfItemInfo::m_activityPrice)
        .add("discount", &ZMKgwMrfItemInfo::m_discount)
        .add("groupId", &ZMKgwMrfItemInfo::m_groupId)
        .add("soldCount", &ZMKgwMrfItemInfo::m_soldCount)
        .add("limitNum", &ZMKgwMrfItemInfo::m_limitNum)
        .add("onlineStartTime", &ZMKgwMrfItemInfo::m_onlineStartTime)
        .add("onlineEndTime", &ZMKgwMrfItemInfo::m_onlineEndTime)
        .add("mrfItemStatus", &ZMKgwMrfItemInfo::m_mrfItemStatus);
}

}  // namespace zm
