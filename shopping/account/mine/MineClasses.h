#pragma once
// The account tab's page ("AccountTabRootController", also under its own name, which the lottery hall
// and the cart look for on the stack).

namespace zm::accountmine {

void registerClasses();

}  // namespace zm::accountmine
