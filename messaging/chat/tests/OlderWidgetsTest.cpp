// The earlier messaging widgets no screen makes: the settings rows, the list picker, the face keyboard on the
// toolkit's keyboard window and the command error.

#include "messaging/chat/FaceKeyboardView.h"
#include "messaging/chat/InterfaceCommandException.h"
#include "messaging/chat/ItemPicker.h"
#include "messaging/chat/SettingsCells.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

// Gives the widgets a window and the repository's bundle for their pictures. The keyboard and the
// picture cache are shared by the process, so both are cleared after a test.
class OlderWidgetsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::URLCache::resetShared();
        window = makeWindow();
    }
    void TearDown() override {
        // Takes away a face keyboard that a test left hosted, so the next test starts with the
        // ordinary keys.
        ui::Keyboard::resetForTesting();
        ui::URLCache::resetShared();
        ScreenTest::TearDown();
    }
    ui::Ref<ui::Window> window;
};

// The rows are measured on their own first and join the window only for the focus and tap checks.
TEST_F(OlderWidgetsTest, TheSettingsRowsLayOutTheirTitleFieldAndSwitch) {
    auto input = InputCell::create("Input");
    input->setFrame({0, 0, 320, 44});
    input->setTitle("昵称");
    // Frames are set during layout, so it is forced here before they are read.
    input->layoutIfNeeded();
    EXPECT_EQ(input->titleLabel()->frame(), (gfx::Rect{10, 8, 70, 28}));
    // The field starts where the title ends, 10 + 70 = 80, and is 210 wide, so it stops at 290 in
    // the 320-point row.
    EXPECT_EQ(input->textField()->frame(), (gfx::Rect{80, 8, 210, 28}));
    EXPECT_EQ(input->textField()->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_EQ(input->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(input->textColor(), gfx::Color::rgb255(56, 84, 135));
    EXPECT_EQ(input->titleFont(), gfx::Font::boldSystemFont(17));
    EXPECT_EQ(input->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    struct Case {
        bool autocorrection;
        ui::TextAutocorrectionType correcting;
        ui::TextAutocapitalizationType capitals;
    };
    // One setting drives both correction and capitals. Off comes first and on second, so the
    // second round shows that switching on restores both.
    for (const Case& c : {Case{false, ui::TextAutocorrectionType::No, ui::TextAutocapitalizationType::None},
                          Case{true, ui::TextAutocorrectionType::Default, ui::TextAutocapitalizationType::Sentences}}) {
        input->setAutocorrection(c.autocorrection);
        EXPECT_EQ(input->textField()->autocorrectionType(), c.correcting) << c.autocorrection;
        EXPECT_EQ(input->textField()->autocapitalizationType(), c.capitals) << c.autocorrection;
    }
    input->setPassword(true);
    EXPECT_TRUE(input->textField()->isSecureTextEntry());
    window->addSubview(input);
    EXPECT_TRUE(input->becomeFirstResponder());
    EXPECT_TRUE(input->textField()->isFirstResponder()) << "the row's focus is its field's";
    EXPECT_TRUE(input->resignFirstResponder());
    EXPECT_FALSE(input->textField()->isFirstResponder());

    auto toggle = SwitchCell::create("Switch");
    toggle->setFrame({0, 0, 320, 44});
    toggle->layoutIfNeeded();
    EXPECT_EQ(toggle->titleLabel()->frame(), (gfx::Rect{10, 8, 150, 28}));
    // 22 is half the row's height of 44, so the switch is centred vertically.
    EXPECT_EQ(toggle->onOffSwitch()->center(), (gfx::Point{263, 22}));
    EXPECT_EQ(toggle->titleFont(), gfx::Font::boldSystemFont(16));
    std::vector<bool> heard;
    // The action reads the control itself, so the single true in the list shows that the switch
    // had already changed when the action ran, and that it ran once.
    toggle->setSwitchAction([&](ui::Switch& control) { heard.push_back(control.isOn()); });
    window->addSubview(toggle);
    ui::testing::tap(*toggle->onOffSwitch());
    EXPECT_TRUE(toggle->on());
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(OlderWidgetsTest, ThePickerAlwaysKeepsOneCheckmark) {
    // Records the chosen items in order, repeats included.
    struct Sink : ItemPickerDelegate {
        void itemPickerSelectedItem(ItemPicker&, const std::string& item) override { chosen.push_back(item); }
        std::vector<std::string> chosen;
    };
    auto sink = std::make_shared<Sink>();
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    window->setRootViewController(navigation);
    auto picker = ItemPicker::createWithTitle("隐身", "返回");
    picker->setItems({"在线", "隐身", "离开"});
    // The choice is given by its text and not by its row; here it stands for row 1.
    picker->setSelectedItem("隐身");
    picker->setDelegate(sink);
    navigation->pushViewController(picker, false);
    ui::View::flushPendingUpdates();
    auto& table = *picker->tableView();
    // Reads the checkmarks from the three cells themselves after a layout and returns the rows
    // that carry one, so a second mark or a missing one would both show.
    const auto checked = [&] {
        std::vector<std::size_t> rows;
        table.layoutIfNeeded();
        for (std::size_t row = 0; row < 3; ++row)
            if (table.cellForRowAtIndexPath({0, row})->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        return rows;
    };
    EXPECT_EQ(checked(), std::vector<std::size_t>{1});
    // Row 2 is tapped twice: choosing the current item again must keep its mark, and it is
    // reported to the delegate again. Row 0 then shows the mark moving.
    for (std::size_t row : {2u, 2u, 0u}) {
        ui::testing::tap(*table.cellForRowAtIndexPath({0, row}));
        EXPECT_EQ(checked(), std::vector<std::size_t>{row});
        // The row's highlight is cleared after a tap, so the checkmark alone shows the choice.
        EXPECT_FALSE(table.indexPathForSelectedRow());
    }
    // Reloading builds the rows anew, so the mark has to come from the picker's stored choice and
    // not from a cell's earlier state.
    table.reloadData();
    EXPECT_EQ(checked(), std::vector<std::size_t>{0}) << "the choice is kept";
    EXPECT_EQ(sink->chosen, (std::vector<std::string>{"离开", "离开", "在线"}));

    auto back = picker->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size, (gfx::Size{66, 29}));
    ui::testing::tap(*back);
    EXPECT_EQ(navigation->topViewController(), root);

    // A picker made without items must still build its view and report an empty section.
    auto empty = ItemPicker::create();
    window->addSubview(empty->view());
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0u);
    EXPECT_EQ(empty->tableView()->frame(), (gfx::Rect{0, 0, 320, 367}));
}

// Follows one face through press, drag and release, and then the change between the face keyboard
// and the ordinary keys. The order matters, since the positions and the focus build on the steps
// before.
TEST_F(OlderWidgetsTest, TheFaceKeyboardHasThreePagesAndAPreviewThatFollowsThePress) {
    struct Sink : FaceKeyboardDelegate {
        void onReturnKeyboardInput(const std::string& text) override { typed.push_back(text); }
        void onReturnAction(ui::Button& button) override { actions.push_back(button.currentTitle()); }
        std::vector<std::string> typed, actions;
    };
    // The interface files are registered before the view is created from them.
    FaceKeyboardView::registerInterfaceFiles();
    auto keyboard = FaceKeyboardView::create();
    auto sink = std::make_shared<Sink>();
    keyboard->setKDelegate(sink);
    EXPECT_EQ(keyboard->pageCount(), 3);
    // Three pages of 163 points, one above the other, make 489.
    EXPECT_EQ(keyboard->scrollView()->contentSize().height, 489);
    EXPECT_EQ(keyboard->frame(), (gfx::Rect{0, 0, 320, 163 + FaceKeyboardButtonBgView::kHeight}));
    // The bar lies directly below the 163-point page area, so its centre is half its own height
    // further down.
    EXPECT_EQ(keyboard->buttonBar()->center().y, 163 + FaceKeyboardButtonBgView::kHeight / 2);
    EXPECT_TRUE(keyboard->previewView()->isHidden());

    // On the keyboard window in place of the keys.
    auto field = ui::TextField::create({10, 40, 300, 30});
    window->addSubview(field);
    keyboard->showKeyBoard(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(ui::Keyboard::hostedInputView(), keyboard);
    ui::View::flushPendingUpdates();

    auto page = keyboard->scrollView()->subviews().at(0);
    auto face = std::dynamic_pointer_cast<FaceItemButton>(ui::testing::findViewOfType<FaceItemButton>(*page));
    ASSERT_TRUE(face);
    // The face's centre in window coordinates, taken before the press. The preview has another
    // parent view, so the two can be compared only in this shared space.
    const gfx::Point at = face->convertPointToView(face->bounds().center(), nullptr);
    const auto previewCentre = [&] {
        const auto& preview = *keyboard->previewView();
        return preview.superview()->convertPointToView(preview.center(), nullptr);
    };
    // A press: the preview over the finger, its picture growing from 10 points to 1.5 times and settling at 1.2.
    face->selfOnPress();
    EXPECT_FALSE(keyboard->previewView()->isHidden());
    EXPECT_EQ(keyboard->previewView()->alpha(), 1);
    // The preview is placed one button height above the finger, so the finger does not cover it.
    const double lift = face->bounds().height();
    EXPECT_EQ(previewCentre(), (gfx::Point{at.x, at.y - lift}));
    EXPECT_EQ(keyboard->previewImageView()->center(), (gfx::Point{keyboard->previewView()->bounds().width() / 2 - 2,
                                                                   keyboard->previewView()->bounds().height() / 2 - 2}));
    // The size already reads as the end value of the first step, 22 x 1.5 = 33, though no time has
    // passed. After 0.3 s it has settled at 22 x 1.2 = 26.4.
    EXPECT_EQ(keyboard->previewImageView()->bounds().size, (gfx::Size{22 * 1.5, 22 * 1.5})) << "growing from 10 points";
    ui::testing::advance(0.3);
    EXPECT_EQ(keyboard->previewImageView()->bounds().width(), 22 * 1.2);
    // A press alone types nothing; the text is sent on release.
    EXPECT_TRUE(sink->typed.empty());

    // A finger dragged and lifted: the preview followed it, then rises fading and the face is typed.
    ui::testing::drag(*face, {30, -10});
    ui::testing::advance(0.3);
    // The finger ended 30 to the right and 10 up. One lift is the preview's usual place above the
    // finger, and the second is its rise while fading.
    EXPECT_EQ(previewCentre(), (gfx::Point{at.x + 30, at.y - 10 - 2 * lift}));
    EXPECT_EQ(keyboard->previewView()->alpha(), 0);
    ASSERT_EQ(sink->typed.size(), 1u);
    EXPECT_EQ(sink->typed.back(), face->titleForState(ui::ControlStateNormal));
    EXPECT_FALSE(sink->typed.back().empty());
    // A release outside hides the preview at once, without waiting for a fade.
    face->selfOnReleaseOutSide();
    EXPECT_TRUE(keyboard->previewView()->isHidden());

    ui::testing::tap(*keyboard->buttonBar()->sendButton());
    EXPECT_EQ(sink->actions, std::vector<std::string>{"发送"});

    // Going back to the ordinary keys removes the face view but leaves the field focused. Only
    // hideKeyBoard() ends the focus, so the two calls are not interchangeable.
    keyboard->reKeyBoard();
    EXPECT_FALSE(ui::Keyboard::hostedInputView());
    EXPECT_TRUE(field->isFirstResponder());
    keyboard->hideKeyBoard();
    EXPECT_FALSE(field->isFirstResponder());

    // The name is that of the exception's kind and not the reason passed in.
    EXPECT_EQ(InterfaceCommandException::exceptionWithReasonUserInfo("offline", fnd::Value()).name(),
              "NetworkNotReachException");
}

}  // namespace
}  // namespace zm::msg
