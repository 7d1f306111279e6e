/*
 * Drives the base flight screen inside a window with a navigation stack and checks what a user
 * would see: the back button, alerts, the progress overlay, the foot and head bars, the fitted
 * title and the keyboard catcher. A subclass that counts callbacks takes the place of a concrete
 * screen, so a test can tell whether an answer got past the base. The request tests hand the
 * screen's flight delegate to the flight manager, wait until the server or the login shows that
 * the request got through, and only then move the clock or leave the screen.
 */
#include "TripScreenTestSupport.h"

#include "platform/ui/AlertView.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/service/ZMFlightManager.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMTripBaseViewController;

// A flight screen that counts what reaches it after the base has done its part.
class CountingScreen : public ZMTripBaseViewController {
  public:
    // The constructor is protected, so other code gets its screen from create(); this friendship
    // lets ui::Access reach the constructor.
    friend struct ui::Access;
    static ui::Ref<CountingScreen> create() { return ui::makeRef<CountingScreen>(); }
    void loginSuccess() override { ++logins; }
    bool handleFlightSearch(const zm::TripList<zm::ZMFlight>&) override {
        ++searches;
        return true;
    }
    // Keeping the titles rather than a count lets a test tell which button sent the tap.
    void footTapped(ui::Button& button) { tappedTitles.push_back(button.currentTitle()); }
    int logins = 0, searches = 0;
    std::vector<std::string> tappedTitles;

  protected:
    CountingScreen() = default;
};

class TripBaseScreenTest : public TripScreenTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because it makes the window and the navigation stack that
        // show() puts m_screen on.
        TripScreenTest::SetUp();
        rt::registerClass<CountingScreen, ZMTripBaseViewController>("TripBaseCountingScreen");
        m_screen = CountingScreen::create();
    }
    // The overlay is sought below the navigation controller's view, not the screen's, so a test
    // can still ask for it after the screen has been popped.
    ui::Ref<ui::View> overlay() { return m_navigation->view()->viewWithTag(zm::kProgressingViewTag); }
    std::vector<ui::Ref<ui::AlertView>> alerts() { return ui::AlertView::visibleAlertViews(); }

    ui::Ref<CountingScreen> m_screen;
};

TEST_F(TripBaseScreenTest, PageBackButtonAndPortraitOnly) {
    // A plain screen goes underneath first, so that the back button has somewhere to return to:
    // two controllers before the tap, one after it.
    show(ZMTripBaseViewController::create());
    show(m_screen);
    EXPECT_EQ(m_screen->view()->backgroundColor(), gfx::Color::whiteColor());
    auto back = ui::testing::findViewByText(*m_window, "返回");
    ASSERT_TRUE(back);
    ui::testing::tap(*back);
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "the back button pops";

    using O = ui::InterfaceOrientation;
    EXPECT_TRUE(m_screen->shouldAutorotateToInterfaceOrientation(O::Portrait));
    for (O refused : {O::PortraitUpsideDown, O::LandscapeLeft, O::LandscapeRight})
        EXPECT_FALSE(m_screen->shouldAutorotateToInterfaceOrientation(refused));
}

TEST_F(TripBaseScreenTest, AnUnauthorisedUserGetsTheLoginAndNoAlertThenLoginSuccess) {
    startSandbox();
    show(m_screen);
    // The test does not call signIn(), and the refused request must bring up exactly one login
    // screen.
    zm::ZMFlightManager::getPassenerListwithDelegate(m_screen->flightDelegate());
    ASSERT_TRUE(runUntil([] { return StandInLogin::made == 1; }));
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(overlay()) << "the failure took the overlay away";
    auto login = std::dynamic_pointer_cast<StandInLogin>(m_navigation->presentedViewController());
    ASSERT_TRUE(login);
    // A login that worked must reach loginSuccess() and take the count from 0 to 1; the failed one
    // below must leave it at 1.
    login->finish(true);
    EXPECT_EQ(m_screen->logins, 1);
    login->finish(false);
    EXPECT_EQ(m_screen->logins, 1) << "loginFailed does nothing by default";
}

