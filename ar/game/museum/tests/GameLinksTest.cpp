// The game screen's ways out to the tutorial and the museum: the tutorial before the first hunt (marked read
// when shown, dismissed only from its second page), and the museum button that ends the hunt, with a new
// hunt on coming back.

#include "ar/game/screen/tests/FluvaneTestSupport.h"

#include "ar/game/forms/FVTutorialView.h"
#include "ar/game/museum/FVMuseum2ViewController.h"
#include "ar/game/museum/MuseumClasses.h"

#include "platform/db/Sqlite.h"

namespace zm::ar {
namespace {

class GameLinksTest : public FluvaneTest {
protected:
    void SetUp() override {
        FluvaneTest::SetUp();
        bundleGamePictures();
        registerMuseumClasses();
    }
    // Overrides the fixture so that these tests begin with an unread tutorial; the museum button
    // test marks it read by hand instead.
    bool tutorialRead() const override { return false; }

    // Gives null when the game screen's view tree holds no tutorial, so the tests use it both as a
    // handle and as a check for presence.
    ui::Ref<FVTutorialView> tutorial() const {
        return ui::testing::findViewOfType<FVTutorialView>(*m_screen->view());
    }
    // Hunts that reached their butterfly list.
    std::size_t hunts() const { return std::count(m_heard.names.begin(), m_heard.names.end(), kFVApiCatchInfo); }
    // The count is a running total since the fixture was made, so a second hunt is awaited with 2,
    // not with 1.
    bool huntStarted(std::size_t count) {
        return runUntil([&] { return hunts() >= count; }, 20);
    }

    Heard m_heard{{kFVApiCatchInfo}};
};

TEST_F(GameLinksTest, TheFirstStartShowsTheTutorialMarkedReadAndItsSecondPageStartsTheHunt) {
    open();
    auto shown = tutorial();
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_screen->fluvaneHelper()->dalHelper()->getIsTutorialHasBeenRead(), kFVTutorialRead)
        << "marked read before it is dismissed";
    EXPECT_EQ(shown->center(), (gfx::Point{160, 220})) << "20 points up";
    EXPECT_EQ(shown->tutorial1()->image(), fvPicture("fv_tutorial1.png"));
    // The condition can't come true, so this just lets half a second pass, giving a wrongly
    // started hunt time to be heard.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(hunts(), 0u) << "no hunt while the tutorial shows";

    ui::testing::tap(*shown->tutorial1());
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(tutorial()) << "the first page has no tap";
    EXPECT_EQ(hunts(), 0u);

    // The swipe covers 320 points to the left, one page width, which the content offset of 320
    // confirms.
    ui::testing::swipe(*shown->pages(), {-320, 0});
    runUntilIdle();
    EXPECT_EQ(shown->pages()->contentOffset().x, 320);
    const auto hit = ui::testing::tap(*shown->tutorial2());
    EXPECT_EQ(hit, shown->tutorial2()) << ui::testing::dumpViewTree(*m_window);
    EXPECT_FALSE(tutorial());
    EXPECT_TRUE(huntStarted(1));
}

TEST_F(GameLinksTest, LeavingWhileTheTutorialShowsMeansNoTutorialLater) {
    open();
    ASSERT_TRUE(tutorial());
    // Leaves without tapping the second page, so what keeps the tutorial away later is the mark
    // made when it was shown.
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    // A new game screen on the same museum file.
    m_screen = ZMFluvaneViewController::create();
    open();
    EXPECT_FALSE(tutorial());
    EXPECT_TRUE(huntStarted(1));
}

TEST_F(GameLinksTest, AMuseumWhoseTutorialStateCannotBeReadHuntsWithoutTheTutorial) {
    {
        auto museum = db::Connection::open(FVDALHelper::museumPath(), 1000);
        ASSERT_TRUE(museum.ok());
        // Without this table the state reads as unknown, which is a different answer from unread,
        // and the game screen then goes straight to the hunt.
        ASSERT_TRUE((*museum)->exec("drop table metadata").ok());
    }
    ASSERT_EQ(m_screen->fluvaneHelper()->dalHelper()->getIsTutorialHasBeenRead(), kFVTutorialUnknown);
    open();
    EXPECT_FALSE(tutorial());
    EXPECT_TRUE(huntStarted(1));
}

TEST_F(GameLinksTest, TheMuseumButtonEndsTheHuntAndComingBackStartsANewOne) {
    // Marked before the screen opens, so the first hunt starts without a tutorial in the way.
    m_screen->fluvaneHelper()->dalHelper()->markTutorialHasBeenRead();
    open();
    ASSERT_TRUE(huntStarted(1));
    ASSERT_TRUE(huntRuns());
    // Taken before the tap because the end of a hunt shows as a changed generation number.
    const auto generation = m_screen->huntGeneration();
    ui::testing::tap(*m_screen->hudView()->hud_btnMuseum());
    ui::testing::advance(0.5);
    auto museum = std::dynamic_pointer_cast<FVMuseum2ViewController>(m_navigation->topViewController());
    ASSERT_TRUE(museum);
    EXPECT_EQ(museum->fluvaneHelper(), m_screen->fluvaneHelper());
    EXPECT_FALSE(m_navigation->isNavigationBarHidden());
    EXPECT_TRUE(m_screen->hidesBottomBarWhenPushed());
    EXPECT_NE(m_screen->huntGeneration(), generation) << "the hunt ended";
    EXPECT_FALSE(m_screen->glView()->isRendering());

    museum->btnActivityFluvaneTouchUpInside();
    // The half second lets the animated pop finish before the top screen is compared.
    ui::testing::advance(0.5);
    EXPECT_EQ(m_navigation->topViewController(), m_screen);
    EXPECT_TRUE(huntStarted(2)) << "a new hunt";
}

}  // namespace
}  // namespace zm::ar
