#pragma once
// One entry of the favourites list: an item, or a shop when itemType is "0".

#include "models/ZMWapItem.h"

#include <string>

namespace zm {

class ZMShop;

class ZMFavoriteItem : public ZMWapItem {
public:
    static void describeClass(rt::ClassDescription<ZMFavoriteItem>& d);

    // Builds the item, then fills the nick from "ownernick", the picture from "picurl" on the picture host
    // and the id from "itemNumId" where the item lacks them.
    void setFromDictionary(const fnd::Dictionary& json) override;

    ZM_PROPERTY(std::string, collectInfoId, setCollectInfoId);  // used to delete the entry
    ZM_PROPERTY(std::string, collectorcount, setCollectorcount);
    ZM_PROPERTY(std::string, itemType, setItemType);  // "0" a shop, anything else an item
    ZM_PROPERTY(std::string, ownernick, setOwnernick);
    ZM_PROPERTY(std::string, ownerNumid, setOwnerNumid);
    ZM_PROPERTY(std::string, sellerSum, setSellerSum);  // the seller's credit score

    // 0 for a shop, 1 for an item.
    int favoriteType() const { return m_itemType == "0" ? 0 : 1; }
    // The shop of a shop entry; null for an item.
    rt::Ref<ZMShop> shopItem() const;
};

}  // namespace zm
