/*
 * Implements the open platform item: setters that clean or link values as they are stored, and
 * queries derived from them. The price range is worked out afresh on each call from the price
 * texts of the item and its units. The unit chooser goes from props_name and property_alias to
 * propValuesMap, and from there with the units' property texts to skuPropsList; const methods
 * cache both results in mutable members. The setters of those inputs drop the caches that depend
 * on them, so code that writes the protected fields directly must do the same.
 */
#include "models/ZMItem.h"

#include "models/DecimalNumber.h"
#include "models/ModelHosts.h"
#include "models/ZMAuctionDetailItem.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMLocation.h"
#include "models/ZMPostage.h"
#include "models/ZMUser.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <set>

namespace zm {
namespace {

// Categories whose items sell voucher codes.
constexpr std::uint32_t kVoucherCategories[] = {
    50021709, 50021708, 50021707, 50021706, 50021705, 50021703, 50021702, 50021701, 50020293, 50020292, 50020286,
    50020282, 50020267, 50020264, 50020209, 50020208, 50020204, 50020201, 50020194, 50020144, 50020143, 50020122,
    50020056, 50020054, 50020049, 50020047, 50019832, 50019821, 50019789, 50019787, 50019263, 50019666, 50018255,
    50019679, 50019678, 50019676, 50019675, 50019673, 50019671, 50019669, 50019668, 50019508, 50018627, 50019490,
    50019489, 50019294, 50018296, 50019266, 50019268, 50019267, 50019265, 50019264, 50018254,
};

std::string formatPrice(double price) { return fnd::stringWithFormat("%0.2f", price); }

}  // namespace

// Entries given as a getter and setter pair use them instead of the raw field, so a value stored
// through the description is also cleaned, resets the caches or links the promotion. Pointers to
// virtual members still reach a subclass's override.
void ZMItem::describeClass(rt::ClassDescription<ZMItem>& d) {
    d.add("iid", &ZMItem::m_iid)
        .add("detail_url", &ZMItem::m_detail_url)
        .add("num_iid", &ZMItem::num_iidValue, &ZMItem::setNum_iid)
        .add("title", &ZMItem::title, &ZMItem::setTitle)
        .add("nick", &ZMItem::m_nick)
        .add("type", &ZMItem::m_type)
        .add("cid", &ZMItem::m_cid)
        .add("seller_cids", &ZMItem::m_seller_cids)
        .add("props", &ZMItem::m_props)
        .add("input_pids", &ZMItem::m_input_pids)
        .add("input_str", &ZMItem::m_input_str)
        .add("desc", &ZMItem::m_desc)
        .add("pic_url", &ZMItem::pic_url, &ZMItem::setPic_url)
        .add("num", &ZMItem::m_num)
        .add("valid_thru", &ZMItem::m_valid_thru)
        .add("list_time", &ZMItem::m_list_time)
        .add("delist_time", &ZMItem::m_delist_time)
        .add("stuff_status", &ZMItem::m_stuff_status)
        .add("location", &ZMItem::m_location, "ZMLocation")
        .add("price", &ZMItem::price, &ZMItem::setPrice)
        .add("post_fee", &ZMItem::post_fee, &ZMItem::setPost_fee)
        .add("express_fee", &ZMItem::m_express_fee)
        .add("ems_fee", &ZMItem::m_ems_fee)
        .add("has_discount", &ZMItem::m_has_discount)
        .add("freight_payer", &ZMItem::m_freight_payer)
        .add("has_invoice", &ZMItem::m_has_invoice)
        .add("has_warranty", &ZMItem::m_has_warranty)
        .add("has_showcase", &ZMItem::m_has_showcase)
        .add("modified", &ZMItem::m_modified)
        .add("increment", &ZMItem::m_increment)
        .add("auto_repost", &ZMItem::m_auto_repost)
        .add("approve_status", &ZMItem::m_approve_status)
        .add("postage_id", &ZMItem::m_postage_id)
        .add("product_id", &ZMItem::m_product_id)
        .add("auction_point", &ZMItem::m_auction_point)
        .add("property_alias", &ZMItem::property_alias, &ZMItem::setProperty_alias)
        .add("item_imgs", &ZMItem::m_item_imgs)
        .add("prop_imgs", &ZMItem::m_prop_imgs)
        .add("skus", &ZMItem::skus, &ZMItem::setSkus)
        .add("outer_id", &ZMItem::m_outer_id)
        .add("is_virtual", &ZMItem::m_is_virtual)
        .add("is_zumaro", &ZMItem::m_is_zumaro)
        .add("is_ex", &ZMItem::m_is_ex)
        .add("is_timing", &ZMItem::m_is_timing)
        .add("videos", &ZMItem::m_videos)
        .add("is_3D", &ZMItem::m_is_3D)
        .add("score", &ZMItem::m_score)
        .add("volume", &ZMItem::m_volume)
        .add("one_station", &ZMItem::m_one_station)
        .add("second_kill", &ZMItem::m_second_kill)
        .add("auto_fill", &ZMItem::m_auto_fill)
        .add("props_name", &ZMItem::props_name, &ZMItem::setProps_name)
        .add("postage", &ZMItem::m_postage, "ZMPostage")
        .add("promoted_service", &ZMItem::promoted_service, &ZMItem::setPromoted_service)
        .add("ssid", &ZMItem::m_ssid)
        .add("itemPromotion", &ZMItem::itemPromotion, &ZMItem::setItemPromotion)
        .add("sellerInfo", &ZMItem::m_sellerInfo)
        .add("extraProperties", &ZMItem::m_extraProperties)
        .add("auctionMoreDetail", &ZMItem::m_auctionMoreDetail);
}

const std::vector<std::string>& ZMItem::keys() const {
    // Built once, on the first call. The base list is asked for by its qualified name because a
    // plain keys() would call this override again.
    static const std::vector<std::string> archived =
        keysFollowedBy({"pic_url", "num_iid", "title", "nick", "price", "type"}, ZMModel::keys());
    return archived;
}

// Getter for the class description, the counterpart of setNum_iid, which takes a Value; a missing
// id becomes an empty Value.
fnd::Value ZMItem::num_iidValue() const {
    auto id = num_iid();
    return id ? fnd::Value(*id) : fnd::Value();
}

std::vector<rt::Ref<ZMPostageMode>> ZMItem::postageModesForDivision(std::string_view divisionCode) const {
    // Both are needed: an item that names a template which has not been set falls back to its own
    // fees.
    if (m_postage_id != 0 && m_postage)
        return m_postage->postageModesForDivision(divisionCode);
    return ZMPostage::postageModesForAuction(*this);
}

void ZMItem::setNum_iid(const fnd::Value& value) { m_num_iid = decimalNumber(value); }

void ZMItem::setTitle(std::string title) {
    title = fnd::stringByReplacingOccurrencesOfString(title, "<span class=H>", "");
    title = fnd::stringByReplacingOccurrencesOfString(title, "</span>", "");
    title = fnd::stringByReplacingOccurrencesOfString(title, "&mdash;", "—");
    m_title = fnd::stringByReplacingOccurrencesOfString(title, "&amp;", " ");
}

std::string ZMItem::pic_url() const {
    if (!m_pic_url.empty())
        return m_pic_url;
    return m_item_imgs.empty() || !m_item_imgs.front() ? std::string() : m_item_imgs.front()->url();
}

void ZMItem::setProperty_alias(std::string alias) {
    m_property_alias = std::move(alias);
    // The dimension lists are built from the map's values, so both caches go together and are
    // rebuilt on the next query.
    m_propValuesMap.reset();
    m_skuPropsList.reset();
}

void ZMItem::setProps_name(std::string names) {
    m_props_name = std::move(names);
    m_propValuesMap.reset();
    m_skuPropsList.reset();
}

void ZMItem::setSkus(std::vector<rt::Ref<ZMSku>> skus) {
    // Setting the same units in the same order keeps the shopper's selection and the cached
    // dimensions.
    if (skus == m_skus)
        return;
    m_skus = std::move(skus);
    m_selectedSku.reset();
    // The property value map stays, since it depends only on the two property texts.
    m_skuPropsList.reset();
}

void ZMItem::setItemPromotion(rt::Ref<ZMItemPromotion> promotion) {
    m_itemPromotion = std::move(promotion);
    // The item must already be held by a Ref: otherwise lock() yields null and the promotion is
    // given no item.
    if (m_itemPromotion)
        m_itemPromotion->setItem(std::static_pointer_cast<ZMItem>(weak_from_this().lock()));
}

std::string ZMItem::stuffStatusTitle() const {
    if (m_stuff_status.empty())
        return {};
    if (m_stuff_status == "new")
        return "全新";
    if (m_stuff_status == "unused")
        return "闲置";
    return "二手";
}

std::vector<std::string> ZMItem::priceRange() const {
    // Without units the stored text is returned unformatted, so "8.5" stays "8.5" here but would
    // come out as "8.50" with units.
    if (m_skus.empty())
        return m_price.empty() ? std::vector<std::string>{} : std::vector<std::string>{m_price};
    // Only prices that are given take part: a missing price is no price of 0.
    std::optional<double> lowest;
    std::optional<double> highest;
    auto take = [&](const std::string& text) {
        if (text.empty())
            return;
        const double price = fnd::prefixDouble(text);
        lowest = std::min(lowest.value_or(price), price);
        highest = std::max(highest.value_or(price), price);
    };
    // The item's own price widens the range too: price "10" with units at "8.5", "" and "12" gives
    // "8.50" and "12.00".
    take(m_price);
    for (const auto& sku : m_skus) {
        if (sku)
            take(sku->price());
    }
    if (!lowest)
        return {};
    // Compared as numbers, so "8.5" and "8.50" make one price.
    if (*lowest == *highest)
        return {formatPrice(*lowest)};
    return {formatPrice(*lowest), formatPrice(*highest)};
}

std::vector<std::string> ZMItem::priceRangeWithSku() const {
    // The selection is a weak reference, so once the unit is gone the full range is returned. The
    // unit's price is passed on as stored, without formatting.
    if (auto sku = selectedSku())
        return {sku->price()};
    return priceRange();
}

std::string ZMItem::priceRangeString() const { return fnd::componentsJoinedByString(priceRange(), "~"); }

// The returned reference points into the cache and must not be used after setProps_name or
// setProperty_alias, which destroy the map.
const std::map<std::string, rt::Ref<ZMPropValue>>& ZMItem::propValuesMap() const {
    if (m_propValuesMap)
        return *m_propValuesMap;
    std::map<std::string, rt::Ref<ZMPropValue>> values;
    if (!m_props_name.empty()) {
        for (const std::string& entry : fnd::componentsSeparatedByString(m_props_name, ";")) {
            const auto parts = fnd::componentsSeparatedByString(entry, ":");
            // Skips incomplete entries, such as the empty piece after a trailing ";".
            if (parts.size() < 4)
                continue;
            auto value = ZMModel::model<ZMPropValue>();
            value->setPid(fnd::intValue(parts[0]));
            value->setVid(fnd::intValue(parts[1]));
            value->setName(parts[2]);
            value->setProp_name(parts[3]);
            // "1:2:Colour:Red" is stored under "1:2" with the name Colour and the value name Red.
            values[fnd::stringWithFormat("%d:%d", value->pid(), value->vid())] = value;
        }
    }
    if (!m_property_alias.empty()) {
        for (const std::string& entry : fnd::componentsSeparatedByString(m_property_alias, ";")) {
            const auto parts = fnd::componentsSeparatedByString(entry, ":");
            if (parts.size() < 3)
                continue;
            // operator[] adds a null entry for an unseen key, which must be filled at once because
            // skuPropsList dereferences the values it finds.
            rt::Ref<ZMPropValue>& value = values[parts[0] + ":" + parts[1]];
            if (!value) {
                value = ZMModel::model<ZMPropValue>();
                value->setPid(fnd::intValue(parts[0]));
                value->setVid(fnd::intValue(parts[1]));
                // An alias entry carries no property name, so a value known only by its alias gets
                // the general name "custom property".
                value->setName("自定义属性");
            }
            // Runs after the props_name pass, so the alias wins: "1:2:Crimson" turns Red into
            // Crimson.
            value->setProp_name(parts[2]);
        }
    }
    m_propValuesMap = std::move(values);
    return *m_propValuesMap;
}

// Units "1:2;3:4" and "1:2;3:5" give two lists, pid 1 offering 1:2 and pid 3 offering 3:4 and 3:5.
// An item without units gives an empty vector, which is not the same as none.
std::optional<std::vector<rt::Ref<ZMPropList>>> ZMItem::skuPropsList() const {
    if (m_skuPropsList)
        return m_skuPropsList;
    const auto& values = propValuesMap();
    std::vector<rt::Ref<ZMPropList>> lists;
    // Refers to the same objects as lists: the vector keeps the order of the dimensions, the map
    // finds the one a value belongs to.
    std::map<std::int32_t, rt::Ref<ZMPropList>> listByPid;
    std::set<std::string> seen;
    bool first = true;
    for (const auto& sku : m_skus) {
        const auto keys = fnd::componentsSeparatedByString(sku ? sku->properties() : std::string(), ";");
        if (first) {
            // The first unit decides the dimensions.
            for (const std::string& key : keys) {
                auto found = values.find(key);
                // Leaves before the cache is written, so the next call tries again.
                if (found == values.end())
                    return std::nullopt;
                auto list = ZMModel::model<ZMPropList>();
                list->setCid(found->second->cid());
                list->setPid(found->second->pid());
                list->setName(found->second->name());
                lists.push_back(list);
                listByPid[list->pid()] = list;
            }
            first = false;
        }
        for (const std::string& key : keys) {
            // Units share values, and each value may be offered only once.
            if (seen.contains(key))
                continue;
            auto found = values.find(key);
            if (found == values.end())
                return std::nullopt;
            // A property that the first unit lacks has no list, so its value is passed over.
            if (auto list = listByPid.find(found->second->pid()); list != listByPid.end())
                list->second->addProp(found->second);
            seen.insert(key);
        }
    }
    m_skuPropsList = std::move(lists);
    return m_skuPropsList;
}

bool ZMItem::isTicketCodeAuction() const {
    // Once the details are set they decide alone: a missing voucher tag means no, without a look
    // at the category.
    if (m_auctionMoreDetail) {
        const auto& tags = m_auctionMoreDetail->itemTags();
        return tags && tags->voucher() && tags->voucher()->isTrue();
    }
    return std::find(std::begin(kVoucherCategories), std::end(kVoucherCategories), m_cid) !=
           std::end(kVoucherCategories);
}

std::string ZMItem::zumkeParams() const {
    const fnd::Value& zks = m_extraProperties["zks"];
    // A "zks" of "ab" gives "zks=ab;".
    if (zks.isNull())
        return {};
    return fnd::stringWithFormat("zks=%@;", zks.stringValue());
}

std::string ZMItem::itemLinkForWeb() const {
    // Asks the virtual getter, so a subclass that keeps its id elsewhere still gets a link.
    auto id = num_iid();
    return id ? fnd::stringWithFormat("%@/item.htm?id=%lld", hosts::webItem(), *id) : std::string();
}

std::string ZMItem::itemLinkForWap() const {
    auto id = num_iid();
    return id ? fnd::stringWithFormat("%@/auction/item_detail-0db2-%lld.jhtml", hosts::mobileSite(), *id)
              : std::string();
}

}  // namespace zm
