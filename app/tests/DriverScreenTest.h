#pragma once
// A driver over one small screen of the test's own: a window with a navigation stack whose root screen's view the
// test fills, on the manual clock, and the driver's answers collected in `out`.

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <sstream>

namespace zmtest {

class DriverScreenTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        screen = navigation->topViewController()->view();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ui::View> screen;
    std::ostringstream out;
};

}  // namespace zmtest
