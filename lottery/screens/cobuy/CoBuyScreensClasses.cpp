/*
 * Registers the co-buy screens under their kClassName, each with ui::ViewController as its base,
 * so they can be looked up by name.
 */
#include "lottery/screens/cobuy/CoBuyScreensClasses.h"

#include "lottery/screens/cobuy/BuyTogetherDetailsController.h"
#include "lottery/screens/cobuy/CPChooseBallAndTeamDetailController.h"
#include "lottery/screens/cobuy/LotteryCooperateHallController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerCoBuyScreenClasses() {
    // Comes first because the registrations below name a UI class as their base.
    ui::registerClasses();
    rt::registerClass<LotteryCooperateHallController, ui::ViewController>(LotteryCooperateHallController::kClassName);
    rt::registerClass<BuyTogetherDetailsController, ui::ViewController>(BuyTogetherDetailsController::kClassName);
    rt::registerClass<CPChooseBallAndTeamDetailController, ui::ViewController>(CPChooseBallAndTeamDetailController::kClassName);
}

}  // namespace zm::lottery
