#pragma once
// Where an item may be bought.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMItemPurchaseRuleItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMItemPurchaseRuleItem>& d) {
        d.add("isAllowShopCart", &ZMItemPurchaseRuleItem::m_isAllowShopCart)
            .add("isAllowZezevo", &ZMItemPurchaseRuleItem::m_isAllowZezevo)
            .add("isAllowIpad", &ZMItemPurchaseRuleItem::m_isAllowIpad);
    }

    ZM_PROPERTY(std::string, isAllowShopCart, setIsAllowShopCart);  // "true": the item may go into the cart
    ZM_PROPERTY(std::string, isAllowZezevo, setIsAllowZezevo);      // "true": it may be bought on the phone
    ZM_PROPERTY(std::string, isAllowIpad, setIsAllowIpad);
};

}  // namespace zm