TEST_F(TripBaseScreenTest, FailureTextsAndDictionariesBecomeAlerts) {
    show(m_screen);
    struct Case {
        std::string text, title, message;
    };
    // The known text sits between a prefix and a "(3)", so this case passes only if the base finds
    // it inside a longer message; a test for equality would give the general title instead.
    const std::string duplicate = std::string("服务器说：") + ZMTripBaseViewController::kDuplicateFocusText + "(3)";
    const std::vector<Case> cases = {
        {"", "温馨提示", "未知错误"},
        {duplicate, "关注失败", duplicate},
        {"建立链接失败", "温馨提示", "建立链接失败"},
    };
    // Each round puts up its own overlay and dismisses its own alert, because alerts() lists
    // whatever is visible and the next round expects exactly one.
    for (const auto& c : cases) {
        m_screen->requestStart();
        ASSERT_TRUE(overlay());
        EXPECT_TRUE(m_screen->requestError(c.text));
        EXPECT_FALSE(overlay()) << c.text;
        ASSERT_EQ(alerts().size(), 1u) << c.text;
        EXPECT_EQ(alerts()[0]->title(), c.title);
        EXPECT_EQ(alerts()[0]->message(), c.message);
        EXPECT_EQ(alerts()[0]->buttonTitles(), std::vector<std::string>{"确定"});
        alerts()[0]->dismissWithClickedButtonIndex(0, false);
    }

    m_screen->requestStart();
    m_screen->requestErrorDic(fnd::Dictionary{{"errorMsg", "亲！网络请求出现链接错误"}, {"errorCode", "x"}});
    EXPECT_FALSE(overlay());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "") << "no errorTitle: an alert without a title";
    EXPECT_EQ(alerts()[0]->message(), "亲！网络请求出现链接错误");
    alerts()[0]->dismissWithClickedButtonIndex(0, false);

    m_screen->requestNoNetworkError();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "警告");
    EXPECT_EQ(alerts()[0]->message(), "网络连接不可用，请检查网络设置。");
    EXPECT_EQ(alerts()[0]->buttonTitles(), std::vector<std::string>{"我知道了"});
}

TEST_F(TripBaseScreenTest, ASearchTimeOutShowsItsOwnTitleOnTheManualClock) {
    zmtest::ScriptedAnswer held{200, {}, R"({"status":"ok","results":[]})", "application/json"};
    // A held answer stays at the server until releaseAll(), which keeps the request open for as
    // long as the test needs.
    held.hold = true;
    server().route("/api/ticket/search", held);
    useFlightHost(server().url());
    show(m_screen);
    zm::ZMFlightManager::searchTicket(nullptr, m_screen->flightDelegate());
    // The clock moves only after the request has reached the server, so the time-out is measured
    // on a request that is under way.
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == 1; }));
    EXPECT_TRUE(overlay()) << "the overlay shows while the request runs";
    // Nothing happens for 19.9 seconds and the next 0.1 brings the alert, which pins the limit at
    // 20 seconds.
    advance(19.9);
    EXPECT_TRUE(alerts().empty());
    advance(0.1);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "请求超时");
    EXPECT_EQ(alerts()[0]->message(), "亲！您的网络请求超时了，请稍后再试。");
    EXPECT_FALSE(overlay());
    // The answer is let go only after the time-out. The count of searches must stay at 0, because
    // an answer to an expired request may not reach the screen.
    server().releaseAll();
    runUntilIdle();
    EXPECT_EQ(m_screen->searches, 0);
}

TEST_F(TripBaseScreenTest, LeavingDuringASearchCancelsIt) {
    zmtest::ScriptedAnswer held{200, {}, R"({"status":"ok","results":{"flights":[]}})", "application/json"};
    held.hold = true;
    server().route("/api/ticket/search", held);
    useFlightHost(server().url());
    show(ZMTripBaseViewController::create());
    show(m_screen);
    zm::ZMFlightManager::searchTicket(nullptr, m_screen->flightDelegate());
    ASSERT_TRUE(runUntil([&] { return server().heldCount() == 1; }));
    // The cancelling has to happen within popBack() itself: the running count is checked straight
    // after it, with no runUntilIdle() in between.
    m_screen->popBack();
    EXPECT_EQ(zm::ZMHttpEngine::sharedInstance().runningCount(), 0u);
    EXPECT_FALSE(overlay());
    server().releaseAll();
    // Sixty seconds is well past the 20-second limit of a search, so a timer left over from the
    // cancelled request would show its alert here.
    advance(60);
    runUntilIdle();
    EXPECT_EQ(m_screen->searches, 0);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
}

