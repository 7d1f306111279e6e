#include "shopping/checkout/orders/OrdersClasses.h"

#include "shopping/checkout/orders/TradeManageFrontController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::orders {

void registerClasses() {
    ui::registerClasses();
    rt::registerClass<TradeManageFrontController, ui::ViewController>("TradeManageFrontController");
}

}  // namespace zm::orders
