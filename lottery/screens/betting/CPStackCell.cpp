/*
 * Builds a stake list cell with a main text, a line below it, an arrow and a separator, over a
 * stretched paper background. Subviews are created once in build without final positions;
 * layoutSubviews places them from the cell's bounds and the measured text height. swipeOn and
 * removeBlockView put a half-transparent cover over the content and take it off.
 */
#include "lottery/screens/betting/CPStackCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

namespace zm::lottery {

rt::Ref<CPStackCell> CPStackCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<CPStackCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

CPStackCell::CPStackCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void CPStackCell::build() {
    const auto& content = contentView();
    m_mainLabel = CPAttributedLabel::create();
    m_mainLabel->setNumberOfLines(0);
    m_mainLabel->setBackgroundColor(gfx::Color::clear());
    content->addSubview(m_mainLabel);
    m_subLabel = ui::Label::create();
    m_subLabel->setFont(gfx::Font::systemFont(15));
    m_subLabel->setTextAlignment(gfx::TextAlignment::Left);
    m_subLabel->setTextColor(gfx::Color::darkGray());
    m_subLabel->setBackgroundColor(gfx::Color::clear());
    content->addSubview(m_subLabel);
    const gfx::Rect b = content->bounds();
    // Created but not added here: the cover appears only after swipeOn, and layoutSubviews
    // replaces this frame.
    m_blockView = ui::View::create({10, 10, b.width() - 80, b.height()});
    m_blockView->setBackgroundColor(colorFromRGB(0xFBFAF8, 0.5));
    auto paper = lotteryImage("lottery_paperMiddle_stakelist");
    // The image may be null, so it is checked before being made stretchable.
    setBackgroundView(ui::ImageView::createWithImage(paper ? paper->stretchableImage(150, 5) : nullptr));
    m_arrow = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_lotteryhall"));
    content->addSubview(m_arrow);
    m_separator = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_horizontal_light"));
    content->addSubview(m_separator);
    setBackgroundColor(gfx::Color::clear());
}

void CPStackCell::setIsOnlyOneLine(bool oneLine) {
    m_isOnlyOneLine = oneLine;
    // Hiding the lower line and centring the main text both happen in layoutSubviews, so a new
    // pass is requested.
    setNeedsLayout();
}

// Added last, the cover lies above the labels and arrow. The member keeps it alive after removal,
// ready for the next swipe.
void CPStackCell::swipeOn() { contentView()->addSubview(m_blockView); }

void CPStackCell::removeBlockView() { m_blockView->removeFromSuperview(); }

void CPStackCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = bounds();
    if (const auto& background = backgroundView())
        background->setFrame(b);
    m_separator->setFrame({3, 0, b.width() - 6, 2});
    m_arrow->setFrame({b.width() - 24, (b.height() - 14) / 2, 9, 14});
    const double height = m_mainLabel->sizeThatFits({kTextWidth, 0}).height;
    // Taller text gets tighter spacing. A height of 18 puts the main label at 14 and the lower one
    // at 14 + 18 + 8 = 40; a height of 40 gives 8 and 8 + 40 + 2 = 50.
    const bool tall = height > 20;
    const double top = tall ? 8 : 14;
    m_mainLabel->setFrame({18, top, kTextWidth, height});
    m_subLabel->setFrame({18, top + height + (tall ? 2 : 8), kTextWidth, 15});
    m_subLabel->setHidden(m_isOnlyOneLine);
    // Replaces the frame set above with a vertically centred one, cut to a whole point: (61 - 18)
    // / 2 = 21.5 becomes 21.
    if (m_isOnlyOneLine)
        m_mainLabel->setFrame({18, static_cast<double>(static_cast<int>((b.height() - height) / 2)), kTextWidth, height});
    m_blockView->setFrame(b.inset(3, 3));
}

}  // namespace zm::lottery
