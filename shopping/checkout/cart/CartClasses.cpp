#include "shopping/checkout/cart/CartClasses.h"

#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"

#include "core/CoreClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::cart {

void registerClasses() {
    core::registerClasses();
    rt::registerClass<ZMCartBagList, ZMModel>("ZMCartBagList");
    rt::registerClass<ZMCartBagValidGroupItem, ZMModel>("ZMCartBagValidGroupItem");
    rt::registerClass<ZMCartBagValidItemInfomation, ZMModel>("ZMCartBagValidItemInfomation");
    rt::registerClass<ZMCartBagListItem, ZMModel>("ZMCartBagListItem");
    rt::registerClass<ZMCartBagItemDisplayPart, ZMModel>("ZMCartBagItemDisplayPart");
    rt::registerClass<ZMCartBagItemPrice, ZMModel>("ZMCartBagItemPrice");
    rt::registerClass<ZMCartBagItemHidenPart, ZMModel>("ZMCartBagItemHidenPart");
    rt::registerClass<ZMCartBagItemShop, ZMModel>("ZMCartBagItemShop");
    rt::registerClass<ZMCartBagItemDisplayPartAdd, ZMModel>("ZMCartBagItemDisplayPartAdd");
    rt::registerClass<ZMCartBagUpdateItemInfo, ZMModel>("ZMCartBagUpdateItemInfo");
    rt::registerClass<ZMCartBagUpdateInfo, ZMModel>("ZMCartBagUpdateInfo");
    rt::registerClass<ZMCartBagBatchInfo, ZMModel>("ZMCartBagBatchInfo");
    rt::registerClass<ZMCartBagMoveToFavRetInfo, ZMModel>("ZMCartBagMoveToFavRetInfo");

    rt::registerClass<ZMCartBagListModel, ZMSDKRequestModel>("ZMCartBagListModel");
    rt::registerClass<ZMCartBagQueryQuantityModel, ZMSDKRequestModel>("ZMCartBagQueryQuantityModel");
    rt::registerClass<ZMCartBagGroupChangeModel, ZMSDKActionModel>("ZMCartBagGroupChangeModel");
    rt::registerClass<ZMCartBagUpdateModel, ZMCartBagGroupChangeModel>("ZMCartBagUpdateModel");
    rt::registerClass<ZMCartBagDeleteModel, ZMCartBagGroupChangeModel>("ZMCartBagDeleteModel");
    rt::registerClass<ZMCartBagBatchModel, ZMSDKActionModel>("ZMCartBagBatchModel");
    rt::registerClass<ZMCartBagBatchDeleteModel, ZMCartBagBatchModel>("ZMCartBagBatchDeleteModel");
    rt::registerClass<ZMCartBagMoveToFavModel, ZMCartBagBatchModel>("ZMCartBagMoveToFavModel");
    rt::registerClass<ZMCartBagAddModel, ZMSDKActionModel>("ZMCartBagAddModel");
}

}  // namespace zm::cart
