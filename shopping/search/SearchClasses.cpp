/*
 * Makes the search and browsing classes known to the runtime by name, each with its base class
 * where one is given.
 */
#include "shopping/search/SearchClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/LocalSearchListHelper.h"
#include "shopping/search/ZMCategoryItem.h"
#include "shopping/search/ZMFavoriteHelper.h"
#include "shopping/search/ZMKgwSearchItemListModel.h"
#include "shopping/search/ZMShopItemListModel.h"

namespace zm::search {

void registerClasses() {
    // The model layer goes first. Below, a base registered here comes before its subclasses, as
    // ZMDataModel before ZMItemListModel and that before the two list models; keep to this order
    // when adding a class.
    models::registerClasses();
    rt::registerClass<ZMCategoryItem, ZMModel>("ZMCategoryItem");
    rt::registerClass<ZMDataModel>("ZMDataModel");
    rt::registerClass<ZMItemListModel, ZMDataModel>("ZMItemListModel");
    rt::registerClass<ZMKgwSearchItemListModel, ZMItemListModel>("ZMKgwSearchItemListModel");
    rt::registerClass<ZMShopItemListModel, ZMItemListModel>("ZMShopItemListModel");
    rt::registerClass<AuctionLocalListHelper>("AuctionLocalListHelper");
    rt::registerClass<ZMFavoriteHelper, AuctionLocalListHelper>("ZMFavoriteHelper");
    rt::registerClass<LocalSearchListHelper>("LocalSearchListHelper");
}

}  // namespace zm::search
