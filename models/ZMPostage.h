#pragma once
// A seller's postage template: a default price per delivery mode and special prices for listed
// destinations, turned into the delivery modes offered for one destination.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class ZMItem;

// One delivery mode (express, EMS or surface post) with its prices.
class ZMPostageMode : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMPostageMode>& d) {
        d.add("postage_id", &ZMPostageMode::m_postage_id)
            .add("id", &ZMPostageMode::m_id)
            .add("type", &ZMPostageMode::m_type)
            .add("dests", &ZMPostageMode::m_dests)
            .add("price", &ZMPostageMode::m_price)
            .add("increase", &ZMPostageMode::m_increase);
    }

    ZM_PROPERTY(std::string, postage_id, setPostage_id);  // the template the mode belongs to
    ZM_PROPERTY(std::string, id, setId);
    ZM_PROPERTY(std::string, type, setType);  // "express", "ems" or "post"
    // The division codes the special price applies to, as one text.
    ZM_PROPERTY(std::string, dests, setDests);
    ZM_PROPERTY(std::string, price, setPrice);        // the first piece
    ZM_PROPERTY(std::string, increase, setIncrease);  // each further piece

    // The WAP pages' code of a mode number; "2" for numbers outside the table.
    static std::string wapModeIdForType(std::int32_t type);
    // "快递", "EMS" or "平邮"; "运费" for any other key.
    static std::string modeNameForType(std::string_view type);
    // The same name for this mode's type; none when the type is not one of the three.
    std::optional<std::string> modeName() const;
    // "首件…元, 加件…元" when there is a positive increase, else "…元".
    std::string postageString() const;
    // This mode's code on the WAP pages.
    std::string wapModeId() const;
};

class ZMPostage : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMPostage>& d) {
        d.add("postage_id", &ZMPostage::m_postage_id)
            .add("name", &ZMPostage::m_name)
            .add("memo", &ZMPostage::m_memo)
            .add("created", &ZMPostage::m_created)
            .add("modified", &ZMPostage::m_modified)
            .add("post_price", &ZMPostage::m_post_price)
            .add("post_increase", &ZMPostage::m_post_increase)
            .add("express_price", &ZMPostage::m_express_price)
            .add("express_increase", &ZMPostage::m_express_increase)
            .add("ems_price", &ZMPostage::m_ems_price)
            .add("ems_increase", &ZMPostage::m_ems_increase)
            .add("postage_modes", &ZMPostage::m_postage_modes, "ZMPostageMode");
    }

    ZM_PROPERTY(std::string, postage_id, setPostage_id);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, memo, setMemo);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, modified, setModified);
    // Default prices and increases per mode, decimal texts in yuan.
    ZM_PROPERTY(std::string, post_price, setPost_price);
    ZM_PROPERTY(std::string, post_increase, setPost_increase);
    ZM_PROPERTY(std::string, express_price, setExpress_price);
    ZM_PROPERTY(std::string, express_increase, setExpress_increase);
    ZM_PROPERTY(std::string, ems_price, setEms_price);
    ZM_PROPERTY(std::string, ems_increase, setEms_increase);
    // Special prices for listed destinations.
    ZM_PROPERTY(std::vector<rt::Ref<ZMPostageMode>>, postage_modes, setPostage_modes);

    // The modes of an item's own fees ("express_fee", "ems_fee", "post_fee"), in that order.
    static std::vector<rt::Ref<ZMPostageMode>> postageModesForAuction(const ZMItem& item);
    // Per mode with a default price: the first special mode for the destination's province, else the
    // default mode. A code shorter than two characters gives none.
    std::vector<rt::Ref<ZMPostageMode>> postageModesForDivision(std::string_view divisionCode) const;
};

}  // namespace zm
