/*
 * Registers the account tab's page and its root subclass with the runtime, so that they can be
 * created by name.
 */
#include "shopping/account/mine/MineClasses.h"

#include "shopping/account/mine/ZMMyZumaroViewController.h"
#include "shopping/account/login/LoginClasses.h"
#include "shopping/checkout/orders/OrdersClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::accountmine {

namespace {

// The tab's root name; the same page.
class AccountTabRootController : public ZMMyZumaroViewController {
public:
    friend struct ui::Access;
    static ui::Ref<AccountTabRootController> create() { return ui::makeRef<AccountTabRootController>(); }

protected:
    // Protected, so outside code goes through create(); ui::Access is a friend to reach it.
    AccountTabRootController() = default;
};

}  // namespace

// The modules this page builds on are registered first, and ZMMyZumaroViewController before
// AccountTabRootController, which names it as its base.
void registerClasses() {
    ui::registerClasses();
    models::registerClasses();
    orders::registerClasses();
    accountlogin::registerClasses();
    rt::registerClass<ZMMyZumaroViewController, ui::ViewController>("ZMMyZumaroViewController");
    rt::registerClass<AccountTabRootController, ZMMyZumaroViewController>("AccountTabRootController");
}

}  // namespace zm::accountmine