TEST_F(TripBaseScreenTest, FootViewButtonsByType) {
    show(m_screen);
    struct Case {
        int type;
        const char* normal;
        int leftCap;
    };
    // A null picture (types 1 and 7) means that the button must have no normal background, and the
    // cap of 0 in those rows is not looked at. Type 3 shares the picture of type 2 but is
    // stretched from a left cap of 19 instead of 20.
    const Case cases[] = {{0, "btn_blue_normal.png", 20},        {1, nullptr, 0},
                          {2, "trip_btn_yellow_normal.png", 20}, {3, "trip_btn_yellow_normal.png", 19},
                          {4, "btn_red_pressed.png", 20},        {7, nullptr, 0}};
    for (const auto& c : cases) {
        // Type, title and selector are set before loadFootView() is called for the round. The
        // number in the title, as in "查询3", ties a recorded tap to its round.
        m_screen->setFootBtnType(c.type);
        m_screen->setFootTitle("查询" + std::to_string(c.type));
        m_screen->setFootButtonClickSelector(ZMTripBaseViewController::selector(&CountingScreen::footTapped));
        auto foot = m_screen->loadFootView();
        EXPECT_EQ(foot->frame(), (gfx::Rect{0, 0, 320, 60}));
        ASSERT_EQ(foot->subviews().size(), 1u);
        auto button = std::dynamic_pointer_cast<ui::Button>(foot->subviews()[0]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), (gfx::Rect{10, 10, 300, 39}));
        EXPECT_FALSE(button->adjustsImageWhenHighlighted());
        const auto normal = button->backgroundImageForState(ui::ControlStateNormal);
        if (c.normal) {
            ASSERT_TRUE(normal) << c.type;
            EXPECT_EQ(normal->leftCapWidth(), c.leftCap);
            EXPECT_EQ(normal->topCapHeight(), 0);
            EXPECT_TRUE(button->backgroundImageForState(ui::ControlStateHighlighted));
        } else {
            EXPECT_FALSE(normal) << c.type;
        }
        EXPECT_EQ(button->titleLabel()->font(), gfx::Font::boldSystemFont(18));
        EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), gfx::Color::rgb255(210, 44, 0));
        // The button must be in the window and laid out before a tap can find it. The foot view
        // leaves again at the end of the round, since the next one has the same frame and would
        // lie over it.
        m_screen->view()->addSubview(foot);
        layout();
        ui::testing::tap(*button);
        EXPECT_EQ(m_screen->tappedTitles.back(), "查询" + std::to_string(c.type));
        foot->removeFromSuperview();
    }
    // Six rounds give six taps, so the types without a picture respond too and no tap is recorded
    // twice.
    EXPECT_EQ(m_screen->tappedTitles.size(), 6u);
}

TEST_F(TripBaseScreenTest, HeadBarTitlesAndRightButton) {
    show(m_screen);
    // Without a head view the title is only stored. loadHeadView() then puts the stored text into
    // its label, and later calls of setHeadTitle() change that same label.
    m_screen->setHeadTitle("只存下");
    EXPECT_EQ(m_screen->headTitle(), "只存下") << "no view tagged 5000 yet";

    m_screen->setIsflightListPage(true);
    m_screen->setFlightTimeTitle("05-15 周五");
    m_screen->setIsRightButtonExist(true);
    m_screen->setRightButtonType(0);
    m_screen->loadHeadView();
    auto title = std::dynamic_pointer_cast<ui::Label>(m_screen->view()->viewWithTag(ZMTripBaseViewController::kHeadTitleTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame(), (gfx::Rect{100, 4, 120, 20}));
    EXPECT_EQ(title->text(), "只存下");
    m_screen->setHeadTitle("杭州-北京");
    EXPECT_EQ(title->text(), "杭州-北京");
    EXPECT_TRUE(ui::testing::findViewByText(*m_screen->view(), "05-15 周五"));
    EXPECT_TRUE(ui::testing::findViewByText(*m_screen->view(), "返回"));

    auto right = m_screen->topRightButton();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->frame(), (gfx::Rect{278, 7, 35, 30}));
    EXPECT_TRUE(right->imageForState(ui::ControlStateNormal)) << "the filter icon";
    // The local reference keeps the old button alive, which allows the check that it was not only
    // replaced but also taken out of its parent view.
    m_screen->setRightButtonType(1);
    EXPECT_NE(m_screen->topRightButton(), right) << "each update makes a new button";
    EXPECT_FALSE(right->superview());
    m_screen->setIsRightButtonExist(false);
    EXPECT_FALSE(m_screen->topRightButton());
    EXPECT_TRUE(ui::testing::findViewsOfClass(*m_screen->view(), "Button").size() == 1u) << "only the left button";

    m_screen->loadLineView();
    // The half-point line starts at 43.5 and so ends at 44; it is expected as the last subview,
    // above the others.
    EXPECT_EQ(m_screen->view()->subviews().back()->frame(), (gfx::Rect{0, 43.5, 320, 0.5}));
}

