/*
 * Makes the More area's screens known to the runtime, each under a string name and together with
 * its base class. The one function registers the login area's classes first, so a caller needs no
 * separate call for those.
 */
#include "shopping/account/more/MoreClasses.h"

#include "shopping/account/login/LoginClasses.h"
#include "shopping/account/more/UIDataTableViewController.h"
#include "shopping/account/more/ZMAboutAppController.h"
#include "shopping/account/more/ZMAboutLegalController.h"
#include "shopping/account/more/ZMFeedbackViewController.h"
#include "shopping/account/more/ZMMoreInfoViewController.h"
#include "shopping/account/more/ZMMyZumaroSettingViewController.h"
#include "shopping/account/more/ZMSettingsController.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::accountmore {

void registerClasses() {
    accountlogin::registerClasses();
    rt::registerClass<UIDataTableViewController, ui::ViewController>("UIDataTableViewController");
    // The base given here is the data table registered just above, not the plain view controller,
    // so the base comes first in this list.
    rt::registerClass<ZMSettingsController, UIDataTableViewController>("ZMSettingsController");
    rt::registerClass<ZMMyZumaroSettingViewController, ui::ViewController>("ZMMyZumaroSettingViewController");
    rt::registerClass<ZMFeedbackViewController, ui::ViewController>("ZMFeedbackViewController");
    rt::registerClass<ZMAboutAppController, ui::ViewController>("ZMAboutAppController");
    rt::registerClass<ZMAboutLegalController, ui::ViewController>("ZMAboutLegalController");
    // The More tab's root (app/MainTabs.cpp names the tab's root class).
    rt::registerClass<ZMMoreInfoViewController, ui::ViewController>("MoreTabRootController");
}

}  // namespace zm::accountmore
