/*
 * Registers the UI and model classes first, then three address screens, each under its string name
 * with ui::ViewController as its declared base. A screen's string must stay in step with whatever
 * looks the class up by that name.
 */
#include "shopping/account/addresses/AddressClasses.h"

#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"
#include "shopping/account/addresses/ZMDeliveryDetailViewController.h"
#include "shopping/account/addresses/ZMDeliveryViewController.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::addresses {

void registerClasses() {
    ui::registerClasses();
    models::registerClasses();
    rt::registerClass<ZMDeliveryViewController, ui::ViewController>("ZMDeliveryViewController");
    rt::registerClass<ZMDeliveryDetailViewController, ui::ViewController>("ZMDeliveryDetailViewController");
    rt::registerClass<ZMDeliveryAddressEditorController, ui::ViewController>("ZMDeliveryAddressEditorController");
}

}  // namespace zm::addresses
