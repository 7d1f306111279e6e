/*
 * Makes the three paying screens known to the runtime under their class names.
 */
#include "lottery/screens/paying/PayingScreensClasses.h"

#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/paying/SelectionListController.h"
#include "lottery/screens/paying/UserInfoAddController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerPayingScreenClasses() {
    // The platform's classes go first, since the registrations below name ui::ViewController as
    // their base.
    ui::registerClasses();
    rt::registerClass<CPStakeListController, ui::ViewController>(CPStakeListController::kClassName);
    rt::registerClass<UserInfoAddController, ui::ViewController>(UserInfoAddController::kClassName);
    rt::registerClass<SelectionListController, ui::ViewController>(SelectionListController::kClassName);
}

}  // namespace zm::lottery
