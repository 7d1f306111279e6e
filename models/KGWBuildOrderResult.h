#pragma once
// The order-confirmation page of a build-order answer in the node format: the delivery address, one trade
// per shop with its orders and item lines, items that cannot be bought, and the order-form nodes at every
// level (payment options, fields of the order, the trade, each order and each line).

#include "core/ZMModel.h"
#include "models/ZMCreateTradeNodeType.h"
#include "models/ZMShippingAddress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

// A part of the answer with its own order-form fields ("extInfo"), typed node by node.
class KGWBuildOrderExtInfoHolder : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderExtInfoHolder>& d);

    const ZMCreateTradeNodes& extInfo() const { return m_extInfo; }
    void setExtInfo(ZMCreateTradeNodes nodes) { m_extInfo = std::move(nodes); }

protected:
    // The sum of the fields' prices.
    double extInfoPrice() const;

private:
    fnd::Value extInfoValue() const;
    void setExtInfoValue(const fnd::Value& value) { m_extInfo = ZMCreateTradeNodeType::nodeArrayWithJSON(value); }

    ZMCreateTradeNodes m_extInfo;
};

// One item line.
class KGWBuildOrderResultItemInfo : public KGWBuildOrderExtInfoHolder {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResultItemInfo>& d);

    // The line's fields and its total.
    double totalPrice() const;

    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, skuId, setSkuId);
    ZM_PROPERTY(std::string, sku, setSku);  // the chosen unit's description
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, pic, setPic);
    ZM_PROPERTY(std::string, shopName, setShopName);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, sPrice, setSPrice);  // unit price, yuan
    ZM_PROPERTY(std::string, tPrice, setTPrice);  // the line's total, yuan
    ZM_PROPERTY(std::string, maxAmount, setMaxAmount);
};

// One order inside a trade (the class name is the service's spelling).
class KGWBuildOrderResutlOrderInfo : public KGWBuildOrderExtInfoHolder {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResutlOrderInfo>& d);

    ZM_PROPERTY(std::string, orderId, setOrderId);
    ZM_PROPERTY(std::string, insureType, setInsureType);
    ZM_PROPERTY(std::vector<rt::Ref<KGWBuildOrderResultItemInfo>>, itemCell, setItemCell);
};

// One shop's trade.
class KGWBuildOrderResultTradeInfo : public KGWBuildOrderExtInfoHolder {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResultTradeInfo>& d);

    // Yuan: the fields of the trade, of each order and of each line, and the lines' totals, following the
    // choices kept on the nodes. groupPrice is not used.
    double totalPrice() const;
    std::int32_t totalQuantity() const;

    ZM_PROPERTY(std::string, groupTitle, setGroupTitle);
    ZM_PROPERTY(std::string, groupPrice, setGroupPrice);
    ZM_PROPERTY(std::string, groupId, setGroupId);
    ZM_PROPERTY(std::vector<rt::Ref<KGWBuildOrderResutlOrderInfo>>, orderGroup, setOrderGroup);
};

class KGWBuildOrderResultInvalidItemInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResultInvalidItemInfo>& d) {
        using I = KGWBuildOrderResultInvalidItemInfo;
        d.add("title", &I::m_title)
            .add("pic", &I::m_pic)
            .add("sku", &I::m_sku)
            .add("price", &I::m_price)
            .add("quantity", &I::m_quantity)
            .add("reason", &I::m_reason);
    }

    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, pic, setPic);
    ZM_PROPERTY(std::string, sku, setSku);
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, reason, setReason);  // why the item cannot be bought
};

class KGWBuildOrderResultInvalidGroupInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResultInvalidGroupInfo>& d) {
        using G = KGWBuildOrderResultInvalidGroupInfo;
        d.add("shopName", &G::m_shopName)
            .add("sellerName", &G::m_sellerName)
            .add("invalidItem", &G::m_invalidItem, "KGWBuildOrderResultInvalidItemInfo");
    }

    ZM_PROPERTY(std::string, shopName, setShopName);
    ZM_PROPERTY(std::string, sellerName, setSellerName);
    ZM_PROPERTY(std::vector<rt::Ref<KGWBuildOrderResultInvalidItemInfo>>, invalidItem, setInvalidItem);
};

// The whole order ("realData" of a node-format answer).
class KGWBuildOrderResult : public KGWBuildOrderExtInfoHolder {
public:
    static void describeClass(rt::ClassDescription<KGWBuildOrderResult>& d);

    ZM_PROPERTY(rt::Ref<ZMShippingAddress>, address, setAddress);
    ZM_PROPERTY(std::vector<rt::Ref<KGWBuildOrderResultTradeInfo>>, tradeGroup, setTradeGroup);
    ZM_PROPERTY(std::vector<rt::Ref<KGWBuildOrderResultInvalidGroupInfo>>, invalidGroup, setInvalidGroup);
    // Payment options of the whole order (among them the "securityPay" and "helpPay" check buttons).
    const ZMCreateTradeNodes& payInfo() const { return m_payInfo; }
    void setPayInfo(ZMCreateTradeNodes nodes) { m_payInfo = std::move(nodes); }
    // Submitted with the order as they are.
    ZM_PROPERTY(fnd::Value, tradeHidden, setTradeHidden);
    ZM_PROPERTY(std::string, checkCode, setCheckCode);  // the verification picture, when a code is asked
    ZM_PROPERTY(std::string, checkCodeValue, setCheckCodeValue);  // what the shopper typed

private:
    fnd::Value payInfoValue() const;
    void setPayInfoValue(const fnd::Value& value) { m_payInfo = ZMCreateTradeNodeType::nodeArrayWithJSON(value); }

    ZMCreateTradeNodes m_payInfo;
};

}  // namespace zm
