#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::setValue(double value, bool) {
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    m_minimum = value;
    setValue(m_value);
}

void Slider::setMaximumValue(double value) {
    m_maximum = value;
    setValue(m_value);
}

gfx::ImageRef Slider::thumbImageForState(unsigned state) const {
    if (auto it = m_thumbImages.find(state); it != m_thumbImages.end())
        return it->second;
    auto it = m_thumbImages.find(ControlStateNormal);
    return it == m_thumbImages.end() ? nullptr : it->second;
}

void Slider::slideToValue(double value) {
    if (!isEnabled())
        return;
    const double before = m_value;
    setValue(value);
    if (m_value != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
