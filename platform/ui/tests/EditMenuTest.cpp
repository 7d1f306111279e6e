// The edit menu a long press shows in a text field or a text view: what it offers by the input's text, its
// selection and the pasteboard, and what each item does.
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The pasteboard and the menu controller are shared by the whole process, so the pasteboard is
// cleared after a test; a text copied here would otherwise put 粘贴 into a later test's menu.
class EditMenuTest : public ui::testing::UiTest {
protected:
    void TearDown() override {
        ui::Pasteboard::generalPasteboard().clear();
        UiTest::TearDown();
    }
    // Titles in the menu's order. A hidden menu gives an empty list, so the tests read an empty
    // result as no menu on show.
    static std::vector<std::string> items() {
        std::vector<std::string> titles;
        const auto& menu = ui::MenuController::sharedMenuController();
        if (menu.isMenuVisible())
            for (const auto& item : menu.menuItems())
                titles.push_back(item.title);
        return titles;
    }
    // A finger on the item's button in the menu's window.
    static bool tapItem(const std::string& title) {
        auto window = ui::MenuController::sharedMenuController().window();
        // The menu has a window of its own, so the test's window is not searched. A missing window
        // or title gives false instead of a tap in the wrong place.
        auto button = window ? ui::testing::findViewByText(*window, title) : nullptr;
        if (!button)
            return false;
        ui::testing::tapAtPoint(*window, button->convertPointToView(button->bounds().center(), window.get()));
        return true;
    }
};

struct DigitsOnly : ui::TextFieldDelegate {
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField&, ui::TextRange,
                                                                               const std::string& s) override {
        // The range is ignored and just the new text is judged. The search finds nothing in "120"
        // and nothing in an empty text either, so a deletion passes; 明天见 is refused at its first
        // byte.
        return s.find_first_not_of("0123456789") == std::string::npos;
    }
};

TEST_F(EditMenuTest, ALongPressOffersWhatTheTextAndThePasteboardAllow) {
    struct Case {
        const char* what;
        std::string text;
        bool secure;
        std::optional<std::string> pasteboard;
        std::vector<std::string> offered;          // on the long press
        std::vector<std::string> overSelection;    // after 全选, when offered
    };
    // 全选 depends on the field having text, 粘贴 on the pasteboard having some. Once everything is
    // selected, 剪切 and 拷贝 take the place of 全选, except in a secure field, where 粘贴 stands alone.
    // With neither text nor pasteboard no menu appears, yet the press still starts editing.
    const Case cases[] = {
        {"text and something to paste", "你好", false, "世界", {"全选", "粘贴"}, {"剪切", "拷贝", "粘贴"}},
        {"text, nothing to paste", "你好", false, std::nullopt, {"全选"}, {"剪切", "拷贝"}},
        {"empty, something to paste", "", false, "世界", {"粘贴"}, {}},
        {"empty, nothing to paste", "", false, std::nullopt, {}, {}},
        {"a password is never copied", "secret", true, "x", {"全选", "粘贴"}, {"粘贴"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = makeWindow();
        auto field = ui::TextField::create({10, 100, 300, 30});
        field->setText(c.text);
        field->setSecureTextEntry(c.secure);
        window->addSubview(field);
        ui::Pasteboard::generalPasteboard().clear();
        if (c.pasteboard)
            ui::Pasteboard::generalPasteboard().setString(*c.pasteboard);
        EXPECT_TRUE(ui::testing::longPress(*field));
        EXPECT_TRUE(field->isFirstResponder()) << "the press puts the field to editing";
        EXPECT_EQ(items(), c.offered);
        // Skipped for an empty field, which offers no 全选: tapItem would return false there and the
        // ASSERT would end the whole test, not just this case.
        if (!c.overSelection.empty()) {
            ASSERT_TRUE(tapItem("全选"));
            EXPECT_TRUE(field->isTextSelected());
            // Choosing 全选 keeps the menu up with new items, so no second press is needed.
            EXPECT_EQ(items(), c.overSelection);
        }
        field->resignFirstResponder();
        EXPECT_TRUE(items().empty()) << "the menu goes with the editing";
        window->setHidden(true);
    }
}

// A copied text goes into another input (the chat's field), a cut one leaves its field, a paste goes through
// the field's own rule, typing over a selection replaces it, and a touch elsewhere puts the menu away.
TEST_F(EditMenuTest, CopyCutAndPasteBetweenInputs) {
    auto window = makeWindow();
    auto message = ui::TextField::create({10, 40, 300, 30});
    message->setText("明天见");
    auto chat = ui::TextView::create({10, 100, 300, 60});
    auto amount = ui::TextField::create({10, 180, 300, 30});
    auto digits = std::make_shared<DigitsOnly>();
    amount->setDelegate(digits);
    for (const ui::Ref<ui::View>& v : std::vector<ui::Ref<ui::View>>{message, chat, amount})
        window->addSubview(v);

    ASSERT_TRUE(ui::testing::longPress(*message));
    ASSERT_TRUE(tapItem("全选"));
    ASSERT_TRUE(tapItem("拷贝"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("明天见"));
    EXPECT_EQ(message->text(), "明天见");

    ASSERT_TRUE(ui::testing::longPress(*chat));
    EXPECT_TRUE(chat->isFirstResponder());
    EXPECT_EQ(items(), (std::vector<std::string>{"粘贴"}));
    ASSERT_TRUE(tapItem("粘贴"));
    EXPECT_EQ(chat->text(), "明天见");
    // A used 粘贴 closes the menu, so the next choice needs a new long press.
    ASSERT_TRUE(tapItem("粘贴") == false) << "the menu went with the paste";
    ASSERT_TRUE(ui::testing::longPress(*chat));
    ASSERT_TRUE(tapItem("全选"));
    ASSERT_TRUE(chat->insertText("好"));
    EXPECT_EQ(chat->text(), "好") << "typing over the selection replaces it";
    EXPECT_TRUE(items().empty());

    // The amount takes digits only: a pasted text is refused like a typed one.
    ASSERT_TRUE(ui::testing::longPress(*amount));
    ASSERT_TRUE(tapItem("粘贴"));
    // The pasteboard still holds 明天见 from the copy above. The delegate refuses it, so the field
    // stays empty.
    EXPECT_EQ(amount->text(), "");
    ui::Pasteboard::generalPasteboard().setString("120");
    ASSERT_TRUE(ui::testing::longPress(*amount));
    ASSERT_TRUE(tapItem("粘贴"));
    EXPECT_EQ(amount->text(), "120");

    ASSERT_TRUE(ui::testing::longPress(*message));
    ASSERT_TRUE(tapItem("全选"));
    ASSERT_TRUE(tapItem("剪切"));
    EXPECT_EQ(message->text(), "");
    // The pasteboard held 120 until now, so finding 明天见 shows that the cut itself wrote it.
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("明天见"));

    ASSERT_TRUE(ui::testing::longPress(*chat));
    EXPECT_FALSE(items().empty());
    // The lowest input ends at y 210, so y 400 hits none of the three.
    ui::testing::tapAtPoint(*window, {160, 400});
    EXPECT_TRUE(items().empty()) << "a touch elsewhere puts the menu away";
}

}  // namespace
