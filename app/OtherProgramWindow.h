#pragma once
// The window another program of the phone shows in while the program hands it something (the payment app, the
// browser): below the status bar, which stays the phone's, in front of the program's windows and behind the
// keyboard's.

#include "platform/ui/Window.h"

namespace zm::app {

// A shown, white window of its own, listed with the application's.
ui::Ref<ui::Window> showOtherProgramWindow();

}  // namespace zm::app
