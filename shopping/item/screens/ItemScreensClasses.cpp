#include "shopping/item/screens/ItemScreensClasses.h"

#include "shopping/item/ItemClasses.h"
#include "shopping/item/screens/ItemDetailViewController.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"

namespace zm::itemscreens {

void registerClasses() {
    zm::item::registerClasses();
    zm::searchscreens::registerClasses();
    rt::registerClass<ItemDetailViewController, ui::ViewController>(ItemDetailViewController::kClassName);
    PlugInManager::registerPluginForScheme(ItemDetailViewController::kClassName, ItemDetailViewController::kRouteScheme);
}

}  // namespace zm::itemscreens
