#pragma once
// What the stand-ins of the phone's other programs (the payment app, the browser) share: the window such a program
// shows in while the program hands it something (below the status bar, which stays the phone's, in front of the
// program's windows and behind the keyboard's), and the way a URL comes back from it to the program.

#include "platform/ui/Window.h"

#include <string>

namespace zm::app {

// Whether another program's page goes on to this URL itself (a web page) rather than handing it to a program.
bool isWebURL(const std::string& url);
// A shown, white window of its own, listed with the application's.
ui::Ref<ui::Window> showOtherProgramWindow();
// Another program hands a URL to this one (a link of this program's scheme): the program opens it once the other
// one has gone, as after a switch of programs.
void openInTheProgramLater(const std::string& url, const std::string& sourceApplication = {});

}  // namespace zm::app
