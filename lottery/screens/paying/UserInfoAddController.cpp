/*
 * Collects a person's real name, identity card number, phone number and a protection question with
 * its answer, checks them and sends them to the lottery service. The table has four fixed rows,
 * two of text and two MultiRowsCells, for which this controller is the data source; building an
 * inner row also stores its field in a member, and doSubmit reads those members. The question is
 * kept as an index into a list loaded on a worker, so the index and the list may arrive in either
 * order. The opener is known only as a weak target with two selector names, called shortly after
 * the form has saved or closed.
 */
#include "lottery/screens/paying/UserInfoAddController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/screens/support/LotteryUtilities.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryUser.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"

#include "core/IdentityChecks.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace zm::lottery {
namespace {

constexpr const char* kNotice = "真实身份信息是大奖领取的唯一凭证，所以请如实准确的填写您的身份信息，填写后真实姓名不可更改";
constexpr const char* kQuestionHeading = "设置身份信息保护问题";
constexpr const char* kIdentityTitles[] = {"真实姓名", "身份证号", "手机号码"};
constexpr const char* kQuestionTitles[] = {"选择问题", "设置答案"};
// One height per table row: notice, identity fields, question heading, question fields.
// MultiRowsCell takes 10 points off the top and bottom, so 152 leaves 132 for three inner rows and
// two 2-point lines, and 108 leaves 88 for two rows and one line. Change them together with the
// inner row height.
constexpr double kRowHeights[] = {69, 152, 27, 108};

// A field is null until its row has been built; it then reads as empty and doSubmit refuses it
// like a blank one.
std::string trimmed(const rt::Ref<ui::TextField>& field) {
    return field ? fnd::trimWhitespaceAndNewlines(field->text()) : std::string();
}

rt::Ref<ui::Label> textRowLabel(const gfx::Rect& frame, const char* text, std::uint32_t rgb) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(16));
    label->setNumberOfLines(0);
    label->setShadowColor(colorFromRGB(0xF7F6F1));
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(colorFromRGB(rgb));
    label->setText(text);
    return label;
}

}  // namespace

rt::Ref<UserInfoAddController> UserInfoAddController::create(ui::TableViewStyle style) {
    return ui::makeRef<UserInfoAddController>(style);
}

// These strings let code that knows the form only by name set it up. They are not tied to the C++
// method names, so renaming a method leaves them valid, while changing a string breaks its
// callers.
void UserInfoAddController::describeClass(rt::ClassDescription<UserInfoAddController>& d) {
    d.method("setIsModalView:", &UserInfoAddController::setIsModalView);
    d.method("setDelegate:", &UserInfoAddController::setDelegateFromValue);
    d.method("setSuccessSel:", &UserInfoAddController::setUserInfoEditSuccessSelector);
    d.method("setCancelSel:", &UserInfoAddController::setUserInfoEditCancelSelector);
}

// Nobody is left to take the answer, so a request still running is cancelled.
UserInfoAddController::~UserInfoAddController() {
    if (m_operation)
        m_operation->cancel();
}

rt::Ref<UserInfoAddController> UserInfoAddController::selfRef() {
    return std::static_pointer_cast<UserInfoAddController>(self());
}

void UserInfoAddController::loadView() {
    ui::ViewController::loadView();
    m_tableView = ui::TableView::create(view()->bounds(), m_style);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // The table rows themselves are not tappable; input goes through the fields and the question
    // button inside them.
    m_tableView->setAllowsSelection(false);
    view()->addSubview(m_tableView);
}

void UserInfoAddController::viewDidLoad() {
    loadNavigationBar();
    view()->setBackgroundColor(colorFromRGB(0xEEEEEE));
    m_tableView->setBackgroundColor(colorFromRGB(0xEEEEEE));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The bundle's questions are read on the worker; the question row shows the chosen one on arrival.
    fnd::runInBackground(&DelvikUtility::questionListInPlist, [w = rt::Weak<UserInfoAddController>(selfRef())](std::optional<fnd::Array> questions) {
        auto s = w.lock();
        // If the read fails, the list stays empty and selectQuestion leaves the loading to
        // SelectionListController.
        if (!s || !questions)
            return;
        s->m_optionalQuestions = std::move(*questions);
        // The row may not be built yet. Nothing is lost then, because innerRow looks up the chosen
        // question when it does build it.
        if (auto cell = std::dynamic_pointer_cast<MultiRowsCell>(s->cellOfRow(3)); cell && cell->viewForRowAtIndex(0))
            cell->reloadRowsAtIndexes({0});
    });
}

