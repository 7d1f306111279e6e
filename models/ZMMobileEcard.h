#pragma once
// An electronic card for phones: the card item that is bought, its seller, brand and root category, and
// the region and category text of the card.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMMobileEcard : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMMobileEcard>& d) {
        d.add("areaAndCatName", &ZMMobileEcard::m_areaAndCatName)
            .add("brandId", &ZMMobileEcard::m_brandId)
            .add("itemId", &ZMMobileEcard::m_itemId)
            .add("name", &ZMMobileEcard::m_name)
            .add("needZwAccount", &ZMMobileEcard::m_needZwAccount)
            .add("price", &ZMMobileEcard::m_price)
            .add("rootCatId", &ZMMobileEcard::m_rootCatId)
            .add("sellerId", &ZMMobileEcard::m_sellerId)
            .add("sellerNick", &ZMMobileEcard::m_sellerNick)
            .add("shopName", &ZMMobileEcard::m_shopName)
            .add("xid", &ZMMobileEcard::m_xid);
    }

    ZM_PROPERTY(std::string, areaAndCatName, setAreaAndCatName);
    ZM_PROPERTY(std::string, brandId, setBrandId);
    ZM_PROPERTY(std::string, itemId, setItemId);
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, needZwAccount, setNeedZwAccount);  // a flag text
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, rootCatId, setRootCatId);
    ZM_PROPERTY(std::string, sellerId, setSellerId);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    ZM_PROPERTY(std::string, shopName, setShopName);
    ZM_PROPERTY(std::string, xid, setXid);
};

}  // namespace zm
