// The system keys as a person uses them: shift, the digit and symbol keys, delete, the switch to the Chinese
// keyboard and its pinyin candidates, each key pressed through the keyboard window by what it is called.
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class KeyboardKeysTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_window = makeWindow();
        m_field = ui::TextField::create({10, 30, 300, 30});
        m_window->addSubview(m_field);
    }
    void TearDown() override {
        m_field.reset();
        m_window.reset();
        UiTest::TearDown();
    }
    // The key, candidate or label a person calls so, tapped where it shows in the keyboard's window.
    bool press(const std::string& name) {
        auto window = ui::Keyboard::window();
        if (!window)
            return false;
        auto found = ui::testing::findViewByText(*window, name);
        if (!found)
            found = ui::testing::findViewByAccessibilityLabel(*window, name);
        if (!found)
            return false;
        ui::testing::tapAtPoint(*window, found->convertPointToView(found->bounds().center(), window.get()));
        return true;
    }
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        if (auto keys = ui::Keyboard::keyView())
            for (const auto& key : keys->keys())
                out.push_back(keys->labelOfKey(key));
        return out;
    }
    static bool shows(const std::string& label) {
        const auto all = labels();
        return std::find(all.begin(), all.end(), label) != all.end();
    }
    static void waitForThePinyinEngine() {
        ASSERT_TRUE(fnd::MainLoop::main().runUntil([] { return ui::PinyinInput::isReady(); }, 10));
        fnd::MainLoop::main().runUntilIdle();
    }

    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::TextField> m_field;
};

