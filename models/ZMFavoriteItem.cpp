/*
 * Loads a favourites entry in two passes, the general item fields first and then the favourites'
 * own keys for whatever is still empty, and turns a shop entry into a ZMShop.
 */
#include "models/ZMFavoriteItem.h"

#include "models/DecimalNumber.h"
#include "models/ModelHosts.h"
#include "models/ZMShop.h"
#include "models/ZMUserCredit.h"
#include "platform/foundation/StringUtils.h"

namespace zm {

void ZMFavoriteItem::describeClass(rt::ClassDescription<ZMFavoriteItem>& d) {
    d.add("collectInfoId", &ZMFavoriteItem::m_collectInfoId)
        .add("collectorcount", &ZMFavoriteItem::m_collectorcount)
        .add("itemType", &ZMFavoriteItem::m_itemType)
        .add("ownernick", &ZMFavoriteItem::m_ownernick)
        .add("ownerNumid", &ZMFavoriteItem::m_ownerNumid)
        .add("sellerSum", &ZMFavoriteItem::m_sellerSum);
}

void ZMFavoriteItem::setFromDictionary(const fnd::Dictionary& json) {
    ZMWapItem::setFromDictionary(json);
    if (nick().empty())
        setNick(json["ownernick"].stringValue());
    const std::string picture = json["picurl"].stringValue();
    // pic_url() falls back to the first gallery picture, so "picurl" counts only when there is
    // neither; "a.jpg" becomes the picture host followed by "/tps/a.jpg".
    if (pic_url().empty() && !picture.empty())
        setPic_url(hosts::picture() + "/tps/" + picture);
    // Tests for a missing id, so an id of 0 is kept.
    if (!num_iid())
        setNum_iid(json["itemNumId"]);
}

rt::Ref<ZMShop> ZMFavoriteItem::shopItem() const {
    if (m_itemType != "0")
        return nullptr;
    auto shop = ZMModel::model<ZMShop>();
    // For a shop entry the item id serves as the shop id.
    shop->setSid(num_iid());
    shop->setTitle(title());
    shop->setNick(m_ownernick);
    shop->setSellerGrade(static_cast<std::uint32_t>(ZMUserCredit::gradeOfScore(fnd::intValue(m_sellerSum))));
    shop->setPic_path(pic_url());
    return shop;
}

}  // namespace zm
