/*
 * Makes the order screens known to the runtime by name: the UI classes first, then six
 * controllers, each with its parent class, and last the routes of two of them. Call it before a
 * screen is looked up by name or opened through its route.
 */
#include "lottery/screens/orders/OrderScreensClasses.h"

#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/orders/HtmlOrdersController.h"
#include "lottery/screens/orders/HtmlOrdersDetailController.h"
#include "lottery/screens/orders/MylotteryController.h"
#include "lottery/screens/orders/OrderDetailController.h"
#include "lottery/screens/orders/PursuePlanController.h"
#include "lottery/screens/orders/UniteOrderDetailController.h"

#include "core/PlugInManager.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerOrderScreenClasses() {
    ui::registerClasses();
    rt::registerClass<MylotteryController, ui::ViewController>(MylotteryController::kClassName);
    rt::registerClass<HtmlOrdersController, ui::ViewController>(HtmlOrdersController::kClassName);
    // The one screen here whose parent is the web view screen and not the plain view controller.
    rt::registerClass<HtmlOrdersDetailController, WebViewController>(HtmlOrdersDetailController::kClassName);
    rt::registerClass<OrderDetailController, ui::ViewController>(OrderDetailController::kClassName);
    rt::registerClass<PursuePlanController, ui::ViewController>(PursuePlanController::kClassName);
    rt::registerClass<UniteOrderDetailController, ui::ViewController>(UniteOrderDetailController::kClassName);
    // Routes are bound to a class name and not to a type, so the name must be the one registered
    // above.
    PlugInManager::registerPluginForScheme(MylotteryController::kClassName, MylotteryController::kRouteScheme);
    PlugInManager::registerPluginForScheme(HtmlOrdersController::kClassName, HtmlOrdersController::kRouteScheme);
}

}  // namespace zm::lottery
