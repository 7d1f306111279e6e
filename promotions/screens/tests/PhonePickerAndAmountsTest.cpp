/*
 * Checks the contact phone picker, the clean-up of phone numbers, the layout and selection of the
 * amount buttons, and the built-in recharge lists. The picker tests fill the shared address book
 * with four people, one for each case that matters, present the picker from a screen and choose a
 * person; the outcome shows in a text field and in the numbers the screen was told. The grid and
 * list tests need neither the book nor a window and work on the objects directly.
 */
#include "promotions/screens/PromotionScreensClasses.h"
#include "promotions/screens/RechargeOptions.h"
#include "promotions/screens/ZMContactPhonePicker.h"
#include "promotions/screens/ZMSelectSegmentControl.h"

#include "platform/contacts/AddressBook.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using zm::ZMContactPhonePicker;

// A screen that presents the picker and hears the numbers it is told.
class PickingScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<PickingScreen> create() { return ui::makeRef<PickingScreen>(); }
    // Keeps the numbers in the order of the calls, so a test sees a repeated or missing report as
    // well as a wrong number.
    void selectPhonePickerOfNumber(const fnd::Value& number) { told.push_back(number.stringValue()); }
    // The picker calls its delegate by selector name, so without this entry the method would not
    // be found.
    static void describeClass(rt::ClassDescription<PickingScreen>& d) {
        d.method("selectPhonePickerOfNumber:", &PickingScreen::selectPhonePickerOfNumber);
    }
    std::vector<std::string> told;

protected:
    PickingScreen() = default;
};

// A delegate that does not answer the number selector.
class SilentScreen : public ui::ViewController {
public:
    // The class describes no selector of its own, which is what makes it a delegate that cannot be
    // told.
    friend struct ui::Access;
    static ui::Ref<SilentScreen> create() { return ui::makeRef<SilentScreen>(); }

protected:
    SilentScreen() = default;
};

// Only the first name is filled, the field indexOf compares. The numbers keep their given order,
// so an index in the list is also the index on the person's card.
contacts::Person person(contacts::RecordId id, std::string name, std::vector<std::string> numbers) {
    contacts::Person made;
    made.recordId = id;
    made.firstName = std::move(name);
    for (auto& number : numbers)
        made.phones.push_back({"_$!<Mobile>!$_", std::move(number)});
    return made;
}

class PhonePickerTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Makes the picker's class known by name; showPicker creates it through that name alone.
        zm::promotionscreens::registerClasses();
        rt::registerClass<PickingScreen, ui::ViewController>("PickingScreen");
        rt::registerClass<SilentScreen, ui::ViewController>("SilentScreen");
        auto& book = contacts::AddressBook::shared();
        // One number, several numbers, none, and one with a 0086 prefix: the first goes straight
        // to the field, the next two lead to the card, and the last tests the clean-up.
        book.replacePeople({person(1, "A one", {"+86 138-1234-5678"}), person(2, "B several", {"139 0000 1111", "(010) 8888-6666"}),
                            person(3, "C none", {}), person(4, "D zeros", {"0086 137-0000-1111"})});
        // Access has to be granted before a picker is shown, as the list it offers depends on it.
        book.setAuthorizationStatus(contacts::AuthorizationStatus::Authorized);
        window = makeWindow();
        screen = PickingScreen::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        field = ui::TextField::create({0, 0, 200, 30});
        // A known text, so that a test can tell an untouched field from one that was filled or
        // emptied.
        field->setText("before");
        screen->view()->addSubview(field);
    }
    // The address book is shared by the whole process, so both the people and the permission are
    // put back for the tests that follow.
    void TearDown() override {
        window.reset();
        contacts::AddressBook::shared().replacePeople({});
        contacts::AddressBook::shared().setAuthorizationStatus(contacts::AuthorizationStatus::NotDetermined);
        ScreenTest::TearDown();
    }

    // The picker shown from the screen (found by name, as the order form does), the book listed.
    ui::Ref<ui::PeoplePickerController> showPicker(const ui::Ref<ui::ViewController>& from) {
        auto picker = rt::createInstance(ZMContactPhonePicker::kClassName);
        EXPECT_TRUE(picker);
        (void)picker->performSelector("phonePickerWithTextField:inViewController:andDelegate:",
                                      fnd::Value::object(std::static_pointer_cast<rt::Object>(field)),
                                      fnd::Value::object(std::static_pointer_cast<rt::Object>(from)));
        (void)picker->performSelector("show");
        // Presenting takes a turn of the main loop and some animation time; only then is the
        // presented controller read.
        runUntilIdle();
        ui::testing::advance(1);
        // Null when the presented controller is missing or of another kind, so callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<ui::PeoplePickerController>(from->presentedViewController());
    }
    // The position is looked up in the list as shown, which need not have the order the people
    // were added in. A missing name records a failure but does not stop the test, and index 0 is
    // returned.
    std::size_t indexOf(ui::PeoplePickerController& picker, const std::string& name) {
        for (std::size_t i = 0; i < picker.shownPeople().size(); ++i)
            if (picker.shownPeople()[i].firstName == name)
                return i;
        ADD_FAILURE() << name << " not listed";
        return 0;
    }

    ui::Ref<ui::Window> window;
    ui::Ref<PickingScreen> screen;
    ui::Ref<ui::TextField> field;
};

