/*
 * Runs the form for one address: four text fields and a division row whose value comes from a
 * three-column picker. viewDidLoad asks for the provinces and builds the form. Each division
 * answer passes through divisionAnswered, which fills a column and preselects a row; that choice
 * asks for the next column, until resolveDivision sets the code and label. Child lists are cached
 * by parent code, so returning to a parent needs no second request. Saving checks the fields,
 * sends a create or edit call and reports success to a weakly held delegate by selector.
 */
#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"

#include "shopping/account/addresses/DeliverCalls.h"
#include "shopping/account/addresses/ZMDeliveryViewController.h"

#include "core/ZMErrorResponse.h"
#include "models/ZMShippingAddress.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMBarButtonItem.h"

namespace zm {

namespace {

constexpr double kPickerSlideDuration = 0.3;
constexpr double kDivisionInset = -80;
constexpr double kStreetInset = -70;

// One form row's texts. The division row has null for placeholder and emptyMessage because it has
// no text field, and both are read only for rows that have one.
struct FormRow {
    const char* title;
    const char* placeholder;
    ui::KeyboardType keyboard;
    const char* emptyMessage;
};
constexpr FormRow kFormRows[] = {
    {"收货人", "收货人姓名", ui::KeyboardType::Default, "收货人姓名不能为空"},
    {"手机号码", "手机号码", ui::KeyboardType::NumberPad, "手机号码不能为空"},
    {"邮政编码", "邮政编码", ui::KeyboardType::NumberPad, "邮政编码不能为空"},
    {"所在地区", nullptr, ui::KeyboardType::Default, nullptr},
    {"详细地址", "街道门牌", ui::KeyboardType::Default, "详细地址不能为空"},
};
// The rows with a field, in the order the fields are kept and checked.
constexpr ZMDeliveryAddressEditorController::Row kFieldRows[] = {
    ZMDeliveryAddressEditorController::NameRow, ZMDeliveryAddressEditorController::MobileRow,
    ZMDeliveryAddressEditorController::PostRow, ZMDeliveryAddressEditorController::StreetRow};

std::string codeOf(const fnd::Value& division) { return division["divisionCode"].stringValue(); }

}  // namespace

ui::Ref<ZMDeliveryAddressEditorController> ZMDeliveryAddressEditorController::create() {
    auto editor = ui::makeRef<ZMDeliveryAddressEditorController>();
    editor->setTitle(kNewTitle);
    return editor;
}

// Goes through kFieldRows because the division row has no field and shifts what follows: the
// street is the fifth form row but the fourth field. The result is null for the division row, and
// for every row while m_tableFields is empty, as after viewDidUnload.
ui::Ref<ui::TextField> ZMDeliveryAddressEditorController::fieldOfRow(Row row) const {
    for (std::size_t i = 0; i < std::size(kFieldRows); ++i)
        if (kFieldRows[i] == row && i < m_tableFields.size())
            return m_tableFields[i];
    return nullptr;
}

void ZMDeliveryAddressEditorController::viewDidLoad() {
    m_tableView = makeAddressTable(view()->bounds());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "保存", ui::BarButtonItemStyle::Done,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMDeliveryAddressEditorController>(self()),
                                    &ZMDeliveryAddressEditorController::saveAddressAction)));
    // Covers the view until a division answer arrives; divisionAnswered hides it whether the
    // request succeeded or failed.
    m_hudLoadingView = HUDActivityView::create(view()->bounds());
    m_hudLoadingView->animateShowInView(view());

    // A reload starts with no old columns or pending parents; a parent left in m_pendingParents
    // would make askChildren skip its request.
    m_pickerDataArray = {};
    m_divisionCache.clear();
    m_pendingParents.clear();
    ui::Weak<ZMDeliveryAddressEditorController> weak =
        std::static_pointer_cast<ZMDeliveryAddressEditorController>(self());
    (void)deliver::send(
        deliver::kGetProvince, {}, "prov",
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->divisionAnswered(request, true);
        },
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->divisionAnswered(request, false);
        });

    const gfx::Rect bounds = view()->bounds();
    // Starts just below the view's bottom edge, out of sight, so showPicker can slide it up. The
    // flexible top margin keeps it tied to that edge when the view changes height.
    m_picker = ui::PickerView::create({0, bounds.height(), bounds.width(), kPickerHeight});
    m_picker->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    m_picker->setShowsSelectionIndicator(true);
    m_picker->setDataSource(selfAs<ui::PickerViewDataSource>(this));
    m_picker->setDelegate(selfAs<ui::PickerViewDelegate>(this));
    view()->addSubview(m_picker);

    buildForm();
    m_firstAppear = true;
}

