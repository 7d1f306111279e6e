#pragma once
// The answer of the create-order and obtain-order calls: the trade system's order ids, the payment order
// ids, and, while the order is still being made, how long to wait and the key to ask for it with.

#include "core/ZMModel.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCreateOrderResult : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCreateOrderResult>& d);

    // The payment order ids; none when the answer has no ostrinoOrderId.
    std::optional<std::vector<std::string>> ostrinoOrderIdArray() const;
    bool isSecrityPaySelected() const { return m_secrityPay == "true"; }

    ZM_PROPERTY(std::string, bizOrderId, setBizOrderId);
    // Joined by ",".
    ZM_PROPERTY(std::optional<std::string>, ostrinoOrderId, setOstrinoOrderId);
    ZM_PROPERTY(std::string, buyerNumId, setBuyerNumId);
    // Handed to the payment with the payment order ids when another person pays (help pay).
    ZM_PROPERTY(std::string, nextUrl, setNextUrl);
    ZM_PROPERTY(std::string, secrityPay, setSecrityPay);  // the service's spelling
    // Seconds to wait before asking for an order still being made, and the key to ask with.
    ZM_PROPERTY(std::string, time, setTime);
    ZM_PROPERTY(std::string, orderKey, setOrderKey);
};

}  // namespace zm