void UserInfoAddController::loadNavigationBar() {
    loadNavBackground(*this);
    auto me = selfRef();
    navigationItem()->setLeftBarButtonItem(
        navLeftButtonWithTitle(std::string(kBackTitle), weakAction(me, &UserInfoAddController::navLeftButtonAction)));
    navigationItem()->setRightBarButtonItem(navRightButtonWithTitle(std::string("提交"), weakAction(me, &UserInfoAddController::doSubmit)));
    setNavTitle(*this, std::string(kTitle));
}

void UserInfoAddController::viewDidAppear(bool) { (void)CPTrackPageEnter("Page_LotteryUserInfoAdd"); }

void UserInfoAddController::viewDidDisappear(bool) { (void)CPTrackPageLeave("Page_LotteryUserInfoAdd"); }

// --- rows ---

std::optional<double> UserInfoAddController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return path.row < std::size(kRowHeights) ? kRowHeights[path.row] : 0;
}

// Gives null before the table has asked for its first cell, so callers test the result.
rt::Ref<ui::TableViewCell> UserInfoAddController::cellOfRow(std::size_t row) {
    return row < m_cells.size() ? m_cells[row] : nullptr;
}

rt::Ref<ui::TableViewCell> UserInfoAddController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    // Each row keeps its own cell: the fields live in them.
    if (m_cells.empty()) {
        // The first request builds all four cells at once, whichever row was asked for. They are
        // never reused for another row, so typed text survives scrolling.
        const double width = table.bounds().width();
        for (std::size_t row = 0; row < 4; ++row) {
            rt::Ref<ui::TableViewCell> cell;
            if (row == 1 || row == 3) {
                auto multi = MultiRowsCell::create();
                // The tag has to be set before the data source: it is how the data source methods
                // tell the two cells apart.
                multi->setTag(row == 1 ? kIdentityCellTag : kQuestionCellTag);
                multi->setDataSourceDelegate(selfAs<MultiRowsCellDataSource>(this));
                cell = multi;
            } else {
                cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
                // The row height less the label's top offset of 10: 69 gives 59 and 27 gives 17.
                const double height = row == 0 ? 59 : 17;
                cell->contentView()->addSubview(textRowLabel({15, 10, width - 30, height}, row == 0 ? kNotice : kQuestionHeading,
                                                             row == 0 ? 0x999999 : 0x333333));
            }
            cell->setBackgroundColor(gfx::Color::clear());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            m_cells.push_back(cell);
        }
    }
    return cellOfRow(path.row);
}

// The counts must agree with the title arrays and with the count in innerRow.
int UserInfoAddController::numberOfRowsInCell(MultiRowsCell& cell) {
    switch (cell.tag()) {
    case kIdentityCellTag:
        return 3;
    case kQuestionCellTag:
        return 2;
    default:
        return 0;
    }
}

rt::Ref<ui::View> UserInfoAddController::multiRowsCellViewOfRowAtIndex(MultiRowsCell& cell, int index) {
    return innerRow(cell, index);
}

// Gives an empty value when nothing is chosen or the questions have not arrived. Callers read
// "text" and "value" from it without a check, and doSubmit takes the empty result as no question
// chosen.
fnd::Value UserInfoAddController::chosenQuestion() const {
    if (m_sltedQuestionIndex < 0 || static_cast<std::size_t>(m_sltedQuestionIndex) >= m_optionalQuestions.size())
        return {};
    return m_optionalQuestions[static_cast<std::size_t>(m_sltedQuestionIndex)];
}