// Builds one cell per form row and keeps them all, so typed text stays in its own field while the
// table scrolls. Fields are pushed in row order without the division row, which is the order
// fieldOfRow and saveAddressAction rely on.
void ZMDeliveryAddressEditorController::buildForm() {
    m_tableCells.clear();
    m_tableFields.clear();
    for (std::size_t row = 0; row < RowCount; ++row) {
        const FormRow& form = kFormRows[row];
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "formCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(gfx::Color::white(1));
        auto title = ui::Label::create({10, 12, 70, 20});
        title->setText(form.title);
        title->setFont(gfx::Font::boldSystemFont(14));
        title->setBackgroundColor(gfx::Color::clear());
        cell->contentView()->addSubview(title);
        const gfx::Rect valueFrame{85, 12, 200, 20};
        if (row == DivisionRow) {
            m_divisionLabel = ui::Label::create(valueFrame);
            m_divisionLabel->setTag(kFieldTag);
            m_divisionLabel->setFont(gfx::Font::systemFont(14));
            m_divisionLabel->setBackgroundColor(gfx::Color::clear());
            cell->contentView()->addSubview(m_divisionLabel);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        } else {
            auto field = ui::TextField::create(valueFrame);
            field->setTag(kFieldTag);
            field->setFont(gfx::Font::systemFont(14));
            field->setPlaceholder(form.placeholder);
            field->setKeyboardType(form.keyboard);
            field->setReturnKeyType(ui::ReturnKeyType::Done);
            field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
            cell->contentView()->addSubview(field);
            m_tableFields.push_back(field);
        }
        m_tableCells.push_back(cell);
    }
    if (!m_shippingAddr)
        return;
    setTitle(kEditTitle);
    const ZMShippingAddress& address = *m_shippingAddr;
    fieldOfRow(NameRow)->setText(address.fullName());
    fieldOfRow(MobileRow)->setText(address.mobile());
    fieldOfRow(PostRow)->setText(address.post());
    fieldOfRow(StreetRow)->setText(address.addressDetail());
    m_divisionLabel->setText(address.division());
    // The address's code serves twice: it is what gets saved if the picker never resolves a
    // division, and what preselect looks for as each column arrives.
    m_divisionCode = address.divisionCode();
    m_initSelectedDivision = address.divisionCode();
}

void ZMDeliveryAddressEditorController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (m_firstAppear && !m_tableFields.empty()) {
        m_tableView->layoutIfNeeded();  // the name cell in the window, so that its field can take the keyboard
        m_tableFields.front()->becomeFirstResponder();
    }
    m_firstAppear = false;
}

// Drops the views and division lists, which viewDidLoad builds again. With m_picker null, a
// division answer that arrives in between stops in divisionAnswered.
void ZMDeliveryAddressEditorController::viewDidUnload() {
    m_hudLoadingView.reset();
    m_pickerDataArray = {};
    m_divisionCache.clear();
    m_tableView.reset();
    m_tableCells.clear();
    m_tableFields.clear();
    m_divisionLabel.reset();
    m_picker.reset();
}

ui::Ref<ui::TableViewCell> ZMDeliveryAddressEditorController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath& path) {
    return path.row < m_tableCells.size() ? m_tableCells[path.row] : nullptr;
}

// Judged from the frame, not from a flag. In a view 460 high with a picker 216 high, the picker's
// bottom edge is at 460 when shown and 676 when hidden; the extra 0.5 tolerates rounding.
bool ZMDeliveryAddressEditorController::pickerShown() const {
    return m_picker && m_picker->superview() && m_picker->frame().maxY() <= m_picker->superview()->bounds().height() + 0.5;
}

void ZMDeliveryAddressEditorController::showPicker(bool shown) {
    if (!m_picker)
        return;
    const gfx::Rect bounds = view()->bounds();
    const double y = shown ? bounds.height() - kPickerHeight : bounds.height();
    // Held weakly so that the animation does not keep a picker alive after viewDidUnload has
    // dropped it.
    ui::Weak<ui::PickerView> picker = m_picker;
    ui::Animation::animateWithDuration(kPickerSlideDuration, [picker, y] {
        if (auto shownPicker = picker.lock())
            shownPicker->setFrame({0, y, shownPicker->frame().width(), kPickerHeight});
    });
    if (shown)
        view()->bringSubviewToFront(m_picker);
}

