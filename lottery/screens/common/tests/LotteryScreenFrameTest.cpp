/*
 * Checks the free functions that give a lottery screen its bar buttons, title, loading overlay,
 * back button and empty page. The fixture makes a plain screen the root of a navigation controller
 * in a window; the tests call the functions on it and read the resulting views back. The title
 * functions build on each other: subheading and arrow are subviews of the title label, found again
 * by tag, so a later call moves what an earlier one placed. The loading overlay is shared by the
 * whole process, which is why the fixture hides it before and after each test.
 */
#include "lottery/screens/common/LotteryScreenFrame.h"

#include "shell/common/ActivityHUD.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using ui::Ref;

class PlainScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static Ref<PlainScreen> create() { return ui::makeRef<PlainScreen>(); }

protected:
    PlainScreen() = default;
};

// Derives from PlainScreen so that the lookup by class name has a base class and a subclass to
// tell apart.
class SpecialScreen : public PlainScreen {
public:
    friend struct ui::Access;
    static Ref<SpecialScreen> create() { return ui::makeRef<SpecialScreen>(); }

protected:
    SpecialScreen() = default;
};

class LotteryScreenFrameTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::registerClasses();
        // The lookup takes class names as strings, so both classes are registered under a name,
        // each with its parent class.
        rt::registerClass<PlainScreen, ui::ViewController>("LotteryFramePlainScreen");
        rt::registerClass<SpecialScreen, PlainScreen>("LotteryFrameSpecialScreen");
        // A test that ran earlier in the same process may have left the shared overlay or a
        // delayed display behind.
        hideLoadingView();
        m_screen = PlainScreen::create();
        m_window = makeWindow();
        m_navigation = ui::NavigationController::createWithRootViewController(m_screen);
        m_window->setRootViewController(m_navigation);
    }
    void TearDown() override {
        // Done before the base class tears down, while the screen that may carry the overlay still
        // exists.
        hideLoadingView();
        ScreenTest::TearDown();
    }
    static double widthOf(const Ref<ui::BarButtonItem>& item) { return item->customView()->frame().width(); }
    // The overlay may not have been created yet, so a null one counts as not shown.
    bool overlayIn(const Ref<ui::ViewController>& screen) {
        auto overlay = sharedLoadingOverlay();
        return overlay && overlay->superview() == screen->view();
    }

    Ref<ui::Window> m_window;
    Ref<PlainScreen> m_screen;
    Ref<ui::NavigationController> m_navigation;
};

TEST_F(LotteryScreenFrameTest, BarButtonsAreSizedByTheirTitles) {
    // A one-character title is under the minimum; "祖玛罗祖" is 56 points wide in the 14-point font.
    EXPECT_EQ(widthOf(navLeftButtonWithTitle(std::string("返"), {})), 40);
    // The left button adds 18 points to the text and the right one 10, and neither goes under 40.
    // One character gives 14 + 18 = 32, which is raised to 40.
    EXPECT_EQ(widthOf(navLeftButtonWithTitle(std::string("祖玛罗祖"), {})), 56 + 18);
    EXPECT_EQ(widthOf(navRightButtonWithTitle(std::string("祖玛罗祖"), {})), 56 + 10);
    EXPECT_EQ(widthOf(navLeftButtonWithTitle(std::nullopt, {})), 40) << "no title counts as width 0";
    auto item = navLeftButtonWithTitle(std::string("首页"), {});
    EXPECT_EQ(item->style(), ui::BarButtonItemStyle::Bordered);
    EXPECT_EQ(item->customView()->frame().height(), 30);
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleEdgeInsets(), (gfx::EdgeInsets{-1, 6, 0, 0}));
    // The title label gets its frame in this layout, so it has to run before the lines and the
    // position are read.
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->displayedLines(), std::vector<std::string>{"首页"}) << "the insets do not cut the title";
    // The button is 28 + 18 = 46 wide. Centring puts the title at 9, and the left inset of 6
    // shifts it by 3 to 12.
    EXPECT_EQ(button->titleLabel()->frame().x(), (46 - 28) / 2.0 + 3) << "moved by half the left inset";
    EXPECT_TRUE(button->backgroundImageForState(ui::ControlStateNormal));
    EXPECT_EQ(button->titleShadowColorForState(ui::ControlStateNormal), gfx::Color::rgb255(170, 34, 0));

    int taps = 0;
    auto right = navRightButtonWithTitleImage(std::string("筛选"), "bar_button_bg", [&] { ++taps; });
    auto rightButton = std::dynamic_pointer_cast<ui::Button>(right->customView());
    EXPECT_FALSE(rightButton->adjustsImageWhenHighlighted());
    rightButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    auto group = navRightButtons({navRightButtonWithTitle(std::string("A"), {}), navRightButtonWithTitle(std::string("B"), {}),
                                  navRightButtonWithTitle(std::string("C"), {})});
    // Three buttons of 40 with gaps of 5: 3 * 40 + 2 * 5 = 130, and the third one starts at 2 * 45
    // = 90.
    EXPECT_EQ(group->customView()->frame(), (gfx::Rect{0, 0, 130, 30}));
    EXPECT_EQ(group->customView()->subviews()[2]->frame(), (gfx::Rect{90, 0, 40, 30}));
}

