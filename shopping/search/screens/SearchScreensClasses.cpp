/*
 * Makes the search screens and views known to the class registry under string names, each together
 * with its parent class. The registrations of the interface, navigation and search parts run
 * first, then this folder's own classes follow, and last the results screen is tied to its route
 * scheme.
 */
#include "shopping/search/screens/SearchScreensClasses.h"

#include "shopping/search/screens/AuctionSearchSuggestController.h"
#include "shopping/search/screens/NewAuctionSearchController.h"
#include "shopping/search/screens/SimplePhotoView.h"
#include "shopping/search/screens/ZMAuctionListController.h"
#include "shopping/search/screens/ZMAuctionLocalListController.h"
#include "shopping/search/screens/ZMSearchSuggestDefaultViewController.h"
#include "shopping/search/screens/ZMItemListViewController.h"
#include "shopping/search/screens/ZMItemViews.h"
#include "shopping/search/screens/ZMRateStarView.h"

#include "core/PlugInManager.h"
#include "shell/navigation/NavigationClasses.h"
#include "shopping/search/SearchClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::searchscreens {

namespace {

// The search tab's root: the search entry under the name the tab bar looks its root up by.
class SearchTabRootController final : public AuctionSearchSuggestController {
public:
    friend struct ui::Access;
    // Runs setUpAsTabRoot once the object exists and is held by a ref; a screen obtained from
    // makeRef alone would lack that setup.
    static ui::Ref<SearchTabRootController> create() {
        auto screen = ui::makeRef<SearchTabRootController>();
        screen->setUpAsTabRoot();
        return screen;
    }

protected:
    SearchTabRootController() = default;
};

}  // namespace

void registerClasses() {
    // These come first because the classes below name parents such as ui::View and
    // ui::ViewController.
    ui::registerClasses();
    zm::navigation::registerClasses();
    zm::search::registerClasses();
    // A parent registered here stands before its subclasses, as ZMItemView does before its four
    // list mode views; keep to that order when adding a class.
    rt::registerClass<ZMItemView, ui::View>("ZMItemView");
    rt::registerClass<ZMItemListView, ZMItemView>("ZMItemListView");
    rt::registerClass<ZMItemBigView, ZMItemView>("ZMItemBigView");
    rt::registerClass<ZMItemSmallView, ZMItemView>("ZMItemSmallView");
    rt::registerClass<ZMItemsSmallView, ZMItemView>("ZMItemsSmallView");
    rt::registerClass<SimplePhotoView, ui::View>("SimplePhotoView");
    rt::registerClass<ZMRateStarView, ui::View>("ZMRateStarView");
    rt::registerClass<ZMItemListViewController, ui::ViewController>("ZMItemListViewController");
    rt::registerClass<ZMAuctionLocalListController, ZMItemListViewController>("ZMAuctionLocalListController");
    rt::registerClass<ZMSearchSuggestDefaultViewController, ui::ViewController>("ZMSearchSuggestDefaultViewController");
    rt::registerClass<ZMAuctionListController, ZMLeftCancelTableViewController>("ZMAuctionListController");
    rt::registerClass<AuctionSearchSuggestController, ui::ViewController>("AuctionSearchSuggestController");
    // The class is local to this file, so other files can reach it only through this string.
    rt::registerClass<SearchTabRootController, AuctionSearchSuggestController>("SearchTabRootController");
    rt::registerClass<NewAuctionSearchController, ZMItemListViewController>(NewAuctionSearchController::kClassName);
    // Uses the same kClassName as the registration above, so the scheme and the class registry
    // agree on the name.
    PlugInManager::registerPluginForScheme(NewAuctionSearchController::kClassName, NewAuctionSearchController::kRouteScheme);
}

}  // namespace zm::searchscreens
