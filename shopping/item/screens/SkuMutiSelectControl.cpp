/*
 * Keeps several buttons of a SKU grid selected at once. The choices live in the buttons' own
 * selected state, so there is no second list to keep in step; taps report value-changed, selection
 * from code does not.
 */
#include "shopping/item/screens/SkuMutiSelectControl.h"

namespace zm {

ui::Ref<SkuMutiSelectControl> SkuMutiSelectControl::initWithItems(const std::vector<std::string>& items) {
    auto control = ui::makeRef<SkuMutiSelectControl>(gfx::Rect{});
    control->setItems(items);
    return control;
}

void SkuMutiSelectControl::propButtonClicked(ui::Button& button) {
    // Holds the control until the event is sent, as a handler may drop its last reference.
    auto protector = shared_from_this();
    button.setSelected(!button.isSelected());
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void SkuMutiSelectControl::setSelectedIndex(int index) {
    if (auto* button = buttonAt(index))
        button->setSelected(true);
}

bool SkuMutiSelectControl::isButtonSelectedByindex(unsigned index) const {
    const auto* button = buttonAt(static_cast<int>(index));
    return button && button->isSelected();
}

void SkuMutiSelectControl::setOneButtonOneLine(bool oneLine) {
    m_boneButtonOneLine = oneLine;
    setNeedsButtonLayout();
}

}  // namespace zm
