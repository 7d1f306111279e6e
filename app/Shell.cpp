/*
 * Creates the window and the tab bar controller, and joins them before the window is shown.
 */
#include "app/Shell.h"

#include "app/MainTabs.h"

namespace zm::app {

Shell launchShell() {
    Shell shell;
    shell.window = MotionWindow::create();
    shell.tabBarController = makeMainTabBarController();
    shell.window->setRootViewController(shell.tabBarController);
    shell.window->makeKeyAndVisible();
    return shell;
}

}  // namespace zm::app
