#pragma once
// One line of an item's sales record: who bought, which unit, how many, when.

#include "core/ZMModel.h"
#include "platform/foundation/StringUtils.h"

#include <string>

namespace zm {

class ZMSellRecordItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMSellRecordItem>& d) {
        d.add("buyer", &ZMSellRecordItem::m_buyer)
            .add("rank", &ZMSellRecordItem::m_rank)
            .add("vipImg", &ZMSellRecordItem::m_vipImg)
            .add("title", &ZMSellRecordItem::m_title)
            .add("skuInfo", &ZMSellRecordItem::m_skuInfo)
            .add("price", &ZMSellRecordItem::m_price)
            .add("quantity", &ZMSellRecordItem::m_quantity)
            .add("time", &ZMSellRecordItem::m_time)
            .add("status", &ZMSellRecordItem::m_status);
    }

    ZM_PROPERTY(std::string, buyer, setBuyer);
    ZM_PROPERTY(std::string, rank, setRank);
    ZM_PROPERTY(std::string, vipImg, setVipImg);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, skuInfo, setSkuInfo);  // the chosen unit's properties, ";"-separated
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, quantity, setQuantity);
    ZM_PROPERTY(std::string, time, setTime);
    ZM_PROPERTY(std::string, status, setStatus);

    // skuInfo with one property a line.
    std::string foramtedSkuInfo() const { return fnd::stringByReplacingOccurrencesOfString(m_skuInfo, ";", "\n"); }
};

}  // namespace zm
