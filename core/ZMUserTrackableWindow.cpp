/*
 * Makes a window the size of the whole screen and adds it to the shared application before
 * returning it.
 */
#include "core/ZMUserTrackableWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace zm {

ui::Ref<ZMUserTrackableWindow> ZMUserTrackableWindow::create() {
    auto window = ui::makeRef<ZMUserTrackableWindow>(ui::Screen::bounds());
    ui::Application::sharedApplication().addWindow(window);
    return window;
}

}  // namespace zm
