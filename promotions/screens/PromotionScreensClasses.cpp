#include "promotions/screens/PromotionScreensClasses.h"

#include "promotions/prizedraw/PrizeDrawClasses.h"
#include "promotions/screens/ZMContactPhonePicker.h"
#include "promotions/screens/ZMRechargeController.h"
#include "promotions/screens/ZMRechargeOrderController.h"
#include "shell/common/ShellCommonClasses.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/tabs/TabsClasses.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::promotionscreens {

void registerClasses() {
    prizedraw::registerClasses();
    shellcommon::registerClasses();
    navigation::registerClasses();
    tabs::registerClasses();
    rt::registerClass<ZMContactPhonePicker>(ZMContactPhonePicker::kClassName);
    rt::registerClass<ZMRechargeController, ZMLeftCancelViewController>(ZMRechargeController::kClassName);
    rt::registerClass<ZMRechargeOrderController, ZMLeftCancelViewController>(ZMRechargeOrderController::kClassName);
}

}  // namespace zm::promotionscreens
