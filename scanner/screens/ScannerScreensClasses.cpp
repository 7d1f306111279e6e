/*
 * Makes the scanner's screens, cards and result record known to the runtime by name, each card
 * with its base class, and then ties the scanner screen to its route scheme. It has to run before
 * anything looks these classes up by name.
 */
#include "scanner/screens/ScannerScreensClasses.h"

#include "scanner/screens/FennixHistoryViewController.h"
#include "scanner/screens/FennixResult.h"
#include "scanner/screens/fennixViewController.h"
#include "scanner/screens/rlBarcodeViewController.h"
#include "scanner/screens/rlStyleCards.h"
#include "scanner/screens/superMarketViewController.h"

#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::scannerscreens {

void registerClasses() {
    // The platform's classes go first, since the screens below name ui::ViewController as their
    // base.
    ui::registerClasses();
    rt::registerClass<FennixResult>("FennixResult");
    // QPPopupViewController::topView looks for "fennixViewController", so the registered name has
    // to stay equal to that text.
    rt::registerClass<fennixViewController, ui::ViewController>(fennixViewController::kClassName);
    rt::registerClass<FennixHistoryViewController, ui::ViewController>("FennixHistoryViewController");
    rt::registerClass<superMarketViewController, ui::ViewController>("superMarketViewController");
    // Bases come before the classes that name them: float, then style, then the numbered cards.
    rt::registerClass<rlBaseFloatViewController, ui::ViewController>("rlBaseFloatViewController");
    rt::registerClass<rlStyleViewController, rlBaseFloatViewController>("rlStyleViewController");
    rt::registerClass<rlStyleViewController10, rlStyleViewController>("rlStyleViewController10");
    rt::registerClass<rlStyleViewController12, rlStyleViewController>("rlStyleViewController12");
    rt::registerClass<rlStyleViewController13, rlStyleViewController>("rlStyleViewController13");
    rt::registerClass<rlStyleViewController14, rlStyleViewController>("rlStyleViewController14");
    rt::registerClass<rlBarcodeErrorViewController, rlStyleViewController>("rlBarcodeErrorViewController");
    rt::registerClass<rlBarcodeViewController, rlStyleViewController>("rlBarcodeViewController");
    rt::registerClass<rlErrorViewController, rlBaseFloatViewController>("rlErrorViewController");
    // Refers to the scanner by its registered name, so it follows the registration.
    PlugInManager::registerPluginForScheme(fennixViewController::kClassName, kFennixRouteScheme);
}

}  // namespace zm::scannerscreens
