/*
 * Makes the sharing screens creatable by their class names and gives the kit its form screens and
 * activity panel. The toolkit's and the kit's own classes are registered first, then the screens,
 * then the two objects are installed in PXW.
 */
#include "sharing/screens/SharingScreensClasses.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"
#include "sharing/PXW.h"
#include "sharing/SharingClasses.h"
#include "sharing/screens/PXWActivityIndicator.h"
#include "sharing/screens/PXWFormController.h"
#include "sharing/screens/PXWShareController.h"
#include "sharing/screens/PXWShareItemController.h"
#include "sharing/screens/PXWShareMenu.h"

namespace zm::sharingscreens {

void registerClasses() {
    ui::registerClasses();
    sharing::registerClasses();
    // The second template argument is the superclass, and each base here is registered ahead of
    // its subclass: this one before PXWCustomFormController, PXWShareMenu before
    // PXWCustomShareMenu.
    rt::registerClass<sharing::PXWFormController, ui::ViewController>("PXWFormController");
    rt::registerClass<sharing::PXWCustomFormController, sharing::PXWFormController>("PXWCustomFormController");
    rt::registerClass<sharing::PXWServTypeController, ui::ViewController>("PXWServTypeController");
    rt::registerClass<sharing::PXWShareController, ui::ViewController>(sharing::PXWShareController::kClassName);
    rt::registerClass<sharing::PXWShareItemController, ui::ViewController>(sharing::PXWShareItemController::kClassName);
    rt::registerClass<sharing::PXWShareMenu, ui::ViewController>("PXWShareMenu");
    rt::registerClass<sharing::PXWCustomShareMenu, sharing::PXWShareMenu>("PXWCustomShareMenu");
    rt::registerClass<sharing::PXWViewControllerWrapper, ui::ViewController>("PXWViewControllerWrapper");
    // From here on PXW::formScreens() and PXW::activityPanel() lead to these objects, so kit code
    // can show forms and progress without naming the screen classes.
    sharing::PXW::setFormScreens(std::make_shared<sharing::PXWFormControllerScreens>());
    sharing::PXW::setActivityPanel(std::make_shared<sharing::PXWActivityIndicatorPanel>());
}

}  // namespace zm::sharingscreens
