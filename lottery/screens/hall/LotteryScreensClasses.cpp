/*
 * Makes the toolkit's classes known first, then the hall and the web page as ui::ViewController
 * subclasses, and last ties each route scheme to a class name, so that a route can reach its
 * screen without the C++ type.
 */
#include "lottery/screens/hall/LotteryScreensClasses.h"

#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/WebViewController.h"

#include "core/PlugInManager.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerScreenClasses() {
    ui::registerClasses();
    rt::registerClass<LotteryHallController, ui::ViewController>(LotteryHallController::kClassName);
    rt::registerClass<WebViewController, ui::ViewController>(WebViewController::kClassName);
    PlugInManager::registerPluginForScheme(WebViewController::kClassName, WebViewController::kRouteScheme);
    PlugInManager::registerPluginForScheme(LotteryHallController::kClassName, LotteryHallController::kRouteScheme);
}

}  // namespace zm::lottery
