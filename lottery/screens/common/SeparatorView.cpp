/*
 * Draws a section divider from two bundle pictures, with the title label as a subview over the
 * drawing. The constructor loads the pictures once and prepares the label; setTitle then sizes
 * that label to its text, and tabRect derives the tab's width from the label's frame. That frame
 * is the one link between the title and the painted tab.
 */
#include "lottery/screens/common/SeparatorView.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/graphics/GraphicsContext.h"

namespace zm::lottery {

rt::Ref<SeparatorView> SeparatorView::create(gfx::Rect frame) { return ui::makeRef<SeparatorView>(frame); }

SeparatorView::SeparatorView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    if (auto line = lotteryImage("lottery_seqline_horizontal_goucai"))
        m_line = line->stretchableImage(0, 0);
    // With a left cap of 19, the tab's first 19 columns keep their shape while the part after them
    // stretches.
    if (auto tab = lotteryImage("lottery_backgound_decimalPosition"))
        m_tab = tab->stretchableImage(19, 0);
    m_titleLabel = ui::Label::create();
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(colorFromRGB(0x686868));
    m_titleLabel->setShadowColor(colorFromRGB(0xEEEEEA));
    m_titleLabel->setShadowOffset({0, 1});
    m_titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    m_titleLabel->setFont(gfx::Font::systemFont(15));
    addSubview(m_titleLabel);
}

void SeparatorView::setTitle(const std::string& title) {
    m_titleLabel->setText(title);
    const gfx::Size size = m_titleLabel->sizeThatFits({0, 0});
    // An empty title forces a zero size whatever the label measured, so the tab falls back to 15;
    // a title 40 wide gives a tab 55 wide.
    m_titleLabel->setFrame({5, -1, title.empty() ? 0 : size.width, title.empty() ? 0 : size.height});
    setNeedsDisplay();
}

gfx::Rect SeparatorView::tabRect() const { return {0, 0, m_titleLabel->frame().width() + kTabPadding, 20}; }

void SeparatorView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    // The line goes first so that the tab covers its left end; a picture that failed to load is
    // skipped.
    if (m_line)
        ctx.drawImage(m_line, {0, 9, rect.width(), 2});
    if (m_tab)
        ctx.drawImage(m_tab, tabRect());
}

}  // namespace zm::lottery
