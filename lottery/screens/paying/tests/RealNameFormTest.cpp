// The real-name form against the sandbox: its rows, the checks in order, what it sends and keeps, the
// question list, and its selectors; the form-row views on their own.

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/paying/MultiRowsCell.h"
#include "lottery/screens/paying/SelectionListController.h"
#include "lottery/screens/paying/UserInfoAddController.h"
#include "lottery/screens/paying/tests/PayingTestSupport.h"

#include "platform/ui/TextField.h"

namespace payingtest {
namespace {

using zm::lottery::BothColumnsView;
using zm::lottery::MultiRowsCell;
using zm::lottery::SelectionListController;
using zm::lottery::UserInfoAddController;

// Counts the selectors the form sends, by name.
class FormTarget : public ui::ViewController {
public:
    // The constructor is protected and create() builds through ui::makeRef, so this friend is what
    // lets the ui library reach it.
    friend struct ui::Access;
    static Ref<FormTarget> create() { return ui::makeRef<FormTarget>(); }
    // The form is given its callbacks as names, not pointers, so these strings must match the ones
    // openForm passes. A renamed entry here would leave a test waiting for a call it cannot see.
    static void describeClass(rt::ClassDescription<FormTarget>& d) {
        d.method("UserInfoEditedSuccess", &FormTarget::success);
        d.method("UserInfoEditedCancel", &FormTarget::cancel);
    }
    void success() { calls.push_back("success"); }
    void cancel() { calls.push_back("cancel"); }
    // Both selectors append to one list, so a test can compare their order as well as how often
    // they came.
    std::vector<std::string> calls;

protected:
    FormTarget() = default;
};

// Rows of given heights; a row's view is a fresh labelled view each time it is asked for.
class Rows : public zm::lottery::MultiRowsCellDataSource {
public:
    explicit Rows(std::vector<double> heights) : m_heights(std::move(heights)) {}
    int numberOfRowsInCell(MultiRowsCell&) override { return static_cast<int>(m_heights.size()); }
    Ref<ui::View> multiRowsCellViewOfRowAtIndex(MultiRowsCell&, int index) override {
        // The count goes into the label text and is compared with the number of rows, which shows
        // whether a second layout asked for a view again.
        ++made;
        auto view = ui::TextField::create();
        view->setText("row " + std::to_string(index) + " #" + std::to_string(made));
        return view;
    }
    // The index must lie below the number of heights given, because operator[] does not check it.
    double multiRowsCellHeightOfRowAtIndex(MultiRowsCell&, int index) override { return m_heights[static_cast<std::size_t>(index)]; }
    int made = 0;

private:
    std::vector<double> m_heights;
};

// Puts a FormTarget on top of the hall, so that the form has a real screen to be presented from
// and a receiver for its selectors. Tests then go through openForm, fill and a submit, and read
// the outcome from the sandbox's requests, the shared login user and m_target->calls.
class RealNameFormTest : public PayingTest {
protected:
    // The base SetUp must come first, because it puts the hall into the navigation stack that the
    // target is pushed onto.
    void SetUp() override {
        PayingTest::SetUp();
        rt::registerClass<FormTarget, ui::ViewController>("PayingFormTarget");
        m_target = FormTarget::create();
        m_navigation->pushViewController(m_target, false);
        settle();
    }
    void TearDown() override {
        m_target.reset();
        PayingTest::TearDown();
    }
    // The form as the lottery screens open it, over the target, with its rows built and questions read.
    Ref<UserInfoAddController> openForm() {
        // The target serves twice here, as the screen that presents the form and as the object
        // that receives the two selectors.
        zm::lottery::showEditUserInfoFromTarget(*m_target, m_target, "UserInfoEditedSuccess", "UserInfoEditedCancel");
        settle();
        // The form is presented inside a navigation controller of its own, so it has to be taken
        // from the top of that one. If either cast fails the result is null, which is why the
        // tests assert the returned form before using it.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(m_navigation->presentedViewController());
        auto form = navigation ? std::dynamic_pointer_cast<UserInfoAddController>(navigation->topViewController()) : nullptr;
        if (!form)
            return nullptr;
        // Layout is forced instead of waited for, first the table and then its four row cells, so
        // that a test can use the text fields as soon as this returns.
        form->tableView()->layoutIfNeeded();
        for (std::size_t row = 0; row < 4; ++row)
            form->cellOfRow(row)->layoutIfNeeded();
        // The questions arrive after the form is on screen. Tests index optionalQuestions()
        // directly, so returning before the list is filled would read past its end.
        EXPECT_TRUE(runUntil([&] { return !form->optionalQuestions().empty(); }));
        settle();
        return form;
    }
    static void fill(UserInfoAddController& form, const std::string& name, const std::string& card, const std::string& phone,
                     const std::string& answer) {
        // setText puts in values that typing would refuse: insertText rejects an emoji in the name
        // field, yet the submit check has to meet one. The checks in doSubmit are therefore tested
        // apart from the field's own filter.
        form.nameField()->setText(name);
        form.idField()->setText(card);
        form.phoneField()->setText(phone);
        form.answerField()->setText(answer);
    }
    static std::string questionShown(UserInfoAddController& form) {
        // The question text sits in a label inside the button, found by its tag. A missing label
        // gives an empty string, so a comparison with a real question fails instead of crashing.
        auto label = std::dynamic_pointer_cast<ui::Label>(
            ui::testing::findViewWithTag(*form.questionButton(), UserInfoAddController::kQuestionLabelTag));
        return label ? label->text() : std::string();
    }
    static std::string param(const zm::sandbox::LotteryRequest& request, const char* name) {
        // The first parameter of that name wins. An absent parameter and one sent empty both come
        // back as an empty string, so this cannot tell them apart.
        for (const auto& [key, value] : request.parameters)
            if (key == name)
                return value;
        return {};
    }
    Ref<FormTarget> m_target;
};

// Each case spoils one field and leaves the other three good, so the alert shows which check
// refused the form. A name of spaces, one with an emoji and one with a digit all get the same
// message, while the card and the phone have one message for blank and another for malformed.
TEST_F(RealNameFormTest, TheChecksRunInOrderWithTheirMessages) {
    logIn();
    auto form = openForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->nameField() && form->idField() && form->phoneField() && form->answerField());
    struct Case {
        const char* name;
        const char* card;
        const char* phone;
        const char* answer;
        const char* message;
    };
    // The good card has 18 characters and ends in X. The malformed case drops that last character
    // and leaves 17, and the malformed phone has 10 digits instead of 11.
    const char* card = "11010519491231002X";
    for (const Case c : {Case{"   ", card, "13912345678", "北京", "请填写你的真实姓名"},
                         Case{"张三😀", card, "13912345678", "北京", "请填写你的真实姓名"},
                         Case{"张3", card, "13912345678", "北京", "请填写你的真实姓名"},
                         Case{"张三", " ", "13912345678", "北京", "请填写你的身份证号"},
                         Case{"张三", "11010519491231002", "13912345678", "北京", "身份证填写有误，请检查"},
                         Case{"张三", card, "", "北京", "请填写你的手机号码"},
                         Case{"张三", card, "1391234567", "北京", "手机号码填写有误，请核实"},
                         Case{"张三", card, "13912345678", "\n ", "请设置您的问题答案"}}) {
        SCOPED_TRACE(c.message);
        fill(*form, c.name, c.card, c.phone, c.answer);
        form->doSubmit();
        EXPECT_EQ(alertMessage(), c.message);
        // The alert is closed before the next round, otherwise alertMessage() could still read the
        // message of this one.
        ui::testing::tapAlertButton("确定");
    }
    EXPECT_TRUE(requestsTo("create_user").empty()) << "nothing is sent for a refused value";
    EXPECT_TRUE(m_target->calls.empty());
}

// Follows one accepted form from the tap to the selectors: the request goes out, the form closes,
// the user data is kept, and the target is called after a delay.
TEST_F(RealNameFormTest, TrimmedValuesAreSentKeptAndTheSelectorsFollowTheClose) {
    logIn();
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(questionShown(*form), form->optionalQuestions()[0]["text"].stringValue()) << "the first question by default";
    // The spaces and the newline around the first three values must be gone both in the request
    // and in the stored user, so the trimming has to happen before either of them.
    fill(*form, "  张三 ", " 11010519491231002X\n", "13912345678 ", "北京");
    ui::testing::tap(*ui::testing::findViewByText(*form->navigationController()->view(), "提交"));
    // Two separate waits are needed: the sandbox has the request before the form has handled the
    // answer and closed itself.
    ASSERT_TRUE(runUntil([&] { return !requestsTo("create_user").empty(); }));
    ASSERT_TRUE(runUntil([&] { return !m_navigation->presentedViewController(); })) << "the form closes";
    // requestsTo returns a new vector by value, so the request is copied out of it. A reference to
    // back() would dangle once this statement ends.
    const auto sent = requestsTo("create_user").back();
    EXPECT_EQ(param(sent, "real_name"), "张三");
    EXPECT_EQ(param(sent, "id_card"), "11010519491231002X");
    EXPECT_EQ(param(sent, "mobile"), "13912345678");
    EXPECT_EQ(param(sent, "question_id"), form->optionalQuestions()[0]["value"].stringValue());
    const auto& user = zm::lottery::ZMLoginUser::sharedInstance();
    EXPECT_EQ(user.realName(), "张三");
    EXPECT_EQ(user.identifyCard(), "11010519491231002X");
    EXPECT_TRUE(m_target->calls.empty()) << "the selectors come 0.1 s later";
    // Moving the clock by the form's own constant keeps the test right if the delay is changed.
    advance(UserInfoAddController::kSelectorDelay);
    settle();
    // A success is followed by the cancel selector as well. A screen that passes both must
    // therefore expect its cancel handler to run after a successful edit, too.
    EXPECT_EQ(m_target->calls, (std::vector<std::string>{"success", "cancel"}));
}

// The list's row, the form's index and the entry in optionalQuestions() must agree: tapping row 2
// gives index 2, and entry 2 supplies both the text shown and the value sent.
TEST_F(RealNameFormTest, TheThirdQuestionChosenInTheListIsShownAndSent) {
    logIn();
    auto form = openForm();
    ASSERT_TRUE(form);
    ASSERT_GE(form->optionalQuestions().size(), 3u);
    ui::testing::tap(*form->questionButton());
    settle();
    auto list = std::dynamic_pointer_cast<SelectionListController>(form->navigationController()->topViewController());
    ASSERT_TRUE(list);
    list->tableView()->layoutIfNeeded();
    // Nothing was chosen before, so the list opens with the form's default, the first question,
    // ticked.
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 0})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    list->tableView()->userSelectRowAtIndexPath({0, 2});
    settle();
    // Choosing a row also leaves the list, so the form is on top again without a back button being
    // pressed.
    EXPECT_EQ(form->navigationController()->topViewController(), form);
    EXPECT_EQ(form->sltedQuestionIndex(), 2);
    const std::string third = form->optionalQuestions()[2]["text"].stringValue();
    EXPECT_EQ(questionShown(*form), third);

    fill(*form, "张三", "11010519491231002X", "13912345678", "北京");
    form->nameField()->setText("李四");
    form->doSubmit();
    ASSERT_TRUE(runUntil([&] { return !requestsTo("create_user").empty(); }));
    // What goes to the service is the entry's value, not its text or its place in the list.
    EXPECT_EQ(param(requestsTo("create_user").back(), "question_id"), form->optionalQuestions()[2]["value"].stringValue());
}

