#pragma once
// How a feature outside the shopping screens hands payment orders to the payment service (its app or its
// web cashier), which only the shopping modules link: the program installs one hand-off for the process;
// without one nothing is handed off and a log line says so. Main thread only.

#include "platform/runtime/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace zm {

class PaymentHandOff {
public:
    virtual ~PaymentHandOff() = default;
    // The payment order ids, from the screen that pays; whether something took them.
    virtual bool gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds,
                                        const rt::Ref<ui::ViewController>& from) = 0;
};

void setPaymentHandOff(std::shared_ptr<PaymentHandOff> handOff);
const std::shared_ptr<PaymentHandOff>& paymentHandOff();

// Through the installed hand-off; no when there is none.
bool handOffPayment(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from);

}  // namespace zm
