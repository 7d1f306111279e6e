#pragma once
// The group-buy screens' tests: a screen test against the sandbox started in-process (its addresses in the
// bundle's settings), the group-buy screen classes registered, a window with a navigation stack, and items
// made in place.

#include "promotions/groupbuy/screens/GroupBuyScreensClasses.h"

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace groupbuyscreenstest {

class GroupBuyScreensTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zm::core::registerClasses();
        zm::groupbuyscreens::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        auto started = zm::sandbox::startOnFreePorts(fnd::Settings::shared());
        ASSERT_TRUE(started.ok()) << started.error().describe();
        sandbox = std::move(*started);
        const auto shipped = fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json"));
        ASSERT_TRUE(shipped.ok());
        writeBundleFile("settings.json",
                        fnd::stringByReplacingOccurrencesOfString(*shipped, "18080", std::to_string(sandbox->port())));
        // The shipped pictures.
        gfx::Image::setBundleDirectory(fnd::Paths::join(zmtest::sourceDir(), "resources"));
        zm::RYX::clearSession();
        ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
        window = makeWindow();
        opener = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(opener);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    void TearDown() override {
        (void)loop().runUntil([] { return zm::RYXRequest::requestsInFlight() == 0; });
        navigation.reset();
        opener.reset();
        window.reset();
        net::Reachability::setStatusForTesting(std::nullopt);
        if (sandbox)
            sandbox->stop();
        ScreenTest::TearDown();
    }

    // An item of the state, its sale starting and ending that many seconds from now.
    static rt::Ref<zm::ZMMrfItem> item(const std::string& status, double startsIn, double endsIn,
                                       std::int32_t originalPrice = 990, std::int32_t activityPrice = 490) {
        auto made = zm::ZMModel::model<zm::ZMMrfItem>();
        const double now = zm::RYX::timestamp().timeIntervalSince1970();
        made->setItem_id(2001);
        made->setItem_status(status);
        made->setLong_name("米拉斐测试宝贝");
        made->setPic_url("catalogue/2001.png");
        made->setOriginal_price(originalPrice);
        made->setActivity_price(activityPrice);
        made->setDiscount("4.9");
        made->setSold_count(37);
        made->setOnline_start_time(static_cast<std::int64_t>((now + startsIn) * 1000));
        made->setOnline_end_time(static_cast<std::int64_t>((now + endsIn) * 1000));
        return made;
    }

    // Keeps a picture of the window in ZM_UI_SCREENSHOT_DIR when it is set.
    void keepScreenshot(const std::string& name) const {
        if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable))
            (void)ui::testing::screenshot(fnd::Paths::join(folder, name + ".png"));
    }

    std::unique_ptr<zm::sandbox::SandboxServer> sandbox;
    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> opener;
    ui::Ref<ui::NavigationController> navigation;
};

}  // namespace groupbuyscreenstest