TEST_F(RealNameFormTest, AFailureKeepsTheFormAndItsValuesAndBackSendsOnlyTheCancel) {
    logIn();
    // Stored before the form opens, because the form fills its fields from the shared user while
    // it is being set up.
    zm::lottery::ZMLoginUser::sharedInstance().setRealName("王五");
    zm::lottery::ZMLoginUser::sharedInstance().setPhoneNumber("13912345678");
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nameField()->text(), "王五") << "known data shows filled in";
    EXPECT_EQ(form->phoneField()->text(), "13912345678");
    // The answer starts empty even when the name and phone are known, so the user has to type it
    // for each new form.
    EXPECT_EQ(form->answerField()->text(), "");
    // The values below pass the form's own checks, so the refusal comes from the service and takes
    // the failure path rather than the one of a bad field.
    zm::sandbox::setLotteryFaults({.createUserRefused = true});
    fill(*form, "王五", "11010519491231002X", "13912345678", "上海");
    form->doSubmit();
    ASSERT_TRUE(runUntil([&] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "身份证号填写错误，请核实");
    ui::testing::tapAlertButton("确定");
    // The user must be able to correct the value and submit again, so a refusal leaves the form up
    // with its typed text in place.
    EXPECT_TRUE(m_navigation->presentedViewController());
    EXPECT_EQ(form->answerField()->text(), "上海");
    EXPECT_TRUE(zm::lottery::ZMLoginUser::sharedInstance().identifyCard().empty()) << "nothing kept on failure";

    form->navLeftButtonAction();
    settle();
    advance(UserInfoAddController::kSelectorDelay);
    settle();
    EXPECT_FALSE(m_navigation->presentedViewController());
    // Going back gives the cancel alone, after the same delay as a submit. The missing success
    // entry is what tells the caller that nothing was saved.
    EXPECT_EQ(m_target->calls, (std::vector<std::string>{"cancel"}));
}

