/*
 * Carries a shop's data from a gateway answer, with the seller ratings as a nested object of their
 * own. Both classes describe their fields by name, and those names are the keys their values are
 * filled from. One key differs: the shop's "id" is mapped to shopId. Numbers, flags and counts
 * stay texts, so a caller has to parse or compare them itself.
 */
#pragma once
// A shop as the gateway's shop APIs give it, with its detailed seller ratings. Every value is kept as the
// text received.

#include "core/ZMModel.h"

#include <string>

namespace zm {

// Detailed seller ratings: each score with its comparison to the category ("mg", "sg", "cg").
class ZMKgwShopDSRScore : public ZMModel {
public:
    // Each string here is a key of the ratings object; changing one stops its field from being
    // filled, while the accessors go on compiling.
    static void describeClass(rt::ClassDescription<ZMKgwShopDSRScore>& d) {
        d.add("merchandisScore", &ZMKgwShopDSRScore::m_merchandisScore)
            .add("mg", &ZMKgwShopDSRScore::m_mg)
            .add("serviceScore", &ZMKgwShopDSRScore::m_serviceScore)
            .add("sg", &ZMKgwShopDSRScore::m_sg)
            .add("consignmentScore", &ZMKgwShopDSRScore::m_consignmentScore)
            .add("cg", &ZMKgwShopDSRScore::m_cg)
            .add("sellerGoodPercent", &ZMKgwShopDSRScore::m_sellerGoodPercent);
    }

    ZM_PROPERTY(std::string, merchandisScore, setMerchandisScore);
    // The comparison that goes with merchandisScore.
    ZM_PROPERTY(std::string, mg, setMg);
    ZM_PROPERTY(std::string, serviceScore, setServiceScore);
    // The comparison that goes with serviceScore.
    ZM_PROPERTY(std::string, sg, setSg);
    ZM_PROPERTY(std::string, consignmentScore, setConsignmentScore);
    // The comparison that goes with consignmentScore.
    ZM_PROPERTY(std::string, cg, setCg);
    ZM_PROPERTY(std::string, sellerGoodPercent, setSellerGoodPercent);  // share of good ratings
};

class ZMKgwShopInfo : public ZMModel {
public:
    // productCount and produceCount are two separate keys with a field each, so a value under one
    // does not appear in the other.
    static void describeClass(rt::ClassDescription<ZMKgwShopInfo>& d) {
        d.add("shopId", &ZMKgwShopInfo::m_shopId)
            .add("title", &ZMKgwShopInfo::m_title)
            .add("isMall", &ZMKgwShopInfo::m_isMall)
            .add("nick", &ZMKgwShopInfo::m_nick)
            .add("wapIcon", &ZMKgwShopInfo::m_wapIcon)
            .add("rankType", &ZMKgwShopInfo::m_rankType)
            .add("rankNum", &ZMKgwShopInfo::m_rankNum)
            .add("prov", &ZMKgwShopInfo::m_prov)
            .add("city", &ZMKgwShopInfo::m_city)
            .add("phone", &ZMKgwShopInfo::m_phone)
            .add("phoneExt", &ZMKgwShopInfo::m_phoneExt)
            .add("collectorCount", &ZMKgwShopInfo::m_collectorCount)
            .add("picUrl", &ZMKgwShopInfo::m_picUrl)
            .add("starts", &ZMKgwShopInfo::m_starts)
            .add("rateSum", &ZMKgwShopInfo::m_rateSum)
            .add("sellerId", &ZMKgwShopInfo::m_sellerId)
            .add("productCount", &ZMKgwShopInfo::m_productCount)
            .add("shopDSRScore", &ZMKgwShopInfo::m_shopDSRScore)
            .add("produceCount", &ZMKgwShopInfo::m_produceCount);
    }
    // Lets an answer's "id" fill shopId; the other fields go by their described names.
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        // Static because the returned span refers to the array without owning it; a plain local
        // would be gone after the return.
        static constexpr KeyMapEntry map[] = {{"id", "shopId"}};
        return map;
    }

    ZM_PROPERTY(std::string, shopId, setShopId);
    ZM_PROPERTY(std::string, title, setTitle);
    // A text and not a bool, so test its content: a non-empty text alone does not mean yes.
    ZM_PROPERTY(std::string, isMall, setIsMall);
    ZM_PROPERTY(std::string, nick, setNick);
    ZM_PROPERTY(std::string, wapIcon, setWapIcon);
    ZM_PROPERTY(std::string, rankType, setRankType);
    ZM_PROPERTY(std::string, rankNum, setRankNum);
    ZM_PROPERTY(std::string, prov, setProv);
    ZM_PROPERTY(std::string, city, setCity);
    ZM_PROPERTY(std::string, phone, setPhone);
    ZM_PROPERTY(std::string, phoneExt, setPhoneExt);
    // A count kept as text; convert it before comparing, since "9" sorts after "10" as text.
    ZM_PROPERTY(std::string, collectorCount, setCollectorCount);
    ZM_PROPERTY(std::string, picUrl, setPicUrl);
    ZM_PROPERTY(std::string, starts, setStarts);
    ZM_PROPERTY(std::string, rateSum, setRateSum);
    ZM_PROPERTY(std::string, sellerId, setSellerId);
    // A reference that may be null, for instance when the answer has no ratings; check it before
    // reading a score.
    ZM_PROPERTY(rt::Ref<ZMKgwShopDSRScore>, shopDSRScore, setShopDSRScore);
    ZM_PROPERTY(std::string, produceCount, setProduceCount);  // number of products

private:
    // Declared by hand instead of with ZM_PROPERTY, so it has no public getter or setter;
    // describeClass can still reach it as a member of the class.
    std::string m_productCount;  // filled by name only
};

}  // namespace zm
