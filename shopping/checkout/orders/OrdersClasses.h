#pragma once
// The bought-order screens: the order overview ("TradeManageFrontController"), the order list
// ("TradeListController") and the screens they open.

namespace zm::orders {

void registerClasses();

}  // namespace zm::orders
