#pragma once
// The fixture of the bought-order screens' tests: the account screens' fixture with the order classes
// registered, a navigation controller as the window's root, and helpers that show a screen and read it.

#include "shopping/checkout/orders/OrdersClasses.h"
#include "shopping/testing/AccountScreenTest.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <cstdlib>

namespace orderstest {

// The sandbox's second buyer: shipped, finished, mall and waiting trades.
inline constexpr std::size_t kNewcomer = 1;

class OrderScreenTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::orders::registerClasses();
        // The order screens' pictures, so that screenshots show them.
        for (const char* name : {"tradeItemCellPayBtn.png", "myZumaro_trade_actionBtn.png", "trade_wuliu_step.png",
                                 "trade_wuliu_last_step.png", "trade_rate_yellow.png", "trade_rate_gray.png"}) {
            const auto bytes = fnd::readFile(fnd::Paths::join(fnd::Paths::join(zmtest::sourceDir(), "resources"), name));
            ASSERT_TRUE(bytes.ok()) << name;
            writeBundleFile(name, *bytes);
        }
        root = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(navigation);
        advance(1);
    }
    void TearDown() override {
        navigation.reset();
        root.reset();
        AccountScreenTest::TearDown();
    }

    // Lets the requests sent so far go out and their answers arrive.
    void answer() {
        runUntilIdle();
        settle();
        runUntilIdle();
    }

    void push(const ui::Ref<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        advance(1);
    }

    // Every label text under the view, in tree order.
    static std::vector<std::string> texts(ui::View& view) {
        std::vector<std::string> found;
        for (const auto& v : ui::testing::findViews(view, [](const ui::View& candidate) {
                 auto* label = dynamic_cast<const ui::Label*>(&candidate);
                 return label && !label->text().empty();
             }))
            found.push_back(std::static_pointer_cast<ui::Label>(v)->text());
        return found;
    }

    // A screenshot of the window, kept where failing screens go when that folder is named; decoded.
    void screenshotDecodes(const std::string& name) {
        const char* kept = std::getenv(ui::testing::kFailureScreenshotFolderVariable);
        const std::string png = fnd::Paths::join(kept ? kept : temporaryFolder(), name + ".png");
        ASSERT_TRUE(ui::testing::screenshot(png).ok());
        const auto bytes = fnd::readFile(png);
        ASSERT_TRUE(bytes.ok());
        EXPECT_TRUE(gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end())).ok());
    }

    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> navigation;
};

}  // namespace orderstest
