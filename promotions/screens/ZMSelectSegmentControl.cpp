/*
 * Lays the inherited choice buttons out as a grid and gives their titles one common style.
 * Changing the items or the font restyles the buttons and ends in layoutSubviews, as does changing
 * the number of lines. The gap and margin setters only store their value, so it takes effect at
 * the next layout.
 */
#include "promotions/screens/ZMSelectSegmentControl.h"

#include <algorithm>
#include <cmath>

namespace zm {

ui::Ref<ZMSelectSegmentControl> ZMSelectSegmentControl::initWithItems(const std::vector<std::string>& items) {
    auto control = ui::makeRef<ZMSelectSegmentControl>(gfx::Rect{});
    control->setItems(items);
    return control;
}

ui::Ref<ZMSelectSegmentControl> ZMSelectSegmentControl::initWithFrame(gfx::Rect frame) {
    auto control = ui::makeRef<ZMSelectSegmentControl>(frame);
    control->m_verticalGap = 0;
    control->m_horizontalGap = 0;
    return control;
}

void ZMSelectSegmentControl::setItems(const std::vector<std::string>& items) {
    // The base class sets up the buttons first; styling before that would miss the new ones.
    SkuPropSelectControl::setItems(items);
    styleButtons();
}

void ZMSelectSegmentControl::setButtonFont(gfx::Font font) {
    m_buttonFont = std::move(font);
    styleButtons();
}

void ZMSelectSegmentControl::setNumberOfLines(int lines) {
    // At least 1, because layoutSubviews divides by this number.
    m_numberOfLines = std::max(lines, 1);
    layoutSubviews();
}

void ZMSelectSegmentControl::styleButtons() {
    for (const auto& button : buttons()) {
        button->titleLabel()->setFont(m_buttonFont);
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    }
    layoutSubviews();
}

void ZMSelectSegmentControl::layoutSubviews() {
    ui::Control::layoutSubviews();
    const auto& all = buttons();
    const std::size_t count = all.size();
    if (count == 0)
        return;
    const std::size_t lines = static_cast<std::size_t>(m_numberOfLines);
    // Rounds up: 7 buttons on 3 lines give (7 + 2) / 3 = 3, so the lines hold 3, 3 and 1.
    const std::size_t perLine = (count + lines - 1) / lines;
    const double width = bounds().width();
    const double height = std::floor((bounds().height() - 2 * m_topMargin - m_verticalGap * double(lines - 1)) /
                                     double(lines));
    for (std::size_t line = 0, first = 0; first < count; ++line, first += perLine) {
        const std::size_t inLine = std::min(perLine, count - first);
        // Worked out per line, so a shorter last line gets wider buttons: at width 320 with gaps
        // of 10, three buttons are 100 wide and a single one 320.
        const double buttonWidth = std::floor(
            (width - 2 * m_leftMargin - m_horizontalGap * double(inLine - 1)) / double(inLine));
        for (std::size_t column = 0; column < inLine; ++column) {
            const double x = std::floor(m_leftMargin + double(column) * (m_horizontalGap + buttonWidth));
            const double y = std::floor(m_topMargin + double(line) * (height + m_verticalGap));
            all[first + column]->setFrame({x, y, buttonWidth, height});
        }
    }
}

}  // namespace zm