// Builds one title-and-field row and points the matching member at the new control. A text row
// starts from the stored user data, so rebuilding one would discard what was typed; this
// controller therefore reloads only the question row, which shows its state from the index.
rt::Ref<ui::View> UserInfoAddController::innerRow(MultiRowsCell& cell, int index) {
    const bool identity = cell.tag() == kIdentityCellTag;
    const int count = identity ? 3 : 2;
    if (index < 0 || index >= count)
        return nullptr;
    // Already known here, as MultiRowsCell asks for views only once it has a width.
    const double w = cell.validWidthOfCell();
    auto row = BothColumnsView::create({0, 0, w, kInnerRowHeight});
    auto title = ui::Label::create({10, 10, 70, 22});
    title->setFont(gfx::Font::systemFont(15));
    title->setTextColor(colorFromRGB(0x999999));
    title->setShadowColor(gfx::Color::whiteColor());
    title->setShadowOffset({0, 1});
    title->setBackgroundColor(gfx::Color::clear());
    title->setText(identity ? kIdentityTitles[index] : kQuestionTitles[index]);
    row->leftView()->addSubview(title);

    if (!identity && index == 0) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The 110 is the title column of 90 plus 10 points on either side of the control. In a
        // cell 280 wide the control is 170 wide.
        button->setFrame({10, 10, w - 110, 22});
        button->addAction([act = weakAction(selfRef(), &UserInfoAddController::selectQuestion)](ui::Control&) { act(); },
                          ui::ControlEventTouchUpInside);
        auto arrow = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_tablecell"));
        // Without the arrow image the size is zero and the text gets the width up to the 5-point
        // gap. With an arrow of 8 by 12 in a button 170 wide, the text is 157 wide and the arrow
        // lies at x 162, y 6.
        const gfx::Size a = arrow->image() ? arrow->image()->size() : gfx::Size{};
        auto text = ui::Label::create({0, 0, w - 110 - a.width - 5, 22});
        text->setTag(kQuestionLabelTag);
        text->setFont(gfx::Font::systemFont(16));
        text->setBackgroundColor(gfx::Color::clear());
        text->setText(chosenQuestion()["text"].stringValue());
        button->addSubview(text);
        arrow->setFrame({w - 110 - a.width, (22 - a.height) / 2 + 1, a.width, a.height});
        button->addSubview(arrow);
        row->rightView()->addSubview(button);
        m_questionButton = button;
        return row;
    }
    auto field = ui::TextField::create({10, 10, w - 110, 22});
    // The form as delegate filters typing in the name field and closes the keyboard on Done.
    field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    field->setFont(gfx::Font::systemFont(16));
    field->setBackgroundColor(gfx::Color::clear());
    field->setKeyboardType(ui::KeyboardType::Default);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setTextColor(colorFromRGB(0x333333));
    row->rightView()->addSubview(field);
    const auto& user = ZMLoginUser::sharedInstance();
    // The answer is not filled in from stored data, unlike the three identity fields.
    if (!identity) {
        m_answerField = field;
    } else if (index == 0) {
        field->setText(user.realName());
        m_nameField = field;
    } else if (index == 1) {
        field->setText(user.identifyCard());
        m_idField = field;
    } else {
        field->setText(user.phoneNumber());
        m_phoneField = field;
    }
    return row;
}

// What a legal name is written with: Chinese characters, Latin letters, the dot between the parts of a
// transliterated name ("·", also typed as "•" or "・") and spaces; digits, punctuation and emoji are no part of one.
bool isRealNameText(const std::string& text) {
    // The text is decoded first because a Chinese character takes several bytes in UTF-8, and
    // testing bytes would refuse it. Empty text passes, which lets deletions through, so doSubmit
    // tests for an empty name separately.
    for (const char32_t c : fnd::toUtf32(text)) {
        // The common ideographs, extension A, the compatibility ideographs, and the supplementary
        // planes' ideographs, where some rare surname characters lie.
        const bool han = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
                         (c >= 0x20000 && c <= 0x2FA1F);
        const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool joiner = c == 0x00B7 || c == 0x2022 || c == 0x30FB || c == ' ';
        if (!han && !latin && !joiner)
            return false;
    }
    return true;
}

std::optional<bool> UserInfoAddController::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField& field, ui::TextRange, const std::string& replacement) {
    // Only the name is filtered; for other fields it gives no answer of its own.
    if (&field != m_nameField.get())
        return std::nullopt;
    // Looks at the inserted piece alone, not the resulting text. A paste of "Li2" is refused whole
    // because of the digit. The name filled in from stored data was not typed, so doSubmit checks
    // the full name again.
    return isRealNameText(replacement);
}

// --- choosing the question ---

void UserInfoAddController::selectQuestion() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto list = SelectionListController::create(ui::TableViewStyle::Grouped);
    // An empty array would count as entries and show an empty list. Leaving it unset makes the
    // list read the questions itself.
    if (!m_optionalQuestions.empty())
        list->setDataSource(m_optionalQuestions);
    list->setSelectedIndex(m_sltedQuestionIndex);
    list->setDelegate(selfAs<SelectionListDelegate>(this));
    navigation->pushViewController(list, true);
}

// Called by the list before it goes back. Rebuilding inner row 0 puts the new question's text on
// the button; the answer field is in row 1 and keeps its text.
void UserInfoAddController::didSelectFinished(int index) {
    m_sltedQuestionIndex = index;
    if (auto cell = std::dynamic_pointer_cast<MultiRowsCell>(cellOfRow(3)))
        cell->reloadRowsAtIndexes({0});
}

// Turns a question's "value" into its position in the list. The first match wins, and an id that
// is not in the list gives 0.
int UserInfoAddController::indexOfListWithQuestionID(int questionId) const {
    for (std::size_t i = 0; i < m_optionalQuestions.size(); ++i)
        if (m_optionalQuestions[i]["value"].intValue() == questionId)
            return static_cast<int>(i);
    return 0;
}

std::optional<bool> UserInfoAddController::textFieldShouldReturn(ui::TextField& field) {
    (void)field.resignFirstResponder();
    return true;
}

