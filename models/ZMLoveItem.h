/*
 * Carries one feed entry: the item with its picture and price, the buyer and seller, and the
 * social counts and flags. It has no logic of its own; describeClass ties each field to the key of
 * the same name. The types differ on purpose of use: ids are optional numbers, counts and sizes
 * plain numbers, while times and the price stay texts.
 */
#pragma once
// One entry of the liked-items feed.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMLoveItem : public ZMModel {
public:
    // The strings are the keys as the feed spells them, "anoymous" included, so correcting the
    // spelling here would break the match.
    static void describeClass(rt::ClassDescription<ZMLoveItem>& d) {
        d.add("picUrl", &ZMLoveItem::m_picUrl)
            .add("operateType", &ZMLoveItem::m_operateType)
            .add("operateTime", &ZMLoveItem::m_operateTime)
            .add("publishTime", &ZMLoveItem::m_publishTime)
            .add("title", &ZMLoveItem::m_title)
            .add("price", &ZMLoveItem::m_price)
            .add("sellerNick", &ZMLoveItem::m_sellerNick)
            .add("buyerNick", &ZMLoveItem::m_buyerNick)
            .add("itemId", &ZMLoveItem::m_itemId)
            .add("buyerId", &ZMLoveItem::m_buyerId)
            .add("sellerId", &ZMLoveItem::m_sellerId)
            .add("sellerStar", &ZMLoveItem::m_sellerStar)
            .add("picHeight", &ZMLoveItem::m_picHeight)
            .add("picWidth", &ZMLoveItem::m_picWidth)
            .add("commentsNum", &ZMLoveItem::m_commentsNum)
            .add("anoymous", &ZMLoveItem::m_anoymous)
            .add("buyerStar", &ZMLoveItem::m_buyerStar)
            .add("isShared", &ZMLoveItem::m_isShared)
            .add("hasComments", &ZMLoveItem::m_hasComments);
    }

    ZM_PROPERTY(std::string, picUrl, setPicUrl);
    ZM_PROPERTY(std::string, operateType, setOperateType);
    // The two times are kept as texts, so they need parsing before any arithmetic.
    ZM_PROPERTY(std::string, operateTime, setOperateTime);
    ZM_PROPERTY(std::string, publishTime, setPublishTime);
    ZM_PROPERTY(std::string, title, setTitle);
    // A text, so no rounding happens here; convert it before calculating.
    ZM_PROPERTY(std::string, price, setPrice);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
    ZM_PROPERTY(std::string, buyerNick, setBuyerNick);
    // The three ids are optional, which keeps a missing id apart from an id of 0; test for a value
    // before using one. They are 64 bits wide, as an id above 2147483647 would not fit the 32-bit
    // fields below.
    ZM_PROPERTY(std::optional<std::int64_t>, itemId, setItemId);
    ZM_PROPERTY(std::optional<std::int64_t>, buyerId, setBuyerId);
    ZM_PROPERTY(std::optional<std::int64_t>, sellerId, setSellerId);
    ZM_PROPERTY(std::int32_t, sellerStar, setSellerStar);
    ZM_PROPERTY(std::int32_t, picHeight, setPicHeight);
    ZM_PROPERTY(std::int32_t, picWidth, setPicWidth);
    ZM_PROPERTY(std::int32_t, commentsNum, setCommentsNum);
    // A number, unlike the two bool flags at the end of the class.
    ZM_PROPERTY(std::int32_t, anoymous, setAnoymous);
    ZM_PROPERTY(std::int32_t, buyerStar, setBuyerStar);
    ZM_PROPERTY(bool, isShared, setIsShared);
    ZM_PROPERTY(bool, hasComments, setHasComments);
};

}  // namespace zm