TEST(PhoneNumberCleanUp, DropsOnlyAPlusEightySixPrefixAndSeparators) {
    // "+86 138-1234-5678" loses the prefix, the space and the hyphens. A prefix alone leaves an
    // empty text, while "+8" is too short to be the prefix and stays. In "+1 (650) 555" the plus
    // sign is kept and only the brackets and spaces go.
    const struct {
        const char* stored;
        const char* plain;
    } cases[] = {
        {"+86 138-1234-5678", "13812345678"}, {"(010) 8888-6666", "01088886666"},
        {"0086 137-0000-1111", "008613700001111"}, {"+86", ""}, {"+8", "+8"}, {"12", "12"}, {"+1 (650) 555", "+1650555"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zm::plainPhoneNumber(c.stored), c.plain) << c.stored;
}

TEST_F(PhonePickerTest, OneNumberFillsTheFieldStraightFromTheListAndTellsTheDelegateFirst) {
    auto picker = showPicker(screen);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->selectPersonAtIndex(indexOf(*picker, "A one")));
    runUntilIdle();
    ui::testing::advance(1);
    EXPECT_EQ(field->text(), "13812345678");
    EXPECT_EQ(screen->told, (std::vector<std::string>{"13812345678"}));
    EXPECT_FALSE(screen->presentedViewController()) << "the picker is dismissed";
    // The stack holds just the list; a card would make it two.
    EXPECT_EQ(picker->viewControllers().size(), 1U) << "no card for a single number";
}

TEST_F(PhonePickerTest, SeveralOrNoNumbersGoOnToTheCardWhereAnEntryIsTheChoice) {
    auto picker = showPicker(screen);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->selectPersonAtIndex(indexOf(*picker, "C none")));
    runUntilIdle();
    // List and card. Showing the card is not yet a choice, so the field still has its old text.
    EXPECT_EQ(picker->viewControllers().size(), 2U);
    EXPECT_EQ(field->text(), "before");
    (void)picker->popViewControllerAnimated(false);
    // The same picker is used again after going back, so a visit to one card must not hinder the
    // next choice.
    ASSERT_TRUE(picker->selectPersonAtIndex(indexOf(*picker, "B several")));
    runUntilIdle();
    ASSERT_EQ(picker->viewControllers().size(), 2U);
    // Index 1 is the second number, "(010) 8888-6666", which shows that the tapped entry counts
    // and not simply the first one.
    ASSERT_TRUE(picker->selectPhoneAtIndex(1));
    runUntilIdle();
    ui::testing::advance(1);
    EXPECT_EQ(field->text(), "01088886666");
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(PhonePickerTest, TwoLeadingZerosStayAndCancelLeavesEverythingAsItWas) {
    auto picker = showPicker(screen);
    ASSERT_TRUE(picker);
    picker->cancel();
    runUntilIdle();
    ui::testing::advance(1);
    // Cancelling neither writes to the field nor calls the delegate, but does dismiss the picker.
    EXPECT_EQ(field->text(), "before");
    EXPECT_TRUE(screen->told.empty());
    EXPECT_FALSE(screen->presentedViewController());

    // A cancelled picker must not keep the same screen from showing a new one.
    picker = showPicker(screen);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->selectPersonAtIndex(indexOf(*picker, "D zeros")));
    runUntilIdle();
    EXPECT_EQ(field->text(), "008613700001111");
}

TEST_F(PhonePickerTest, ADelegateWithoutTheOperationIsNotCalledAndTheFieldFillsAllTheSame) {
    auto silent = SilentScreen::create();
    // The silent screen is presented first because the picker is shown on top of it and needs it
    // in the window.
    screen->presentViewController(silent, false);
    runUntilIdle();
    auto picker = showPicker(silent);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->selectPersonAtIndex(indexOf(*picker, "A one")));
    runUntilIdle();
    EXPECT_EQ(field->text(), "13812345678");
    // The screen underneath could answer the selector, but it is not the delegate and must not be
    // told instead.
    EXPECT_TRUE(screen->told.empty());
}

TEST_F(PhonePickerTest, ADeniedBookShowsAnEmptyList) {
    // The four people are still in the book, so the empty list comes from the refused permission
    // alone. The picker itself is presented all the same.
    contacts::AddressBook::shared().setAuthorizationStatus(contacts::AuthorizationStatus::Denied);
    auto picker = showPicker(screen);
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->shownPeople().empty());
}

