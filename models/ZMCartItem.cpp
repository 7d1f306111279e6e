/*
 * Turns the nested answers of the cart into cart lines and orders, and works out their prices,
 * postage and display texts. An order builds its lines from the answer, and each line in turn
 * builds its own seller and a ZMWapItem. Amounts stay stored as text in fen and are converted to
 * yuan whenever they are asked for. The postage methods all go through the selected delivery mode,
 * which filling an order sets to the first one offered.
 */
#include "models/ZMCartItem.h"

#include "core/ZMSDKUtility.h"
#include "models/DecimalNumber.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

// A seller of the cart answers ("userId", "nick", "email").
rt::Ref<ZMUser> sellerFrom(const fnd::Value& json) {
    // Creates a new user per call, so an order and its lines hold separate seller objects. A
    // missing nick or email becomes an empty text.
    auto seller = ZMModel::model<ZMUser>();
    seller->setUser_id(decimalNumber(json["userId"]));
    seller->setNick(json["nick"].asString().value_or(""));
    seller->setEmail(json["email"].asString().value_or(""));
    return seller;
}

// "1250" gives 12.5.
double yuanFromFen(const std::string& fen) { return fnd::prefixDouble(fen) / 100.0; }

}  // namespace

void ZMCartItem::describeClass(rt::ClassDescription<ZMCartItem>& d) {
    using C = ZMCartItem;
    // The seller, the item and skuProps are not listed, as setFromDictionary builds them from
    // differently shaped parts of the answer.
    d.add("cartId", &C::m_cartId)
        .add("outerId", &C::m_outerId)
        .add("outerIdType", &C::m_outerIdType)
        .add("quantity", &C::m_quantity)
        .add("status", &C::m_status)
        .add("stockCount", &C::m_stockCount)
        .add("unitPrice", &C::m_unitPrice)
        .add("skuDO", &C::m_skuDO);
}

void ZMCartItem::setFromDictionary(const fnd::Dictionary& json) {
    // Has to come first: the price and the sku properties below are read from members that this
    // call fills.
    ZMModel::setFromDictionary(json);
    const fnd::Value itemJson = json["itemDOApi"];
    m_seller = sellerFrom(itemJson["sellerDOApi"]);

    m_item = ZMModel::model<ZMWapItem>();
    m_item->setNum_iid(itemJson["itemId"]);
    m_item->setPic_url(ZMSDKUtility::fullUrlForShortAuctionPicPath(itemJson["pictUrl"].asString().value_or(""))
                           .value_or(""));
    m_item->setTitle(itemJson["title"].asString().value_or(""));
    // Already in yuan with two decimals: a unitPrice of "1999" is stored as "19.99".
    m_item->setPrice(itemPriceString());
    m_item->setNick(m_seller->nick());

    // Starts empty so that filling the object again leaves no properties of the earlier answer.
    m_skuProps = fnd::Dictionary();
    for (const fnd::Value& property : m_skuDO["propertyList"].arrayValue()) {
        const std::string name = property["propertyText"].asString().value_or("");
        m_skuProps.set(name, property["actualValueText"].asString().value_or(""));
    }
}

double ZMCartItem::itemPrice() const { return yuanFromFen(m_unitPrice); }

std::string ZMCartItem::itemPriceString() const { return fnd::stringWithFormat("%0.2f", itemPrice()); }

std::string ZMCartItem::skuPropsString() const {
    std::vector<std::string> entries;
    for (const auto& [name, value] : m_skuProps) {
        // A property without a propertyText was stored under an empty name and is left out here.
        if (!name.empty())
            entries.push_back(fnd::stringWithFormat("%@:%@", name, value.stringValue()));
    }
    return fnd::componentsJoinedByString(entries, ", ");
}

double ZMCartOrderPostMode::postFeeValue() const { return yuanFromFen(m_postFee); }

// A mode named EMS with a fee of "1250" reads "EMS 12.50 元".
std::string ZMCartOrderPostMode::modeString() const {
    return fnd::stringWithFormat("%@ %0.2f 元", m_name, postFeeValue());
}

void ZMCartOrderItem::describeClass(rt::ClassDescription<ZMCartOrderItem>& d) {
    using O = ZMCartOrderItem;
    d.add("selectedOrderPostMode", &O::m_selectedOrderPostMode)
        .add("postMode", &O::m_postMode)
        .add("freePostFee", &O::m_freePostFee)
        .add("realAllTotalFee", &O::m_realAllTotalFee)
        .add("totalFee", &O::m_totalFee)
        .add("discountFee", &O::m_discountFee)
        .add("sellerPostFee", &O::m_sellerPostFee)
        .add("saleWinSeq", &O::m_saleWinSeq)
        .add("anonymous", &O::m_anonymous)
        .add("memo", &O::m_memo);
}

void ZMCartOrderItem::setFromDictionary(const fnd::Dictionary& json) {
    ZMModel::setFromDictionary(json);
    // The loop appends, so without this a second fill would add to the old lines.
    m_items.clear();
    for (const fnd::Value& line : json["cartInfoListApi"].arrayValue())
        m_items.push_back(ZMModel::modelWithJSON<ZMCartItem>(line["cartDOApi"]));
    m_seller = sellerFrom(json["sellerDOApi"]);
    m_postModes = ZMModel::modelArrayWithJSON<ZMCartOrderPostMode>(json["orderPostInfoListApi"]);
    // Replaces any selection the base call read, so refilling an order also drops the shopper's
    // choice. The empty check guards front().
    m_selectedOrderPostMode = m_postModes.empty() ? kNoPostMode : m_postModes.front()->mode();
}

rt::Ref<ZMCartOrderPostMode> ZMCartOrderItem::selectedPostMode() const {
    // The first mode with the selected code wins; null when none matches, which the callers below
    // check for.
    for (const auto& mode : m_postModes) {
        if (mode->mode() == m_selectedOrderPostMode)
            return mode;
    }
    return nullptr;
}

double ZMCartOrderItem::totalPostFee() const {
    // Free shipping comes before the selection, whose fee is then ignored.
    if (isFreeShipping())
        return 0;
    const auto selected = selectedPostMode();
    return selected ? selected->postFeeValue() : 0;
}

// Postage is added on top: "5000" with a selected fee of "1000" gives 60, or 50 with free
// shipping.
double ZMCartOrderItem::totalFeeWithPost() const { return yuanFromFen(m_realAllTotalFee) + totalPostFee(); }

std::string ZMCartOrderItem::selectedPostModeString() const {
    if (isFreeShipping())
        return "免运费";
    const auto selected = selectedPostMode();
    return selected ? selected->modeString() : std::string();
}

}  // namespace zm