// Keeps keyboard and picker from being open together: the division row ends editing before the
// picker slides up, and any other row puts the picker away before its field takes the keyboard.
void ZMDeliveryAddressEditorController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.row == DivisionRow) {
        view()->endEditing(true);
        showPicker(true);
        table.setContentInset({kDivisionInset, 0, 0, 0});
        return;
    }
    showPicker(false);
    // Cleared before the field is focused, because focusing the street field sets an inset of its
    // own in textFieldDidBeginEditing that a later reset would undo.
    table.setContentInset({});
    if (auto field = fieldOfRow(static_cast<Row>(path.row)); field && !field->isFirstResponder())
        field->becomeFirstResponder();
}

void ZMDeliveryAddressEditorController::scrollViewWillBeginDragging(ui::ScrollView&) {
    view()->endEditing(true);
    showPicker(false);
}

// A field tapped directly can begin editing without a row selection, so the picker is put away
// here too.
void ZMDeliveryAddressEditorController::textFieldDidBeginEditing(ui::TextField& field) {
    showPicker(false);
    if (m_tableView && &field == fieldOfRow(StreetRow).get())
        m_tableView->setContentInset({kStreetInset, 0, 0, 0});
}

std::optional<bool> ZMDeliveryAddressEditorController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (m_tableView)
        m_tableView->setContentInset({});
    return true;
}

// --- the division columns ---

std::size_t ZMDeliveryAddressEditorController::pickerViewNumberOfRowsInComponent(ui::PickerView&, std::size_t component) {
    return component < 3 ? m_pickerDataArray[component].size() : 0;
}

std::optional<std::string> ZMDeliveryAddressEditorController::pickerViewTitleForRowForComponent(ui::PickerView&,
                                                                                               std::size_t row,
                                                                                               std::size_t component) {
    if (component >= 3 || row >= m_pickerDataArray[component].size())
        return std::nullopt;
    return m_pickerDataArray[component][row]["divisionName"].stringValue();
}

void ZMDeliveryAddressEditorController::pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t row,
                                                                         std::size_t component) {
    selectInColumn(component, row);
}

// Gives an empty code when there is no picker, no selected row, or a row past the end of the
// column's list, so a caller comparing codes needs no range check.
std::string ZMDeliveryAddressEditorController::selectedCode(std::size_t column) {
    if (!m_picker)
        return {};
    const int row = m_picker->selectedRowInComponent(column);
    const DivisionList& list = m_pickerDataArray[column];
    return row >= 0 && static_cast<std::size_t>(row) < list.size() ? codeOf(list[row]) : std::string();
}

// Carries a choice down the columns. In the last column it resolves the division. In an earlier
// one, a cached child list fills the next column, selects its first row and recurses, so a fully
// cached province ends at its first city and that city's first district. An uncached parent is
// requested, and the chain resumes in childrenArrived.
void ZMDeliveryAddressEditorController::selectInColumn(std::size_t column, std::size_t row) {
    if (column >= 3 || row >= m_pickerDataArray[column].size())
        return;  // an empty column's selection means nothing
    if (column == 2) {
        resolveDivision();
        return;
    }
    const std::string parent = codeOf(m_pickerDataArray[column][row]);
    const auto cached = m_divisionCache.find(parent);
    // A missing entry means the parent has not been answered yet. An empty list is a real answer,
    // that the parent has no children, and ends the chain at the chosen row.
    if (cached == m_divisionCache.end()) {
        askChildren(column + 1, parent);
        return;
    }
    fillColumn(column + 1, cached->second);
    if (cached->second.empty()) {
        resolveDivision();
        return;
    }
    m_picker->selectRowInComponent(0, column + 1, false);
    selectInColumn(column + 1, 0);
}

// New cities also empty the district column, whose entries belonged to a city of the previous
// list; resolveDivision would otherwise join them to the new city.
void ZMDeliveryAddressEditorController::fillColumn(std::size_t column, const DivisionList& list) {
    m_pickerDataArray[column] = list;
    if (column == 1)
        m_pickerDataArray[2].clear();
    if (m_picker)
        m_picker->reloadAllComponents();
}

