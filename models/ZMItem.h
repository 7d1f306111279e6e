#pragma once
// The item of the open API platform: the platform's own field names, a numeric id and prices as decimal
// texts in yuan. Its stock-keeping units, pictures, property names and promotions give the price range and
// the unit chooser's dimensions.

#include "core/ZMModel.h"
#include "models/ZMItemImg.h"
#include "models/ZMPropList.h"
#include "models/ZMPropValue.h"
#include "models/ZMSku.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class ZMAuctionDetailItem;
class ZMItemPromotion;
class ZMPostage;
class ZMPostageMode;
class ZMUser;

class ZMItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItem>& d);
    const std::vector<std::string>& keys() const override;

    ZM_PROPERTY(std::string, iid, setIid);
    ZM_PROPERTY(std::string, detail_url, setDetail_url);
    // None when unknown. A number or a text that is exactly a whole number sets it; anything else clears it.
    virtual std::optional<std::int64_t> num_iid() const { return m_num_iid; }
    void setNum_iid(const fnd::Value& value);
    // Cleaned of search markup when set: "<span class=H>" and "</span>" go, "&mdash;" becomes "—" and
    // "&amp;" a space.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    ZM_PROPERTY(std::string, nick, setNick);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::uint32_t, cid, setCid);
    ZM_PROPERTY(std::string, seller_cids, setSeller_cids);
    ZM_PROPERTY(std::string, props, setProps);
    ZM_PROPERTY(std::string, input_pids, setInput_pids);
    ZM_PROPERTY(std::string, input_str, setInput_str);
    ZM_PROPERTY(std::string, desc, setDesc);
    // The stored picture, else the first gallery picture.
    virtual std::string pic_url() const;
    void setPic_url(std::string url) { m_pic_url = std::move(url); }
    ZM_PROPERTY(std::uint32_t, num, setNum);
    ZM_PROPERTY(std::uint32_t, valid_thru, setValid_thru);
    ZM_PROPERTY(std::string, list_time, setList_time);
    ZM_PROPERTY(std::string, delist_time, setDelist_time);
    ZM_PROPERTY(std::string, stuff_status, setStuff_status);
    // A ZMLocation object, or a text in gateway answers.
    ZM_PROPERTY(fnd::Value, location, setLocation);
    const std::string& price() const { return m_price; }
    virtual void setPrice(std::string price) { m_price = std::move(price); }
    virtual std::string post_fee() const { return m_post_fee; }
    void setPost_fee(std::string fee) { m_post_fee = std::move(fee); }
    ZM_PROPERTY(std::string, express_fee, setExpress_fee);
    ZM_PROPERTY(std::string, ems_fee, setEms_fee);
    ZM_PROPERTY(bool, has_discount, setHas_discount);
    ZM_PROPERTY(std::string, freight_payer, setFreight_payer);
    ZM_PROPERTY(bool, has_invoice, setHas_invoice);
    ZM_PROPERTY(bool, has_warranty, setHas_warranty);
    ZM_PROPERTY(bool, has_showcase, setHas_showcase);
    ZM_PROPERTY(std::string, modified, setModified);
    ZM_PROPERTY(std::string, increment, setIncrement);
    ZM_PROPERTY(bool, auto_repost, setAuto_repost);
    ZM_PROPERTY(std::string, approve_status, setApprove_status);
    ZM_PROPERTY(std::uint32_t, postage_id, setPostage_id);  // 0 when none
    ZM_PROPERTY(std::uint32_t, product_id, setProduct_id);
    ZM_PROPERTY(std::uint32_t, auction_point, setAuction_point);
    // Entries of property id, value id and alias joined by ":", separated by ";".
    const std::string& property_alias() const { return m_property_alias; }
    void setProperty_alias(std::string alias);
    ZM_PROPERTY(std::vector<rt::Ref<ZMItemImg>>, item_imgs, setItem_imgs);
    ZM_PROPERTY(fnd::Value, prop_imgs, setProp_imgs);
    // Replacing the units clears the selected unit.
    const std::vector<rt::Ref<ZMSku>>& skus() const { return m_skus; }
    void setSkus(std::vector<rt::Ref<ZMSku>> skus);
    ZM_PROPERTY(std::string, outer_id, setOuter_id);
    ZM_PROPERTY(bool, is_virtual, setIs_virtual);
    ZM_PROPERTY(bool, is_zumaro, setIs_zumaro);
    ZM_PROPERTY(bool, is_ex, setIs_ex);
    ZM_PROPERTY(bool, is_timing, setIs_timing);
    ZM_PROPERTY(fnd::Value, videos, setVideos);
    ZM_PROPERTY(std::string, is_3D, setIs_3D);
    ZM_PROPERTY(std::uint32_t, score, setScore);
    // All ones (-1 read as signed) when no volume was given.
    ZM_PROPERTY(std::uint32_t, volume, setVolume, UINT32_MAX);
    ZM_PROPERTY(bool, one_station, setOne_station);
    ZM_PROPERTY(std::string, second_kill, setSecond_kill);
    ZM_PROPERTY(std::string, auto_fill, setAuto_fill);
    // Entries of property id, value id, property name and value name joined by ":", separated by ";".
    const std::string& props_name() const { return m_props_name; }
    void setProps_name(std::string names);
    ZM_PROPERTY(rt::Ref<ZMPostage>, postage, setPostage);  // the seller's postage template
    // A comma-separated list of promoted services.
    virtual std::string promoted_service() const { return m_promoted_service; }
    void setPromoted_service(std::string services) { m_promoted_service = std::move(services); }
    ZM_PROPERTY(std::string, ssid, setSsid);
    // Setting a promotion makes this item its (non-owning) item.
    const rt::Ref<ZMItemPromotion>& itemPromotion() const { return m_itemPromotion; }
    void setItemPromotion(rt::Ref<ZMItemPromotion> promotion);
    // The unit the shopper chose; not owned (the units are).
    rt::Ref<ZMSku> selectedSku() const { return m_selectedSku.lock(); }
    void setSelectedSku(const rt::Ref<ZMSku>& sku) { m_selectedSku = sku; }
    ZM_PROPERTY(rt::Ref<ZMUser>, sellerInfo, setSellerInfo);
    // Extra values passed along with the item, among them "zks".
    ZM_PROPERTY(fnd::Value, extraProperties, setExtraProperties);
    ZM_PROPERTY(rt::Ref<ZMAuctionDetailItem>, auctionMoreDetail, setAuctionMoreDetail);

    // The delivery modes for a destination: from the postage template when the item names one, else from
    // the item's own fees.
    std::vector<rt::Ref<ZMPostageMode>> postageModesForDivision(std::string_view divisionCode) const;
    // "全新", "闲置" or "二手" by the condition; empty when there is none.
    std::string stuffStatusTitle() const;
    // One or two prices ("%0.2f" from the units), or the price as stored without units; empty when none.
    std::vector<std::string> priceRange() const;
    // The selected unit's price, else priceRange.
    std::vector<std::string> priceRangeWithSku() const;
    // priceRange joined by "~"; empty when there is none.
    std::string priceRangeString() const;
    // Property values by "pid:vid", from props_name and property_alias (built once per change of them).
    const std::map<std::string, rt::Ref<ZMPropValue>>& propValuesMap() const;
    // The unit chooser's dimensions with their values in first-seen order; none when a unit names a value
    // that propValuesMap lacks.
    std::optional<std::vector<rt::Ref<ZMPropList>>> skuPropsList() const;
    int skusCount() const { return static_cast<int>(m_skus.size()); }
    // The item sells a voucher code: the item page's voucher tag when it was loaded, else by category.
    bool isTicketCodeAuction() const;
    // "zks=<value>;" from the extra properties; empty when there is no "zks".
    std::string zumkeParams() const;
    // The item page on the web and on the mobile site; empty while the id is unknown.
    std::string itemLinkForWeb() const;
    std::string itemLinkForWap() const;

protected:
    std::optional<std::int64_t> m_num_iid;
    std::string m_title;
    std::string m_pic_url;
    std::string m_price;
    std::string m_post_fee;
    std::string m_property_alias;
    std::vector<rt::Ref<ZMSku>> m_skus;
    std::string m_props_name;
    std::string m_promoted_service;
    rt::Ref<ZMItemPromotion> m_itemPromotion;
    rt::Weak<ZMSku> m_selectedSku;

private:
    fnd::Value num_iidValue() const;

    mutable std::optional<std::map<std::string, rt::Ref<ZMPropValue>>> m_propValuesMap;
    mutable std::optional<std::vector<rt::Ref<ZMPropList>>> m_skuPropsList;
};

}  // namespace zm
