// The device's keyboards in the running program against the sandbox: the letter keys with shift, the digits and
// the Chinese keyboard with its candidates on the search field; a message copied in the chat and pasted into its
// field through the edit menu; the next field in sight above the keyboard on the buy page and in the price filter.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class KeyboardsDriverTest : public zmtest::DriverTest {
protected:
    zmtest::StepScript steps(const std::string& name) {
        const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
        const std::string folder = (kept ? std::string(kept) : temporaryFolder()) + "/keyboards-" + name;
        std::filesystem::create_directories(folder);
        return zmtest::StepScript(folder);
    }
    void run(zmtest::StepScript& steps) {
        steps.then("quit");
        std::string output;
        ASSERT_TRUE(runSteps(steps, &output)) << output << readFile(temporaryFolder() + "/err.txt");
        for (const auto& name : steps.names())
            expectScreenshot(steps.shot(name));
    }
};

TEST_F(KeyboardsDriverTest, LettersShiftDigitsAndTheChineseKeyboardOnTheSearchField) {
    auto s = steps("keys");
    s.step("tap 搜索\nwait 1\ntap 200 42\nwait 1", "letters");
    s.step("tap 大写\ntap Q\ntap .?123\ntap 2", "digits");
    s.step("tap ABC\ntap 下一个键盘\nidle\ntap z\ntap h\ntap o\ntap n\ntap g\nwaitfor 中", "chinese");
    s.step("tap 中\ntap 删除\ntap 删除\ntap 删除\nwait 1", "deleted");
    run(s);

    for (const char* key : {"label \"删除\"", "label \"大写\"", "label \"下一个键盘\"", "\".?123\"", "\"空格\"", "\"q\""})
        expectShows(s, "letters", {key});
    expectShows(s, "digits", {"\"Q2\"", "\"#+=\"", "\"ABC\"", "\"@\""});
    // The Chinese keys are taller by their candidate bar; the pinyin is composed there, not in the field.
    expectShows(s, "chinese", {"KeyboardView (0,0 320x252)", "\"zhong\"", "Button", "\"中\"", "\"Q2\""});
    expectShows(s, "deleted", {"KeyboardView (0,0 320x252)"});
    EXPECT_FALSE(zmtest::StepScript::shows(s.dump("deleted"), "\"Q2中\"")) << s.dump("deleted");
    // Pixels: the drawn delete key is no blank cap (its outline is dark on the grey key).
    auto letters = readScreenshot(s.shot("letters"));
    ASSERT_TRUE(letters);
    int dark = 0;
    for (int x = 290; x < 314; ++x)
        dark += (rgbAt(letters, x, 264 + 135) >> 16) < 0x60;
    EXPECT_GT(dark, 0) << "the delete key's outline";
}

TEST_F(KeyboardsDriverTest, AMessageCopiedInTheChatIsPastedIntoItsField) {
    auto s = steps("paste");
    s.then("tap 我的\nwait 1\ntype chatter@sandbox.test\ntap 密码\ntype zumaro密码7\ntap 登录\nwait 3\nidle");
    s.then("open talkTo://sandbox_seller\nwaitfor 2012-06-10 05:26\nwait 1");
    s.then("swipe 160 120 160 440\nwait 1\nswipe 160 120 160 440\nwait 1\nswipe 160 120 160 440\nwait 1\n"
           "swipe 160 120 160 440\nwait 1");
    // The bubble's menu copies it; a long press in the input bar's field offers to paste it.
    s.step("hold 包邮到家\ntap 复制\nwait 1\nhold 160 458\nwait 1", "menu");
    s.step("tap 粘贴\nwait 1", "pasted");
    run(s);

    // The field's menu offers the copied text; pasted, it stands in the field, ready to be sent.
    expectShows(s, "menu", {"EditMenu \"粘贴\"", "KeyboardView"});
    expectShows(s, "pasted", {"包邮到家"});
    EXPECT_FALSE(zmtest::StepScript::shows(s.dump("pasted"), "EditMenu")) << s.dump("pasted");
}

TEST_F(KeyboardsDriverTest, TheNextFieldIsInSightAboveTheKeyboard) {
    auto s = steps("next-field");
    // The price filter: the low price typed, the high one tapped straight away (the keys left it in sight).
    s.step("tap 搜索\nwait 1\ntap 200 42\ntype Mug\nwait 2\ntap Mug 陶瓷马克杯 白\nwait 3\ntap 筛选\nwait 2\ntap 低\ntype 20",
           "filter-low");
    s.step("tap 高\ntype 60", "filter-high");
    s.step("tap 完成\nwait 3", "filtered");
    // The buy page: its quantity row lies under where the keys come; focused, it comes up above them, and the
    // row's label beside it can be tapped (which puts the keyboard away).
    s.step("open itemDetail://XXX?itemId=2010\nwait 2\nswipe 160 400 160 120\nwait 1\ntap 立即购买\nwait 2\n"
           "swipe 160 400 160 120\nwait 1\ntap 120 334\nwait 1",
           "buy-count");
    s.step("tap 购买数量:\nwait 1", "buy-count-closed");
    run(s);

    expectShows(s, "filter-high", {"\"20\"", "\"60\"", "KeyboardView"});
    expectShows(s, "filtered", {"\"共5件宝贝\""});
    expectShows(s, "buy-count", {"controller ZMKgwItemBuyController", "KeyboardView"});
    EXPECT_FALSE(zmtest::StepScript::shows(s.dump("buy-count-closed"), "KeyboardView")) << s.dump("buy-count-closed");
}

}  // namespace
