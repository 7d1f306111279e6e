// The driver's taps go where a finger's would: through the window's hit testing, onto the part of a view
// that shows, refused with the reason when a view is covered, out of sight or moving, and never under an
// alert. A small screen of buttons on the manual clock shows each case.

#include "app/HeadlessDriver.h"
#include "DriverScreenTest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

using zm::app::HeadlessDriver;

class DriverFingerTest : public zmtest::DriverScreenTest {
protected:
    // A button of that title counting its taps in taps[name].
    ui::Ref<ui::Button> button(const std::string& title, gfx::Rect frame, const std::string& name,
                               const ui::Ref<ui::View>& into) {
        auto made = ui::Button::buttonWithType(ui::ButtonType::Custom);
        made->setTitle(title);
        made->setFrame(frame);
        made->addAction([this, name](ui::Control&) { ++taps[name]; }, ui::ControlEventTouchUpInside);
        into->addSubview(made);
        return made;
    }
    std::string lastLine() const {
        const std::string text = out.str();
        const auto end = text.find_last_not_of('\n');
        const auto start = text.rfind('\n', end);
        return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }

    std::map<std::string, int> taps;
};

TEST_F(DriverFingerTest, ACoveredViewIsRefusedNamingWhatCoversItAndTheVisibleMatchWins) {
    HeadlessDriver driver(window, out);
    button("上海", {20, 100, 100, 40}, "hot city", screen);
    // Results over the hot cities, as a city search shows them: one row of its own, none of 上海.
    auto results = ui::View::create({0, 60, 320, 200});
    results->setBackgroundColor(gfx::Color::white(1));
    screen->addSubview(results);
    button("鄯善", {0, 0, 320, 44}, "result", results);
    driver.execute("tap 上海");
    EXPECT_EQ(lastLine().rfind("error tap: \"上海\" is covered by View", 0), 0u) << out.str();
    EXPECT_EQ(taps["hot city"], 0);

    // Once the results show a row of that name too, the visible one is tapped.
    button("上海", {0, 44, 320, 44}, "result 上海", results);
    driver.execute("tap 上海");
    EXPECT_EQ(lastLine(), "ok tap");
    EXPECT_EQ(taps["result 上海"], 1);
    EXPECT_EQ(taps["hot city"], 0);

    // A view half under another is tapped on the part that shows.
    button("半", {0, 300, 100, 40}, "half", screen);
    auto cover = ui::View::create({0, 300, 50, 40});
    cover->setBackgroundColor(gfx::Color::white(1));
    screen->addSubview(cover);
    driver.execute("tap 半");
    EXPECT_EQ(taps["half"], 1) << out.str();

    // A row's text under a row-wide button that draws nothing: a finger there reaches the button, not the text,
    // so the tap is refused naming it; once the button carries the row's words, it is what the text names.
    auto text = ui::Label::create({10, 400, 200, 30});
    text->setText("活动:满2件9折");
    screen->addSubview(text);
    auto row = button("", {0, 400, 320, 30}, "row", screen);
    driver.execute("tap 活动:满2件9折");
    EXPECT_EQ(lastLine().rfind("error tap: \"活动:满2件9折\" is covered by Button (0,464 320x30)", 0), 0u) << out.str();
    EXPECT_NE(lastLine().find("which takes the touch there though it shows nothing"), std::string::npos) << lastLine();
    EXPECT_EQ(taps["row"], 0);
    row->setAccessibilityLabel("活动:满2件9折");
    driver.execute("tap 活动:满2件9折");
    EXPECT_EQ(lastLine(), "ok tap");
    EXPECT_EQ(taps["row"], 1);
}

TEST_F(DriverFingerTest, ABarOverTheTabsTakesTheTouchAndTheTapFiresNothing) {
    HeadlessDriver driver(window, out);
    // Tabs along the bottom, and an edit bar laid over them whose buttons sit where the tabs' titles are.
    auto tabs = ui::View::create({0, 300, 320, 49});
    screen->addSubview(tabs);
    button("首页", {0, 0, 160, 49}, "home tab", tabs);
    button("我的", {160, 0, 160, 49}, "account tab", tabs);
    auto bar = ui::View::create({0, 300, 320, 49});
    screen->addSubview(bar);
    button("删除", {0, 7, 100, 30}, "delete", bar);
    button("移到收藏夹", {190, 7, 100, 30}, "move", bar);
    driver.execute("tap 我的");
    EXPECT_EQ(lastLine().rfind("error tap: \"我的\" is covered by Button \"移到收藏夹\"", 0), 0u) << out.str();
    EXPECT_EQ(taps["move"], 0);
    EXPECT_EQ(taps["account tab"], 0);
    // A bar that takes no touches lets them through to the tab, as on the phone.
    bar->setUserInteractionEnabled(false);
    driver.execute("tap 我的");
    EXPECT_EQ(lastLine(), "ok tap");
    EXPECT_EQ(taps["account tab"], 1);
    EXPECT_EQ(taps["move"], 0);
}

