/*
 * Builds and lays out two kinds of settings row that share a bold title label. The TitledCell
 * constructor only makes the label; each create then calls setUp, makes the row's own control and
 * adds both to the content view. The accessors reach straight into that control, so cells have to
 * come from create. layoutSubviews places title and control by fixed margins.
 */
#include "messaging/chat/SettingsCells.h"

namespace zm::msg {

TitledCell::TitledCell(std::string reuseIdentifier, double fontSize)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    m_titleLabel = ui::Label::create();
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setFont(gfx::Font::boldSystemFont(fontSize));
}

InputCell::InputCell(std::string reuseIdentifier) : TitledCell(std::move(reuseIdentifier), 17) {}

ui::Ref<InputCell> InputCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<InputCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->m_textField = ui::TextField::create();
    cell->m_textField->setBackgroundColor(gfx::Color::clear());
    cell->m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
    cell->m_textField->setFont(gfx::Font::systemFont(17));
    cell->m_textField->setTextColor(gfx::Color::rgb255(56, 84, 135));
    cell->m_textField->setTextAlignment(ui::TextAlignment::Right);
    cell->contentView()->addSubview(cell->m_titleLabel);
    cell->contentView()->addSubview(cell->m_textField);
    return cell;
}

void InputCell::setAutocorrection(bool autocorrection) {
    // Both settings are written whichever way the flag goes, so a reused cell keeps nothing of its
    // earlier row.
    m_textField->setAutocorrectionType(autocorrection ? ui::TextAutocorrectionType::Default : ui::TextAutocorrectionType::No);
    m_textField->setAutocapitalizationType(autocorrection ? ui::TextAutocapitalizationType::Sentences
                                                          : ui::TextAutocapitalizationType::None);
}

void InputCell::layoutSubviews() {
    // The base layout comes first, so that the content view's bounds are read after it has done
    // its work.
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    // In a content view 300 wide and 44 high the title takes x 10 to 80 and the field 80 to 290,
    // both 28 high, which leaves 10 at the right. Both widths are fixed and do not follow the
    // row's.
    m_titleLabel->setFrame({content.x() + 10, content.y() + 8, 70, content.height() - 16});
    m_textField->setFrame({m_titleLabel->frame().maxX(), content.y() + 8, 210, content.height() - 16});
}

SwitchCell::SwitchCell(std::string reuseIdentifier) : TitledCell(std::move(reuseIdentifier), 16) {}

ui::Ref<SwitchCell> SwitchCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<SwitchCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->m_onOffSwitch = ui::Switch::create({0, 0, 94, 27});
    cell->contentView()->addSubview(cell->m_titleLabel);
    cell->contentView()->addSubview(cell->m_onOffSwitch);
    return cell;
}

void SwitchCell::setSwitchAction(std::function<void(ui::Switch&)> action) {
    // The earlier action is dropped first, or a reused cell would call it beside the new one. An
    // empty function just leaves the switch without an action.
    m_onOffSwitch->removeTarget(nullptr, ui::ControlEventValueChanged);
    if (action)
        m_onOffSwitch->addAction([action = std::move(action)](ui::Control& control) { action(static_cast<ui::Switch&>(control)); },
                                 ui::ControlEventValueChanged);
}

void SwitchCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    // With a content view 300 wide the title gets (300 - 20) / 2 = 140, ending at 150. The switch
    // is centred at 243; at its created width of 94 it spans 196 to 290, so it keeps the same
    // margin of 10.
    m_titleLabel->setFrame({content.x() + 10, content.y() + 8, (content.width() - 20) / 2, content.height() - 16});
    m_onOffSwitch->setCenter({content.width() - 57, content.height() / 2});
}

}  // namespace zm::msg
