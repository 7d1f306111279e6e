#pragma once
// The main window (a MotionWindow) with the tab bar controller as its root, made key and visible; the
// application delegate's launch builds it. Module registrations come first (the program's
// registerModules()), so that tab roots registered by class name are found.

#include "app/MotionWindow.h"
#include "platform/ui/TabBarController.h"

namespace zm::app {

struct Shell {
    ui::Ref<MotionWindow> window;
    ui::Ref<ui::TabBarController> tabBarController;
};

Shell launchShell();

}  // namespace zm::app
