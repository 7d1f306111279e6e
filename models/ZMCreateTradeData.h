#pragma once
// The build-order answer in the older format (an "iType" other than the node format): the shopper's
// addresses with their postage choices, the item, promotion, virtual-goods and payment fields, further
// fields with the verification code, and hidden entries.

#include "core/ZMModel.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateTradeNodeType.h"

#include <string>
#include <vector>

namespace zm {

// The item being bought.
class ZMCreateTradeItemInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeItemInfo>& d);

    // Yuan per piece: price over the whole quantity; the price itself when the quantity is 0 or absent.
    double unitPrice() const;

    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, picUrl, setPicUrl);
    ZM_PROPERTY(std::string, price, setPrice);          // yuan
    ZM_PROPERTY(std::string, promPrice, setPromPrice);  // yuan
    ZM_PROPERTY(std::string, promUrl, setPromUrl);
    ZM_PROPERTY(std::string, skuDesc, setSkuDesc);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    // Kept as the answer gives it.
    ZM_PROPERTY(fnd::Value, itemInfo, setItemInfo);
};

// Further fields and the verification code.
class ZMCreateTradeExtInfo : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeExtInfo>& d);

    const ZMCreateTradeNodes& ext() const { return m_ext; }
    void setExt(ZMCreateTradeNodes nodes) { m_ext = std::move(nodes); }
    // The verification picture's address, present when the shopper must type a code.
    ZM_PROPERTY(std::string, checkCode, setCheckCode);
    ZM_PROPERTY(std::string, checkCodeValue, setCheckCodeValue);  // what the shopper typed

private:
    fnd::Value extValue() const { return ZMCreateTradeNodeType::nodeArrayValue(m_ext); }
    void setExtValue(const fnd::Value& value) { m_ext = ZMCreateTradeNodeType::nodeArrayWithJSON(value); }

    ZMCreateTradeNodes m_ext;
};

class ZMCreateTradeData : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateTradeData>& d);

    bool auctionNeedAddress() const { return m_needAddress == "true"; }

    ZM_PROPERTY(std::vector<rt::Ref<ZMAddressAndPostageModel>>, deliverList, setDeliverList);
    ZM_PROPERTY(std::string, needAddress, setNeedAddress);
    ZM_PROPERTY(rt::Ref<ZMCreateTradeItemInfo>, itemInfo, setItemInfo);
    const ZMCreateTradeNodes& promInfo() const { return m_promInfo; }
    void setPromInfo(ZMCreateTradeNodes nodes) { m_promInfo = std::move(nodes); }
    const ZMCreateTradeNodes& virtualInfo() const { return m_virtualInfo; }
    void setVirtualInfo(ZMCreateTradeNodes nodes) { m_virtualInfo = std::move(nodes); }
    const ZMCreateTradeNodes& payInfo() const { return m_payInfo; }
    void setPayInfo(ZMCreateTradeNodes nodes) { m_payInfo = std::move(nodes); }
    ZM_PROPERTY(rt::Ref<ZMCreateTradeExtInfo>, extInfo, setExtInfo);
    // Submitted with the order as they are.
    ZM_PROPERTY(fnd::Value, hidden, setHidden);

private:
    // The property form of each node list, typed node by node when set.
    template <ZMCreateTradeNodes ZMCreateTradeData::*List>
    fnd::Value nodesValue() const {
        return ZMCreateTradeNodeType::nodeArrayValue(this->*List);
    }
    template <ZMCreateTradeNodes ZMCreateTradeData::*List>
    void setNodesValue(const fnd::Value& value) {
        this->*List = ZMCreateTradeNodeType::nodeArrayWithJSON(value);
    }

    ZMCreateTradeNodes m_promInfo;
    ZMCreateTradeNodes m_virtualInfo;
    ZMCreateTradeNodes m_payInfo;
};

}  // namespace zm
