/*
 * Holds one delivery record as plain fields, with a table that ties each field to its record key.
 * describeClass registers the fields under their own names, and the location entry also names its
 * class, so the nested record becomes an object of its own. Nothing is computed here: apart from
 * tid and location every value is text, the times and the success mark included.
 */
#pragma once
// The shipping record of a trade: waybill, company, receiver and times.

#include "core/ZMModel.h"
#include "models/ZMLocation.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMShipping : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShipping>& d) {
        // A field takes part in the description only through its entry here; a property declared
        // below without one would still compile. The strings are the record's keys, so renaming a
        // member must leave them as they are.
        d.add("tid", &ZMShipping::m_tid)
            .add("seller_nick", &ZMShipping::m_seller_nick)
            .add("buyer_nick", &ZMShipping::m_buyer_nick)
            .add("delivery_start", &ZMShipping::m_delivery_start)
            .add("delivery_end", &ZMShipping::m_delivery_end)
            .add("out_sid", &ZMShipping::m_out_sid)
            .add("item_title", &ZMShipping::m_item_title)
            .add("created", &ZMShipping::m_created)
            .add("modified", &ZMShipping::m_modified)
            .add("receiver_name", &ZMShipping::m_receiver_name)
            .add("receiver_phone", &ZMShipping::m_receiver_phone)
            .add("receiver_mobile", &ZMShipping::m_receiver_mobile)
            .add("location", &ZMShipping::m_location, "ZMLocation")
            .add("status", &ZMShipping::m_status)
            .add("type", &ZMShipping::m_type)
            .add("freight_payer", &ZMShipping::m_freight_payer)
            .add("seller_confirm", &ZMShipping::m_seller_confirm)
            .add("company_name", &ZMShipping::m_company_name)
            .add("is_success", &ZMShipping::m_is_success);
    }

    // Optional, so a record without a trade number can be told from one whose number is 0.
    ZM_PROPERTY(std::optional<std::int64_t>, tid, setTid);
    ZM_PROPERTY(std::string, seller_nick, setSeller_nick);
    ZM_PROPERTY(std::string, buyer_nick, setBuyer_nick);
    ZM_PROPERTY(std::string, delivery_start, setDelivery_start);
    ZM_PROPERTY(std::string, delivery_end, setDelivery_end);
    ZM_PROPERTY(std::string, out_sid, setOut_sid);  // the waybill number
    ZM_PROPERTY(std::string, item_title, setItem_title);
    ZM_PROPERTY(std::string, created, setCreated);
    ZM_PROPERTY(std::string, modified, setModified);
    ZM_PROPERTY(std::string, receiver_name, setReceiver_name);
    // Texts: an eleven-digit mobile number does not fit 32 bits.
    ZM_PROPERTY(std::string, receiver_phone, setReceiver_phone);
    ZM_PROPERTY(std::string, receiver_mobile, setReceiver_mobile);
    // No starting object is given here, so test the reference before reading through it.
    ZM_PROPERTY(rt::Ref<ZMLocation>, location, setLocation);
    ZM_PROPERTY(std::string, status, setStatus);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, freight_payer, setFreight_payer);
    ZM_PROPERTY(std::string, seller_confirm, setSeller_confirm);
    ZM_PROPERTY(std::string, company_name, setCompany_name);
    // Text, not a bool: a test for emptiness would take "false" for success, so compare the
    // content.
    ZM_PROPERTY(std::string, is_success, setIs_success);
};

}  // namespace zm
