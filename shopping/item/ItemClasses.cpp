/*
 * Registers the item page's classes with the runtime, each under a string equal to its C++ name
 * and, where one is given, with its parent class. The layer below is registered first, and parents
 * come before the classes that name them.
 */
#include "shopping/item/ItemClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "shopping/item/ZMAuctionDetailUtility.h"
#include "shopping/item/ZMKgwItemDetailModel_v3.h"
#include "shopping/item/ZMKgwItemDetailUnits.h"

namespace zm::item {

void registerClasses() {
    // Runs first because most classes below name ZMModel as their parent, and this function does
    // not register ZMModel itself.
    models::registerClasses();
    rt::registerClass<ZMKgwItemTag, ZMModel>("ZMKgwItemTag");
    rt::registerClass<ZMKgwItem, ZMModel>("ZMKgwItem");
    rt::registerClass<ZMKgwItemTrade, ZMModel>("ZMKgwItemTrade");
    rt::registerClass<ZMKgwItemPromotion, ZMModel>("ZMKgwItemPromotion");
    rt::registerClass<ZMKgwItemPriceUnit, ZMModel>("ZMKgwItemPriceUnit");
    rt::registerClass<ZMKgwItemDeliveryFee, ZMModel>("ZMKgwItemDeliveryFee");
    rt::registerClass<ZMKgwItemDelivery, ZMModel>("ZMKgwItemDelivery");
    rt::registerClass<ZMKgwItemGuarantee, ZMModel>("ZMKgwItemGuarantee");
    rt::registerClass<ZMKgwItemPropertyValue, ZMModel>("ZMKgwItemPropertyValue");
    rt::registerClass<ZMKgwItemProperty, ZMModel>("ZMKgwItemProperty");
    rt::registerClass<ZMKgwServiceUnit, ZMModel>("ZMKgwServiceUnit");
    rt::registerClass<ZMKgwDetailUnit, ZMModel>("ZMKgwDetailUnit");
    // The only class here whose parent is registered in this function, so it must stay after
    // ZMKgwDetailUnit.
    rt::registerClass<ZMKgwItemSku_v3, ZMKgwDetailUnit>("ZMKgwItemSku_v3");
    rt::registerClass<ZMKgwItemSkuInfo, ZMModel>("ZMKgwItemSkuInfo");
    rt::registerClass<ZMKgwArea, ZMModel>("ZMKgwArea");
    rt::registerClass<ZMKgwMallInfo, ZMModel>("ZMKgwMallInfo");
    rt::registerClass<ZMKgwMrfItemInfo, ZMModel>("ZMKgwMrfItemInfo");
    // This class and the next are registered without naming a parent.
    rt::registerClass<ZMKgwItemDetailModel_v3>("ZMKgwItemDetailModel_v3");
    rt::registerClass<ZMAuctionDetailUtility>("ZMAuctionDetailUtility");
}

}  // namespace zm::item
