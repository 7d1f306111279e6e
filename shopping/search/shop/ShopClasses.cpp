/*
 * Puts the shop screens into the runtime's class table under their string names and ties the shop
 * route to its page. The registrations of the search screens, favourites and tabs run first, then
 * the shop's own classes, each with its superclass.
 */
#include "shopping/search/shop/ShopClasses.h"

#include "shopping/search/shop/NewShopController.h"
#include "shopping/search/shop/ZMShopCategoriesViewController.h"
#include "shopping/search/shop/ZMShopInfoController.h"
#include "shopping/search/shop/ZMShopSearchController.h"

#include "core/PlugInManager.h"
#include "shell/tabs/TabsClasses.h"
#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::shop {

void registerClasses() {
    zm::searchscreens::registerClasses();
    zm::favourites::registerClasses();
    zm::tabs::registerClasses();  // the login continuation of a logged-out favourite tap
    // The shared table base goes in ahead of the two list screens that name it as their
    // superclass.
    rt::registerClass<ShopTableController, ui::ViewController>("ShopTableController");
    rt::registerClass<ZMShopSearchController, ShopTableController>(ZMShopSearchController::kClassName);
    rt::registerClass<ZMShopCategoriesViewController, ShopTableController>("ZMShopCategoriesViewController");
    rt::registerClass<ZMShopInfoController, ui::ViewController>(ZMShopInfoController::kClassName);
    rt::registerClass<NewShopController, ZMItemListViewController>(NewShopController::kClassName);
    // The route holds a class name, not a type, so it must match the name registered just above.
    PlugInManager::registerPluginForScheme(NewShopController::kClassName, NewShopController::kRouteScheme);
}

}  // namespace zm::shop
