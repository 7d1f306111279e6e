/*
 * Exercises the alert, colour, picture and screen helpers inside the UiTest fixture, where a test
 * moves time on with advance. SetUp registers the classes that routes look up by name, and
 * TearDown clears the hook and the plug-ins, which are shared by the process and would leak into
 * the next test. OrdersScreen and AlertTaps record what reaches them, so callbacks can be counted.
 * Pictures are checked through pixelAt, whose values have red in the top byte and alpha in the
 * lowest.
 */
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ImageHelpers.h"
#include "shell/screens/ScreenHelpers.h"

#include "core/PlugInManager.h"
#include "core/testing/StandInLogin.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "shell/common/ActivityHUD.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using ui::Ref;
using zm::coretest::StandInLogin;

// A screen that goes on after a login (loginSuccess) and has no loginFailed.
class OrdersScreen : public ui::ViewController {
public:
    // The constructor is protected, so create() is the public way in and this friendship opens the
    // constructor to ui::Access.
    friend struct ui::Access;
    static Ref<OrdersScreen> create() { return ui::makeRef<OrdersScreen>(); }
    // Only loginSuccess is registered here; the login test relies on loginFailed having no answer.
    static void describeClass(rt::ClassDescription<OrdersScreen>& d) { d.method("loginSuccess", &OrdersScreen::loginSuccess); }
    void loginSuccess() { ++logins; }
    int logins = 0;

protected:
    OrdersScreen() = default;
};

// Keeps the dismissed indexes in order, so a test can compare both their values and how often the
// delegate was called.
class AlertTaps : public ui::AlertViewDelegate {
public:
    std::vector<int> dismissed;
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) override { dismissed.push_back(index); }
};

class ScreenHelpersTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
        rt::registerClass<StandInLogin, ui::ViewController>(zm::kLoginControllerClass);
        rt::registerClass<OrdersScreen, ui::ViewController>("OrdersScreen");
    }
    void TearDown() override {
        // A test's hook captures its locals by reference and must not stay installed after the
        // test.
        zm::setCancelAllRequestsHook({});
        zm::PlugInManager::removeAllPluginsForTesting();
        UiTest::TearDown();
    }
};

TEST_F(ScreenHelpersTest, ColoursFromNumbersAndParts) {
    // 0xD81A1A splits into D8 = 216 and twice 1A = 26; alpha comes from the default argument and
    // not from the leading 7F.
    const gfx::Color red = zm::colorFromRGB(0x7FD81A1A);
    EXPECT_DOUBLE_EQ(red.redComponent(), 216 / 255.0) << "bits above the low three bytes are ignored";
    EXPECT_DOUBLE_EQ(red.greenComponent(), 26 / 255.0);
    EXPECT_DOUBLE_EQ(red.blueComponent(), 26 / 255.0);
    EXPECT_DOUBLE_EQ(red.alpha(), 1);
    EXPECT_DOUBLE_EQ(zm::colorFromRGB(0xD81A1A, 0.5).alpha(), 0.5);
    EXPECT_EQ(zm::colorWithRed(216, 26, 26, 1), zm::colorFromRGB(0xD81A1A));
}

TEST_F(ScreenHelpersTest, AlertVariantsTagsAndTimedDismissal) {
    // An empty message still gives a visible alert with the default title and button.
    auto plain = zm::showAlert("");
    EXPECT_EQ(plain->title(), "温馨提示");
    EXPECT_EQ(plain->buttonTitles(), std::vector<std::string>{"确定"});
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(zm::showAlertWithTitle("提示", "已保存")->buttonTitles(), std::vector<std::string>{"确定"});

    // The alerts take the delegate as a weak reference, so the test has to own it for as long as
    // it expects callbacks.
    auto taps = std::make_shared<AlertTaps>();
    auto tagged = zm::showAlertWithTitle("删除", taps, "确定删除吗？", std::nullopt, std::string("删除"), 7);
    EXPECT_EQ(tagged->numberOfButtons(), 1);
    EXPECT_EQ(tagged->tag(), 7);
    // The cancel title comes first in the button list and the OK title after it, whatever the
    // texts say.
    auto both = zm::showAlertWithTitle("删除", taps, "确定删除吗？", std::string("取消"), std::string("删除"), 8);
    EXPECT_EQ(both->buttonTitles(), (std::vector<std::string>{"取消", "删除"}));

    zm::dismissAlert(*tagged);
    EXPECT_FALSE(tagged->isVisible());
    zm::autoDismissAfterTimeDelay(both, 2);
    // With the test's reference gone, the timed dismissal has to work from the copy it took.
    both.reset();
    // At 1.9 of 2 seconds only the earlier dismissAlert has been recorded; another 0.2 passes the
    // delay and adds the second 0.
    advance(1.9);
    EXPECT_EQ(taps->dismissed, std::vector<int>{0});
    advance(0.2);
    EXPECT_EQ(taps->dismissed, (std::vector<int>{0, 0})) << "index 0 after the delay";
}