TEST_F(LotteryScreenFrameTest, TitleSubheadingAndArrow) {
    setNavTitle(*m_screen, std::string("双色球"));
    auto title = std::dynamic_pointer_cast<ui::Label>(m_screen->navigationItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame().width(), 63) << "bold 21 pt: three ideographs of 1 em";
    setNavTitle(*m_screen, std::nullopt);
    EXPECT_EQ(title->text(), "双色球") << "no title changes nothing";

    int opened = 0;
    addExtensionWithAction(*m_screen, [&] { ++opened; });
    auto arrow = title->viewWithTag(kTitleArrowTag);
    ASSERT_TRUE(arrow);
    // The label is widened to make room for the arrow: 63 of text, a gap of 2 and the arrow's 15.
    EXPECT_EQ(title->frame().width(), 80);
    EXPECT_EQ(arrow->frame(), (gfx::Rect{65, (title->frame().height() - 15) / 2, 15, 15}));
    setNavTitle(*m_screen, std::string("大乐透玩法"));
    const double fitted = 5 * 21;
    EXPECT_EQ(arrow->frame().x(), fitted + 2) << "the arrow stays 2 points behind the new text";
    EXPECT_EQ(title->frame().width(), fitted + 15);

    // The bar has to place the title first, or the converted point would not hit it.
    ui::View::flushPendingUpdates();
    ui::testing::tapAtPoint(*m_window, title->convertPointToView({5, 5}, nullptr));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(arrow->transform().isIdentity()) << "the tap turns the arrow";
    // The same call turns the arrow either way. The tap already turned it once, so this one brings
    // it back to the start.
    rotateArrow(*m_screen);
    EXPECT_TRUE(arrow->transform().isIdentity());

    const double before = title->frame().width();
    setSubheading(*m_screen, "普通");
    auto subheading = title->viewWithTag(kSubheadingTag);
    ASSERT_TRUE(subheading);
    const double sub = subheading->frame().width();
    EXPECT_EQ(title->frame().width(), before + sub);
    EXPECT_EQ(arrow->frame().x(), title->frame().width() - 15) << "the arrow follows the subheading";
    // A second call changes the text of the existing label, found by its tag, and doesn't add
    // another one. The "- " in front comes from the function, not from the caller.
    setSubheading(*m_screen, "胆拖");
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(subheading)->text(), "- 胆拖");
    EXPECT_EQ(title->frame().width(), before - 2 + subheading->frame().width());
}

