/*
 * Makes this layer's classes available by name and connects the prize draw to the view that draws
 * its machine. The layers underneath are registered first, then the screens and the badge types,
 * and last the view factory is installed. The factory lets the trigger create a machine without
 * its header knowing the view class.
 */
#include "promotions/screens/PromotionScreensClasses.h"

#include "promotions/prizedraw/PrizeDrawClasses.h"
#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "promotions/screens/ZMBadgeController.h"
#include "promotions/screens/ZMBadgeListController.h"
#include "promotions/screens/ZMBadgeOrderConfirmController.h"
#include "promotions/screens/ZMContactPhonePicker.h"
#include "promotions/screens/ZMRechargeController.h"
#include "promotions/screens/ZMRechargeOrderController.h"
#include "promotions/screens/ZMSlotMachineView.h"
#include "models/ModelClasses.h"
#include "shell/common/ShellCommonClasses.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/tabs/TabsClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::promotionscreens {

// Where a second template argument is given, it names the base class registered with the type.
void registerClasses() {
    prizedraw::registerClasses();
    models::registerClasses();
    shellcommon::registerClasses();
    navigation::registerClasses();
    tabs::registerClasses();
    rt::registerClass<ZMContactPhonePicker>(ZMContactPhonePicker::kClassName);
    rt::registerClass<ZMRechargeController, ZMLeftCancelViewController>(ZMRechargeController::kClassName);
    rt::registerClass<ZMRechargeOrderController, ZMLeftCancelViewController>(ZMRechargeOrderController::kClassName);
    rt::registerClass<ZMBadge>("ZMBadge");
    rt::registerClass<ZMBadgeController>(ZMBadgeController::kClassName);
    rt::registerClass<ZMBadgeListController, ui::ViewController>(ZMBadgeListController::kClassName);
    rt::registerClass<ZMBadgeOrderConfirmController, ui::ViewController>(ZMBadgeOrderConfirmController::kClassName);
    // The prize draw's trigger puts this machine on the configured screens.
    ZMSlotMachineUtility::setMachineViewFactory(
        [](const gfx::Rect& frame, const std::string& eventId, const rt::Ref<ZMSlotMachinePageConfig>& page) {
            // The trigger supplies frame, event id and page; the finished machine goes back as a
            // plain ui::View, since that is all the factory type promises.
            auto machine = ZMSlotMachineView::create(frame);
            machine->setEventId(eventId);
            machine->setPageConfig(page);
            return ui::Ref<ui::View>(machine);
        });
}

}  // namespace zm::promotionscreens
