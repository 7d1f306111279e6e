#pragma once
// The item page's answer on whether and how an item can be bought: purchase rules, tags, delivery fees and
// the seller. It hangs on the item as auctionMoreDetail.

#include "core/ZMModel.h"
#include "models/ZMAuctionDeliveryItem.h"
#include "models/ZMAuctionTagGroup.h"
#include "models/ZMItemPurchaseRuleItem.h"
#include "models/ZMUser.h"

#include <string>

namespace zm {

class ZMAuctionDetailItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAuctionDetailItem>& d) {
        d.add("purchaseRule", &ZMAuctionDetailItem::m_purchaseRule)
            .add("itemTags", &ZMAuctionDetailItem::m_itemTags)
            .add("delivery", &ZMAuctionDetailItem::m_delivery)
            .add("user", &ZMAuctionDetailItem::m_user)
            .add("itemNumId", &ZMAuctionDetailItem::m_itemNumId)
            .add("totalSoldQuantity", &ZMAuctionDetailItem::m_totalSoldQuantity);
    }

    ZM_PROPERTY(rt::Ref<ZMItemPurchaseRuleItem>, purchaseRule, setPurchaseRule);
    ZM_PROPERTY(rt::Ref<ZMAuctionTagGroup>, itemTags, setItemTags);
    ZM_PROPERTY(rt::Ref<ZMAuctionDeliveryItem>, delivery, setDelivery);
    // The seller; its user_id reads as a number whether it came as a number or as a text.
    ZM_PROPERTY(rt::Ref<ZMUser>, user, setUser);
    ZM_PROPERTY(std::string, itemNumId, setItemNumId);
    ZM_PROPERTY(std::string, totalSoldQuantity, setTotalSoldQuantity);
};

}  // namespace zm
