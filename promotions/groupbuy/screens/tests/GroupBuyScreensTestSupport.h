#pragma once
// The group-buy screens' tests: a screen test against the sandbox started in-process (its addresses in the
// bundle's settings), the group-buy screen classes registered, a window with a navigation stack, and items
// made in place.

#include "promotions/groupbuy/screens/GroupBuyScreensClasses.h"

#include "core/CoreClasses.h"
#include "core/RYX.h"
#include "core/RYXRequest.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"
#include "sandbox/testing/SandboxFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace groupbuyscreenstest {

class GroupBuyScreensTest : public zm::sandboxtest::SandboxFixture<ui::testing::ScreenTest> {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        zm::core::registerClasses();
        zm::groupbuyscreens::registerClasses();
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        // The channel's shipped pictures, read through the bundle as the program reads them.
        for (const auto& entry : std::filesystem::directory_iterator(fnd::Paths::join(zmtest::sourceDir(), "resources"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("mrf_") || name == "list_mode_onepic.png" || name == "auction_share_icon.png")
                std::filesystem::copy_file(entry.path(), fnd::Paths::join(bundleFolder(), name));
        }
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
        SandboxFixture::TearDown();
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

    ui::Ref<ui::Window> window;
    ui::Ref<ui::ViewController> opener;
    ui::Ref<ui::NavigationController> navigation;
};

}  // namespace groupbuyscreenstest
