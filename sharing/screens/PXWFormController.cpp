/*
 * Builds a table-based form screen in which each row is one cell holding a text field or a switch.
 * Edits travel from the control through the cell to the controller, which stores them in the form
 * under the row's key; when a cell is filled, the value travels back from the form, with the row's
 * start value as fallback. Cells are reused for rows of other types, so a cell keeps both controls
 * once made and layout decides which one is attached. Validating, saving and cancelling are passed
 * on to the form.
 */
#include "sharing/screens/PXWFormController.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"

#include <algorithm>
#include <cmath>

namespace zm::sharing {

// --- cell ---

PXWFormFieldCell::PXWFormFieldCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

ui::Ref<PXWCustomFormFieldCell> PXWCustomFormFieldCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<PXWCustomFormFieldCell>(ui::TableViewCellStyle::Default, std::move(reuseIdentifier));
    cell->setUp();
    return cell;
}

void PXWFormFieldCell::setSettings(PXWFormFieldSettings settings) {
    m_settings = std::move(settings);
    textLabel()->setFont(gfx::Font::boldSystemFont(PXWFormController::kLabelFontSize));
    // The new type may need the other control, and the swap happens in layoutSubviews.
    setNeedsLayout();
}

const ui::Ref<ui::TextField>& PXWFormFieldCell::getTextField() {
    if (!m_textField) {
        m_textField = ui::TextField::create({0, 0, 0, kFieldHeight});
        m_textField->setClearsOnBeginEditing(false);
        m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
        m_textField->setFont(gfx::Font::systemFont(17));
        m_textField->setTextColor(gfx::Color::darkGray());
        m_textField->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
        m_textField->setAutocorrectionType(ui::TextAutocorrectionType::No);
        // Picks up a value that was set before the field existed.
        m_textField->setText(m_tmpValue);
        // The delegate is set only here, so setForm must come before the first use of the field;
        // otherwise the return key and the active field would go unnoticed by the form.
        if (auto form = m_form.lock())
            m_textField->setDelegate(form->selfAs<ui::TextFieldDelegate>(form.get()));
        m_textField->addAction(
            [weak = ui::Weak<PXWFormFieldCell>(std::static_pointer_cast<PXWFormFieldCell>(shared_from_this()))](ui::Control&) {
                if (auto me = weak.lock())
                    me->valueChanged();
            },
            ui::ControlEventEditingChanged);
    }
    return m_textField;
}

void PXWFormFieldCell::setValue(const std::string& value) {
    // Kept even when no control takes it: a switch is made only during layout and reads its first
    // state from here.
    m_tmpValue = value;
    if (isTextType())
        getTextField()->setText(value);
    else if (m_toggle)
        m_toggle->setOn(value == "1");
}

std::string PXWFormFieldCell::getValue() const {
    // Before the switch exists the stored text answers for it, and anything other than "1" counts
    // as "0".
    if (!isTextType())
        return m_toggle ? (m_toggle->isOn() ? "1" : "0") : (m_tmpValue == "1" ? "1" : "0");
    return m_textField ? m_textField->text() : m_tmpValue;
}

void PXWFormFieldCell::valueChanged() {
    if (auto form = m_form.lock())
        form->fieldChanged(m_settings, getValue());
}

void PXWFormFieldCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    if (isTextType()) {
        // A reused cell may still show the control of its former row. It is only detached, so it
        // can return when the cell next serves a row of that type.
        if (m_toggle)
            m_toggle->removeFromSuperview();
        const auto& field = getTextField();
        field->setSecureTextEntry(m_settings.type == PXWFormFieldType::Password);
        // With a label width of 80 and a content area of 320 by 44, the field starts at x = 104
        // and is 320 - 10 - 24 - 80 = 206 wide, which leaves 10 free on the right. Its y is
        // round(9.5) + 2 = 12.
        field->setFrame({m_labelWidth + 24, std::round((content.height() - kFieldHeight) / 2) + 2,
                         content.width() - 10 - 24 - m_labelWidth, kFieldHeight});
        if (!field->superview())
            contentView()->addSubview(field);
    } else {
        if (m_textField)
            m_textField->removeFromSuperview();
        if (!m_toggle) {
            m_toggle = ui::Switch::create();
            m_toggle->setOn(m_tmpValue == "1");
            m_toggle->addAction(
                [weak = ui::Weak<PXWFormFieldCell>(std::static_pointer_cast<PXWFormFieldCell>(shared_from_this()))](ui::Control&) {
                    if (auto me = weak.lock())
                        me->valueChanged();
                },
                ui::ControlEventValueChanged);
        }
        const gfx::Size size = m_toggle->bounds().size;
        m_toggle->setFrame({content.width() - size.width - 10, std::round((content.height() - size.height) / 2),
                            size.width, size.height});
        if (!m_toggle->superview())
            contentView()->addSubview(m_toggle);
    }
}

// Selecting a text row starts editing, so a tap anywhere on the row works like a tap on its field.
// Deselecting ends editing, but does not create a field just for that.
void PXWFormFieldCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    if (!isTextType())
        return;
    if (selected)
        getTextField()->becomeFirstResponder();
    else if (m_textField && m_textField->isEditing())
        m_textField->resignFirstResponder();
}

// --- form ---

ui::Ref<PXWCustomFormController> PXWCustomFormController::create(std::shared_ptr<PXWForm> form) {
    return ui::makeRef<PXWCustomFormController>(std::move(form));
}