class AmountGridTest : public ui::testing::UiTest {};

TEST_F(AmountGridTest, ButtonsFollowTheGridFormula) {
    const struct {
        std::size_t buttons;
        int lines;
        // Neighbours are 10 points apart. The third button of a line starts at 12 + 2 * (92 + 10)
        // = 216, the second line at 7 + 43 + 10 = 60, and the third line of 25-point buttons at 7
        // + 2 * 35 = 77.
        std::vector<gfx::Rect> frames;  // the first button, the last of the first line, the last button
    } cases[] = {
        // h = floor((110 - 14 - 10) / 2) = 43; w = floor((320 - 24 - 20) / 3) = 92.
        {6, 2, {{12, 7, 92, 43}, {216, 7, 92, 43}, {216, 60, 92, 43}}},
        // Lines of 3, 3 and 1: h = floor((110 - 14 - 20) / 3) = 25; the last line's button spans the row.
        {7, 3, {{12, 7, 92, 25}, {216, 7, 92, 25}, {12, 77, 296, 25}}},
        // One line of four: w = floor((320 - 24 - 30) / 4) = 66.
        {4, 1, {{12, 7, 66, 96}, {240, 7, 66, 96}, {240, 7, 66, 96}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < c.buttons; ++i)
            titles.push_back(std::to_string(i) + "元");
        auto grid = zm::ZMSelectSegmentControl::initWithItems(titles);
        grid->setFrame({0, 0, 320, 110});
        grid->setLeftMargin(12);
        grid->setTopMargin(7);
        grid->setNumberOfLines(c.lines);
        const auto& buttons = grid->buttons();
        // Division rounded up, giving the length of a full line: seven buttons in three lines make
        // (7 + 3 - 1) / 3 = 3, so index 2 ends the first line.
        const std::size_t perLine = (c.buttons + std::size_t(c.lines) - 1) / std::size_t(c.lines);
        EXPECT_EQ(buttons.front()->frame(), c.frames[0]) << c.buttons << " in " << c.lines;
        EXPECT_EQ(buttons[perLine - 1]->frame(), c.frames[1]) << c.buttons << " in " << c.lines;
        EXPECT_EQ(buttons.back()->frame(), c.frames[2]) << c.buttons << " in " << c.lines;
    }
}

TEST_F(AmountGridTest, TappingTheChosenButtonClearsTheChoiceAndEveryTapReports) {
    auto grid = zm::ZMSelectSegmentControl::initWithItems(zm::phoneAmounts().titles);
    int reports = 0;
    grid->addAction([&](ui::Control&) { ++reports; }, ui::ControlEventValueChanged);
    // Choosing from code sends no event: the count at the end is 2, one for each of the two taps
    // below.
    grid->setSelectedIndex(3);
    // Button 3 is already chosen, so this tap clears the choice to -1 and still reports a change.
    grid->propButtonClicked(*grid->buttons()[3]);
    EXPECT_EQ(grid->selectedIndex(), -1);
    grid->propButtonClicked(*grid->buttons()[1]);
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_TRUE(grid->buttons()[1]->isSelected());
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(grid->buttons()[0]->titleLabel()->font().pointSize(), 10) << "bold 10-point titles by default";
}

TEST(RechargeOptions, TitlesOfValuesAndTheBuiltInLists) {
    EXPECT_EQ(zm::phoneAmounts().titleInData("50"), "50元");
    // An unknown value gives no title at all, so callers have to handle the missing case.
    EXPECT_EQ(zm::phoneAmounts().titleInData("25"), std::nullopt);
    EXPECT_EQ(zm::phoneProvinces().titles.size(), 34U);
    EXPECT_EQ(zm::phoneProvinces().titles.front(), "北京");
    EXPECT_EQ(zm::phoneProvinces().titles.back(), "海南");
    EXPECT_EQ(zm::phoneProvinces().titleInData("27009"), "西藏");
    EXPECT_EQ(zm::phoneOperators().titleInData("50011814"), "中国电信CMDA");
    // The result is dereferenced next, so a missing list has to end the test here.
    ASSERT_TRUE(zm::qqAmountsForType("-27"));
    EXPECT_EQ(zm::qqAmountsForType("-27")->titles, (std::vector<std::string>{"10元", "30元", "60元", "100元"}));
    EXPECT_FALSE(zm::qqAmountsForType("-99"));
    // With no values given, a title stands for its own value, so looking up "b" finds "b".
    const zm::RechargeOptionList plain{{"a", "b"}, {}};
    EXPECT_EQ(plain.titleInData("b"), "b") << "a list without values uses its titles";
}

}  // namespace
