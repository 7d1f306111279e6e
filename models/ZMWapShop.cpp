/*
 * Maps a shop search answer onto the general shop by renaming its keys before ZMShop reads them,
 * and derives the grade and logo from the gateway's own fields.
 */
#include "models/ZMWapShop.h"

#include "models/DecimalNumber.h"
#include "models/ModelHosts.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>

namespace zm {

void ZMWapShop::describeClass(rt::ClassDescription<ZMWapShop>& d) {
    d.add("sellerId", &ZMWapShop::m_sellerId)
        .add("picUrl", &ZMWapShop::m_picUrl)
        .add("isb", &ZMWapShop::m_isb)
        .add("location", &ZMWapShop::m_location)
        .add("rateSum", &ZMWapShop::m_rateSum)
        .add("pureKeyBiz", &ZMWapShop::m_pureKeyBiz)
        .add("shopType", &ZMWapShop::m_shopType)
        .add("bShopType", &ZMWapShop::m_bShopType)
        .add("uid", &ZMWapShop::m_uid);
}

void ZMWapShop::setFromDictionary(const fnd::Dictionary& json) {
    fnd::Dictionary answer = json;
    // The order matters: the shop id ends in sid, the seller's id in sellerId.
    if (const fnd::Value* seller = json.find("sid")) {
        answer.set("sellerId", *seller);
        answer.remove("sid");
    }
    if (const fnd::Value* shop = json.find("id")) {
        auto id = decimalNumber(*shop);
        // An id that is not a whole number leaves sid as a null value.
        answer.set("sid", id ? fnd::Value(*id) : fnd::Value());
        answer.remove("id");
    }
    answer.set("keyBiz", json["pureKeyBiz"].isNull() ? fnd::Value("") : json["pureKeyBiz"]);
    ZMShop::setFromDictionary(answer);
}

std::uint32_t ZMWapShop::sellerGrade() const {
    // Clamped before the cast, as -1 would turn into 4294967295.
    return static_cast<std::uint32_t>(std::max(0, fnd::intValue(m_rateSum)));
}

std::string ZMWapShop::pic_path() const {
    // A logo of the shop itself goes through the base class, which also supplies the default in
    // the last case.
    if (!m_pic_path.empty())
        return ZMShop::pic_path();
    if (!m_picUrl.empty())
        return hosts::picture() + "/tps/" + m_picUrl;
    return ZMShop::pic_path();
}

}  // namespace zm