// The form must not be null, as its title is read at once. Widths are measured in the same bold
// font that setSettings gives the labels; labels of 60 and 90 give 90, and a wider switch label is
// ignored because its row has no text field to line up.
PXWFormController::PXWFormController(std::shared_ptr<PXWForm> form) : m_form(std::move(form)) {
    setTitle(m_form->title());
    if (!m_form->sections().empty()) {
        const auto font = gfx::Font::boldSystemFont(kLabelFontSize);
        for (const auto& row : m_form->sections().front().rows) {
            if (row.type != PXWFormFieldType::Switch)
                m_labelWidth = std::max(m_labelWidth, gfx::widthOfText(row.label, font));
        }
    }
}

void PXWFormController::loadView() {
    ui::ViewController::loadView();
    const auto style = m_form->grouped() ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain;
    m_table = ui::TableView::create(view()->bounds(), style);
    m_table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_table);

    // The controller owns the bar items through its navigation item, so their actions hold it
    // weakly to avoid a cycle.
    ui::Weak<PXWFormController> weak = std::static_pointer_cast<PXWFormController>(self());
    auto cancelItem = ui::BarButtonItem::createWithTitle(kCancelTitle, ui::BarButtonItemStyle::Bordered);
    cancelItem->setAction([weak](ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->cancel();
    });
    navigationItem()->setLeftBarButtonItem(cancelItem);
    auto doneItem = ui::BarButtonItem::createWithTitle(m_form->rightButtonTitle(), ui::BarButtonItemStyle::Done);
    doneItem->setAction([weak](ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->validateForm();
    });
    navigationItem()->setRightBarButtonItem(doneItem);
}

void PXWFormController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The counts are checked because a form may have no sections, or an empty first one, and then
    // there is no row to select.
    if (m_form->autoSelect() && m_table && m_table->numberOfSections() > 0 && m_table->numberOfRowsInSection(0) > 0)
        m_table->selectRowAtIndexPath({0, 0}, false, ui::TableViewScrollPosition::None);
}

// The pointer leads into the form's own rows, so it is good only as long as those sections stay
// unchanged.
const PXWFormFieldSettings* PXWFormController::rowSettingsForIndexPath(const ui::IndexPath& path) const {
    const auto& sections = m_form->sections();
    if (path.section >= sections.size() || path.row >= sections[path.section].rows.size())
        return nullptr;
    return &sections[path.section].rows[path.row];
}

void PXWFormController::fieldChanged(const PXWFormFieldSettings& settings, std::string value) {
    // Rows without a key have nowhere to be stored, so their changes are not kept in the form.
    if (!settings.key.empty())
        m_form->setValueForKey(std::move(value), settings.key);
}

void PXWFormController::validateForm() {
    // Ends editing before the form checks its values.
    if (m_activeField)
        m_activeField->resignFirstResponder();
    m_form->validateForm();
}

void PXWFormController::saveForm() {
    m_form->saveForm();
}

void PXWFormController::cancel() {
    m_form->cancel();
}

std::optional<std::size_t> PXWFormController::numberOfSectionsInTableView(ui::TableView&) {
    return m_form->sections().size();
}

std::size_t PXWFormController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_form->sections().size() ? m_form->sections()[section].rows.size() : 0;
}

ui::Ref<ui::TableViewCell> PXWFormController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PXWFormFieldCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = PXWCustomFormFieldCell::create(kCellIdentifier);
        // Needed only for new cells: a reused one comes from the same table and still knows its
        // form.
        cell->setForm(std::static_pointer_cast<PXWFormController>(self()));
    } else if (!cell->settings().key.empty()) {
        // The cell still carries its former row's settings here, so its value is stored under that
        // row's key before setSettings replaces both key and type. Done later, the old text would
        // land under the new row's key.
        m_form->setValueForKey(cell->getValue(), cell->settings().key);
    }
    const PXWFormFieldSettings* settings = rowSettingsForIndexPath(path);
    if (!settings)
        return cell;
    // The settings go in before the value, because setValue looks at the type to choose between
    // field and switch.
    cell->setSettings(*settings);
    cell->setLabelWidth(m_labelWidth);
    cell->textLabel()->setText(settings->label);
    const fnd::Dictionary values = m_form->formValuesForSection(path.section);
    const fnd::Value* value = settings->key.empty() ? nullptr : values.find(settings->key);
    // A stored value wins over the start value: with start "0" and a stored "1" the switch comes
    // up on. A row without a key shows its start value each time it is filled.
    cell->setValue(value ? value->stringValue() : settings->start);
    return cell;
}

std::optional<std::string> PXWFormController::tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) {
    return section < m_form->sections().size() ? m_form->sections()[section].header : std::nullopt;
}

std::optional<std::string> PXWFormController::tableViewTitleForFooterInSection(ui::TableView&, std::size_t section) {
    return section < m_form->sections().size() ? m_form->sections()[section].footer : std::nullopt;
}

void PXWFormController::textFieldDidBeginEditing(ui::TextField& field) {
    // Remembered so that validateForm can end its editing. It is not cleared when editing ends, so
    // it means the field edited last.
    m_activeField = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
}

std::optional<bool> PXWFormController::textFieldShouldReturn(ui::TextField&) {
    // Return submits the whole form, just as the right button does, and does not move on to the
    // next field.
    validateForm();
    return true;
}

rt::Ref<ui::ViewController> PXWFormControllerScreens::formControllerForForm(const std::shared_ptr<PXWForm>& form) {
    // A null form is answered with no controller, since the constructor reads from the form
    // straight away.
    return form ? PXWCustomFormController::create(form) : nullptr;
}

}  // namespace zm::sharing