// --- the form's row views ---

TEST_F(RealNameFormTest, AMultiRowCellStacksItsRowsWithLinesBetween) {
    struct Case {
        double cellHeight;
        std::vector<double> rows;
        std::vector<double> rowTops;
        std::vector<double> lineTops;
    };
    for (const Case& c : {Case{152, {42, 42, 42}, {0, 44, 88}, {42, 86}}, Case{108, {42, 42}, {0, 44}, {42}}}) {
        SCOPED_TRACE(c.cellHeight);
        auto rows = std::make_shared<Rows>(c.rows);
        auto cell = MultiRowsCell::create();
        cell->setFrame({0, 0, 320, c.cellHeight});
        cell->setDataSourceDelegate(rows);
        cell->layoutIfNeeded();
        // The background is inset by 10 on each side, so a cell 320 wide leaves 300 for the rows.
        EXPECT_EQ(cell->bgView()->frame(), (gfx::Rect{10, 10, 300, c.cellHeight - 20}));
        EXPECT_EQ(cell->validWidthOfCell(), 300);
        for (std::size_t i = 0; i < c.rowTops.size(); ++i)
            EXPECT_EQ(cell->viewForRowAtIndex(static_cast<int>(i))->frame(), (gfx::Rect{0, c.rowTops[i], 300, 42}));
        // Separators are found by tag, the base plus the index of the row above. They are 1 point
        // short of the background at both ends, hence x = 1 and a width of 298.
        for (std::size_t i = 0; i < c.lineTops.size(); ++i)
            EXPECT_EQ(cell->bgView()->viewWithTag(MultiRowsCell::kSeparatorTagBase + static_cast<int>(i))->frame(),
                      (gfx::Rect{1, c.lineTops[i], 298, 2}));
        // An index one past the last row gives null, not a neighbouring row or a separator.
        EXPECT_FALSE(cell->viewForRowAtIndex(static_cast<int>(c.rows.size())));
        // Tries both ways of laying out again, once with nothing changed and once after the cell
        // was marked dirty. Rebuilding the views in either would throw away what the user had
        // typed into them.
        cell->layoutIfNeeded();
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(rows->made, static_cast<int>(c.rows.size())) << "laying out again builds nothing twice";
    }
}

