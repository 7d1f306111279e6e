/*
 * Registers the basic interface classes first, then the betting screen as a child of
 * ui::ViewController, and last installs the maker of prompt bars.
 */
#include "lottery/screens/betting/BettingScreensClasses.h"

#include "lottery/screens/betting/CPBettingView.h"
#include "lottery/screens/betting/ZMBettingViewController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::lottery {

void registerBettingScreenClasses() {
    ui::registerClasses();
    rt::registerClass<ZMBettingViewController, ui::ViewController>(ZMBettingViewController::kClassName);
    installBettingPromptBarMaker();
}

}  // namespace zm::lottery
