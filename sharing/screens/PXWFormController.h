#pragma once
// The kit's form screen: a table of labelled text, password and on/off fields in sections with optional
// header and footer texts. Every change of a field goes into the form's values at once, so a row that
// scrolls away keeps what was typed. The right button and return validate through the form's delegate;
// "Cancel" closes the form. The labels of the text fields line up after the widest label of the first
// section. The Custom subclasses are what the kit makes, so that an application can restyle them.

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "sharing/PXWShareUi.h"

#include <memory>
#include <string>

namespace ui {
class Switch;
}

namespace zm::sharing {

class PXWFormController;

class PXWFormFieldCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static constexpr double kFieldHeight = 25;
    std::string className() const override { return "PXWFormFieldCell"; }

    const PXWFormFieldSettings& settings() const { return m_settings; }
    void setSettings(PXWFormFieldSettings settings);
    void setLabelWidth(double width) { m_labelWidth = width; }
    void setForm(ui::Weak<PXWFormController> form) { m_form = std::move(form); }
    // Text types show it in the field; a switch is on exactly for "1".
    void setValue(const std::string& value);
    // "1" or "0" for a switch, else the field's text.
    std::string getValue() const;
    // The text field, made on first use.
    const ui::Ref<ui::TextField>& getTextField();
    const ui::Ref<ui::Switch>& toggle() const { return m_toggle; }

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;

  protected:
    PXWFormFieldCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  private:
    bool isTextType() const { return m_settings.type != PXWFormFieldType::Switch; }
    void valueChanged();

    PXWFormFieldSettings m_settings;
    double m_labelWidth = 0;
    ui::Ref<ui::TextField> m_textField;
    ui::Ref<ui::Switch> m_toggle;
    std::string m_tmpValue;
    ui::Weak<PXWFormController> m_form;
};

class PXWCustomFormFieldCell : public PXWFormFieldCell {
  public:
    friend struct ui::Access;
    static ui::Ref<PXWCustomFormFieldCell> create(std::string reuseIdentifier);
    std::string className() const override { return "PXWCustomFormFieldCell"; }

  protected:
    using PXWFormFieldCell::PXWFormFieldCell;
};

class PXWFormController : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::TextFieldDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kLabelFontSize = 17;
    static constexpr const char* kCancelTitle = "取消";

    const std::shared_ptr<PXWForm>& form() const { return m_form; }
    double labelWidth() const { return m_labelWidth; }
    ui::TableView* tableView() const { return m_table.get(); }
    const ui::Ref<ui::TextField>& activeField() const { return m_activeField; }

    void validateForm();
    void saveForm();
    void cancel();
    // The form's row settings at a path; none outside the form.
    const PXWFormFieldSettings* rowSettingsForIndexPath(const ui::IndexPath& path) const;
    // A field of a row took a new value.
    void fieldChanged(const PXWFormFieldSettings& settings, std::string value);

    void loadView() override;
    void viewDidAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView&, std::size_t section) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

  protected:
    explicit PXWFormController(std::shared_ptr<PXWForm> form);

  private:
    std::shared_ptr<PXWForm> m_form;
    double m_labelWidth = 0;
    ui::Ref<ui::TableView> m_table;
    ui::Ref<ui::TextField> m_activeField;
};

class PXWCustomFormController : public PXWFormController {
  public:
    friend struct ui::Access;
    static ui::Ref<PXWCustomFormController> create(std::shared_ptr<PXWForm> form);

  protected:
    using PXWFormController::PXWFormController;
};

// What the kit is given: a Custom form screen for each form.
class PXWFormControllerScreens final : public PXWFormScreens {
  public:
    rt::Ref<ui::ViewController> formControllerForForm(const std::shared_ptr<PXWForm>& form) override;
};

}  // namespace zm::sharing