TEST_F(DriverFingerTest, TextsMatchAsAPersonReadsThemAndAPictureByItsLabel) {
    HeadlessDriver driver(window, out);
    // Blanks that only push a title over, a line break a person reads as a gap, a no-break space.
    struct Case {
        const char* shows;
        const char* tapped;
    };
    const Case cases[] = {
        {"                    启用安全码", "启用安全码"},
        {"出发城市\n杭州", "出发城市 杭州"},
        {"总价:\u00A0 ", "总价:"},
        {"满 2 件", "满  2   件 "},
    };
    double y = 60;
    for (const Case& c : cases) {
        button(c.shows, {0, y, 320, 40}, c.shows, screen);
        driver.execute(std::string("tap ") + c.tapped);
        EXPECT_EQ(lastLine(), "ok tap") << c.tapped;
        EXPECT_EQ(taps[c.shows], 1) << c.tapped;
        y += 50;
    }
    // A picture that carries its words is tapped by the label that says them.
    auto hint = ui::Button::create({0, 300, 320, 100});
    hint->setImage(gfx::Image::create(32, 10, gfx::PixelBytes(32 * 10 * 4, 200)));
    hint->setAccessibilityLabel("点击任意处开始");
    int hintTaps = 0;
    hint->addAction([&](ui::Control&) { ++hintTaps; }, ui::ControlEventTouchUpInside);
    screen->addSubview(hint);
    driver.execute("tap 点击任意处开始");
    EXPECT_EQ(lastLine(), "ok tap");
    EXPECT_EQ(hintTaps, 1);
    driver.execute("tap 启用");
    EXPECT_EQ(lastLine(), "error tap: no visible view shows \"启用\"") << "a part of a text is no match";
}

TEST_F(DriverFingerTest, AFieldUnderTheKeyboardNamesTheKeyboard) {
    HeadlessDriver driver(window, out);
    auto field = [&](const std::string& placeholder, double y) {
        auto made = ui::TextField::create({20, y, 280, 30});
        made->setPlaceholder(placeholder);
        screen->addSubview(made);
        return made;
    };
    auto top = field("最低价", 80);
    auto low = field("最高价", 400);
    ASSERT_TRUE(top->becomeFirstResponder());
    ASSERT_TRUE(ui::Keyboard::isVisible());
    driver.execute("tap 最高价");
    EXPECT_EQ(lastLine().rfind("error tap: \"最高价\" is covered by the keyboard: ", 0), 0u) << out.str();
    EXPECT_TRUE(top->isFirstResponder()) << "the tap reached nothing under the keyboard";
    EXPECT_FALSE(low->isFirstResponder());
}

// An alert over the keyboard takes the finger off the keys: typing and the return key are refused, naming
// what covers the keyboard, and the field keeps its text until the alert is answered.
TEST_F(DriverFingerTest, KeysUnderAnAlertTypeNothing) {
    HeadlessDriver driver(window, out);
    auto name = ui::TextField::create({20, 80, 280, 30});
    screen->addSubview(name);
    struct Returns : ui::TextFieldDelegate {
        int count = 0;
        std::optional<bool> textFieldShouldReturn(ui::TextField&) override {
            ++count;
            return false;
        }
    };
    auto returns = std::make_shared<Returns>();
    name->setDelegate(returns);
    ASSERT_TRUE(name->becomeFirstResponder());
    driver.execute("type 李");
    EXPECT_EQ(name->text(), "李");
    auto alert = ui::AlertView::create("登录失败", "密码错误", {}, "确定");
    alert->show();
    for (const char* command : {"type 华", "return"}) {
        SCOPED_TRACE(command);
        driver.execute(command);
        EXPECT_EQ(lastLine().rfind("error " + std::string(command).substr(0, std::string(command).find(' ')) +
                                       ": the keyboard is covered by a window in front of it",
                                   0),
                  0u)
            << out.str();
    }
    EXPECT_EQ(name->text(), "李");
    EXPECT_EQ(returns->count, 0);
    driver.execute("tap 确定");
    ui::testing::advance(1);
    ASSERT_TRUE(name->isFirstResponder());
    driver.execute("type 华");
    driver.execute("return");
    EXPECT_EQ(name->text(), "李华") << out.str();
    EXPECT_EQ(returns->count, 1) << out.str();
}

