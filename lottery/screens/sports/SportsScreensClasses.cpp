/*
 * Enters the sports screens and the stake list's match rows in the class registry under their
 * kClassName strings.
 */
#include "lottery/screens/sports/SportsScreensClasses.h"

#include "lottery/screens/sports/CPFilterCompeteController.h"
#include "lottery/screens/sports/MatchStakeListCells.h"
#include "lottery/screens/sports/ZMCompeteBettingController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerSportsScreenClasses() {
    // Comes first because the lines below name UI classes as parents.
    ui::registerClasses();
    rt::registerClass<ZMCompeteBettingController, ui::ViewController>(ZMCompeteBettingController::kClassName);
    rt::registerClass<CPFilterCompeteController, ui::ViewController>(CPFilterCompeteController::kClassName);
    // Both rows are entered under ui::View, although in C++ they derive from MatchStakeRow.
    rt::registerClass<ZMCompeteFootBallStakeListCell, ui::View>(ZMCompeteFootBallStakeListCell::kClassName);
    rt::registerClass<CPBasketballStakeListCell, ui::View>(CPBasketballStakeListCell::kClassName);
}

}  // namespace zm::lottery
