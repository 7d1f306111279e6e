#pragma once
// The order overview ("TradeManageFrontController").

namespace zm::orders {

void registerClasses();

}  // namespace zm::orders