TEST_F(LotteryScreenFrameTest, OverlayShowsOnlyAfterTheDelayAndMovesBetweenScreens) {
    showLoadingViewWithText(*m_screen, "加载中");
    advance(0.1);
    hideLoadingView();
    advance(1);
    EXPECT_FALSE(overlayIn(m_screen)) << "hidden within 0.2 s: never shown";

    showLoadingViewWithText(*m_screen, "");
    advance(0.05);
    // Two displays are now pending, due 0.2 s after their own requests. The one hide at 0.1 s has
    // to cancel both, or the overlay would come up with nobody left to hide it.
    showLoadingViewWithText(*m_screen, "");
    advance(0.05);
    hideLoadingView();
    advance(1);
    EXPECT_FALSE(overlayIn(m_screen)) << "the second request's display is cancelled too";

    showLoadingViewWithText(*m_screen, "");
    // Just past the delay of 0.2 s, so the overlay must be up by now.
    advance(0.25);
    ASSERT_TRUE(overlayIn(m_screen));
    auto overlay = sharedLoadingOverlay();
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::HUDActivityView>(overlay));
    EXPECT_EQ(overlay->frame(), m_screen->view()->bounds());

    auto other = PlainScreen::create();
    other->view()->setFrame({0, 0, 200, 300});
    // Unlike the variant with text, this one shows the overlay at once, with no time to wait. It
    // takes the overlay away from the first screen and fits it to the new one.
    showLoadingView(*other);
    EXPECT_TRUE(overlayIn(other));
    EXPECT_FALSE(overlayIn(m_screen));
    EXPECT_EQ(sharedLoadingOverlay(), overlay) << "one overlay for the process";
    EXPECT_EQ(overlay->frame(), (gfx::Rect{0, 0, 200, 300}));
    hideLoadingView();
    EXPECT_FALSE(overlay->superview());
}

TEST_F(LotteryScreenFrameTest, FindsTheLowestControllerOfAClassAndOpensNoFormLoggedOut) {
    auto first = SpecialScreen::create(), second = SpecialScreen::create();
    m_navigation->pushViewController(first, false);
    m_navigation->pushViewController(second, false);
    // Two screens of the class are on the stack, and the one nearer the root is returned, not the
    // one on top.
    EXPECT_EQ(findViewControllerOfClass("LotteryFrameSpecialScreen", m_navigation.get()), first);
    EXPECT_EQ(findViewControllerOfClass("LotteryFramePlainScreen", m_navigation.get()), m_screen) << "subclasses count";
    // A name that was never registered gives null and no error.
    EXPECT_FALSE(findViewControllerOfClass("NoSuchLotteryScreen", m_navigation.get()));

    showEditUserInfo(*second);
    EXPECT_FALSE(second->presentedViewController()) << "logged out: nothing is presented";

    backNavigationBarWithTitle(*second, std::string("开奖"));
    auto back = second->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    std::dynamic_pointer_cast<ui::Control>(back->customView())->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Lets the animated pop finish before the top of the stack is read.
    advance(1);
    EXPECT_EQ(m_navigation->topViewController(), first);
}

TEST_F(LotteryScreenFrameTest, EmptyPageAndShadow) {
    m_screen->view()->setFrame({0, 0, 320, 416});
    auto page = createNoResultPageWithImage(*m_screen, "lottery_logo_ssq", "暂无订单", 50);
    EXPECT_EQ(page->frame(), (gfx::Rect{0, 0, 320, 416}));
    // The image is centred and then moved 10 points left: 97.5 - 10 = 87.5. Its top is the 50
    // passed in, and the prompt follows 10 points below it at 50 + 125 + 10 = 185.
    EXPECT_EQ(page->subviews()[0]->frame(), (gfx::Rect{(320 - 125) / 2.0 - 10, 50, 125, 125}));
    auto prompt = std::dynamic_pointer_cast<ui::Label>(page->subviews()[1]);
    EXPECT_EQ(prompt->frame(), (gfx::Rect{0, 185, 320, 30}));
    EXPECT_EQ(prompt->text(), "暂无订单");

    addShadow(*m_screen, "lottery_shadow_belowNav");
    const auto& bar = m_navigation->navigationBar();
    // The shadow is a subview of the navigation bar but hangs under it, starting at the bar's
    // height of 44. It belongs to the bar and not to the screen's own view.
    EXPECT_EQ(bar->subviews().back()->frame(), (gfx::Rect{0, 44, 320, 10}));
}

}  // namespace
