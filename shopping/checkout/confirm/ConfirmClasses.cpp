/*
 * Registers the order confirmation models, pickers and controllers with the runtime under their
 * class names, each with its superclass, and binds the address picker to its plug-in scheme.
 */
#include "shopping/checkout/confirm/OrderFormPickers.h"
#include "shopping/checkout/confirm/ZMBuildOrderViewController.h"
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"

#include "core/PlugInManager.h"
#include "models/ModelClasses.h"
#include "shell/common/ShellCommonClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::confirm {

// Runs the registration of other modules first, then its own. Within the list a superclass stands
// before the classes built on it, as with ZMOrderResultModel and ZMOrderSubmitModel; keep that
// order when adding one.
void registerClasses() {
    ui::registerClasses();
    models::registerClasses();
    shellcommon::registerClasses();
    rt::registerClass<ZMOrderConfirmModel, ZMSDKRequestModel>("ZMOrderConfirmModel");
    rt::registerClass<ZMOrderResultModel, ZMSDKRequestModel>("ZMOrderResultModel");
    rt::registerClass<ZMOrderSubmitModel, ZMOrderResultModel>("ZMOrderSubmitModel");
    rt::registerClass<ZMObtainOrderModel, ZMOrderResultModel>("ZMObtainOrderModel");
    rt::registerClass<ZMTableViewController, ui::TableViewController>("ZMTableViewController");
    rt::registerClass<ZMBuildOrderViewController, ZMTableViewController>("ZMBuildOrderViewController");
    rt::registerClass<MultipleValueSelectorController, ui::ViewController>("MultipleValueSelectorController");
    rt::registerClass<MultipleValueMultiSelectorController, MultipleValueSelectorController>(
        "MultipleValueMultiSelectorController");
    rt::registerClass<ZMAddressSelectViewController, MultipleValueSelectorController>("ZMAddressSelectViewController");
    rt::registerClass<ZMDateSelectorController, ui::ViewController>("ZMDateSelectorController");
    // Names the class by the same string as its registration above, so change both together.
    PlugInManager::registerPluginForScheme("ZMAddressSelectViewController", ZMAddressSelectViewController::kScheme);
}

}  // namespace zm::confirm
