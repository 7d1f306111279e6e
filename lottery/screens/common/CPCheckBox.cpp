/*
 * Keeps a tick box's picture, title and hint in step with its flags, and joins several boxes into
 * one choice. A touch on the picture or the title toggles the box and then tells its delegate. A
 * group makes itself that delegate for the boxes added to it, settles the other boxes if only one
 * may be on, and passes its list to its own delegate. Changes made from code set the same flags
 * and pictures but report to no one.
 */
#include "lottery/screens/common/CPCheckBox.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/graphics/TextMetrics.h"

#include <algorithm>

namespace zm::lottery {
namespace {

constexpr std::uint32_t kHintColour = 0x686868;
constexpr std::uint32_t kDisabledTitleColour = 0x8D8D8D;

gfx::Size neededSize(const ui::Label& label) { return label.sizeThatFits({0, 0}); }

}  // namespace

// The children are made after makeRef, not in the constructor, because build calls
// shared_from_this, which needs an object already held by a reference.
rt::Ref<CPCheckBox> CPCheckBox::create(gfx::Rect frame, int style) {
    auto box = ui::makeRef<CPCheckBox>(frame);
    box->build();
    box->setStyle(style);
    return box;
}

CPCheckBox::CPCheckBox(gfx::Rect frame) : ui::View(frame) {}

void CPCheckBox::build() {
    loadImages();
    const auto self = std::static_pointer_cast<CPCheckBox>(shared_from_this());
    m_checkBoxBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_checkBoxBtn->setAdjustsImageWhenHighlighted(false);
    m_checkBoxBtn->addTarget(self, &CPCheckBox::boxTapped, ui::ControlEventTouchUpInside);
    m_promptLabelBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_promptLabelBtn->setTitleColor(gfx::Color::black());
    m_promptLabelBtn->setTitleShadowColor(gfx::Color::whiteColor());
    m_promptLabelBtn->titleLabel()->setShadowOffset({0, 1});
    m_promptLabelBtn->titleLabel()->setFont(gfx::Font::systemFont(15));
    m_promptLabelBtn->setBackgroundColor(gfx::Color::clear());
    m_promptLabelBtn->setAdjustsImageWhenHighlighted(false);
    m_promptLabelBtn->addTarget(self, &CPCheckBox::boxTapped, ui::ControlEventTouchUpInside);
    m_hintLabel = ui::Label::create();
    m_hintLabel->setTextColor(colorFromRGB(kHintColour));
    m_hintLabel->setShadowColor(gfx::Color::whiteColor());
    m_hintLabel->setShadowOffset({0, 1});
    m_hintLabel->setBackgroundColor(gfx::Color::clear());
    m_hintLabel->setFont(gfx::Font::systemFont(12));
    addSubview(m_checkBoxBtn);
    addSubview(m_promptLabelBtn);
    addSubview(m_hintLabel);
    showStateImage();
}

// The round style has no disabled picture, so a disabled round box gets a null image.
void CPCheckBox::loadImages() {
    const bool radio = m_style == kStyleRadio;
    m_normalImage = lotteryImage(radio ? "lottery_radioBox_normal" : "lottery_checkBox_normal");
    m_selectedImage = lotteryImage(radio ? "lottery_radioBox_selected" : "lottery_checkBox_selected");
    m_disabledImage = radio ? nullptr : lotteryImage("lottery_checkBox_highlight");
}

void CPCheckBox::showStateImage() {
    if (!m_checkBoxBtn)
        return;
    // Disabled wins over selected. The selection itself is kept, so a checked box that is disabled
    // and enabled again shows its checked picture once more.
    m_checkBoxBtn->setImage(!m_canSelect ? m_disabledImage : m_isSelect ? m_selectedImage : m_normalImage);
}

void CPCheckBox::setStyle(int style) {
    if (style == m_style)
        return;
    m_style = style;
    loadImages();
    showStateImage();
}

void CPCheckBox::setIsSelect(bool select) {
    if (!m_canSelect || select == m_isSelect)
        return;
    m_isSelect = select;
    showStateImage();
}

void CPCheckBox::setCanSelect(bool can) {
    if (can == m_canSelect)
        return;
    m_canSelect = can;
    m_promptLabelBtn->setTitleColor(can ? gfx::Color::black() : colorFromRGB(kDisabledTitleColour));
    showStateImage();
}

void CPCheckBox::setPromptText(const std::string& text) {
    m_promptText = text;
    m_promptLabelBtn->setTitle(text);
    // The hint starts where the title ends, so a new title moves the hint too.
    setNeedsLayout();
}

void CPCheckBox::setPromptColor(const gfx::Color& color) {
    m_promptColor = color;
    m_promptLabelBtn->setTitleColor(color);
}

void CPCheckBox::setHintText(const std::string& text) {
    m_hintLabel->setText(text);
    setNeedsLayout();
}

void CPCheckBox::setCheckBoxSize(gfx::Size size) {
    m_checkBoxSize = size;
    setNeedsLayout();
}

void CPCheckBox::checkBoxClicked() {
    // Checked here as well as in setIsSelect, so that the delegate hears of no toggle that was
    // refused.
    if (!m_canSelect)
        return;
    // Holds the box until the end, in case the delegate drops the last other reference to it.
    auto keep = shared_from_this();
    setIsSelect(!m_isSelect);
    if (auto d = delegate())
        d->checkBoxStateChange(*this);
}

// Box, title and hint stand in a row, with the box centred vertically. With a 21 by 21 box in a
// view 41 high, the box is at y 10 and the title at x 26, y 11. If that title is 60 wide it ends
// at 86, and the hint starts at 88, y 13.
void CPCheckBox::layoutSubviews() {
    const double wb = m_checkBoxSize.width, hb = m_checkBoxSize.height;
    const gfx::Rect box{0, (bounds().height() - hb) / 2, wb, hb};
    m_checkBoxBtn->setFrame(box);
    const gfx::Size title = neededSize(*m_promptLabelBtn->titleLabel());
    m_promptLabelBtn->setFrame({wb + 5, box.y() + 1, title.width, title.height});
    const gfx::Size hint = neededSize(*m_hintLabel);
    m_hintLabel->setFrame({box.x() + box.width() + 7 + title.width, box.y() + 3, hint.width, hint.height});
}

gfx::Size CPCheckBox::sizeThatFits(gfx::Size) const {
    const double wb = m_checkBoxSize.width;
    const double prompt = gfx::widthOfText(m_promptText, gfx::Font::systemFont(15));
    const double title = neededSize(*m_promptLabelBtn->titleLabel()).width;
    return {wb + 5 + prompt + neededSize(*m_hintLabel).width + 5 + title, m_checkBoxSize.height};
}

// --- group ---

rt::Ref<CPCheckBoxGroup> CPCheckBoxGroup::create(gfx::Rect frame) { return ui::makeRef<CPCheckBoxGroup>(frame); }

CPCheckBoxGroup::CPCheckBoxGroup(gfx::Rect frame) : ui::View(frame) { m_itemArray.reserve(3); }

void CPCheckBoxGroup::addItem(const rt::Ref<CPCheckBox>& box) {
    // The loops over the list use each entry unchecked, so a null must not get in.
    if (!box)
        return;
    m_itemArray.push_back(box);
    // Replaces a delegate the box had before. The box holds it weakly, so group and box don't keep
    // each other alive.
    box->setDelegate(std::static_pointer_cast<CPCheckBoxGroup>(shared_from_this()));
    addSubview(box);
}

void CPCheckBoxGroup::removeItem(const rt::Ref<CPCheckBox>& box) {
    // Drops every entry equal to the box, so one added twice is gone after one call.
    std::erase(m_itemArray, box);
    if (box)
        box->removeFromSuperview();
}

// A null keep clears the whole list. Disabled boxes stay as they are, because setIsSelect ignores
// them.
bool CPCheckBoxGroup::clearSelectBut(const CPCheckBox* keep) {
    for (const auto& box : m_itemArray)
        if (box.get() != keep)
            box->setIsSelect(false);
    return true;
}

void CPCheckBoxGroup::setSelectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_itemArray.size()))
        return;
    const auto& chosen = m_itemArray[static_cast<std::size_t>(index)];
    // The others are cleared even when the group allows several boxes on.
    clearSelectBut(chosen.get());
    chosen->setIsSelect(true);
}

// Positions come in list order: with the first and third of three boxes on, the result is {0, 2};
// with none on, it is empty.
std::vector<int> CPCheckBoxGroup::getChoice() const {
    std::vector<int> chosen;
    for (std::size_t i = 0; i < m_itemArray.size(); ++i)
        if (m_itemArray[i]->isSelect())
            chosen.push_back(static_cast<int>(i));
    return chosen;
}

void CPCheckBoxGroup::checkBoxStateChange(CPCheckBox& box) {
    auto keep = shared_from_this();
    if (m_singleSelect) {
        clearSelectBut(&box);
        // The box has already toggled when this runs. A touch on the one checked box has just
        // turned it off, so it is turned on again and the choice never becomes empty by a touch.
        box.setIsSelect(true);
    }
    if (auto d = delegate())
        d->CPCheckBoxGroupSelectChanged(m_itemArray);
}

// Only the width is fitted; position and height stay as whoever placed the box set them.
void CPCheckBoxGroup::layoutSubviews() {
    for (const auto& box : m_itemArray) {
        const gfx::Rect f = box->frame();
        box->setFrame({f.x(), f.y(), box->sizeThatFits({}).width, f.height()});
    }
}

}  // namespace zm::lottery
