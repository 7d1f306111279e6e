/*
 * Registers the two group-buy screens with the runtime, each together with its base class. The
 * layers below are registered first, since the screens derive from view controllers of the ui and
 * navigation layers. A further screen belongs after those calls, with its direct base as the
 * second template argument.
 */
#include "promotions/groupbuy/screens/GroupBuyScreensClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"
#include "promotions/groupbuy/GroupBuyClasses.h"
#include "promotions/groupbuy/screens/ZMMrfCityListViewController.h"
#include "promotions/groupbuy/screens/ZMMrfItemDetailViewController.h"
#include "shell/common/ShellCommonClasses.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/tabs/TabsClasses.h"

namespace zm::groupbuyscreens {

void registerClasses() {
    ui::registerClasses();
    groupbuy::registerClasses();
    shellcommon::registerClasses();
    navigation::registerClasses();
    tabs::registerClasses();  // the login continuation of a share
    rt::registerClass<ZMMrfCityListViewController, ui::ViewController>("ZMMrfCityListViewController");
    rt::registerClass<ZMMrfItemDetailViewController, ZMLeftCancelViewController>(ZMMrfItemDetailViewController::kClassName);
}

}  // namespace zm::groupbuyscreens