// Keeps at most one request per parent under way. The tag tells divisionAnswered which column to
// fill, city for 1 and district for 2. The answer removes the parent from the pending set, so one
// that failed can be asked for again.
void ZMDeliveryAddressEditorController::askChildren(std::size_t column, const std::string& parent) {
    if (!m_pendingParents.insert(parent).second)
        return;  // already asked; its answer fills the column
    ui::Weak<ZMDeliveryAddressEditorController> weak =
        std::static_pointer_cast<ZMDeliveryAddressEditorController>(self());
    (void)deliver::send(
        deliver::kGetDivisionChild, {{"divisionCode", parent}}, column == 1 ? "city" : "district",
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->divisionAnswered(request, true);
        },
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->divisionAnswered(request, false);
        });
}

// Chooses the row a newly filled column opens on. The initial code is cut to the prefix and padded
// with zeros to six characters: 330106 is sought as 330000 with prefix 2, 330100 with 4 and 330106
// with 6. The first row is taken when there is no initial code or no match, as under a different
// province. selectInColumn then carries the choice onward.
void ZMDeliveryAddressEditorController::preselect(std::size_t column, std::size_t prefixLength) {
    const DivisionList& list = m_pickerDataArray[column];
    if (list.empty() || !m_picker)
        return;
    std::size_t row = 0;
    if (!m_initSelectedDivision.empty()) {
        const std::string sought = (m_initSelectedDivision.substr(0, prefixLength) + "0000").substr(0, 6);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (codeOf(list[i]) == sought) {
                row = i;
                break;
            }
    }
    m_picker->selectRowInComponent(row, column, false);
    selectInColumn(column, row);
}

void ZMDeliveryAddressEditorController::divisionAnswered(KGWRequest& request, bool succeeded) {
    hideOverlay();
    const std::string type = deliver::typeOf(request);
    // Read from the request itself, so the answer stays tied to the parent it was asked for even
    // if the selection has moved since.
    const std::string parent = request.data()["divisionCode"].stringValue();
    m_pendingParents.erase(parent);
    // NO_CHILDDIVISION on a child request is a valid answer and goes on as an empty list. Any
    // other failure, and every failure of the province request, raises the alert whose dismissal
    // leaves the screen.
    if (!succeeded && !(type != "prov" && deliver::errorCode(request) == "NO_CHILDDIVISION")) {
        auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this),
                                           std::nullopt, {"确定"});
        alert->setTag(kDivisionFailedAlertTag);
        alert->show();
        return;
    }
    if (!m_picker)
        return;  // the view went away; nothing to fill
    if (type == "prov") {
        fillColumn(0, request.responseJSON()["province"].arrayValue());
        preselect(0, 2);
        return;
    }
    const DivisionList children = succeeded ? request.responseJSON()["childDivision"].arrayValue() : DivisionList();
    childrenArrived(type == "city" ? 1 : 2, parent, children);
}

void ZMDeliveryAddressEditorController::childrenArrived(std::size_t column, const std::string& parent,
                                                       const DivisionList& children) {
    // Stored before the selection is compared, so even an answer no longer wanted spares a later
    // request. The rerun below then finds the chosen row's children in the cache or reaches
    // askChildren, which does nothing if they are already pending.
    m_divisionCache[parent] = children;
    // A late answer for a parent no longer chosen only fills the cache; the chosen row runs again.
    if (selectedCode(column - 1) != parent) {
        const int current = m_picker->selectedRowInComponent(column - 1);
        if (current >= 0)
            selectInColumn(column - 1, static_cast<std::size_t>(current));
        return;
    }
    fillColumn(column, children);
    if (children.empty())
        resolveDivision();
    else
        preselect(column, column == 1 ? 4 : 6);
}

// Reads the columns from the left and stops at the first one without a valid row. With 330000 and
// 330100 chosen and an empty third column, the code is 330100 and the label is the two names
// joined with no separator.
void ZMDeliveryAddressEditorController::resolveDivision() {
    // The deepest chosen division is saved; the label names every chosen one.
    std::string code, label;
    for (std::size_t column = 0; column < 3; ++column) {
        const int row = m_picker->selectedRowInComponent(column);
        const DivisionList& list = m_pickerDataArray[column];
        if (row < 0 || static_cast<std::size_t>(row) >= list.size())
            break;
        code = codeOf(list[row]);
        label += list[row]["divisionName"].stringValue();
    }
    m_divisionCode = code;
    if (m_divisionLabel)
        m_divisionLabel->setText(label);
}

// --- saving ---

