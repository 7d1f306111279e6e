/*
 * Collects text runs in one stored attributed string and hands the whole string to the base label
 * after each append, since the base class does the drawing. Components take the same path once
 * their text is known to be present.
 */
#include "lottery/screens/common/CPAttributedLabel.h"

#include "shell/screens/Colors.h"

namespace zm::lottery {

AttributedLabelComponent::AttributedLabelComponent() : m_color(colorFromRGB(kDefaultColor)) {}

// std::atomic can't be copied, so the size is read out of the other object and starts a new atomic
// here.
AttributedLabelComponent::AttributedLabelComponent(const AttributedLabelComponent& other)
    : m_text(other.m_text), m_color(other.m_color), m_fontsize(other.fontsize()) {}

// The three fields are copied one after another. Only the size is atomic, so the assignment as a
// whole is not.
AttributedLabelComponent& AttributedLabelComponent::operator=(const AttributedLabelComponent& other) {
    m_text = other.m_text;
    m_color = other.m_color;
    m_fontsize.store(other.fontsize());
    return *this;
}

rt::Ref<CPAttributedLabel> CPAttributedLabel::create(gfx::Rect frame) { return ui::makeRef<CPAttributedLabel>(frame); }

CPAttributedLabel::CPAttributedLabel(gfx::Rect frame) : ui::AttributedLabel(frame) {
    setBackgroundColor(gfx::Color::clear());
}

void CPAttributedLabel::addLabelComponent(const AttributedLabelComponent& component) {
    if (component.text())
        addLabelTextUIColorAndfontsize(*component.text(), component.color(), component.fontsize());
}

void CPAttributedLabel::addLabelTextUIColorAndfontsize(const std::string& text, const gfx::Color& color, int fontSize) {
    gfx::TextAttributes attributes;
    attributes.color = color;
    attributes.font = font().withSize(fontSize);
    m_attributedString.append(text, attributes);
    setAttributedText(m_attributedString);
}

void CPAttributedLabel::addAttributedLabelText(const gfx::AttributedString& text) {
    m_attributedString.append(text);
    setAttributedText(m_attributedString);
}

void CPAttributedLabel::clearAttributedString() { m_attributedString = {}; }

void CPAttributedLabel::addLabelText(const std::string& text, std::uint32_t rgb, int fontSize) {
    addLabelTextUIColorAndfontsize(text, colorFromRGB(rgb), fontSize);
}

}  // namespace zm::lottery
