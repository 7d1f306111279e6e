/*
 * Makes the item page's controllers known to the runtime by class name. registerClasses first runs
 * the registrars of five neighbouring areas, then registers each controller here together with its
 * parent class. The item detail page is also tied to its route scheme as a plug-in, under the same
 * class name the runtime uses, so route and class lead to one controller.
 */
#include "shopping/item/screens/ItemScreensClasses.h"

#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/item/ItemClasses.h"
#include "shopping/item/screens/ItemDetailDescViewController.h"
#include "shopping/item/screens/ItemDetailViewController.h"
#include "shopping/item/screens/ItemRateListController.h"
#include "shopping/item/screens/SpuListController.h"
#include "shopping/item/screens/ZMKgwItemBuyController.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/tabs/TabsClasses.h"

namespace zm::itemscreens {

void registerClasses() {
    zm::item::registerClasses();
    zm::searchscreens::registerClasses();
    zm::tabs::registerClasses();
    zm::navigation::registerClasses();
    zm::favourites::registerClasses();
    rt::registerClass<ItemDetailViewController, ui::ViewController>(ItemDetailViewController::kClassName);
    PlugInManager::registerPluginForScheme(ItemDetailViewController::kClassName, ItemDetailViewController::kRouteScheme);
    rt::registerClass<ZMKgwItemBuyController, ui::ViewController>("ZMKgwItemBuyController");
    // The second type argument is the parent. This controller extends ZMKgwItemBuyController, so
    // it names that class and follows its registration.
    rt::registerClass<ZMKgwAddCartSkuSelectController, ZMKgwItemBuyController>("ZMKgwAddCartSkuSelectController");
    rt::registerClass<SpuListController, ui::ViewController>(SpuListController::kClassName);
    rt::registerClass<ItemRateListController, ui::ViewController>("ItemRateListController");
    rt::registerClass<ItemDetailDescViewController, ui::ViewController>("ItemDetailDescViewController");
    rt::registerClass<ZMMaruvoItemPostageInfoController, SimpleWebBrowserController>("ZMMaruvoItemPostageInfoController");
}

}  // namespace zm::itemscreens
