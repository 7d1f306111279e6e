/*
 * Carries one received review as text fields filled by key. keyMapDictionary pairs the record's
 * "id" with the name "rateId", and describeClass ties that name to the member, so both tables must
 * spell it alike. Nothing is parsed here: price, date and rate levels are all kept as text.
 */
#pragma once
// One review a seller received, with the item it was about. The record's "id" is kept in rateId.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMShopRateItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMShopRateItem>& d) {
        // The same name stands on the right of the pair in keyMapDictionary; changing one alone
        // would cut the link from "id" to this member.
        d.add("rateId", &ZMShopRateItem::m_rateId)
            .add("rateResult", &ZMShopRateItem::m_rateResult)
            .add("rateContent", &ZMShopRateItem::m_rateContent)
            .add("rateDate", &ZMShopRateItem::m_rateDate)
            .add("reply", &ZMShopRateItem::m_reply)
            .add("displayUserNumId", &ZMShopRateItem::m_displayUserNumId)
            .add("displayUserNick", &ZMShopRateItem::m_displayUserNick)
            .add("displayRatePic", &ZMShopRateItem::m_displayRatePic)
            .add("auctionNumId", &ZMShopRateItem::m_auctionNumId)
            .add("auctionTitle", &ZMShopRateItem::m_auctionTitle)
            .add("auctionPrice", &ZMShopRateItem::m_auctionPrice)
            .add("auctionSku", &ZMShopRateItem::m_auctionSku)
            .add("dispalyRateLevel1", &ZMShopRateItem::m_dispalyRateLevel1)
            .add("dispalyRateLevel2", &ZMShopRateItem::m_dispalyRateLevel2);
    }
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        // The returned span only points at this table and owns nothing. Static storage keeps the
        // entries alive after the call; a plain local array would leave the caller with a dangling
        // span.
        static constexpr KeyMapEntry map[] = {{"id", "rateId"}};
        return map;
    }

    // Text, while ZMRateRecord keeps its id as an optional number, so the two need converting
    // before they are compared.
    ZM_PROPERTY(std::string, rateId, setRateId);
    ZM_PROPERTY(std::string, rateResult, setRateResult);
    ZM_PROPERTY(std::string, rateContent, setRateContent);
    ZM_PROPERTY(std::string, rateDate, setRateDate);
    ZM_PROPERTY(std::string, reply, setReply);
    ZM_PROPERTY(std::string, displayUserNumId, setDisplayUserNumId);
    ZM_PROPERTY(std::string, displayUserNick, setDisplayUserNick);
    ZM_PROPERTY(std::string, displayRatePic, setDisplayRatePic);
    ZM_PROPERTY(std::string, auctionNumId, setAuctionNumId);
    ZM_PROPERTY(std::string, auctionTitle, setAuctionTitle);
    ZM_PROPERTY(std::string, auctionPrice, setAuctionPrice);
    ZM_PROPERTY(std::string, auctionSku, setAuctionSku);
    // ZMRateRecord has numbers under these names; as text, "10" sorts before "9".
    ZM_PROPERTY(std::string, dispalyRateLevel1, setDispalyRateLevel1);  // display rate levels, as received
    ZM_PROPERTY(std::string, dispalyRateLevel2, setDispalyRateLevel2);
};

}  // namespace zm