// The form's rows hold text fields, so refreshing one row must not cost the others their contents.
// The text typed into row 1 stands for that.
TEST_F(RealNameFormTest, ReloadingARowReplacesOnlyItsView) {
    auto rows = std::make_shared<Rows>(std::vector<double>{42, 42});
    auto cell = MultiRowsCell::create();
    cell->setFrame({0, 0, 320, 108});
    cell->setDataSourceDelegate(rows);
    cell->layoutIfNeeded();
    // The old view stays referenced here, so its address cannot be reused and the comparison with
    // the fresh view is reliable.
    auto first = cell->viewForRowAtIndex(0);
    auto second = std::dynamic_pointer_cast<ui::TextField>(cell->viewForRowAtIndex(1));
    second->setText("typed");
    cell->reloadRowsAtIndexes({0});
    auto fresh = cell->viewForRowAtIndex(0);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, first);
    EXPECT_FALSE(first->superview());
    // The tag equals the row's index and has to be set on the replacement, too.
    EXPECT_EQ(fresh->tag(), 0);
    EXPECT_EQ(fresh->frame(), first->frame());
    EXPECT_EQ(cell->bgView()->subviews().front(), fresh) << "in the old row's place";
    EXPECT_EQ(cell->viewForRowAtIndex(1), second);
    EXPECT_EQ(second->text(), "typed");
}

