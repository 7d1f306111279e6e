#pragma once
// Two settings-style rows of the earlier messaging screens, which no screen makes now: InputCell, a title
// with a text field right of it, and SwitchCell, a title with an on-off switch. Their properties pass
// through to the label, the field and the switch. Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <string>

namespace zm::msg {

// The title's properties, shared by both rows.
class TitledCell : public ui::TableViewCell {
public:
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::string& title() const { return m_titleLabel->text(); }
    void setTitle(std::string title) { m_titleLabel->setText(std::move(title)); }
    const gfx::Color& titleColor() const { return m_titleLabel->textColor(); }
    void setTitleColor(const gfx::Color& colour) { m_titleLabel->setTextColor(colour); }
    const gfx::Font& titleFont() const { return m_titleLabel->font(); }
    void setTitleFont(const gfx::Font& font) { m_titleLabel->setFont(font); }
    ui::TextAlignment titleAlignment() const { return m_titleLabel->textAlignment(); }
    void setTitleAlignment(ui::TextAlignment alignment) { m_titleLabel->setTextAlignment(alignment); }

protected:
    TitledCell(std::string reuseIdentifier, double fontSize);
    ui::Ref<ui::Label> m_titleLabel;
};

class InputCell : public TitledCell {
public:
    friend struct ui::Access;
    static ui::Ref<InputCell> create(std::string reuseIdentifier = {});
    std::string className() const override { return "InputCell"; }

    const ui::Ref<ui::TextField>& textField() const { return m_textField; }
    const std::string& text() const { return m_textField->text(); }
    void setText(std::string text) { m_textField->setText(std::move(text)); }
    const gfx::Color& textColor() const { return m_textField->textColor(); }
    void setTextColor(const gfx::Color& colour) { m_textField->setTextColor(colour); }
    const gfx::Font& textFont() const { return m_textField->font(); }
    void setTextFont(const gfx::Font& font) { m_textField->setFont(font); }
    ui::TextAlignment textAlignment() const { return m_textField->textAlignment(); }
    void setTextAlignment(ui::TextAlignment alignment) { m_textField->setTextAlignment(alignment); }
    const std::string& placeholder() const { return m_textField->placeholder(); }
    void setPlaceholder(std::string placeholder) { m_textField->setPlaceholder(std::move(placeholder)); }
    bool password() const { return m_textField->isSecureTextEntry(); }
    void setPassword(bool password) { m_textField->setSecureTextEntry(password); }
    ui::Ref<ui::TextFieldDelegate> delegate() const { return m_textField->delegate(); }
    void setDelegate(ui::Weak<ui::TextFieldDelegate> delegate) { m_textField->setDelegate(std::move(delegate)); }
    void setKeyboardType(ui::KeyboardType type) { m_textField->setKeyboardType(type); }
    // Yes: the default corrections and capitals at sentence starts; no: neither.
    void setAutocorrection(bool autocorrection);

    // The field's.
    bool becomeFirstResponder() override { return m_textField->becomeFirstResponder(); }
    bool resignFirstResponder() override { return m_textField->resignFirstResponder(); }
    void layoutSubviews() override;

protected:
    explicit InputCell(std::string reuseIdentifier);

private:
    ui::Ref<ui::TextField> m_textField;
};

class SwitchCell : public TitledCell {
public:
    friend struct ui::Access;
    static ui::Ref<SwitchCell> create(std::string reuseIdentifier = {});
    std::string className() const override { return "SwitchCell"; }

    const ui::Ref<ui::Switch>& onOffSwitch() const { return m_onOffSwitch; }
    bool on() const { return m_onOffSwitch->isOn(); }
    void setOn(bool on) { m_onOffSwitch->setOn(on); }
    // The action of the switch's value changes (setSwitchTarget:action:).
    void setSwitchAction(std::function<void(ui::Switch&)> action);
    void layoutSubviews() override;

protected:
    explicit SwitchCell(std::string reuseIdentifier);

private:
    ui::Ref<ui::Switch> m_onOffSwitch;
};

}  // namespace zm::msg
