/*
 * Makes the three screens known to the runtime under their class names and ties the route scheme
 * to the game screen. The toolkit's and the data classes go in first, since each screen is
 * registered as a child of ui::ViewController.
 */
#include "ar/game/screen/GameScreenClasses.h"

#include "ar/game/data/GameDataClasses.h"
#include "ar/game/forms/FVDeliverViewController.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"
#include "ar/game/screen/ZMFluvaneViewController.h"

#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::ar {

void registerGameScreenClasses() {
    ui::registerClasses();
    registerGameDataClasses();
    rt::registerClass<ZMFluvaneViewController, ui::ViewController>(kFluvaneScreenClass);
    rt::registerClass<FVButterflyDetailViewController, ui::ViewController>("FVButterflyDetailViewController");
    rt::registerClass<FVDeliverViewController, ui::ViewController>("FVDeliverViewController");
    PlugInManager::registerPluginForScheme(kFluvaneScreenClass, kFluvaneRouteScheme);
}

}  // namespace zm::ar