TEST_F(RealNameFormTest, TwoColumnsSplitNinetyPointsAndTheRest) {
    auto columns = BothColumnsView::create({0, 0, 300, 42});
    columns->layoutIfNeeded();
    EXPECT_EQ(columns->leftView()->frame(), (gfx::Rect{0, 0, 90, 42}));
    EXPECT_EQ(columns->rightView()->frame(), (gfx::Rect{90.5, 0, 209.5, 42}));
    EXPECT_TRUE(columns->showSeparatorLine());
}

TEST_F(RealNameFormTest, TheSelectionListMarksTheChoiceAndReportsOnlyAChange) {
    struct Listener : zm::lottery::SelectionListDelegate {
        void didSelectFinished(int index) override { chosen.push_back(index); }
        std::vector<int> chosen;
    };
    auto listener = std::make_shared<Listener>();
    // Without entries the list reads the protection questions of the bundle.
    auto list = SelectionListController::create();
    // The index is set before the list is pushed, so the tick is already on row 2 when the cells
    // are first made.
    list->setSelectedIndex(2);
    list->setDelegate(listener);
    m_navigation->pushViewController(list, false);
    settle();
    // The entries are read after the screen appears, so the table has no rows to check until
    // dataSource() holds a value.
    ASSERT_TRUE(runUntil([&] { return list->dataSource().has_value(); }));
    settle();
    auto& table = *list->tableView();
    table.layoutIfNeeded();
    ASSERT_GE(table.numberOfRowsInSection(0), 3u);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 2})->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->accessoryType(), ui::TableViewCellAccessoryType::None);
    // Row 2 is already the choice, so the delegate hears nothing, but the list still leaves the
    // stack.
    table.userSelectRowAtIndexPath({0, 2});
    settle();
    EXPECT_TRUE(listener->chosen.empty()) << "the chosen row only goes back";
    EXPECT_NE(top(), list);

    // The same list object is pushed a second time with its index still at 2. Row 0 is then a real
    // change: it is reported once and becomes the new index.
    m_navigation->pushViewController(list, false);
    settle();
    table.layoutIfNeeded();
    table.userSelectRowAtIndexPath({0, 0});
    settle();
    EXPECT_EQ(listener->chosen, (std::vector<int>{0}));
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_NE(top(), list);
}

// The name field takes what a legal name is written with, typed or pasted, and nothing else.
TEST_F(RealNameFormTest, TheNameFieldRefusesWhatARealNameCannotHold) {
    logIn();
    auto form = openForm();
    ASSERT_TRUE(form);
    auto& name = *form->nameField();
    // Starts empty, so the final text consists of the accepted pieces and nothing else.
    name.setText("");
    ASSERT_TRUE(name.becomeFirstResponder());
    struct Typed {
        const char* text;
        bool taken;
    };
    for (const Typed t : {Typed{"张", true}, Typed{"😀", false}, Typed{"三", true}, Typed{"1", false}, Typed{"!", false},
                          Typed{"·", true}, Typed{"Ayi", true}, Typed{" ", true}, Typed{"\n", false}, Typed{"@", false}}) {
        SCOPED_TRACE(t.text);
        // insertText returns whether the piece was taken. The cases build on one another in the
        // same field, and a refused piece must leave the text so far as it was.
        EXPECT_EQ(name.insertText(t.text), t.taken);
    }
    // The accepted pieces in order are 张, 三, the middle dot, Ayi and a space. The trailing space
    // stays while typing and is trimmed when the form is submitted.
    EXPECT_EQ(name.text(), "张三·Ayi ");
    // The other fields keep their own rules (the answer may hold anything).
    auto& answer = *form->answerField();
    ASSERT_TRUE(answer.becomeFirstResponder());
    EXPECT_TRUE(answer.insertText("西游记1😀"));
}

}  // namespace
}  // namespace payingtest
