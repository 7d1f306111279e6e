/*
 * Drives text fields, text views and the on-screen keyboard through simulated taps, typing and
 * clock steps, and checks what a user or a delegate would observe. A typical test puts an input
 * into a window from makeWindow(), makes it first responder, acts on it, and then reads the
 * keyboard's frame, the input's text or the notifications that arrived. The fixture records
 * keyboard notifications in the order they are posted, and tests index into that record. Keyboard
 * state is reached through static calls, so loops over cases end editing before the next case
 * starts. Expected rectangles assume a screen 320 wide and 480 high.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Listens to the four keyboard notifications for the length of one test. GoogleTest builds a new
// fixture object for each test, so the record starts empty every time and an index such as
// heard[0] means the first notification since SetUp.
class TextInputTest : public ui::testing::UiTest {
protected:
    // One notification reduced to plain values while the callback runs, so a test can compare
    // frames and duration long after the post.
    struct Heard {
        std::string name;
        gfx::Rect begin, end;
        double duration = 0;
    };
    std::vector<Heard> heard;
    // Needed by TearDown: the observers capture this, and one left registered in the shared
    // default centre would write into a fixture that no longer exists.
    std::vector<fnd::ObserverHandle> handles;

    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                                 ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification})
            handles.push_back(fnd::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const fnd::Notification& n) {
                    // Appending keeps arrival order, which is what lets the tests check that a
                    // "will" notification comes before its "did" partner.
                    heard.push_back({n.name, ui::rectFromValue(n.userInfo[ui::kKeyboardFrameBeginUserInfoKey]),
                                     ui::rectFromValue(n.userInfo[ui::kKeyboardFrameEndUserInfoKey]),
                                     n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue()});
                }));
    }
    void TearDown() override {
        // Runs before the base class's teardown, so nothing posted while the base cleans up
        // reaches the record.
        for (auto h : handles)
            fnd::NotificationCenter::defaultCenter().removeObserver(h);
        UiTest::TearDown();
    }
};

// Follows one full cycle: show, move between fields, hide. The "will" notifications are expected
// at once, the "did" ones only after the simulated clock has moved by the announced duration.
TEST_F(TextInputTest, KeyboardNotificationsCarryFrameAndDuration) {
    auto window = makeWindow();
    auto first = ui::TextField::create({10, 10, 200, 30});
    auto second = ui::TextField::create({10, 50, 200, 30});
    window->addSubview(first);
    window->addSubview(second);

    EXPECT_TRUE(first->becomeFirstResponder());
    // The size checks are ASSERTs because the next lines index into the vector; carrying on after
    // a wrong count could read past its end.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "UIKeyboardWillShowNotification");
    // The keyboard starts just below the screen, at y 480, and rises by its own height: 480 - 216
    // = 264. Width and height are the same in both rectangles, so only y tells shown from hidden.
    EXPECT_EQ(heard[0].begin, gfx::Rect(0, 480, 320, 216));
    EXPECT_EQ(heard[0].end, gfx::Rect(0, 264, 320, 216));
    EXPECT_DOUBLE_EQ(heard[0].duration, 0.25);
    // Steps exactly the 0.25 announced above. The count was 1 before this call and must be 2 after
    // it, which ties the did-show to the end of the animation.
    ui::testing::advance(0.25);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name, "UIKeyboardDidShowNotification");

    // Moving to another field keeps the keyboard up.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    // Both fields use the same plain keys, so the frame does not change and nothing is posted. A
    // handover that changes the height does post, as the next test shows.
    EXPECT_EQ(heard.size(), 2u);

    EXPECT_TRUE(window->endEditing(true));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].name, "UIKeyboardWillHideNotification");
    // Hiding mirrors showing: the end frame is the begin frame of the show, back at y 480.
    EXPECT_EQ(heard[2].end, gfx::Rect(0, 480, 320, 216));
    ui::testing::advance(0.25);
    EXPECT_EQ(heard.back().name, "UIKeyboardDidHideNotification");
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

// Covers a field that brings its own input view and a bar above it. The keyboard's height then
// comes from those two views instead of the plain keys, and moving focus must swap both the
// content and the height.
TEST_F(TextInputTest, KeyboardHostsTheInputViewAndAccessoryOfTheFirstResponder) {
    auto window = makeWindow();
    auto picker = ui::TextField::create({10, 10, 200, 30});
    auto plain = ui::TextField::create({10, 50, 200, 30});
    window->addSubview(picker);
    window->addSubview(plain);
    // Only the heights matter here. The views are made 0 wide and the keyboard stretches them to
    // its full width, as the 320 in the frames below shows.
    auto wheel = ui::View::create({0, 0, 0, 180});
    auto bar = ui::View::create({0, 0, 0, 44});
    picker->setInputView(wheel);
    picker->setInputAccessoryView(bar);

    EXPECT_TRUE(picker->becomeFirstResponder());
    auto keyboard = ui::Keyboard::window();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(wheel->superview(), keyboard) << "hosted in the keyboard's own window";
    EXPECT_EQ(bar->superview(), keyboard);
    // Frames are in the keyboard window's coordinates: the bar is at the top, and the input view
    // starts where it ends, at y 44.
    EXPECT_EQ(bar->frame(), gfx::Rect(0, 0, 320, 44));
    EXPECT_EQ(wheel->frame(), gfx::Rect(0, 44, 320, 180));
    // The height is the sum of the two views, 44 + 180 = 224, so the top edge is at 480 - 224 =
    // 256.
    EXPECT_EQ(ui::Keyboard::frame(), gfx::Rect(0, 256, 320, 224));
    EXPECT_EQ(keyboard->frame(), ui::Keyboard::frame());
    EXPECT_FALSE(ui::Keyboard::keyView()) << "the input view stands in for the keys";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].begin, gfx::Rect(0, 480, 320, 224));
    EXPECT_EQ(heard[0].end, gfx::Rect(0, 256, 320, 224));

    // Handing over to a field with the plain keys: the hosted views go, and the new height is announced.
    EXPECT_TRUE(plain->becomeFirstResponder());
    // The keyboard must let go of both views on handover; otherwise they would stay attached to
    // its window beside the plain keys.
    EXPECT_EQ(wheel->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(ui::Keyboard::hostedInputView(), nullptr);
    ASSERT_EQ(heard.size(), 2u);
    // A change of height between two inputs is announced as another will-show, with no hide in
    // between. The clock is not advanced in this test, so no did-show is counted either.
    EXPECT_EQ(heard[1].name, "UIKeyboardWillShowNotification");
    // Begin is the frame in use until now and end the new one, so a listener can move from 224 to
    // 216 high without assuming that the keyboard comes from off screen.
    EXPECT_EQ(heard[1].begin, gfx::Rect(0, 256, 320, 224));
    EXPECT_EQ(heard[1].end, gfx::Rect(0, 264, 320, 216));

    EXPECT_TRUE(picker->becomeFirstResponder());
    EXPECT_EQ(ui::Keyboard::hostedInputView(), wheel);
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(heard.back().name, "UIKeyboardWillHideNotification");
    // The hide keeps the height of the keyboard that is leaving, 224 here and not the plain 216;
    // only y moves to 480.
    EXPECT_EQ(heard.back().end, gfx::Rect(0, 480, 320, 224));
    EXPECT_EQ(wheel->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
}

// Plays through two arrangements: an app's own button placed inside the keyboard's window, and an
// input view swapped while the input stays first responder.
TEST_F(TextInputTest, ANumberPadWithADoneKeyLaidOverItAndAFaceKeyboardSwappedIn) {
    auto window = makeWindow();
    auto amount = ui::TextField::create({10, 10, 200, 30});
    amount->setKeyboardType(ui::KeyboardType::NumberPad);
    window->addSubview(amount);
    ASSERT_TRUE(amount->becomeFirstResponder());
    auto keys = ui::Keyboard::keyView();
    ASSERT_TRUE(keys);
    EXPECT_TRUE(keys->isPad());
    EXPECT_EQ(ui::Keyboard::window()->frame(), gfx::Rect(0, 264, 320, 216));
    EXPECT_EQ(heard.at(0).end, ui::Keyboard::window()->frame()) << "the notifications carry the real frame";

    // A Done key over the pad's empty key, as screens do on the phone.
    auto done = ui::Button::buttonWithType(ui::ButtonType::Custom);
    done->setTitle("完成");
    // frameOfKey answers in the key view's coordinates, while the button becomes a subview of the
    // keyboard's window, so the rectangle is converted to that window first.
    done->setFrame(keys->convertRectToView(keys->frameOfKey(""), ui::Keyboard::window().get()));
    int doneTaps = 0;
    // Resigning here takes down the keyboard, and with it the window that hosts the button, while
    // the button's own tap is still being handled. The test holds its own reference to the button
    // and can inspect it afterwards.
    done->addAction([&](ui::Control&) {
        ++doneTaps;
        amount->resignFirstResponder();
    }, ui::ControlEventTouchUpInside);
    ui::Keyboard::window()->addSubview(done);
    // The pad is a grid of 3 columns and 4 rows: 320 / 3 wide and 216 / 4 = 54 high. A y of 162 is
    // 3 x 54, so this is the left cell of the bottom row.
    EXPECT_EQ(done->frame(), gfx::Rect(0, 162, 320.0 / 3, 54));

    // The text goes "1", "12", "1", "15", "150", so the delete key is proved along with the
    // digits. Key centres are used as window points without conversion, which relies on the key
    // view starting at the window's origin.
    for (const char* key : {"1", "2", "delete", "5", "0"})
        ui::testing::tapAtPoint(*ui::Keyboard::window(), keys->frameOfKey(key).center());
    EXPECT_EQ(amount->text(), "150");
    // Writes a picture only when the environment variable names a folder; with the variable unset
    // or blank the step is skipped and the test loses no other check.
    if (const char* folder = std::getenv(ui::testing::kFailureScreenshotFolderVariable); folder && *folder) {
        EXPECT_TRUE(ui::testing::screenshot(std::string(folder) + "/number-pad.png"));
    }
    ui::testing::tap(*done);
    EXPECT_EQ(doneTaps, 1);
    EXPECT_FALSE(amount->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::window()) << "the keyboard went down";
    EXPECT_FALSE(done->superview()) << "and took the laid-over key with it";

    // A face keyboard in place of the keys, then the keys again.
    auto chat = ui::TextView::create({0, 100, 320, 40});
    window->addSubview(chat);
    ASSERT_TRUE(chat->becomeFirstResponder());
    EXPECT_FALSE(ui::Keyboard::keyView()->isPad());
    ui::testing::tapAtPoint(*ui::Keyboard::window(), ui::Keyboard::keyView()->frameOfKey("h").center());
    EXPECT_EQ(chat->text(), "h");
    // Earlier steps have already posted several notifications, so the count is taken here and only
    // the difference is checked.
    const std::size_t before = heard.size();
    auto faces = ui::View::create({0, 0, 320, 180});
    chat->setInputView(faces);
    // The input is already first responder, so no change of focus will make the keyboard look at
    // the new input view. This call does, and the keyboard's top moves to 480 - 180 = 300.
    ui::Keyboard::reloadInputViews();
    EXPECT_EQ(faces->superview(), ui::Keyboard::window());
    EXPECT_FALSE(ui::Keyboard::keyView());
    ASSERT_EQ(heard.size(), before + 1);
    EXPECT_EQ(heard.back().end, gfx::Rect(0, 300, 320, 180)) << "the new height is announced";
    // Clearing the input view and reloading brings the plain keys back at their usual 216 high,
    // which is why y returns to 264.
    chat->setInputView(nullptr);
    ui::Keyboard::reloadInputViews();
    EXPECT_FALSE(faces->superview());
    EXPECT_TRUE(ui::Keyboard::keyView());
    EXPECT_EQ(heard.back().end, gfx::Rect(0, 264, 320, 216));
}

// Each keyboard type gets its keys and the return key reads what the input's return key type asks for;
// the pads have none.
TEST_F(TextInputTest, TheKeysFollowTheKeyboardTypeAndTheReturnKeyType) {
    // One row per keyboard type and return key pairing. The first entry of shown also names the
    // row in failure output, so that list must not be empty.
    struct Case {
        ui::KeyboardType type;
        ui::ReturnKeyType returnType;
        std::vector<std::string> shown;    // key titles among the caps
        std::vector<std::string> missing;  // and titles it must not show
        // Also the text expected in the field at the end, so an entry must spell out exactly what
        // its keys produce. With nothing in it no key is tapped and the field must stay empty.
        std::string typed;                 // tapping these keys, in order, types
    };
    // The caps are in Chinese: 空格 is space, 换行 return, 搜索 search, 下一项 next, 前往 go, 完成 done and 删除
    // delete. Rows for the pads list return titles under missing, even where the return type asks
    // for one.
    const Case cases[] = {
        {ui::KeyboardType::Default, ui::ReturnKeyType::Default, {"q", "空格", "换行"}, {"@", "1"}, ""},
        {ui::KeyboardType::Default, ui::ReturnKeyType::Search, {"搜索"}, {"换行"}, ""},
        {ui::KeyboardType::EmailAddress, ui::ReturnKeyType::Next, {"@", ".", "空格", "下一项"}, {".com"}, "a@b.c"},
        {ui::KeyboardType::URL, ui::ReturnKeyType::Go, {".", "/", ".com", "前往"}, {"空格"}, "w.com/"},
        {ui::KeyboardType::NumbersAndPunctuation, ui::ReturnKeyType::Done, {"1", "0", "-", "完成"}, {"q"}, "12-3"},
        {ui::KeyboardType::NumberPad, ui::ReturnKeyType::Done, {"1", "0", "删除"}, {"完成", "换行", "."}, "150"},
        {ui::KeyboardType::PhonePad, ui::ReturnKeyType::Default, {"+", "9"}, {"换行"}, "+86"},
        {ui::KeyboardType::DecimalPad, ui::ReturnKeyType::Done, {"."}, {"完成"}, "2.5"},
    };
    auto window = makeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.front());
        auto field = ui::TextField::create({10, 10, 200, 30});
        field->setKeyboardType(c.type);
        field->setReturnKeyType(c.returnType);
        window->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        // Fetched again for each row, after the field has taken focus, because the keys depend on
        // the type of the field that is editing.
        auto keys = ui::Keyboard::keyView();
        ASSERT_TRUE(keys);
        std::vector<std::string> titles;
        for (const auto& cap : keys->subviews()) {
            // Titles are compared by accessibility label, so the delete key is found here as 删除,
            // although tests ask frameOfKey for it as "delete".
            titles.push_back(cap->accessibilityLabel());
            EXPECT_TRUE(keys->bounds().contains(cap->frame())) << cap->displayedText() << " " << cap->frame();
        }
        for (const auto& title : c.shown)
            EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
        for (const auto& title : c.missing)
            EXPECT_EQ(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
        // A tap on a key's title types it (the caps let the touch through to the keys).
        for (std::size_t at = 0; at < c.typed.size();) {
            const std::string key = c.typed.compare(at, 4, ".com") == 0 ? ".com" : c.typed.substr(at, 1);
            ui::testing::tapAtPoint(*ui::Keyboard::window(), keys->convertRectToView(keys->frameOfKey(key), ui::Keyboard::window().get()).center());
            at += key.size();
        }
        EXPECT_EQ(field->text(), c.typed);
        // Focus is given up and the field removed so that the next row opens a keyboard of its own
        // type in the shared window.
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
}

// Checks what the delegate is asked, in UTF-16 units, and that a refusal leaves the text alone.
// The emoji matters because it is one character but two units.
TEST_F(TextInputTest, TypingAsksTheDelegateWithUtf16Ranges) {
    // Records each proposed change and refuses one that would make the text too long. A change is
    // recorded before it is judged, so refused ones appear in asked as well.
    struct Limit : ui::TextFieldDelegate {
        std::vector<std::pair<ui::TextRange, std::string>> asked;
        bool returned = false;
        std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& f, ui::TextRange r,
                                                                                   const std::string& s) override {
            asked.emplace_back(r, s);
            // Length after the change: current, minus what is replaced, plus what is inserted.
            // Typing gives 1 for "a", 3 with the emoji and 4 with "b"; "c" would make 5 and is
            // refused. A deletion inserts nothing, so it only lowers the sum.
            return ui::utf16Length(f.text()) - r.length + ui::utf16Length(s) <= 4;  // at most 4 units
        }
        std::optional<bool> textFieldShouldReturn(ui::TextField& f) override {
            returned = true;
            f.resignFirstResponder();
            return true;
        }
    };
    auto window = makeWindow();
    auto field = ui::TextField::create({0, 0, 200, 30});
    field->setPlaceholder("手机号");
    window->addSubview(field);
    auto delegate = std::make_shared<Limit>();
    field->setDelegate(delegate);
    // The field can be found by its placeholder while it has no text, which other tests here use
    // to find their fields.
    EXPECT_EQ(ui::testing::findViewByText(*window, "手机号"), field);
    std::vector<std::string> edits;
    field->addAction([&](ui::Control&) { edits.push_back("changed"); }, ui::ControlEventEditingChanged);

    EXPECT_EQ(ui::testing::typeText(*field, "a😀bcd"), 3u);  // the emoji counts 2 units; "d" is refused
    EXPECT_EQ(field->text(), "a😀b");
    // The third question is about "b", an insertion at 3: one unit for "a" and two for the emoji.
    // Counting characters would give 2.
    EXPECT_EQ(delegate->asked[2].first, (ui::TextRange{3, 0}));
    // The editing-changed event fires for accepted changes only: three went in, and the refused
    // one left no trace.
    EXPECT_EQ(edits.size(), 3u);
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward());
    // The first deletion removes "b", the second the emoji as a whole: start 1, length 2. A range
    // of length 1 would leave half a surrogate pair in the text.
    EXPECT_EQ(delegate->asked.back().first, (ui::TextRange{1, 2}));
    EXPECT_EQ(field->text(), "a");
    field->setSecureTextEntry(true);
    // One bullet stands for the one character left, "a".
    EXPECT_EQ(field->displayedText(), "\u25CF");
    EXPECT_TRUE(ui::testing::pressReturn(*field));
    EXPECT_TRUE(delegate->returned);
    EXPECT_FALSE(field->isFirstResponder());
    // A field outside a window cannot take the keyboard.
    auto loose = ui::TextField::create();
    EXPECT_FALSE(loose->becomeFirstResponder());
}

// The side views keep their size and stand at the field's edges, inside the border when it has one, centred on
// its height; the text goes between them (and the border's insets).
TEST_F(TextInputTest, SideViewsStandInsideTheBorderCentredAndTheTextBetweenThem) {
    // Expected rectangles are in the field's own coordinates, so the field's origin, such as (150,
    // 0), plays no part in them. The numbers follow from an inset of 8 with a border or 0 without,
    // and a gap of 2 between a side view and the text.
    struct Case {
        const char* name;
        ui::TextBorderStyle border;
        gfx::Rect field;
        gfx::Size left, right;  // a zero size: no such view
        // For the search button the left view is at x 8 and y (28 - 26) / 2 = 1. The text starts
        // at 8 + 41 + 2 = 51 and ends at 244 - 8 = 236, so it is 185 wide. For the unit view x is
        // 150 - 8 - 20 = 122 and the text stops at 120. A view 30 high in a field of 20 is centred
        // too, giving y -5.
        gfx::Rect leftFrame, rightFrame, text;
    };
    const Case cases[] = {
        {"a search type button", ui::TextBorderStyle::RoundedRect, {8, 8, 244, 28}, {41, 26}, {},
         {8, 1, 41, 26}, {}, {51, 0, 185, 28}},
        {"a unit after a price", ui::TextBorderStyle::RoundedRect, {150, 0, 150, 31}, {}, {20, 18},
         {}, {122, 6.5, 20, 18}, {8, 0, 112, 31}},
        {"both, on a line border", ui::TextBorderStyle::Line, {0, 0, 200, 40}, {30, 40}, {10, 10},
         {8, 0, 30, 40}, {182, 15, 10, 10}, {40, 0, 140, 40}},
        {"no border: at the edges", ui::TextBorderStyle::None, {0, 0, 100, 30}, {20, 20}, {16, 16},
         {0, 5, 20, 20}, {84, 7, 16, 16}, {22, 0, 60, 30}},
        {"a view taller than the field", ui::TextBorderStyle::Bezel, {0, 0, 100, 20}, {24, 30}, {},
         {8, -5, 24, 30}, {}, {34, 0, 58, 20}},
    };
    auto window = makeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = ui::TextField::create(c.field);
        field->setBorderStyle(c.border);
        window->addSubview(field);
        // Where a screen put them does not matter; their size does.
        if (c.left.width > 0) {
            field->setLeftView(ui::View::create({3, 4, c.left.width, c.left.height}));
            field->setLeftViewMode(ui::TextFieldViewMode::Always);
        }
        if (c.right.width > 0) {
            field->setRightView(ui::View::create({0, 0, c.right.width, c.right.height}));
            field->setRightViewMode(ui::TextFieldViewMode::Always);
        }
        // Side views are added and placed when pending updates run, so their frames and superviews
        // are read only after this flush.
        ui::View::flushPendingUpdates();
        if (c.left.width > 0) {
            EXPECT_EQ(field->leftView()->frame(), c.leftFrame);
            EXPECT_EQ(field->leftView()->superview(), field);
        }
        if (c.right.width > 0) {
            EXPECT_EQ(field->rightView()->frame(), c.rightFrame);
            EXPECT_EQ(field->rightView()->superview(), field);
        }
        EXPECT_EQ(field->textRectForBounds(field->bounds()), c.text);
        field->removeFromSuperview();
    }
}

// A side view is in the field only while its mode shows it, and the text takes its room back meanwhile; a
// replaced view leaves the field.
TEST_F(TextInputTest, SideViewsComeAndGoWithTheirModeAndEditing) {
    // Each mode is tried with both side views on one field, first idle and then editing, so the
    // change of focus is the only thing that can alter what is shown.
    struct Case {
        ui::TextFieldViewMode mode;
        bool idle, editing;  // shown while not editing, while editing
    };
    const Case cases[] = {
        {ui::TextFieldViewMode::Never, false, false},
        {ui::TextFieldViewMode::Always, true, true},
        {ui::TextFieldViewMode::WhileEditing, false, true},
        {ui::TextFieldViewMode::UnlessEditing, true, false},
    };
    auto window = makeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto field = ui::TextField::create({0, 0, 200, 30});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        auto left = ui::View::create({0, 0, 20, 20});
        auto right = ui::View::create({0, 0, 30, 20});
        field->setLeftView(left);
        field->setRightView(right);
        field->setLeftViewMode(c.mode);
        field->setRightViewMode(c.mode);
        for (const bool editing : {false, true}) {
            if (editing) {
                ASSERT_TRUE(field->becomeFirstResponder());
            }
            // Needed on each pass, since gaining focus changes which side views belong in the
            // field.
            ui::View::flushPendingUpdates();
            const bool shown = editing ? c.editing : c.idle;
            EXPECT_EQ(left->superview() == field, shown) << "editing " << editing;
            EXPECT_EQ(right->superview() == field, shown) << "editing " << editing;
            EXPECT_EQ(field->isLeftViewVisible(), shown);
            // With both views the text runs from 8 + 20 + 2 = 30 to 200 - 8 - 30 - 2 = 160, so it
            // is 130 wide. Without them only the border's insets remain: 200 - 16 = 184.
            EXPECT_EQ(field->textRectForBounds(field->bounds()),
                      shown ? gfx::Rect(30, 0, 130, 30) : gfx::Rect(8, 0, 184, 30));
        }
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
    auto field = ui::TextField::create({0, 0, 200, 30});
    window->addSubview(field);
    auto first = ui::View::create({0, 0, 20, 20});
    field->setLeftView(first);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    ui::View::flushPendingUpdates();
    // The mode is not set again: it belongs to the side and not to the view, so the replacement
    // shows under the Always given before.
    field->setLeftView(ui::View::create({0, 0, 10, 10}));
    ui::View::flushPendingUpdates();
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(field->leftView()->superview(), field);
}

// The clear button shows only over some text, and then by its mode; the text leaves it room.
TEST_F(TextInputTest, TheClearButtonShowsByItsModeOverSomeText) {
    // Every mode is combined with idle or editing and with or without text, 16 fields in all, each
    // created afresh so that no focus or text carries over.
    struct Case {
        ui::TextFieldViewMode mode;
        bool idle, editing;  // shown with text while not editing, while editing
    };
    const Case cases[] = {
        {ui::TextFieldViewMode::Never, false, false},
        {ui::TextFieldViewMode::Always, true, true},
        {ui::TextFieldViewMode::WhileEditing, false, true},
        {ui::TextFieldViewMode::UnlessEditing, true, false},
    };
    auto window = makeWindow();
    for (const Case& c : cases) {
        for (const bool editing : {false, true}) {
            for (const char* text : {"", "abc"}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (editing ? " editing" : " idle") + " \"" +
                             text + "\"");
                auto field = ui::TextField::create({0, 0, 200, 30});
                field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
                field->setClearButtonMode(c.mode);
                window->addSubview(field);
                field->setText(text);
                if (editing) {
                    ASSERT_TRUE(field->becomeFirstResponder());
                }
                // The text condition comes first: with no characters *text is zero and the button
                // stays hidden, even under Always.
                const bool shown = *text && (editing ? c.editing : c.idle);
                EXPECT_EQ(field->isClearButtonVisible(), shown);
                // The rectangle is the same whether or not the button shows: x is 200 - 8 - 19 =
                // 173 and y is (30 - 19) / 2 = 5.5. Visibility has to be asked separately.
                EXPECT_EQ(field->clearButtonRectForBounds(field->bounds()), gfx::Rect(173, 5.5, 19, 19));
                // A shown button ends the text 2 before it, at 171, so the width is 171 - 8 = 163.
                EXPECT_EQ(field->textRectForBounds(field->bounds()),
                          shown ? gfx::Rect(8, 0, 163, 30) : gfx::Rect(8, 0, 184, 30));
                field->resignFirstResponder();
                field->removeFromSuperview();
            }
        }
    }
    // A right view shown keeps the edge; the button stands before it.
    auto field = ui::TextField::create({0, 0, 200, 30});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    field->setRightView(ui::View::create({0, 0, 20, 20}));
    field->setRightViewMode(ui::TextFieldViewMode::Always);
    field->setText("abc");
    // The right view starts at 200 - 8 - 20 = 172. The button ends 2 before that, at 170, and so
    // starts at 151; the text ends at 149, which makes it 141 wide.
    EXPECT_EQ(field->clearButtonRectForBounds(field->bounds()), gfx::Rect(151, 5.5, 19, 19));
    EXPECT_EQ(field->textRectForBounds(field->bounds()), gfx::Rect(8, 0, 141, 30));
}

// A tap on the clear button (or just around it) asks the delegate, then empties the field as typing would; a tap
// on the text only edits.
TEST_F(TextInputTest, ATapOnTheClearButtonEmptiesTheFieldUnlessTheDelegateRefuses) {
    // Counts the questions and gives a preset answer. An empty optional means the delegate has no
    // opinion, and the field then clears just as it does for true.
    struct Asked : ui::TextFieldDelegate {
        std::optional<bool> answer;
        int asked = 0;
        std::optional<bool> textFieldShouldClear(ui::TextField&) override {
            ++asked;
            return answer;
        }
    };
    struct Case {
        const char* name;
        // Given relative to the field, whose window position is added when tapping. The tap at x
        // 170 is 3 to the left of the button's edge at 173 and still counts as a hit.
        gfx::Point tap;  // in the field
        std::optional<bool> answer;
        bool editing;  // editing before the tap
        const char* text;
        int asked, changes;
    };
    // The button: (173, 5.5 19x19) in a 200 x 30 field.
    const Case cases[] = {
        {"on the button", {182, 15}, std::nullopt, true, "", 1, 1},
        {"beside it, within the finger's slop", {170, 15}, std::nullopt, true, "", 1, 1},
        {"the delegate agrees", {182, 15}, true, true, "", 1, 1},
        {"the delegate refuses", {182, 15}, false, true, "abc", 1, 0},
        {"on the text", {40, 15}, std::nullopt, true, "abc", 0, 0},
        {"not editing: no button to tap", {182, 15}, std::nullopt, false, "abc", 0, 0},
    };
    auto window = makeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = ui::TextField::create({0, 100, 200, 30});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        window->addSubview(field);
        auto delegate = std::make_shared<Asked>();
        delegate->answer = c.answer;
        field->setDelegate(delegate);
        if (c.editing) {
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        // Set after focus and before the change counter is attached, so changes counts only what
        // the tap causes.
        field->setText("abc");
        int changes = 0;
        field->addAction([&](ui::Control&) { ++changes; }, ui::ControlEventEditingChanged);
        // The field's origin is (0, 100) in the window, so only y needs shifting.
        ui::testing::tapAtPoint(*window, {c.tap.x, 100 + c.tap.y});
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(delegate->asked, c.asked);
        EXPECT_EQ(changes, c.changes);
        // Holds for the idle row too: there the button is not showing, so the tap starts editing
        // and does not also clear the text.
        EXPECT_TRUE(field->isFirstResponder()) << "a tap on the field edits it";
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
}

}  // namespace

namespace {

// What a person does while a field edits, and whether the field is still edited afterwards.
struct EndingCase {
    const char* what;
    // Receives the window and the field that is editing at the start; other views are looked up by
    // their text, because the table is built before any view exists.
    std::function<void(ui::Window&, ui::TextField& edited)> act;
    bool stillEditing;
    // Matched against "name", "phone" and "memo" by the test loop; any other value means that no
    // view is expected to edit.
    const char* focusedAfter;  // the name of the view that edits then, if any
};

struct RefusesReturn : ui::TextFieldDelegate {
    std::optional<bool> textFieldShouldReturn(ui::TextField&) override { return false; }
};

}  // namespace

// Every keyboard goes away by return and by a touch beside the input, and the input's end of editing then
// runs; a control keeps it (a Done key or a send button decides for itself), another input takes it over.
TEST_F(TextInputTest, ReturnAndATouchBesideTheInputEndTheEditing) {
    // The tap on the page at (160, 400) is below the last view, which ends at 170 + 60 = 230. It
    // is sent to the page's window directly, so the keyboard's window does not receive it.
    const EndingCase cases[] = {
        {"return", [](ui::Window&, ui::TextField& f) { f.returnKey(); }, false, ""},
        {"return refused by the delegate", [](ui::Window&, ui::TextField& f) {
             // Static so that the delegate outlives this lambda: the row works whether or not the
             // field keeps it alive itself.
             static auto refuses = std::make_shared<RefusesReturn>();
             f.setDelegate(refuses);
             f.returnKey();
         }, true, "name"},
        {"a tap on the page", [](ui::Window& w, ui::TextField&) { ui::testing::tapAtPoint(w, {160, 400}); }, false, ""},
        {"a tap on a label", [](ui::Window& w, ui::TextField&) { ui::testing::tap(*ui::testing::findViewByText(w, "说明")); },
         false, ""},
        {"a drag of the list", [](ui::Window& w, ui::TextField&) {
             ui::testing::drag(*ui::testing::findViewByText(w, "行"), {0, -40});
         }, false, ""},
        {"a tap on the field itself", [](ui::Window&, ui::TextField& f) { ui::testing::tap(f); }, true, "name"},
        {"a tap on a button", [](ui::Window& w, ui::TextField&) { ui::testing::tap(*ui::testing::findViewByText(w, "发送")); },
         true, "name"},
        {"a tap on a key", [](ui::Window&, ui::TextField&) {
             // The name field has the default keyboard type, whose keys include "q". A tap in the
             // keyboard's window must not count as a touch beside the input.
             auto keys = ui::Keyboard::keyView();
             ui::testing::tapAtPoint(*ui::Keyboard::window(), keys->frameOfKey("q").center());
         }, true, "name"},
        {"a tap on another field", [](ui::Window& w, ui::TextField&) {
             ui::testing::tap(*ui::testing::findViewByText(w, "phone"));
         }, true, "phone"},
        {"a tap on a text area", [](ui::Window& w, ui::TextField&) { ui::testing::tap(*ui::testing::findViewByText(w, "memo")); },
         true, "memo"},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own window and views, so text typed or focus moved by one row cannot
        // affect the next.
        auto window = makeWindow();
        auto name = ui::TextField::create({10, 10, 200, 30});
        name->setPlaceholder("name");
        auto phone = ui::TextField::create({10, 50, 200, 30});
        phone->setPlaceholder("phone");
        auto memo = ui::TextView::create({10, 90, 200, 40});
        memo->setText("memo");
        auto label = ui::Label::create({10, 140, 100, 20});
        label->setText("说明");
        auto send = ui::Button::buttonWithType(ui::ButtonType::Custom);
        send->setFrame({220, 10, 80, 30});
        send->setTitle("发送");
        auto list = ui::ScrollView::create({0, 170, 320, 60});
        // The content is 200 high in a view of 60, so the drag by 40 has room to scroll the list.
        list->setContentSize({320, 200});
        auto row = ui::Label::create({0, 0, 320, 40});
        row->setText("行");
        list->addSubview(row);
        for (const ui::Ref<ui::View>& v : std::vector<ui::Ref<ui::View>>{name, phone, memo, label, send, list})
            window->addSubview(v);
        int ended = 0;
        // Attached before the field takes focus and counting the name field alone, so it shows
        // whether this field stopped editing, wherever focus went.
        name->addAction([&](ui::Control&) { ++ended; }, ui::ControlEventEditingDidEnd);
        ASSERT_TRUE(name->becomeFirstResponder());
        c.act(*window, *name);
        const std::string after = c.focusedAfter;
        // The views have different types, so each branch is turned into a reference to the base
        // class to give the conditional one type.
        const ui::Ref<ui::View> expected = after == "name" ? ui::Ref<ui::View>(name)
                                           : after == "phone" ? ui::Ref<ui::View>(phone)
                                           : after == "memo" ? ui::Ref<ui::View>(memo)
                                                             : nullptr;
        EXPECT_EQ(ui::Keyboard::isVisible(), c.stillEditing);
        EXPECT_EQ(window->firstResponderView(), expected);
        // The end of editing must run exactly once when focus goes to another input or to none,
        // and not at all while the name field keeps it.
        EXPECT_EQ(ended, after == "name" ? 0 : 1) << "the field's end of editing ran";
        // Rows that leave an input editing would otherwise pass an open keyboard on to the next
        // row. Hiding the window then takes the finished page out of the way.
        window->endEditing(true);
        window->setHidden(true);
    }
}

// A field that becomes first responder under the keyboard is scrolled into view by the scroll view around
// it, which can then scroll as far as the keys cover it; when the keyboard goes, the content comes back.
TEST_F(TextInputTest, TheScrollViewAroundAFieldShowsItAboveTheKeyboard) {
    auto window = makeWindow();
    auto form = ui::ScrollView::create({0, 20, 320, 460});
    form->setContentSize({320, 460});  // as tall as the view: nothing to scroll before the keyboard comes
    window->addSubview(form);
    auto top = ui::TextField::create({10, 20, 300, 30});
    // On screen this field is at 420 to 450, behind the keys, so the form must scroll by at least
    // 450 - 264 = 186 to show it. The top field, at 40 to 70, needs no scrolling.
    auto next = ui::TextField::create({10, 400, 300, 30});
    auto outside = ui::TextField::create({10, 0, 300, 20});
    form->addSubview(top);
    form->addSubview(next);
    window->addSubview(outside);
    // Scrolling moves the content but not a field's frame within the form, so positions are
    // converted out of the form before they are compared with the keys.
    const auto onScreen = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
    const double keysTop = 480 - ui::Keyboard::kHeight;

    ASSERT_TRUE(top->becomeFirstResponder());
    EXPECT_EQ(form->contentOffset().y, 0) << "a field in sight stays where it is";
    EXPECT_EQ(form->keyboardOverlap(), ui::Keyboard::kHeight);
    // Focus moves to the field the keys cover: it comes up above them.
    ASSERT_TRUE(next->becomeFirstResponder());
    EXPECT_LE(onScreen(*next).maxY(), keysTop);
    // The lower limit is the form's own top edge: scrolling too far would push the field out of
    // sight above it.
    EXPECT_GE(onScreen(*next).minY(), 20);
    // With 216 covered, 460 - 216 = 244 of the form stays visible, so the 460 of content can move
    // by 216.
    EXPECT_EQ(form->maximumContentOffset().y, ui::Keyboard::kHeight) << "the whole form can be scrolled above the keys";
    // To an input outside the form: the form forgets the keys and its content comes back.
    ASSERT_TRUE(outside->becomeFirstResponder());
    EXPECT_EQ(form->keyboardOverlap(), 0);
    EXPECT_EQ(form->contentOffset().y, 0);
    // Focusing the covered field a second time checks that the form reacts again after its reset,
    // this time followed by the keyboard closing instead of a handover.
    ASSERT_TRUE(next->becomeFirstResponder());
    EXPECT_LE(onScreen(*next).maxY(), keysTop);
    next->resignFirstResponder();
    EXPECT_EQ(form->keyboardOverlap(), 0);
    EXPECT_EQ(form->contentOffset().y, 0);
}
