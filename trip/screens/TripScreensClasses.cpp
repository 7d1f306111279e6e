#include "trip/screens/TripScreensClasses.h"

#include "platform/ui/UiClasses.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/ZMCitySelectViewController.h"
#include "trip/screens/ZMDatePickerViewController.h"
#include "trip/screens/ZMFlightFilterViewController.h"
#include "trip/screens/ZMMultipSelectViewController.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/TripClasses.h"
#include "trip/service/ZMHttpEngine.h"

namespace zm::tripscreens {

void registerClasses() {
    ui::registerClasses();
    zm::trip::registerClasses();
    rt::registerClass<ZMTripBaseViewController, ui::ViewController>("ZMTripBaseViewController");
    rt::registerClass<ZMSelectViewController, ZMTripBaseViewController>("ZMSelectViewController");
    rt::registerClass<ZMMultipSelectViewController, ZMTripBaseViewController>("ZMMultipSelectViewController");
    rt::registerClass<ZMFlightFilterViewController, ZMTripBaseViewController>("ZMFlightFilterViewController");
    rt::registerClass<ZMDatePickerViewController, ZMTripBaseViewController>("ZMDatePickerViewController");
    rt::registerClass<ZMCitySelectViewController, ZMTripBaseViewController>("ZMCitySelectViewController");
    setCancelAllRequestsHook([] { ZMHttpEngine::sharedInstance().cancelAllRequests(); });
}

}  // namespace zm::tripscreens
