/*
 * Binds the models' fields to the names used in the answer and works out the item's price per
 * piece. Plain fields are bound straight to their members. Node lists go through a getter and
 * setter pair instead, because the class of an entry depends on its own type, so the setter has to
 * build the nodes one by one.
 */
#include "models/ZMCreateTradeData.h"

#include "platform/foundation/NumberParsing.h"

namespace zm {

void ZMCreateTradeItemInfo::describeClass(rt::ClassDescription<ZMCreateTradeItemInfo>& d) {
    using I = ZMCreateTradeItemInfo;
    d.add("title", &I::m_title)
        .add("picUrl", &I::m_picUrl)
        .add("price", &I::m_price)
        .add("promPrice", &I::m_promPrice)
        .add("promUrl", &I::m_promUrl)
        .add("skuDesc", &I::m_skuDesc)
        .add("quantity", &I::m_quantity)
        .add("sellerNick", &I::m_sellerNick)
        .add("itemInfo", &I::m_itemInfo);
}

double ZMCreateTradeItemInfo::unitPrice() const {
    const double price = fnd::prefixDouble(m_price);
    const std::int64_t quantity = fnd::prefixInteger(m_quantity);
    // Tested for 0 before dividing: price "30.00" with quantity "3" gives 10, and with quantity
    // "0" it stays 30.
    return quantity == 0 ? price : price / static_cast<double>(quantity);
}

void ZMCreateTradeExtInfo::describeClass(rt::ClassDescription<ZMCreateTradeExtInfo>& d) {
    using E = ZMCreateTradeExtInfo;
    d.add("ext", &E::extValue, &E::setExtValue)
        .add("checkCode", &E::m_checkCode)
        .add("checkCodeValue", &E::m_checkCodeValue);
}

void ZMCreateTradeData::describeClass(rt::ClassDescription<ZMCreateTradeData>& d) {
    using D = ZMCreateTradeData;
    // The three node lists share one accessor template; the member pointer given as its argument
    // selects the list at compile time.
    d.add("deliverList", &D::m_deliverList, "ZMAddressAndPostageModel")
        .add("needAddress", &D::m_needAddress)
        .add("itemInfo", &D::m_itemInfo, "ZMCreateTradeItemInfo")
        .add("promInfo", &D::nodesValue<&D::m_promInfo>, &D::setNodesValue<&D::m_promInfo>)
        .add("virtualInfo", &D::nodesValue<&D::m_virtualInfo>, &D::setNodesValue<&D::m_virtualInfo>)
        .add("payInfo", &D::nodesValue<&D::m_payInfo>, &D::setNodesValue<&D::m_payInfo>)
        .add("extInfo", &D::m_extInfo, "ZMCreateTradeExtInfo")
        .add("hidden", &D::m_hidden);
}

}  // namespace zm
