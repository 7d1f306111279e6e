#pragma once
// The delivery fees of an item as the item page shows them.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMAuctionDeliveryItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMAuctionDeliveryItem>& d) {
        d.add("deliveryFeeType", &ZMAuctionDeliveryItem::m_deliveryFeeType)
            .add("destination", &ZMAuctionDeliveryItem::m_destination)
            .add("title", &ZMAuctionDeliveryItem::m_title)
            .add("deliveryFees", &ZMAuctionDeliveryItem::m_deliveryFees);
    }

    // "0" no postage (virtual goods), "2" the seller pays, "1" fees to destination, else the whole country.
    ZM_PROPERTY(std::string, deliveryFeeType, setDeliveryFeeType);
    ZM_PROPERTY(std::string, destination, setDestination);
    ZM_PROPERTY(std::string, title, setTitle);
    // Dictionaries, each with at least "title", the text of one fee.
    ZM_PROPERTY(fnd::Value, deliveryFees, setDeliveryFees);

    // The fee titles joined by "; ".
    std::string deliveryFeesString() const {
        std::string joined;
        for (const fnd::Value& fee : m_deliveryFees.arrayValue()) {
            if (!joined.empty())
                joined += "; ";
            joined += fee["title"].stringValue();
        }
        return joined;
    }
};

}  // namespace zm
