/*
 * Plain records for a card and its units: describeClass binds each key to a field, and a card
 * holds its units by reference. Apart from the unit list every field is text, so a caller that
 * calculates with a price or quantity has to parse it first.
 */
#pragma once
// An electronic card for QQ and online games, with the stock-keeping units it is sold in.

#include "core/ZMModel.h"

#include <string>
#include <vector>

namespace zm {

class ZMGameSkuInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMGameSkuInfo>& d) {
        d.add("name", &ZMGameSkuInfo::m_name)
            .add("price", &ZMGameSkuInfo::m_price)
            .add("quantity", &ZMGameSkuInfo::m_quantity)
            .add("skuId", &ZMGameSkuInfo::m_skuId);
    }

    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, price, setPrice);
    // Text like the price, so an empty value can be told from "0".
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, skuId, setSkuId);
};

class ZMGameQQEcard : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMGameQQEcard>& d) {
        d.add("brandId", &ZMGameQQEcard::m_brandId)
            .add("itemId", &ZMGameQQEcard::m_itemId)
            .add("name", &ZMGameQQEcard::m_name)
            .add("price", &ZMGameQQEcard::m_price)
            .add("rootCatId", &ZMGameQQEcard::m_rootCatId)
            .add("sellerId", &ZMGameQQEcard::m_sellerId)
            .add("sellerNick", &ZMGameQQEcard::m_sellerNick)
            .add("shopName", &ZMGameQQEcard::m_shopName)
            .add("xid", &ZMGameQQEcard::m_xid)
            .add("needZwAccount", &ZMGameQQEcard::m_needZwAccount)
            .add("skuInfo", &ZMGameQQEcard::m_skuInfo);
    }

    ZM_PROPERTY(std::string, brandId, setBrandId);
    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, rootCatId, setRootCatId);
    ZM_PROPERTY(std::string, sellerId, setSellerId);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    ZM_PROPERTY(std::string, shopName, setShopName);
    ZM_PROPERTY(std::string, xid, setXid);
    // Kept as the text received; gameNeedZwAccount compares it exactly, so "True", "1" and an
    // empty text all read as false.
    ZM_PROPERTY(std::string, needZwAccount, setNeedZwAccount);
    // Copying the list copies references, so both copies share the same unit objects.
    ZM_PROPERTY(std::vector<rt::Ref<ZMGameSkuInfo>>, skuInfo, setSkuInfo);

    // Exactly the text "true".
    bool gameNeedZwAccount() const { return m_needZwAccount == "true"; }
};

}  // namespace zm
