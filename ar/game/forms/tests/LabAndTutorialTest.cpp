// The lab's recognition switch (the process-wide flag it reads and writes, the control events it acts on,
// its place by system version) and the tutorial's two pages (pictures by screen height, paging).

#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/forms/FVLabViewController.h"
#include "ar/game/forms/FVTutorialView.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

// Gives each test a navigation stack in a window and clears the recognition flag before and after,
// since the flag outlives the controllers and would otherwise carry over from test to test.
// openLab and leave together make one visit to the screen.
class LabTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ZMFluvaneHelper::setLocalARStatus(false);
        m_helper = ZMFluvaneHelper::create();
        m_window = makeWindow();
        m_navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        m_window->setRootViewController(m_navigation);
    }
    void TearDown() override {
        m_navigation.reset();
        m_window.reset();
        m_helper.reset();
        ZMFluvaneHelper::setLocalARStatus(false);
        ScreenTest::TearDown();
    }
    // A new lab on top of the stack, its switch built.
    ui::Ref<ui::Switch> openLab() {
        auto lab = FVLabViewController::initWithFluvaneHelper(m_helper);
        m_navigation->pushViewController(lab, false);
        runUntilIdle();
        // Layout is forced because the table builds its row, and with it the switch, only on being
        // laid out; arSwitch() is empty until then.
        lab->view()->layoutIfNeeded();
        lab->switchTableContainer()->layoutIfNeeded();
        return lab->arSwitch();
    }
    void leave() {
        m_navigation->popViewControllerAnimated(false);
        runUntilIdle();
    }

    std::shared_ptr<ZMFluvaneHelper> m_helper;
    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::NavigationController> m_navigation;
};

// Follows the flag through three labs, each a new controller, so a state that survives a visit
// must have come from the flag. The restart at the end is imitated by clearing it.
TEST_F(LabTest, TheSwitchCarriesTheFlagAcrossVisitsUntilTheProcessEnds) {
    EXPECT_FALSE(FVLabViewController::initWithFluvaneHelper(nullptr));
    auto first = openLab();
    ASSERT_TRUE(first);
    EXPECT_EQ(m_navigation->topViewController()->title(), "实验室");
    EXPECT_FALSE(first->isOn()) << "off in a fresh process";
    ui::testing::tap(*first);
    EXPECT_TRUE(first->isOn());
    EXPECT_TRUE(ZMFluvaneHelper::getLocalARStatus());
    leave();
    auto second = openLab();
    EXPECT_TRUE(second->isOn()) << "on after leaving and reopening";
    ui::testing::tap(*second);
    EXPECT_FALSE(ZMFluvaneHelper::getLocalARStatus());
    // Turns the flag on again so that the clearing below has something to undo; without this tap
    // the last check would pass regardless.
    ui::testing::tap(*second);
    leave();
    // A new process starts with the flag off.
    ZMFluvaneHelper::setLocalARStatus(false);
    EXPECT_FALSE(openLab()->isOn());
}

TEST_F(LabTest, DraggingOffTheSwitchWritesItsStateAtThatMoment) {
    auto arSwitch = openLab();
    // The thumb moved on without a value change: leaving the switch with the finger down writes it.
    arSwitch->setOn(true);
    ui::testing::drag(*arSwitch, {0, 200});
    EXPECT_TRUE(ZMFluvaneHelper::getLocalARStatus());
    // The switch now says off while the flag says on, so a write on ValueChanged would show up as
    // false.
    arSwitch->setOn(false);
    // A value change alone writes nothing.
    arSwitch->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_TRUE(ZMFluvaneHelper::getLocalARStatus());
}

TEST_F(LabTest, TheSwitchSitsFifteenPointsFurtherInFromSystemFive) {
    const auto centreAt = [&](float version) {
        // The version has to be set before the lab opens, because the inset is chosen while the
        // row is built; each call opens a new lab and so builds a new row.
        m_helper->setIOSVersionFloat(version);
        auto arSwitch = openLab();
        // 0 stands for a missing switch, which the EXPECT_GT below then catches.
        const double x = arSwitch ? arSwitch->center().x : 0;
        leave();
        return x;
    };
    const double before = centreAt(4.3f);
    EXPECT_GT(before, 0);
    // The boundary itself: 5.0 already gets the inset.
    EXPECT_EQ(centreAt(5.0f), before - 15);
    EXPECT_EQ(centreAt(6.1f), before - 15);
}

TEST_F(LabTest, TheTutorialPagesFollowTheScreenHeight) {
    struct Case {
        double height;
        const char* first;
        const char* second;
    };
    // 480 and 481 stand on either side of the limit.
    for (const Case& c : {Case{480, "fv_tutorial1.png", "fv_tutorial2.png"},
                          Case{400, "fv_tutorial1.png", "fv_tutorial2.png"},
                          Case{481, "fv_tutorial1-568h.png", "fv_tutorial2-568h.png"},
                          Case{568, "fv_tutorial1-568h.png", "fv_tutorial2-568h.png"}}) {
        const auto [first, second] = FVTutorialView::pictureNames(c.height);
        EXPECT_EQ(first, c.first) << c.height;
        EXPECT_EQ(second, c.second) << c.height;
    }
    auto tutorial = FVTutorialView::initWithFrame({0, 0, 320, 568});
    const auto& pages = tutorial->pages();
    // Two pages of 320 make 640; the second centre is at 320 + 160 = 480, and both sit at 568 / 2
    // = 284.
    EXPECT_EQ(pages->contentSize(), (gfx::Size{640, 568}));
    EXPECT_TRUE(pages->isPagingEnabled());
    EXPECT_FALSE(pages->bounces());
    EXPECT_TRUE(tutorial->clipsToBounds());
    EXPECT_EQ(tutorial->tutorial1()->center(), (gfx::Point{160, 284}));
    EXPECT_EQ(tutorial->tutorial2()->center(), (gfx::Point{480, 284}));
    EXPECT_EQ(tutorial->tutorial2()->superview(), pages);
}

}  // namespace
}  // namespace zm::ar
