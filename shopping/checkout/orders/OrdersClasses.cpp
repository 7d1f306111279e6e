/*
 * Enters the bought-order screens in the runtime's class table under string names, each with
 * ui::ViewController as its base, so that code holding just a name can ask for one. The UI and
 * model registrations run first, then the controllers, and last a plug-in scheme is tied to the
 * logistics quick view.
 */
#include "shopping/checkout/orders/OrdersClasses.h"

#include "shopping/checkout/orders/TradeDetailController.h"
#include "shopping/checkout/orders/TradeListController.h"
#include "shopping/checkout/orders/TradeManageFrontController.h"
#include "shopping/checkout/orders/TradeRateControllers.h"
#include "shopping/checkout/orders/TradeWuliuDetailController.h"
#include "shopping/checkout/orders/ZMPalvoRate.h"
#include "shopping/checkout/orders/ZMTradeWuliuQuickViewController.h"

#include "core/PlugInManager.h"
#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::orders {

void registerClasses() {
    ui::registerClasses();
    models::registerClasses();
    // These strings are the link to makeNamedController(): the rating and logistics buttons ask
    // for "TradeRateController" or "TradeWuliuDetailController" by text. The compiler does not
    // compare the two sides, so a rename has to be made in both.
    rt::registerClass<TradeManageFrontController, ui::ViewController>("TradeManageFrontController");
    rt::registerClass<TradeListController, ui::ViewController>("TradeListController");
    rt::registerClass<TradeDetailController, ui::ViewController>("TradeDetailController");
    rt::registerClass<TradeWuliuDetailController, ui::ViewController>("TradeWuliuDetailController");
    rt::registerClass<ZMTradeWuliuQuickViewController, ui::ViewController>("ZMTradeWuliuQuickViewController");
    rt::registerClass<TradeRateListController, ui::ViewController>("TradeRateListController");
    rt::registerClass<TradeRateController, ui::ViewController>("TradeRateController");
    rt::registerClass<ZMPalvoRateController, ui::ViewController>("ZMPalvoRateController");
    rt::registerClass<ZMPalvoOrderRateController, ui::ViewController>("ZMPalvoOrderRateController");
    // Nothing opens the quick view; a link names it ("controller://ZMTradeWuliuQuickViewController").
    PlugInManager::registerPluginForScheme("ZMTradeWuliuQuickViewController", "wuliuQuickView");
}

}  // namespace zm::orders