TEST_F(TripBaseScreenTest, TitleViewTakesTheLargestSizeThatFitsOneLine) {
    show(m_screen);
    m_screen->addTitleView("");
    const auto count = m_screen->view()->subviews().size();
    EXPECT_EQ(m_screen->view()->subviews().size(), count);

    m_screen->addTitleView("北京到上海");
    auto shortTitle = std::dynamic_pointer_cast<ui::Label>(m_screen->view()->subviews().back());
    ASSERT_TRUE(shortTitle);
    // Measured heights are whole points: one 22-point line (26.4) measures 27, more than a line, while one
    // 20-point line measures its 24. Five ideographs of the bold 20-point face are 100 wide.
    EXPECT_EQ(shortTitle->font(), gfx::Font::boldSystemFont(20));
    EXPECT_EQ(shortTitle->frame(), (gfx::Rect{54, 14, 100, 24}));

    m_screen->addTitleView("乌鲁木齐到哈尔滨的直飞航班");
    auto longTitle = std::dynamic_pointer_cast<ui::Label>(m_screen->view()->subviews().back());
    ASSERT_TRUE(longTitle);
    // No size fits one line: 16 points, the width measured at 18 (ten ideographs, 198) and at most two
    // 18-point lines high.
    EXPECT_EQ(longTitle->font(), gfx::Font::boldSystemFont(16));
    EXPECT_DOUBLE_EQ(longTitle->frame().width(), 198);
    // A line is 1.2 times the point size high, so two 18-point lines make 2 × 21.6 = 43.2. The
    // thirteen ideographs need about 208 points at size 16, more than the 198 allowed, so they
    // wrap into two lines of 19.2, which fit that height.
    EXPECT_DOUBLE_EQ(longTitle->frame().height(), 43.2);
    EXPECT_EQ(longTitle->textColor(), gfx::Color::rgb255(76, 76, 76));
}

TEST_F(TripBaseScreenTest, DrawingHelpersAndKeyboardCatcher) {
    show(m_screen);
    auto line = ZMTripBaseViewController::lineWithFrame({0, 10, 100, 1});
    EXPECT_EQ(line->backgroundColor(), gfx::Color::rgb255(204, 204, 204));
    auto button = ZMTripBaseViewController::btnWithFrame({0, 0, 100, 40});
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal)->pixelAt(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateSelected)->pixelAt(0, 0), 0xE0E0E0FFu);
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());

    auto field = ui::TextField::create({10, 100, 200, 30});
    m_screen->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The field must already be in the view and have the focus. The catcher is then expected as
    // the last subview over the full bounds, so that a tap outside the keyboard lands on it.
    m_screen->getReadyForceClosingKeyboard(field);
    const auto catcher = m_screen->view()->subviews().back();
    EXPECT_EQ(catcher->frame(), m_screen->view()->bounds());
    // The point at y 300 lies below the field, which spans 100 to 130, so the catcher gets the
    // tap. It has to end the editing and remove itself, or it would go on taking the taps meant
    // for the screen.
    ui::testing::tapAtPoint(*m_window, {160, 300});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(catcher->superview());
}

}  // namespace
}  // namespace tripscreentest
