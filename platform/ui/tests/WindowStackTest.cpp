// The windows over the application's: the panel window of alerts and action sheets, and the keyboard's,
// both listed by Application::windows() and reached by touches at their place on the screen.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fixture for tests of which window gets a touch. Its helpers ask the shared application afresh at
// each call, so a result describes the windows as they stand at that moment, and a test can
// compare before and after a panel goes.
class WindowStackTest : public ui::testing::UiTest {
protected:
    static bool listed(const ui::Ref<ui::Window>& window) {
        const auto windows = ui::Application::sharedApplication().windows();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    // A tap at a point of the screen, given to the frontmost window there (as the desktop window does).
    static ui::Ref<ui::View> tapScreen(gfx::Point point) {
        // Hit testing picks the window in screen coordinates, but tapAtPoint wants the window's
        // own, so the frame's origin is subtracted: in a window whose frame starts at y 200, a tap
        // at screen y 230 lands at 30. Null means no window was there; otherwise the returned view
        // is what the tests compare.
        auto window = ui::Application::sharedApplication().windowAtPoint(point);
        if (!window)
            return nullptr;
        return ui::testing::tapAtPoint(*window, {point.x - window->frame().x(), point.y - window->frame().y()});
    }
};

// One delegate for both kinds of panel. Each call appends a line to the same list, so a test can
// check order, index and count at once; the "sheet" prefix tells the two kinds apart.
struct Answers : ui::AlertViewDelegate, ui::ActionSheetDelegate {
    std::vector<std::string> events;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override { events.push_back("clicked " + std::to_string(i)); }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override {
        events.push_back("dismissed " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override { events.push_back("sheet " + std::to_string(i)); }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int i) override {
        events.push_back("sheet dismissed " + std::to_string(i));
    }
};

TEST_F(WindowStackTest, WhileAnAlertIsUpATouchBehindItReachesNothingAndItsButtonAnswersOnce) {
    auto window = makeWindow();
    int behind = 0;
    auto buy = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    buy->setFrame({0, 0, 320, 480});  // the whole page is a button
    buy->addAction([&](ui::Control&) { ++behind; }, ui::ControlEventTouchUpInside);
    window->addSubview(buy);

    auto answers = std::make_shared<Answers>();
    // The cancel title takes index 0 and the others follow, so 确定 is button 1 in the events below.
    auto alert = ui::AlertView::create("提示", "确认删除吗？\n删除后不能恢复", answers, std::string("取消"), {"确定"});
    alert->show();
    auto panels = ui::PanelWindow::shownWindow();
    ASSERT_TRUE(panels);
    EXPECT_TRUE(listed(panels)) << "listed by the application";
    EXPECT_EQ(panels->windowLevel(), ui::kPanelWindowLevel);
    EXPECT_EQ(alert->superview(), panels);

    // Outside the panel: the dimmed window takes the touch, the page behind hears nothing.
    EXPECT_EQ(tapScreen({20, 20}), panels);
    // Five points below the alert's top edge lies on the panel but on none of its buttons: the
    // alert itself takes the touch and stays up.
    EXPECT_EQ(tapScreen({160, alert->frame().minY() + 5}), alert);
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(answers->events.empty());

    // Its texts and buttons are views in the tree.
    for (const char* text : {"提示", "确认删除吗？\n删除后不能恢复", "取消", "确定"})
        EXPECT_TRUE(ui::testing::findViewByText(*panels, text)) << text;
    auto ok = ui::testing::findViewByText(*panels, "确定");
    // The result is used as a screen point without adding the window's origin, which holds only
    // while the panel window starts at the screen's origin. The keyboard test has to add it.
    const gfx::Point okOnScreen = ok->convertPointToView(ok->bounds().center(), nullptr);
    EXPECT_EQ(tapScreen(okOnScreen), ok);
    // The click is reported before the dismissal, both within the tap, so no waiting is needed
    // before the checks that follow.
    EXPECT_EQ(answers->events, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(ui::PanelWindow::shownWindow()) << "hidden once no panel is up";

    // A second tap at the same place (the button is gone) reaches the page, not the delegate again.
    EXPECT_EQ(tapScreen(okOnScreen), buy);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(answers->events.size(), 2u);
}

TEST_F(WindowStackTest, AnActionSheetIsAnsweredByTheTitleOfItsButton) {
    auto window = makeWindow();
    auto answers = std::make_shared<Answers>();
    // Unlike in an alert, cancel comes last by index although it is passed before the others: 删除
    // is 0, 微博 1, 短信 2 and 取消 3.
    auto sheet = ui::ActionSheet::create("分享到", answers, std::string("取消"), std::string("删除"), {"微博", "短信"});
    sheet->showInView(window);
    auto panels = ui::PanelWindow::shownWindow();
    ASSERT_TRUE(panels);
    EXPECT_EQ(sheet->frame().maxY(), 480) << "at the bottom of the screen";
    std::vector<std::string> titles;
    for (const auto& view : ui::testing::findViewsOfClass(*panels, "PanelButton"))
        titles.push_back(view->displayedText());
    EXPECT_EQ(titles, (std::vector<std::string>{"删除", "微博", "短信", "取消"})) << "by index";

    EXPECT_TRUE(ui::testing::tapActionSheetButton("短信"));
    EXPECT_EQ(answers->events, (std::vector<std::string>{"sheet 2", "sheet dismissed 2"}));
    EXPECT_FALSE(ui::testing::tapActionSheetButton("短信")) << "gone";
    EXPECT_FALSE(ui::testing::tapActionSheetButton("分享"));
}

TEST_F(WindowStackTest, TwoPanelsStackAndTheNewestTakesTheTouch) {
    auto window = makeWindow();
    auto answers = std::make_shared<Answers>();
    // Both alerts have the same button title, so the title alone cannot tell them apart: the tap
    // below must choose the newest.
    auto first = ui::AlertView::create("一", "", answers, std::string("好"));
    auto second = ui::AlertView::create("二", "", answers, std::string("好"));
    first->show();
    second->show();
    ASSERT_EQ(ui::PanelWindow::shownWindow()->subviews().back(), second);
    EXPECT_TRUE(ui::testing::tapAlertButton("好"));
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(ui::PanelWindow::shownWindow()) << "the older alert is still up";
}

TEST_F(WindowStackTest, TheKeyboardWindowIsListedAndItsKeysTakeTouchesOnTheScreen) {
    auto window = makeWindow();
    auto field = ui::TextField::create({10, 10, 200, 30});
    window->addSubview(field);
    // Focus is what brings up the keyboard, so its window is fetched only after this.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto keyboard = ui::Keyboard::window();
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(listed(keyboard));
    EXPECT_EQ(ui::Application::sharedApplication().visibleWindowsFrontToBack().front(), keyboard);

    auto keys = ui::Keyboard::keyView();
    ASSERT_TRUE(keys);
    const gfx::Rect q = keys->frameOfKey("q");
    // Two steps lead to the screen: from the key view to its window, then by the window's origin,
    // as the keyboard does not start at the top left.
    const gfx::Point inKeyboard = keys->convertPointToView(q.center(), nullptr);
    const gfx::Point onScreen{inKeyboard.x + keyboard->frame().x(), inKeyboard.y + keyboard->frame().y()};
    EXPECT_EQ(ui::Application::sharedApplication().windowAtPoint(onScreen), keyboard);
    EXPECT_EQ(tapScreen(onScreen), keys);
    EXPECT_EQ(field->text(), "q");
    EXPECT_EQ(ui::Application::sharedApplication().windowAtPoint({100, 100}), window);

    // An alert over the page dims the page's keyboard too: its keys take no touch.
    auto notice = ui::AlertView::create("提示", "", {}, std::string("好"));
    notice->show();
    EXPECT_EQ(tapScreen(onScreen), ui::PanelWindow::shownWindow());
    EXPECT_EQ(field->text(), "q");
    EXPECT_TRUE(ui::testing::tapAlertButton("好"));

    // An alert's own field brings the keyboard in front of the dimmed panel window.
    auto prompt = ui::AlertView::create("密码", "", {}, std::string("取消"), {"确定"});
    // The style gives the alert its text field, so it is set before textFieldAtIndex(0) is asked
    // for.
    prompt->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    prompt->show();
    ASSERT_TRUE(prompt->textFieldAtIndex(0)->becomeFirstResponder());
    EXPECT_EQ(ui::Application::sharedApplication().frontmostFirstResponder(), prompt->textFieldAtIndex(0));
    EXPECT_EQ(tapScreen(onScreen), ui::Keyboard::keyView());
    EXPECT_EQ(prompt->textFieldAtIndex(0)->text(), "q");
    // Still a single "q": the second key press went to the prompt's field alone.
    EXPECT_EQ(field->text(), "q");
}

TEST_F(WindowStackTest, TheWindowsPictureShowsTheDimmedPanelOverIt) {
    auto window = makeWindow();
    window->setBackgroundColor(gfx::Color::whiteColor());
    // The test keeps no reference to the alert; being shown must keep it alive until the picture
    // is taken.
    ui::AlertView::create("Sold out", "Try again", {}, std::string("OK"))->show();
    auto picture = ui::snapshotImage(*window, 1);
    ASSERT_TRUE(picture);
    // At scale 1 pixel (5, 5) is point (5, 5), a corner away from the panel, where only the
    // dimming covers the white page.
    const std::uint32_t corner = (*picture)->pixelAt(5, 5);
    // Undimmed white would give 255 in this channel; below 200 means more than a fifth of the
    // light is gone.
    EXPECT_LT((corner >> 16) & 0xFF, 200u) << "dimmed";
}

}  // namespace