// --- submitting and closing ---

void UserInfoAddController::doSubmit() {
    // Ends editing so that the keyboard is closed before an alert or the loading view appears.
    // Fields whose rows were not built are skipped.
    for (const auto& field : {m_nameField, m_idField, m_phoneField, m_answerField})
        if (field)
            (void)field->resignFirstResponder();
    const std::string name = trimmed(m_nameField);
    const std::string card = trimmed(m_idField);
    const std::string phone = trimmed(m_phoneField);
    const std::string questionValue = fnd::trimWhitespaceAndNewlines(chosenQuestion()["value"].stringValue());
    const std::string answer = trimmed(m_answerField);
    // Only the first problem is reported, in the order of the fields on the screen. Each emptiness
    // test precedes its format test, so a blank field gets the request to fill it in and not the
    // message about a wrong number.
    const char* refusal = nullptr;
    if (name.empty() || !isRealNameText(name))
        refusal = "请填写你的真实姓名";
    else if (card.empty())
        refusal = "请填写你的身份证号";
    else if (!ZMIDCardUtils::verify(card))
        refusal = "身份证填写有误，请检查";
    else if (phone.empty())
        refusal = "请填写你的手机号码";
    else if (!ZMPhoneUtils::isMobileNumber(phone))
        refusal = "手机号码填写有误，请核实";
    else if (questionValue.empty())
        refusal = "请选择您的身份信息保护问题";
    else if (answer.empty())
        refusal = "请设置您的问题答案";
    if (refusal) {
        showAlert(refusal);
        return;
    }
    showLoadingViewWithText(*this, kSubmittingText);
    // The request carries the trimmed texts, the same ones the checks above have passed.
    auto req = std::make_shared<UserDetailReq>();
    req->realName = name;
    req->identifyCard = card;
    req->phoneNumber = phone;
    req->isCreateUser = true;
    req->protectQuestionId = static_cast<int>(fnd::Value(questionValue).intValue());
    req->protectQuestionAnswer = answer;
    const int questionId = req->protectQuestionId;
    auto w = rt::Weak<UserInfoAddController>(selfRef());
    // The success callback takes copies of the submitted values, so the user data saved later is
    // what the service accepted, even if a field has been edited since.
    m_operation = HttpEngine::httpEnging()->CreateUser(
        req,
        [w, name, card, phone, questionId](Ref<OrderPayInfo>) {
            if (auto s = w.lock())
                s->submitSucceeded(name, card, phone, questionId);
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock())
                s->m_operation.reset();
            // Outside the check for the form, so the loading view goes away and the error is shown
            // even if the form is already gone.
            hideLoadingView();
            error.showAlertWithDefMsg(std::string(kServiceBusy));
        });
    // No request was started, so the loading view is taken down here.
    if (!m_operation)
        hideLoadingView();
}

// Stores the accepted details first, so a target called through the success selector finds them in
// ZMLoginUser. The success selector is queued before the form closes, and closing queues the
// cancel selector after it.
void UserInfoAddController::submitSucceeded(const std::string& name, const std::string& card, const std::string& phone,
                                            int questionId) {
    m_operation.reset();
    auto& user = ZMLoginUser::sharedInstance();
    user.setRealName(name);
    user.setIdentifyCard(card);
    user.setPhoneNumber(phone);
    user.setProtectId(questionId);
    hideLoadingView();
    performLater(m_successSelector);
    navLeftButtonAction();
}

// Calls the opener after a short delay, which lets the closing of the form get under way. The
// timer holds the target weakly and its own copy of the selector, and nothing of the form, so the
// call still happens once the form is released. A target that is gone, an empty name or a method
// the target lacks means no call.
void UserInfoAddController::performLater(const std::string& selector) {
    auto target = m_delegate.lock();
    if (!target || selector.empty() || !target->respondsToSelector(selector))
        return;
    (void)fnd::MainLoop::main().postAfter(kSelectorDelay, [w = rt::Weak<rt::Object>(target), selector] {
        if (auto t = w.lock())
            (void)t->performSelector(selector);
    });
}

void UserInfoAddController::navLeftButtonAction() {
    // Closing may release the last reference to the form, and m_cancelSelector is still read
    // afterwards.
    auto keep = self();
    // A form shown modally is dismissed through its navigation controller if it sits in one,
    // otherwise directly. A pushed form goes back on the stack.
    if (m_isModalView) {
        if (auto* navigation = navigationController())
            navigation->dismissViewControllerAnimated(true);
        else
            dismissViewControllerAnimated(true);
    } else {
        goBackAction(*this);
    }
    performLater(m_cancelSelector);
}

}  // namespace zm::lottery
