// The install invitation: built once on the first show, in front of its screen; the backdrop and the
// close button answer "not now", the download button "install"; a tap on the card answers nothing.

#include "shopping/checkout/payment/OstrinoInstallAlertView.h"

#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using zm::OstrinoInstallAlertView;

class Answers : public zm::OstrinoInstallDelegate {
public:
    void ostrinoInstallApp() override { heard.push_back("install"); }
    void NotOstrinoInstallApp() override { heard.push_back("not now"); }
    std::vector<std::string> heard;
};

class OstrinoInstallAlertViewTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        window = makeWindow();
        window->addSubview(screen);
        screen->addSubview(overlay);
        screen->addSubview(ui::View::create({0, 0, 320, 40}));  // something added later lies on top
        overlay->setOstrinoInstallAlertDelegate(answers);
    }
    void TearDown() override {
        window.reset();
        ScreenTest::TearDown();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::View> screen = ui::View::create({0, 0, 320, 480});
    ui::Ref<OstrinoInstallAlertView> overlay = OstrinoInstallAlertView::create({0, 64, 320, 480});
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(OstrinoInstallAlertViewTest, TheFirstShowBuildsTheOverlayInFrontAndLaterShowsReuseIt) {
    overlay->setHidden(true);
    overlay->showOstrinoAlertView();
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(screen->subviews().back(), overlay);
    ASSERT_EQ(overlay->subviews().size(), 5u);
    EXPECT_EQ(overlay->btGotoDownload()->frame(), OstrinoInstallAlertView::kDownloadFrame);
    EXPECT_EQ(overlay->btNotGotoDownload()->frame(), OstrinoInstallAlertView::kCloseFrame);
    EXPECT_DOUBLE_EQ(overlay->subviews().front()->alpha(), OstrinoInstallAlertView::kBackdropAlpha);

    overlay->hideOstrinoAlertView();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->superview(), screen) << "hiding keeps the overlay for the next show";
    overlay->showOstrinoAlertView();
    EXPECT_EQ(overlay->subviews().size(), 5u);
}

TEST_F(OstrinoInstallAlertViewTest, EachPartOfTheOverlayAnswersItsWay) {
    overlay->showOstrinoAlertView();
    struct Case {
        gfx::Point point;  // in the window
        std::vector<std::string> heard;
    } const cases[] = {
        {{160, 64 + 400}, {"not now"}},   // the backdrop below the card
        {{100, 64 + 120}, {}},            // the card itself
        {{160, 64 + 267}, {"install"}},   // the download button
        {{286, 64 + 68}, {"not now"}},    // the close button
    };
    for (const Case& c : cases) {
        answers->heard.clear();
        ui::testing::tapAtPoint(*window, c.point);
        EXPECT_EQ(answers->heard, c.heard) << c.point.x << "," << c.point.y;
    }
}

TEST_F(OstrinoInstallAlertViewTest, WithoutADelegateTheAnswersDoNothing) {
    overlay->setOstrinoInstallAlertDelegate({});
    overlay->showOstrinoAlertView();
    overlay->gotoDownLoadOstrinoApp();
    overlay->notGotoDownLoadOstrinoApp();
    EXPECT_TRUE(answers->heard.empty());
}

}  // namespace
