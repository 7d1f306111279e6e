#include "app/OtherProgramWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace zm::app {

namespace {

// Above the program's windows and below the keyboard's: the other program is in front while it is shown.
constexpr double kOtherProgramWindowLevel = 5;

}  // namespace

ui::Ref<ui::Window> showOtherProgramWindow() {
    auto window = ui::Window::create(ui::Screen::applicationFrame());
    window->setWindowLevel(kOtherProgramWindowLevel);
    window->setBackgroundColor(gfx::Color::whiteColor());
    ui::Application::sharedApplication().addWindow(window);
    window->setHidden(false);
    return window;
}

}  // namespace zm::app
