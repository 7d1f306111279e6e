#include "app/OtherProgramWindow.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace zm::app {

namespace {

// Above the program's windows and below the keyboard's: the other program is in front while it is shown.
constexpr double kOtherProgramWindowLevel = 5;

}  // namespace

bool isWebURL(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

ui::Ref<ui::Window> showOtherProgramWindow() {
    auto window = ui::Window::create(ui::Screen::applicationFrame());
    window->setWindowLevel(kOtherProgramWindowLevel);
    window->setBackgroundColor(gfx::Color::whiteColor());
    ui::Application::sharedApplication().addWindow(window);
    window->setHidden(false);
    return window;
}

void openInTheProgramLater(const std::string& url, const std::string& sourceApplication) {
    fnd::MainLoop::main().post(
        [url, sourceApplication] { ui::Application::sharedApplication().handleOpenURL(url, sourceApplication); });
}

}  // namespace zm::app