TEST_F(ScreenHelpersTest, CoveringCroppingAndRoundedPictures) {
    // Landscape: the height becomes 50 and the width 50 * 200 / 100 = 100. The next line is the
    // portrait counterpart.
    EXPECT_EQ(zm::calculateNewSizeForCroppingBox({200, 100}, {50, 50}), (gfx::Size{100, 50}));
    EXPECT_EQ(zm::calculateNewSizeForCroppingBox({100, 200}, {50, 50}), (gfx::Size{50, 100}));

    // A 200 x 100 picture: red on the left quarter, green in the middle half, blue on the right quarter.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            pixels.insert(pixels.end(), {std::uint8_t(x < 50 ? 255 : 0), std::uint8_t(x >= 50 && x < 150 ? 255 : 0),
                                         std::uint8_t(x >= 150 ? 255 : 0), 255});
    auto picture = gfx::Image::create(200, 100, std::move(pixels));
    // Scaled to 100 x 50, the green part covers x from 25 to 75, and the centre cut starts at x =
    // 25, so only green is left. The samples at 2 and 47 keep clear of the colour edges.
    auto centre = zm::cropCenterAndScaleImageToSize(picture, {50, 50});
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->pixelWidth(), 50);
    EXPECT_EQ(centre->pixelHeight(), 50);
    EXPECT_EQ(centre->pixelAt(2, 25), 0x00FF00FFu) << "only the middle part is kept";
    EXPECT_EQ(centre->pixelAt(47, 25), 0x00FF00FFu);

    // At 100 x 50 the red quarter ends at x = 25, so a cut 20 wide from x = 0 is red all over; the
    // shift by 24 leaves the red byte.
    auto cut = zm::rescaleAndCropImage(picture, {100, 50}, {0, 10, 20, 20});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelAt(5, 5) >> 24, 255u) << "the red quarter of the scaled picture";

    // With border 2 and corner 20, (1, 50) lies in the border, (3, 3) inside the inset rectangle
    // but beyond its arc, and (100, 50) in the green middle.
    auto rounded = zm::roundedCornerImage(picture, 20, 2);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->pixelAt(1, 50) & 0xFF, 0u) << "the border is clear";
    EXPECT_EQ(rounded->pixelAt(3, 3) & 0xFF, 0u) << "outside the corner";
    EXPECT_EQ(rounded->pixelAt(100, 50), 0x00FF00FFu);
    EXPECT_FALSE(zm::hasAlpha(*picture));
    EXPECT_TRUE(zm::hasAlpha(*rounded));

    // The mirrored picture has the screen's scale, so it may be wider than 200 pixels; the sample
    // therefore counts back from the width it reports.
    auto mirrored = zm::mirrorImage(picture);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->pixelAt(mirrored->pixelWidth() - 2, 10) >> 24, 255u) << "red on the right";
    EXPECT_EQ(zm::imageWithColor(gfx::Color::blue())->pixelAt(0, 0), 0x0000FFFFu);
    EXPECT_FALSE(zm::rescaleImageToSize(picture, {0.5, 10})) << "no picture of no pixels";

    gfx::RecordingContext ctx({100, 100});
    ctx.beginPath();
    zm::addRoundedRectToPath(ctx, {10, 10, 50, 30}, 0, 8);
    EXPECT_EQ(ctx.currentPath().boundingBox(), gfx::Rect(10, 10, 50, 30)) << "a plain rectangle";
}

