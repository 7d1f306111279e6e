/*
 * Registers the UI classes first, because the cashier names ui::ViewController as its parent, then
 * the cashier class, and installs its factory last.
 */
#include "shopping/checkout/payment/PaymentClasses.h"

#include "shopping/checkout/payment/TradeOstrinoWapController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::payment {

void registerClasses() {
    ui::registerClasses();
    rt::registerClass<TradeOstrinoWapController, ui::ViewController>("TradeOstrinoWapController");
    TradeOstrinoWapController::installAsCashier();
}

}  // namespace zm::payment
