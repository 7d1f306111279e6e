/*
 * Keeps the process's one payment hand-off and forwards order ids to it. Installing replaces the
 * earlier one, and null removes it.
 */
#include "core/PaymentHandOff.h"

#include "platform/foundation/Log.h"

namespace zm {

namespace {

std::shared_ptr<PaymentHandOff>& paymentHandOffSlot() {
    static std::shared_ptr<PaymentHandOff> slot;
    return slot;
}

}  // namespace

void setPaymentHandOff(std::shared_ptr<PaymentHandOff> handOff) { paymentHandOffSlot() = std::move(handOff); }

const std::shared_ptr<PaymentHandOff>& paymentHandOff() { return paymentHandOffSlot(); }

// False has two causes: no hand-off is installed, which is logged here, or the installed one took
// nothing, which is not.
bool handOffPayment(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from) {
    // Held for the call: the hand-off may install another one.
    const auto handOff = paymentHandOffSlot();
    if (!handOff) {
        fnd::logText(fnd::LogLevel::Info, "core.payment", "no payment hand-off is installed; nothing is paid");
        return false;
    }
    return handOff->gotoOstrinoForOrderIds(orderIds, from);
}

}  // namespace zm
