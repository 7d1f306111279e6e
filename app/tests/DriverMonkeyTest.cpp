// The walk's own rules on a small screen of the manual clock: a screen whose every control is dead and that
// neither back nor a tab leaves is said to be stuck after 50 steps and the walk stops there; a screen the walk
// can leave is not; and the endpoints a walk counts are those the sandbox counts.

#include "app/DriverMonkey.h"
#include "app/HeadlessDriver.h"
#include "core/PlugInManager.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/foundation/MainLoop.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using zm::app::DriverMonkey;
using zm::app::HeadlessDriver;

// Screens of classes of their own: the walk tells screens apart by their class.
class MonkeyRoot : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<MonkeyRoot> create() { return ui::makeRef<MonkeyRoot>(); }
};
class MonkeyPage : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<MonkeyPage> create() { return ui::makeRef<MonkeyPage>(); }
};

class DriverMonkeyTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // No routes: the walk stays on this window's screens.
        zm::PlugInManager::removeAllPluginsForTesting();
        ui::registerClasses();
        rt::registerClass<MonkeyRoot, ui::ViewController>("MonkeyRoot");
        rt::registerClass<MonkeyPage, ui::ViewController>("MonkeyPage");
        window = makeWindow();
        navigation = ui::NavigationController::createWithRootViewController(MonkeyRoot::create());
        window->setRootViewController(navigation);
        ui::testing::advance(0);
    }
    // A button over the whole of the top screen that does nothing: an overlay whose close button lost its screen.
    void coverWithADeadOverlay() {
        auto overlay = ui::Button::create(window->bounds());
        overlay->setTitle("×");
        window->addSubview(overlay);
    }
    std::string walk(long steps, unsigned long seed) {
        std::ostringstream out;
        HeadlessDriver driver(window, out);
        driver.execute("monkey " + std::to_string(steps) + " " + std::to_string(seed));
        return out.str();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(DriverMonkeyTest, AScreenNothingLeavesIsStuckAfterFiftyStepsAndTheWalkStops) {
    coverWithADeadOverlay();
    const std::string out = walk(400, 11);
    EXPECT_NE(out.find("monkey stuck on MonkeyRoot: 50 steps left the screen as it was (back: already at the root;"),
              std::string::npos) << out;
    EXPECT_NE(out.find("\nmonkey done 50 steps, seed 11:"), std::string::npos) << out;
}

TEST_F(DriverMonkeyTest, AScreenBackLeavesIsNotStuck) {
    // Each tap on the button pushes a screen; back leaves it.
    auto root = navigation->topViewController();
    auto more = ui::Button::create({20, 100, 200, 44});
    more->setTitle("下一页");
    more->addAction([this](ui::Control&) { navigation->pushViewController(MonkeyPage::create(), false); },
                    ui::ControlEventTouchUpInside);
    root->view()->addSubview(more);
    const std::string out = walk(300, 5);
    EXPECT_EQ(out.find("monkey stuck"), std::string::npos) << out;
    EXPECT_NE(out.find("-> MonkeyPage"), std::string::npos) << out;
    EXPECT_NE(out.find("\nmonkey done 300 steps, seed 5:"), std::string::npos) << out;
}

// A page of four order counts asks one API four times for a tap: that is the tap's doing. A screen that asks
// every second on its own is a loop, caught while the walk reads it.
TEST_F(DriverMonkeyTest, WhatAStepAsksIsItsDoingAndWhatAScreenAsksOnItsOwnIsALoop) {
    // Nothing listens there: each exchange fails at once, after the walk has heard it asked.
    const auto ask = [](const std::string& path) {
        net::HttpQueue::named("DriverMonkeyTest")->send(net::HttpRequest("http://127.0.0.1:9" + path), {});
    };
    auto counts = ui::Button::create({20, 100, 200, 44});
    counts->setTitle("订单");
    counts->addAction([&](ui::Control&) {
        for (int status = 0; status < 4; ++status)
            ask("/router/rest?method=zumaro.trades.bought.get&status=" + std::to_string(status));
    }, ui::ControlEventTouchUpInside);
    navigation->topViewController()->view()->addSubview(counts);
    std::string out = walk(60, 3);
    EXPECT_NE(out.find("tap Button \"订单\""), std::string::npos) << out;
    EXPECT_EQ(out.find("monkey loop"), std::string::npos) << out;

    auto poll = fnd::MainLoop::main().scheduleTimer(1.0, true, [&](fnd::Timer&) { ask("/poll?method=a.b"); });
    out = walk(1, 3);
    poll->invalidate();
    EXPECT_NE(out.find("monkey loop /poll?method=a.b asked 4 times in 10 s without a step, on MonkeyRoot at step 0\n"),
              std::string::npos) << out;
}

TEST_F(DriverMonkeyTest, AnEndpointIsItsPathAndTheApiItNames) {
    struct Case {
        const char* url;
        const char* field;  // a form field "name=value", or none
        const char* endpoint;
    };
    const Case cases[] = {
        {"http://127.0.0.1:1/router/rest?v=2.0&method=zumaro.trades.bought.get&sign=x", nullptr,
         "/router/rest?method=zumaro.trades.bought.get"},
        {"http://127.0.0.1:1/gw/rest", "api=kgw.common.getTimestamp", "/gw/rest?api=kgw.common.getTimestamp"},
        {"http://127.0.0.1:1/img/catalogue/2001.png_170x170.jpg", nullptr, "/img/catalogue/2001.png_170x170.jpg"},
        {"http://127.0.0.1:1", nullptr, "/"},
    };
    for (const Case& c : cases) {
        net::HttpRequest request(c.url);
        if (c.field) {
            const std::string field = c.field;
            request.addField(field.substr(0, field.find('=')), field.substr(field.find('=') + 1));
        }
        EXPECT_EQ(DriverMonkey::endpointOf(request), c.endpoint) << c.url;
    }
}

}  // namespace
