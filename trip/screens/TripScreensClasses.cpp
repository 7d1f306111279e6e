/*
 * Fills the class registry and the route table that let flight screens be opened by name, and sets
 * the hook that cancels requests. The UI and trip service classes go in first, then the screens,
 * each one after the parent class it names. Routes come last because they refer to classes by
 * their registered names.
 */
#include "trip/screens/TripScreensClasses.h"

#include "core/PlugInManager.h"
#include "platform/ui/UiClasses.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/ZMCitySelectViewController.h"
#include "trip/screens/ZMDatePickerViewController.h"
#include "trip/screens/ZMFlightDetailViewController.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/screens/ZMFlightFilterViewController.h"
#include "trip/screens/ZMFlightHotViewController.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightOrderConfirmViewController.h"
#include "trip/screens/ZMFlightOrderViewController.h"
#include "trip/screens/ZMFlightPassengerScreens.h"
#include "trip/screens/ZMFlightSearchViewController.h"
#include "trip/screens/ZMFlightTrendViewController.h"
#include "trip/screens/ZMMultipSelectViewController.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/screens/ZMWebViewController.h"
#include "trip/service/TripClasses.h"
#include "trip/service/ZMHttpEngine.h"

namespace zm::tripscreens {

void registerClasses() {
    // These two calls come before the screens, whose base class derives from a UI view controller.
    ui::registerClasses();
    zm::trip::registerClasses();
    // The common parent of the screens below, so it is registered ahead of them. The first type is
    // the class, the second its parent, and the text is the name it is looked up by.
    rt::registerClass<ZMTripBaseViewController, ui::ViewController>("ZMTripBaseViewController");
    rt::registerClass<ZMSelectViewController, ZMTripBaseViewController>("ZMSelectViewController");
    rt::registerClass<ZMMultipSelectViewController, ZMTripBaseViewController>("ZMMultipSelectViewController");
    rt::registerClass<ZMFlightFilterViewController, ZMTripBaseViewController>("ZMFlightFilterViewController");
    rt::registerClass<ZMDatePickerViewController, ZMTripBaseViewController>("ZMDatePickerViewController");
    rt::registerClass<ZMCitySelectViewController, ZMTripBaseViewController>("ZMCitySelectViewController");
    rt::registerClass<ZMFlightSearchViewController, ZMTripBaseViewController>("ZMFlightSearchViewController");
    rt::registerClass<ZMFlightListViewController, ZMTripBaseViewController>("ZMFlightListViewController");
    rt::registerClass<ZMFlightTrendViewController, ZMTripBaseViewController>("ZMFlightTrendViewController");
    rt::registerClass<ZMFlightHotViewController, ZMTripBaseViewController>("ZMFlightHotViewController");
    rt::registerClass<ZMFlightDetailViewController, ZMTripBaseViewController>("ZMFlightDetailViewController");
    // The name comes from a shared constant here, as for the order list and the activity page, so
    // code that opens the screen can use the same constant.
    rt::registerClass<ZMFlightFillOrderViewController, ZMTripBaseViewController>(kFlightFillOrderClass);
    rt::registerClass<ZMFlightPassenerListViewController, ZMTripBaseViewController>(
        "ZMFlightPassenerListViewController");
    rt::registerClass<ZMFlightPassengerAddViewController, ZMTripBaseViewController>(
        "ZMFlightPassengerAddViewController");
    rt::registerClass<ZMFlightOrderConfirmViewController, ZMTripBaseViewController>(
        "ZMFlightOrderConfirmViewController");
    rt::registerClass<ZMFlightOrderViewController, ZMTripBaseViewController>(kFlightOrderListClass);
    rt::registerClass<ZMFlightOrderDetailViewController, ZMTripBaseViewController>(
        "ZMFlightOrderDetailViewController");
    rt::registerClass<ZMWebViewController, ZMTripBaseViewController>("ZMWebViewController");
    // The one screen here whose parent is another screen of the list; the web screen has to stay
    // above it.
    rt::registerClass<ZMActivityWebViewController, ZMWebViewController>(kActivityWebClass);
    // The engine is fetched when the hook runs, not while registering. The cancel covers all of
    // its requests, not just those of the screen being left.
    setCancelAllRequestsHook([] { ZMHttpEngine::sharedInstance().cancelAllRequests(); });
    // The flight screens' routes, by class name (a class not registered yet logs a warning).
    PlugInManager::registerPluginForScheme("ZMFlightSearchViewController", "tripSearch");
    // The class is given as text while its registration above uses a constant, so both must spell
    // the same name for the route to find it. The same holds for the activity route below.
    PlugInManager::registerPluginForScheme("ZMFlightOrderViewController", "tripOrder");
    PlugInManager::registerPluginForScheme("ZMActivityWebViewController", "tripactivity");
}

}  // namespace zm::tripscreens
