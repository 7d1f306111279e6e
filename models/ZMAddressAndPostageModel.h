#pragma once
// The shopper's delivery addresses as the older order answers list them, each with the postage choices
// for that address.

#include "core/ZMModel.h"
#include "models/ZMShippingAddress.h"

#include <string>
#include <vector>

namespace zm {

// One delivery choice for an address.
class ZMKgwPostageModel : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMKgwPostageModel>& d) {
        d.add("desc", &ZMKgwPostageModel::m_desc)
            .add("price", &ZMKgwPostageModel::m_price)
            .add("shipping", &ZMKgwPostageModel::m_shipping);
    }

    ZM_PROPERTY(std::string, desc, setDesc);    // the choice as shown
    ZM_PROPERTY(std::string, price, setPrice);  // yuan
    // The delivery method's code, submitted with the order under "shipping".
    ZM_PROPERTY(std::string, shipping, setShipping);
};

class ZMAddressAndPostageModel : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAddressAndPostageModel>& d) {
        d.add("address", &ZMAddressAndPostageModel::m_address, "ZMShippingAddress")
            .add("postage", &ZMAddressAndPostageModel::m_postage, "ZMKgwPostageModel");
    }

    ZM_PROPERTY(rt::Ref<ZMShippingAddress>, address, setAddress);
    ZM_PROPERTY(std::vector<rt::Ref<ZMKgwPostageModel>>, postage, setPostage);
};

// The addresses offered for buying one item.
class ZMAddressAndPostageForAuctionModel : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAddressAndPostageForAuctionModel>& d) {
        using M = ZMAddressAndPostageForAuctionModel;
        d.add("deliverList", &M::m_deliverList, "ZMAddressAndPostageModel")
            .add("needAddress", &M::m_needAddress)
            .add("quantity", &M::m_quantity);
    }

    bool auctionNeedAddress() const { return m_needAddress == "true"; }

    ZM_PROPERTY(std::vector<rt::Ref<ZMAddressAndPostageModel>>, deliverList, setDeliverList);
    ZM_PROPERTY(std::string, needAddress, setNeedAddress);
    ZM_PROPERTY(std::string, quantity, setQuantity);
};

}  // namespace zm