TEST_F(ScreenHelpersTest, CapInsetsFollowTheConfiguredSystemVersionNotTheHosts) {
    // 20 x 20 pixels of four bytes make 1600 bytes, all 255: opaque white.
    auto picture = gfx::Image::create(20, 20, std::vector<std::uint8_t>(1600, 255));
    // The order is top 5.7, left 6.2, bottom, right, which gives a left cap of 6 and a top cap of
    // 5 after truncation.
    const gfx::EdgeInsets insets{5.7, 6.2, 3, 4};
    fnd::Device::current().setSystemVersion("4.3");
    auto old = zm::resizeImageWithCapInsets(picture, insets);
    EXPECT_EQ(old->leftCapWidth(), 6) << "a stretchable picture from the left and top insets, truncated";
    EXPECT_EQ(old->topCapHeight(), 5);
    EXPECT_NE(old->capInsets(), insets);
    // The device is shared by the process, so the version set above is undone here before the
    // default is checked.
    fnd::Device::current().reset();
    ASSERT_EQ(fnd::Device::current().systemVersion(), "6.0") << "the default, whatever the build machine runs";
    EXPECT_EQ(zm::resizeImageWithCapInsets(picture, insets)->capInsets(), insets);
}

TEST_F(ScreenHelpersTest, OverlaysByTagAndTheBackRoad) {
    auto window = makeWindow();
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    window->setRootViewController(navigation);
    auto screen = OrdersScreen::create();
    // The screen is pushed on top of a root because popBack needs a controller to return to.
    navigation->pushViewController(screen, false);
    advance(1);

    // Two different texts tell the overlays apart and show that they are found in the order they
    // were added.
    zm::addProgressingViewWithMessage(*screen, "正在提交");
    zm::addProgressingView(*screen);
    // A lambda searches the view tree anew at each call, which also lets the hook below see the
    // state at its own moment.
    auto overlays = [&] {
        return ui::testing::findViews(*navigation->view(),
                                      [](const ui::View& v) { return v.tag() == zm::kProgressingViewTag; });
    };
    ASSERT_EQ(overlays().size(), 2u);
    EXPECT_EQ(overlays()[0]->superview(), navigation->view()) << "over the bar too";
    EXPECT_EQ(overlays()[0]->frame(), screen->view()->frame());
    auto textOf = [](const Ref<ui::View>& overlay) {
        auto hud = std::dynamic_pointer_cast<zm::HUDActivityView>(overlay);
        return hud && hud->textLabel() ? hud->textLabel()->text() : std::string();
    };
    EXPECT_EQ(textOf(overlays()[0]), "正在提交");
    EXPECT_EQ(textOf(overlays()[1]), "正在加载");
    zm::removeProgressingView(*screen);
    EXPECT_EQ(overlays().size(), 1u) << "two adds need two removes";

    auto loose = ui::ViewController::create();
    zm::addProgressingView(*loose);
    zm::removeProgressingView(*loose);  // no navigation controller: nothing either way

    std::vector<std::string> order;
    // One of the two overlays is still up at this point. If popBack ran the hook before removing
    // it, the hook would record "cancel" instead.
    zm::setCancelAllRequestsHook([&] { order.push_back(overlays().empty() ? "cancel after the overlay" : "cancel"); });
    zm::popBack(*screen);
    advance(1);
    EXPECT_EQ(order, std::vector<std::string>{"cancel after the overlay"});
    EXPECT_EQ(navigation->topViewController(), root);

    auto label = zm::getLabelWithTextColor(gfx::Color::red(), gfx::Font::systemFont(13), {1, 2, 30, 40});
    EXPECT_EQ(label->frame(), gfx::Rect(1, 2, 30, 40));
    EXPECT_EQ(label->textColor(), gfx::Color::red());
    EXPECT_EQ(label->backgroundColor(), gfx::Color::clear());
}

TEST_F(ScreenHelpersTest, TheLoginRoadPresentsTheLoginScreenWithTheDeclaredSelectors) {
    auto window = makeWindow();
    auto screen = OrdersScreen::create();
    window->setRootViewController(screen);
    zm::showLogin(screen);
    EXPECT_EQ(zm::PlugInManager::scheme2ControllerMap().at("login")->name(), zm::kLoginControllerClass);
    auto login = std::dynamic_pointer_cast<StandInLogin>(screen->presentedViewController());
    ASSERT_TRUE(login);
    // A cancelled login leaves the count at 0, since this screen answers no loginFailed; the
    // success after it raises the count to 1.
    login->finish(false);
    EXPECT_EQ(screen->logins, 0) << "no loginFailed: the screen stays as it was";
    login->finish(true);
    EXPECT_EQ(screen->logins, 1);

    // The first login screen must be gone before the next call, so that the last check can only
    // find a newly presented one.
    zm::dismissBack(*screen);
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    zm::handleHttpEngineShouldLogin(screen);
    EXPECT_TRUE(std::dynamic_pointer_cast<StandInLogin>(screen->presentedViewController()));
}

}  // namespace