// What the letter keyboard offers and what its keys do, one sequence of presses a case.
TEST_F(KeyboardKeysTest, ShiftDigitsSymbolsAndDeleteAsOnThePhone) {
    struct Case {
        ui::KeyboardType type;
        std::vector<std::string> presses;
        std::string typed;
        ui::KeyPlane planeAfter;
    };
    const Case cases[] = {
        // Shift holds for one letter, then the small letters come back.
        {ui::KeyboardType::Default, {"大写", "H", "i"}, "Hi", ui::KeyPlane::Letters},
        {ui::KeyboardType::Default, {"大写", "大写", "a"}, "a", ui::KeyPlane::Letters},
        // ".?123" shows digits, "#+=" more symbols, "123" the digits again, "ABC" the letters.
        {ui::KeyboardType::Default, {".?123", "4", "@", "#+=", "€", "123", "7", "ABC", "k"}, "4@€7k", ui::KeyPlane::Letters},
        {ui::KeyboardType::Default, {"a", "b", "删除", "c", "空格", "d"}, "ac d", ui::KeyPlane::Letters},
        // Digits and punctuation first, letters a tap away.
        {ui::KeyboardType::NumbersAndPunctuation, {"1", "ABC", "x"}, "1x", ui::KeyPlane::Letters},
        {ui::KeyboardType::EmailAddress, {"大写", "B", "@", "c", ".", "d"}, "B@c.d", ui::KeyPlane::Letters},
        {ui::KeyboardType::NumberPad, {"1", "2", "删除", "3"}, "13", ui::KeyPlane::Letters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_field->setText("");
        m_field->setKeyboardType(c.type);
        ASSERT_TRUE(m_field->becomeFirstResponder());
        for (const auto& key : c.presses)
            ASSERT_TRUE(press(key)) << key << " among " << ::testing::PrintToString(labels());
        EXPECT_EQ(m_field->text(), c.typed);
        EXPECT_EQ(ui::Keyboard::keyView()->plane(), c.planeAfter);
        m_field->resignFirstResponder();
    }
}

// Every key of every plane lies inside the keys, apart from the others; drawn keys carry their label; an e-mail
// address, a web address and the pads have no switch to Chinese.
TEST_F(KeyboardKeysTest, TheKeysOfEveryPlaneStandApartInsideTheKeyboard) {
    for (const auto type : {ui::KeyboardType::Default, ui::KeyboardType::EmailAddress, ui::KeyboardType::URL,
                            ui::KeyboardType::ASCIICapable, ui::KeyboardType::NumberPad, ui::KeyboardType::PhonePad}) {
        m_field->setKeyboardType(type);
        ASSERT_TRUE(m_field->becomeFirstResponder());
        auto keys = ui::Keyboard::keyView();
        const bool pad = keys->isPad();
        EXPECT_EQ(shows("下一个键盘"), type == ui::KeyboardType::Default) << static_cast<int>(type);
        EXPECT_TRUE(shows("删除"));
        for (const auto plane : {ui::KeyPlane::Letters, ui::KeyPlane::Capitals, ui::KeyPlane::Digits, ui::KeyPlane::Symbols}) {
            keys->setPlane(plane);
            std::vector<gfx::Rect> frames;
            for (const auto& cap : keys->subviews()) {
                const gfx::Rect frame = cap->frame();
                const std::string key = cap->accessibilityLabel();
                EXPECT_TRUE(keys->bounds().contains(frame)) << key << " " << frame;
                for (const auto& other : frames)
                    EXPECT_TRUE(pad || frame.intersection(other).isEmpty()) << key << " overlaps " << other;
                frames.push_back(frame);
            }
            EXPECT_EQ(frames.size(), keys->keys().size() - (pad && type == ui::KeyboardType::NumberPad ? 1 : 0));
            EXPECT_EQ(shows("大写"), !pad && (plane == ui::KeyPlane::Letters || plane == ui::KeyPlane::Capitals));
        }
        m_field->resignFirstResponder();
    }
}

// The switch brings the Chinese keyboard, taller by its candidate bar: pinyin letters become candidates, a
// phrase is chosen whole or a character at a time, the space bar takes the first and return the letters; the
// switch goes back to English, and the choice holds for the keyboards after it.
TEST_F(KeyboardKeysTest, TheChineseKeyboardWritesThePinyinCandidates) {
    ASSERT_TRUE(m_field->becomeFirstResponder());
    ASSERT_TRUE(press("下一个键盘"));
    auto keys = ui::Keyboard::keyView();
    ASSERT_TRUE(keys && keys->writesChinese());
    EXPECT_EQ(ui::Keyboard::frame().height(), ui::KeyboardView::kKeysHeight + ui::KeyboardView::kCandidateBarHeight);
    waitForThePinyinEngine();

    const auto spell = [&](const std::string& letters) {
        for (const char c : letters)
            ASSERT_TRUE(press(std::string(1, c)));
    };
    spell("zhangsan");
    EXPECT_EQ(m_field->text(), "") << "the letters wait in the composition";
    EXPECT_EQ(keys->composition().composition(), "zhangsan");
    const auto found = keys->candidates();
    ASSERT_NE(std::find(found.begin(), found.end(), "张三"), found.end()) << ::testing::PrintToString(found);
    ASSERT_TRUE(press("张三"));
    EXPECT_EQ(m_field->text(), "张三");
    EXPECT_FALSE(keys->composition().isComposing());

    // A character at a time: the first syllable fixed, the rest still letters.
    spell("xiyou");
    ASSERT_TRUE(press("西"));
    EXPECT_EQ(m_field->text(), "张三");
    EXPECT_EQ(keys->composition().composition(), "西you");
    ASSERT_TRUE(press("游"));
    EXPECT_EQ(m_field->text(), "张三西游");

    // Space takes the first candidate; delete takes a letter back; return writes the letters.
    spell("ji");
    ASSERT_TRUE(press("删除"));
    EXPECT_EQ(keys->composition().composition(), "j");
    spell("i");
    const std::string first = keys->candidates().front();
    ASSERT_TRUE(press("空格"));
    EXPECT_EQ(m_field->text(), "张三西游" + first);
    spell("ok");
    ASSERT_TRUE(press("换行"));
    EXPECT_EQ(m_field->text(), "张三西游" + first + "ok");

    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        spell("zhong");
        EXPECT_TRUE(ui::testing::screenshot(std::string(folder) + "/keyboard-chinese.png"));
        ASSERT_TRUE(press("删除"));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(press("删除"));
    }

    // The choice holds for the next keyboard; the switch goes back.
    m_field->resignFirstResponder();
    ASSERT_TRUE(m_field->becomeFirstResponder());
    EXPECT_TRUE(ui::Keyboard::keyView()->writesChinese());
    ASSERT_TRUE(press("下一个键盘"));
    EXPECT_FALSE(ui::Keyboard::keyView()->writesChinese());
    EXPECT_EQ(ui::Keyboard::frame().height(), ui::KeyboardView::kKeysHeight);
    ASSERT_TRUE(press("a"));
    EXPECT_EQ(m_field->text(), "张三西游" + first + "oka");
}

}  // namespace
