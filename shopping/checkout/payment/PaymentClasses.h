#pragma once

namespace zm::payment {

// Registers the web cashier and installs it as the payment hand-off's cashier.
void registerClasses();

}  // namespace zm::payment