void ZMDeliveryAddressEditorController::saveAddressAction() {
    // The first empty field stops the save with its own row's message. Index i is used for both
    // m_tableFields and kFieldRows, so the two must keep the same order.
    for (std::size_t i = 0; i < m_tableFields.size(); ++i)
        if (m_tableFields[i]->text().empty()) {
            auto alert = ui::AlertView::create("提示", kFormRows[kFieldRows[i]].emptyMessage,
                                               selfAs<ui::AlertViewDelegate>(this), std::nullopt, {"确定"});
            alert->setTag(kCheckAlertTag);
            alert->show();
            return;
        }
    deliver::Params form{{"fullName", fieldOfRow(NameRow)->text()},
                         {"mobile", fieldOfRow(MobileRow)->text()},
                         {"post", fieldOfRow(PostRow)->text()},
                         {"divisionCode", m_divisionCode},
                         {"addressDetail", fieldOfRow(StreetRow)->text()}};
    // An existing address adds its deliverId and goes to the edit call; without one, the same form
    // creates a new address.
    if (m_shippingAddr)
        form.emplace_back("deliverId", m_shippingAddr->deliverId());
    ui::Weak<ZMDeliveryAddressEditorController> weak =
        std::static_pointer_cast<ZMDeliveryAddressEditorController>(self());
    (void)deliver::send(
        m_shippingAddr ? deliver::kEditAddress : deliver::kCreateAddress, form, "addAddress",
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->saveAnswered(request, true);
        },
        [weak](KGWRequest& request) {
            if (auto editor = weak.lock())
                editor->saveAnswered(request, false);
        });
}

// Success is only passed on to the delegate; the editor does not close itself here. After a
// failure it stays open with the typed values, and the alert is given no delegate, so dismissing
// it triggers nothing in this class.
void ZMDeliveryAddressEditorController::saveAnswered(KGWRequest& request, bool succeeded) {
    hideOverlay();
    if (succeeded) {
        tellDelegate(m_saveSuccessSelector);
        return;
    }
    const bool offline = request.responseError() && request.responseError()->isNetworkError();
    ui::AlertView::create(kSaveFailedTitle, offline ? kOfflineMessage : deliver::errorMessage(request), {}, std::nullopt,
                          {"确定"})
        ->show();
}

void ZMDeliveryAddressEditorController::addressEditorCanceled() { tellDelegate(m_cancelEditSelector); }

// Does nothing when the delegate is gone, no selector was set, or the delegate does not respond to
// it, so both callbacks are optional. The selector is performed with an empty value as its
// argument.
void ZMDeliveryAddressEditorController::tellDelegate(const std::string& selector) {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        (void)delegate->performSelector(selector, fnd::Value());
}

void ZMDeliveryAddressEditorController::hideOverlay() {
    if (m_hudLoadingView)
        m_hudLoadingView->animateToHide();
}

void ZMDeliveryAddressEditorController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kDivisionFailedAlertTag) {
        // Popping only while this editor is on top protects other screens: if two failed requests
        // each raised an alert, the second dismissal finds the editor already gone and removes
        // nothing.
        if (auto* navigation = navigationController(); navigation && navigation->topViewController() == self())
            (void)navigation->popViewControllerAnimated(true);
        return;
    }
    if (alert.tag() != kCheckAlertTag)
        return;
    // Searches in the same order as saveAddressAction, so the keyboard goes to the field the
    // message was about.
    for (const auto& field : m_tableFields)
        if (field->text().empty()) {
            field->becomeFirstResponder();
            return;
        }
}

// These strings are the names the methods answer to at runtime, separate from the C++ names.
// Changing one breaks callers that use the selector, and the compiler will not report it.
void ZMDeliveryAddressEditorController::describeClass(rt::ClassDescription<ZMDeliveryAddressEditorController>& d) {
    d.method("setDelegate:", &ZMDeliveryAddressEditorController::setDelegate)
        .method("setSaveSuccessSelector:", &ZMDeliveryAddressEditorController::setSaveSuccessSelector)
        .method("setCancelEditSelector:", &ZMDeliveryAddressEditorController::setCancelEditSelector)
        .method("setShippingAddr:", &ZMDeliveryAddressEditorController::setShippingAddr)
        .method("saveAddressAction:", &ZMDeliveryAddressEditorController::saveAddressAction)
        .method("addressEditorCanceled:", &ZMDeliveryAddressEditorController::addressEditorCanceled);
}

}  // namespace zm
