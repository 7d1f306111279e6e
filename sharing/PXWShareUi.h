#pragma once
// What the kit's sharers ask of its screens: the share and login form (sections of fields, a validate
// and a save action of the delegate) and the activity panel (a running text, a completed state that hides
// itself, a delayed hide). The screens that show them are installed by the application
// (PXW::setFormScreens, PXW::setActivityPanel); without them a form is sent as filled and the panel
// shows nothing.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace zm::sharing {

enum class PXWFormFieldType { Text = 0, Password = 1, Switch = 2 };

struct PXWFormFieldSettings {
    std::string label;
    std::string key;
    PXWFormFieldType type = PXWFormFieldType::Text;
    std::string start;  // "1" or "0" for a switch

    static PXWFormFieldSettings labelKeyTypeStart(std::string label, std::string key, PXWFormFieldType type,
                                                  std::string start = {}) {
        return {std::move(label), std::move(key), type, std::move(start)};
    }
};

struct PXWFormSection {
    std::vector<PXWFormFieldSettings> rows;
    std::optional<std::string> header;
    std::optional<std::string> footer;
};

class PXWForm;

// The validate action decides and calls saveForm() to accept; the save action takes the values.
class PXWFormDelegate {
  public:
    virtual ~PXWFormDelegate() = default;
    virtual void formValidate(PXWForm& form) = 0;
    virtual void formSave(PXWForm& form) = 0;
};

class PXWForm : public std::enable_shared_from_this<PXWForm> {
  public:
    static std::shared_ptr<PXWForm> create(bool grouped, std::string title, std::string rightButtonTitle);

    bool grouped() const { return m_grouped; }
    const std::string& title() const { return m_title; }
    const std::string& rightButtonTitle() const { return m_rightButtonTitle; }
    void addSectionHeaderFooter(std::vector<PXWFormFieldSettings> rows, std::optional<std::string> header = std::nullopt,
                                std::optional<std::string> footer = std::nullopt);
    const std::vector<PXWFormSection>& sections() const { return m_sections; }
    void setDelegate(rt::Weak<PXWFormDelegate> delegate) { m_delegate = std::move(delegate); }
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }

    // What the user put in the field of that key (the screen's cells report here).
    void setValueForKey(std::string value, const std::string& key);
    // Each row's value (the user's, else its start value), in row order.
    fnd::Dictionary formValuesForSection(std::size_t section) const;
    fnd::Dictionary formValues() const { return formValuesForSection(0); }

    // The right button and return: the delegate's validate action.
    void validateForm();
    // The save action, then the form closes.
    void saveForm();
    // Closes the form without saving.
    void cancel();

  private:
    PXWForm() = default;
    void close();

    bool m_grouped = true;
    std::string m_title;
    std::string m_rightButtonTitle;
    std::vector<PXWFormSection> m_sections;
    fnd::Dictionary m_values;
    rt::Weak<PXWFormDelegate> m_delegate;
    bool m_autoSelect = false;
};

// Makes the screen that shows a form.
class PXWFormScreens {
  public:
    virtual ~PXWFormScreens() = default;
    virtual rt::Ref<ui::ViewController> formControllerForForm(const std::shared_ptr<PXWForm>& form) = 0;
};

class PXWActivityPanel {
  public:
    virtual ~PXWActivityPanel() = default;
    // The spinner with the text at the bottom.
    virtual void displayActivity(const std::string& text) = 0;
    // The tick with the text; the panel hides itself shortly after.
    virtual void displayCompleted(const std::string& text) = 0;
    virtual void hide() = 0;
    virtual void hideAfterDelay() = 0;
};

}  // namespace zm::sharing
