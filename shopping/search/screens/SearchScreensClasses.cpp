#include "shopping/search/screens/SearchScreensClasses.h"

#include "shopping/search/screens/SimplePhotoView.h"
#include "shopping/search/screens/ZMAuctionListController.h"
#include "shopping/search/screens/ZMAuctionLocalListController.h"
#include "shopping/search/screens/ZMSearchSuggestDefaultViewController.h"
#include "shopping/search/screens/ZMItemListViewController.h"
#include "shopping/search/screens/ZMItemViews.h"

#include "shell/navigation/NavigationClasses.h"
#include "shopping/search/SearchClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::searchscreens {

void registerClasses() {
    ui::registerClasses();
    zm::navigation::registerClasses();
    zm::search::registerClasses();
    rt::registerClass<ZMItemView, ui::View>("ZMItemView");
    rt::registerClass<ZMItemListView, ZMItemView>("ZMItemListView");
    rt::registerClass<ZMItemBigView, ZMItemView>("ZMItemBigView");
    rt::registerClass<ZMItemSmallView, ZMItemView>("ZMItemSmallView");
    rt::registerClass<ZMItemsSmallView, ZMItemView>("ZMItemsSmallView");
    rt::registerClass<SimplePhotoView, ui::View>("SimplePhotoView");
    rt::registerClass<ZMItemListViewController, ui::ViewController>("ZMItemListViewController");
    rt::registerClass<ZMAuctionLocalListController, ZMItemListViewController>("ZMAuctionLocalListController");
    rt::registerClass<ZMSearchSuggestDefaultViewController, ui::ViewController>("ZMSearchSuggestDefaultViewController");
    rt::registerClass<ZMAuctionListController, ZMLeftCancelTableViewController>("ZMAuctionListController");
}

}  // namespace zm::searchscreens