TEST_F(DriverFingerTest, AViewScrolledAwayOrOutsideWhatHoldsItIsOutOfSight) {
    HeadlessDriver driver(window, out);
    auto list = ui::ScrollView::create({0, 100, 320, 200});
    list->setContentSize({320, 1000});
    screen->addSubview(list);
    button("下一步", {0, 600, 320, 44}, "far", list);
    driver.execute("tap 下一步");
    EXPECT_EQ(lastLine().rfind("error tap: \"下一步\" is out of sight (outside ScrollView", 0), 0u) << out.str();
    list->setContentOffset({0, 500});
    driver.execute("tap 下一步");
    EXPECT_EQ(lastLine(), "ok tap");
    EXPECT_EQ(taps["far"], 1);
}

TEST_F(DriverFingerTest, APictureButtonIsTappedByItsLabelAndTheDumpShowsIt) {
    HeadlessDriver driver(window, out);
    auto orders = button("", {250, 10, 60, 30}, "orders", screen);
    orders->setAccessibilityLabel("订单");
    driver.execute("tap 订单");
    EXPECT_EQ(taps["orders"], 1) << out.str();
    driver.execute("dump");
    EXPECT_NE(out.str().find("Button (250,10 60x30) label \"订单\""), std::string::npos) << out.str();
}

TEST_F(DriverFingerTest, ATapOnAMovingViewIsSwallowedAndSaysSo) {
    HeadlessDriver driver(window, out);
    auto moving = button("进入", {20, 100, 100, 40}, "enter", screen);
    ui::Animation::animateWithDuration(0.5, [&] { moving->setFrame({20, 200, 100, 40}); });
    driver.execute("tap 进入");
    EXPECT_EQ(lastLine().rfind("error tap: the tap was swallowed: Button \"进入\"", 0), 0u) << out.str();
    EXPECT_EQ(taps["enter"], 0);
    // Moving with touches allowed, or once still, it takes the tap.
    ui::Animation::animateWithDuration(5, 0, ui::AnimationOptionAllowUserInteraction, [&] { moving->setAlpha(0.9); });
    ui::testing::advance(0.6);
    driver.execute("tap 进入");
    EXPECT_EQ(taps["enter"], 1) << out.str();
}

TEST_F(DriverFingerTest, BackUnderAnAlertIsRefusedUntilItIsAnswered) {
    HeadlessDriver driver(window, out);
    navigation->pushViewController(ui::ViewController::create(), false);
    auto alert = ui::AlertView::create("提示", "网络连接不可用", {}, "确定");
    alert->show();
    driver.execute("back");
    EXPECT_EQ(lastLine(), "error back: an alert is up (\"提示\"): tap one of its buttons");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    driver.execute("tap 确定");
    ui::testing::advance(1);
    driver.execute("back");
    EXPECT_EQ(lastLine(), "ok back");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(DriverFingerTest, WaitforFindsALineOfALongerText) {
    HeadlessDriver driver(window, out);
    auto label = ui::Label::create({0, 100, 320, 40});
    label->setText("出发城市\n杭州");
    screen->addSubview(label);
    driver.execute("waitfor 杭州 0.1");
    EXPECT_EQ(lastLine(), "ok waitfor");
    driver.execute("waitfor 上海 0.1");
    EXPECT_EQ(lastLine(), "error waitfor: no visible view showed \"上海\" in time");
}

// A message that has faded in is left as the wait found it, though its hide fell due meanwhile (a loop slowed
// down past the message's second): the next snapshot shows it whole, not fading out.
TEST_F(DriverFingerTest, WaitstillLeavesTheMessageAsItFoundIt) {
    HeadlessDriver driver(window, out);
    auto& clock = const_cast<fnd::ManualClock&>(dynamic_cast<const fnd::ManualClock&>(fnd::MainLoop::main().clock()));
    const double shown = clock.now();
    auto message = ui::Label::create({100, 200, 120, 30});
    message->setText("网络超时");
    message->setAlpha(0);
    screen->addSubview(message);
    // Its fade-in ends as the loop stalls past the hide, due a second after it came up.
    ui::Animation::animateWithDuration(0.3, [&] { message->setAlpha(1); },
                                       [&clock, shown](bool) { clock.set(shown + 1.2); });
    fnd::MainLoop::main().postAfter(1, [message] {
        ui::Animation::animateWithDuration(0.3, [&] { message->setAlpha(0); });
    });
    clock.set(shown + 0.35);
    driver.execute("waitstill 网络超时 1");
    EXPECT_EQ(lastLine(), "ok waitstill");
    EXPECT_EQ(message->alpha(), 1);
}

}  // namespace
