/*
 * Builds a window the size of the screen, lists it with the application, and posts a notification
 * when a shake ends in it.
 */
#include "app/MotionWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace zm::app {

ui::Ref<MotionWindow> MotionWindow::create() {
    auto window = ui::makeRef<MotionWindow>(ui::Screen::bounds());
    ui::Application::sharedApplication().addWindow(window);
    return window;
}

void MotionWindow::motionEnded(ui::EventSubtype motion, const ui::Event& event) {
    if (event.type == ui::EventType::Motion && motion == ui::EventSubtype::MotionShake)
        fnd::NotificationCenter::defaultCenter().postNotificationName(kDeviceShakenNotification, this);
    // The base class gets every motion, shakes included, so its own handling still runs.
    ui::Window::motionEnded(motion, event);
}

}  // namespace zm::app
