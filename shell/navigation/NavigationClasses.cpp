/*
 * Makes the navigation layer's classes known to the runtime by name, then ties the browser to its
 * route scheme and registers the interface file. It is one straight run of calls, with the layers
 * below registered first.
 */
#include "shell/navigation/NavigationClasses.h"

#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/navigation/UISwitchableNavigationController.h"
#include "shell/navigation/ZMLBSModel.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/navigation/ZMLocationUtility.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/navigation/ZMStyleSheet.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::navigation {

void registerClasses() {
    // The UI and core classes come before the classes built on them. Likewise
    // ZMLeftCancelViewController is registered ahead of SimpleWebBrowserController, which names it
    // as its parent.
    ui::registerClasses();
    core::registerClasses();
    rt::registerClass<ZMLeftCancelViewController, ui::ViewController>("ZMLeftCancelViewController");
    rt::registerClass<ZMLeftCancelTableViewController, ui::TableViewController>("ZMLeftCancelTableViewController");
    rt::registerClass<SimpleWebBrowserController, ZMLeftCancelViewController>("SimpleWebBrowserController");
    rt::registerClass<ZMNavigationController, ui::NavigationController>("ZMNavigationController");
    rt::registerClass<UISwitchableNavigationController, ui::NavigationController>("UISwitchableNavigationController");
    rt::registerClass<ZMLBSModel, ZMSDKRequestModel>("ZMLBSModel");
    rt::registerClass<ZMLocationUtility>("ZMLocationUtility");
    // The launch sequence installs the sheet it finds under this name.
    rt::registerClass<ZMStyleSheet, ui::StyleSheet>("ZMStyleSheet");
    // The plug-in entry names the browser by string, so the spelling has to stay equal to the one
    // registered above.
    PlugInManager::registerPluginForScheme("SimpleWebBrowserController", kWebViewRouteScheme);
    ZMNavigationController::registerInterfaceFile();
}

}  // namespace zm::navigation
