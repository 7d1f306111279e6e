/*
 * Registers the classes of three neighbouring modules first and then enters this module's four
 * controllers, each under its own kClassName.
 */
#include "shopping/search/category/CategoryClasses.h"

#include "shopping/search/category/AuctionCategoryFilterController.h"
#include "shopping/search/category/HomeStrollAroundController.h"
#include "shopping/search/category/ZMCategoryBrowseController.h"
#include "shopping/search/category/ZMCategoryViewController.h"

#include "shell/common/ShellCommonClasses.h"
#include "shell/tabs/TabsClasses.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::category {

void registerClasses() {
    zm::searchscreens::registerClasses();
    zm::tabs::registerClasses();         // the login continuation of a gated item
    zm::shellcommon::registerClasses();  // the tiles' pictures as the on-disk cache keeps them
    // The second type argument is the parent given to the registry and need not be the direct C++
    // base: AuctionCategoryFilterController derives from AuctionFilterBaseController but is
    // entered under ui::ViewController.
    rt::registerClass<ZMCategoryBrowseController, ZMLeftCancelTableViewController>(ZMCategoryBrowseController::kClassName);
    rt::registerClass<HomeStrollAroundController, ui::ViewController>(HomeStrollAroundController::kClassName);
    rt::registerClass<ZMCategoryViewController, ui::ViewController>(ZMCategoryViewController::kClassName);
    rt::registerClass<AuctionCategoryFilterController, ui::ViewController>(AuctionCategoryFilterController::kClassName);
}

}  // namespace zm::category
