/*
 * Enters the cart's model, request and screen classes into the runtime's class registry, each
 * under a text name together with its base class. The lower layers register first; after them come
 * the data models, the requests and the screens. Within this list a base is entered before the
 * classes that name it as theirs. The tab's root screen is a local subclass that adds no behaviour
 * of its own beyond its factory.
 */
#include "shopping/checkout/cart/CartClasses.h"

#include "shopping/checkout/cart/ZMCartActivityViewController.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/checkout/cart/ZMCartDetailViewController.h"
#include "shopping/checkout/cart/ZMCartViewController.h"

#include "core/CoreClasses.h"
#include "platform/ui/UiClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::cart {

namespace {

// The cart tab's root: the cart screen under the name the tab bar looks its root up by.
class CartTabRootController final : public ZMCartViewController {
public:
    // The constructor is protected, so the ui layer needs this friendship to build the object for
    // makeRef.
    friend struct ui::Access;
    // setUp runs after construction is complete, so virtual calls made in it reach this class;
    // from a base constructor they would not.
    static rt::Ref<CartTabRootController> create() {
        auto screen = ui::makeRef<CartTabRootController>();
        screen->setUp();
        return screen;
    }

protected:
    CartTabRootController() = default;
};

}  // namespace

void registerClasses() {
    core::registerClasses();
    ui::registerClasses();
    rt::registerClass<ZMCartBagList, ZMModel>("ZMCartBagList");
    rt::registerClass<ZMCartBagValidGroupItem, ZMModel>("ZMCartBagValidGroupItem");
    rt::registerClass<ZMCartBagValidItemInfomation, ZMModel>("ZMCartBagValidItemInfomation");
    rt::registerClass<ZMCartBagListItem, ZMModel>("ZMCartBagListItem");
    rt::registerClass<ZMCartBagItemDisplayPart, ZMModel>("ZMCartBagItemDisplayPart");
    rt::registerClass<ZMCartBagItemPrice, ZMModel>("ZMCartBagItemPrice");
    rt::registerClass<ZMCartBagItemHidenPart, ZMModel>("ZMCartBagItemHidenPart");
    rt::registerClass<ZMCartBagItemShop, ZMModel>("ZMCartBagItemShop");
    rt::registerClass<ZMCartBagItemDisplayPartAdd, ZMModel>("ZMCartBagItemDisplayPartAdd");
    // ZMCartBagUpdateInfo names this class by the same text as the element type of its itemList,
    // so the two spellings must stay equal.
    rt::registerClass<ZMCartBagUpdateItemInfo, ZMModel>("ZMCartBagUpdateItemInfo");
    rt::registerClass<ZMCartBagUpdateInfo, ZMModel>("ZMCartBagUpdateInfo");
    rt::registerClass<ZMCartBagBatchInfo, ZMModel>("ZMCartBagBatchInfo");
    rt::registerClass<ZMCartBagMoveToFavRetInfo, ZMModel>("ZMCartBagMoveToFavRetInfo");

    rt::registerClass<ZMCartBagListModel, ZMSDKRequestModel>("ZMCartBagListModel");
    rt::registerClass<ZMCartBagQueryQuantityModel, ZMSDKRequestModel>("ZMCartBagQueryQuantityModel");
    rt::registerClass<ZMCartBagGroupChangeModel, ZMSDKActionModel>("ZMCartBagGroupChangeModel");
    // Must stay below ZMCartBagGroupChangeModel, its base, to keep the order of bases first.
    rt::registerClass<ZMCartBagUpdateModel, ZMCartBagGroupChangeModel>("ZMCartBagUpdateModel");
    rt::registerClass<ZMCartBagDeleteModel, ZMCartBagGroupChangeModel>("ZMCartBagDeleteModel");
    rt::registerClass<ZMCartBagBatchModel, ZMSDKActionModel>("ZMCartBagBatchModel");
    rt::registerClass<ZMCartBagBatchDeleteModel, ZMCartBagBatchModel>("ZMCartBagBatchDeleteModel");
    rt::registerClass<ZMCartBagMoveToFavModel, ZMCartBagBatchModel>("ZMCartBagMoveToFavModel");
    rt::registerClass<ZMCartBagAddModel, ZMSDKActionModel>("ZMCartBagAddModel");

    rt::registerClass<ZMCartViewController, ui::ViewController>("ZMCartViewController");
    // The class is local to this file, so code elsewhere can refer to it only by this text.
    rt::registerClass<CartTabRootController, ZMCartViewController>("CartTabRootController");
    rt::registerClass<ZMCartDetailViewController, ui::ViewController>("ZMCartDetailViewController");
    rt::registerClass<ZMCartActivityViewController, ui::ViewController>("ZMCartActivityViewController");
}

}  // namespace zm::cart
