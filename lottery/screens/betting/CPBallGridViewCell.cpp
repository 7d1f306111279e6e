/*
 * Draws one ball of the betting grid as a small ball at rest and a larger floating one that takes
 * its place between moveInCell and moveOutCell. The cell stores no selection of its own: it looks
 * up the ball by position in the row it shares and reads the flag there. A change of selection
 * goes through the grid's delegate, after which the cell redraws from the row. New ball data only
 * requests a layout, and the layout pass then sets images, colours, frames and text.
 */
#include "lottery/screens/betting/CPBallGridViewCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include <array>
#include <cstdio>

namespace zm::lottery {
namespace {

constexpr std::uint32_t kFloatShadow = 0xC0302C;
constexpr std::uint32_t kBlueFloatShadow = 0x1969C0;

rt::Ref<ui::Label> ballLabel(const gfx::Font& font) {
    auto label = ui::Label::create();
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(font);
    return label;
}

struct NumberLook {
    std::uint32_t text, shadow;
    double shadowY;
};

}  // namespace

// --- the two balls ---

rt::Ref<smallBallView> smallBallView::create() { return ui::makeRef<smallBallView>(); }

smallBallView::smallBallView() : ui::ImageView({}) {
    m_label = ballLabel(gfx::Font::boldSystemFont(17));
    addSubview(m_label);
}

void smallBallView::layoutSubviews() {
    const gfx::Rect b = bounds();
    m_label->setFrame({b.x(), b.y() + 9, b.width(), b.height() - 18});
}

rt::Ref<bigBallView> bigBallView::create() { return ui::makeRef<bigBallView>(); }

bigBallView::bigBallView() : ui::ImageView({}) {
    m_aboveNum = ballLabel(gfx::Font::systemFont(29));
    m_belowNum = ballLabel(gfx::Font::systemFont(17));
    for (const auto& label : {m_aboveNum, m_belowNum}) {
        label->setTextColor(gfx::Color::whiteColor());
        // Red is the starting shadow; refreshTextColor replaces it in blue cells.
        label->setShadowColor(colorFromRGB(kFloatShadow));
        label->setShadowOffset({0, 1});
        addSubview(label);
    }
}

void bigBallView::setText(const std::string& text) {
    m_aboveNum->setText(text);
    m_belowNum->setText(text);
}

void bigBallView::layoutSubviews() {
    // Only the width follows the bounds, less 10 on either side. The heights and offsets are
    // fixed, so the view has to be given its floating size.
    const double w = bounds().width() - 20;
    m_aboveNum->setFrame({10, 19, w, 30});
    m_belowNum->setFrame({10, 74, w, 20});
}

// --- the cell ---

rt::Ref<CPBallGridViewCell> CPBallGridViewCell::create() { return ui::makeRef<CPBallGridViewCell>(); }

CPBallGridViewCell::CPBallGridViewCell() : ZMGridViewCell({}) {
    m_white = lotteryImage("lottery_ball_white");
    m_red = lotteryImage("lottery_ball_red");
    m_blue = lotteryImage("lottery_ball_blue");
    m_redFloat = lotteryImage("lottery_ball_red_float");
    m_blueFloat = lotteryImage("lottery_ball_blue_float");
    m_bigBall = bigBallView::create();
    m_bigBall->setHidden(true);
    m_smallBall = smallBallView::create();
    addSubview(m_smallBall);
    // Added after the small ball so that it lies on top of it.
    addSubview(m_bigBall);
}

void CPBallGridViewCell::setBallData(rt::Ref<CPBettingItem> row, int position) {
    // The cell keeps the row and an index, not a pointer to the ball, so later changes in the row
    // show at the next refresh.
    m_row = std::move(row);
    m_position = position;
    setNeedsLayout();
}

const CPBallData* CPBallGridViewCell::ballData() const {
    // Null covers both a cell without a row and a position outside its range, so callers must
    // check. The pointer leads into the row's vector and must not be kept across a change to it.
    if (!m_row || m_position < 0 || m_position >= static_cast<int>(m_row->range.size()))
        return nullptr;
    return &m_row->range[static_cast<std::size_t>(m_position)];
}

std::string CPBallGridViewCell::displayedText() const {
    const CPBallData* ball = ballData();
    return m_smallBall->label()->text() + (ball && ball->isSelected ? " chosen" : "");
}

void CPBallGridViewCell::setSelected(bool selected) {
    const CPBallData* ball = ballData();
    auto grid = gridView();
    // A ball already in the wanted state stops here, so a repeated call does not ask the delegate
    // again.
    if (!ball || ball->isSelected == selected || !grid)
        return;
    // The delegate may make the grid drop this cell while it answers; this reference keeps the
    // cell alive for the refreshes below.
    auto keep = shared_from_this();
    auto delegate = grid->gridDelegate();
    if (!delegate)
        return;
    const int index = grid->getIndexOfObject(*this);
    const auto answer = selected ? delegate->gridViewWillSelectGridAtIndex(*grid, index)
                                 : delegate->gridViewWillDeselectGridAtIndex(*grid, index);
    // No answer counts as 0, a refusal, and nothing is redrawn. The flag is not written here: the
    // redraw shows what the row holds once the delegate has returned.
    if (answer.value_or(0) == 0)
        return;
    refreshBallImages();
    refreshTextColor();
}

void CPBallGridViewCell::moveInCell() {
    m_bigBall->setHidden(false);
    m_smallBall->setHidden(true);
}

void CPBallGridViewCell::moveOutCell() {
    m_bigBall->setHidden(true);
    m_smallBall->setHidden(false);
}

void CPBallGridViewCell::moveEnd() {
    // The small ball comes back first, so it is visible even when the delegate refuses the change.
    moveOutCell();
    if (const CPBallData* ball = ballData())
        setSelected(!ball->isSelected);
}

void CPBallGridViewCell::updateShow() {
    refreshBallImages();
    refreshTextColor();
}

void CPBallGridViewCell::refreshBallImages() {
    if (m_ballType == kRed)
        m_bigBall->setImage(m_redFloat);
    else if (m_ballType == kBlue)
        m_bigBall->setImage(m_blueFloat);
    const CPBallData* ball = ballData();
    if (!ball || !ball->isSelected)
        m_smallBall->setImage(m_white);
    else if (m_ballType == kRed)
        m_smallBall->setImage(m_red);
    else if (m_ballType == kBlue)
        m_smallBall->setImage(m_blue);
}

void CPBallGridViewCell::refreshTextColor() {
    // The type is used as an index into the two rows of kLooks, so other types have to leave
    // before that.
    if (m_ballType != kRed && m_ballType != kBlue)
        return;
    const CPBallData* ball = ballData();
    const bool chosen = ball && ball->isSelected;
    // The first index is the ball type, the second whether it is chosen. A chosen ball has white
    // text with its shadow one point up instead of down.
    static constexpr NumberLook kLooks[2][2] = {{{0xBF0000, 0xFFFFFF, 1}, {0xFFFFFF, 0xC0302C, -1}},
                                                {{0x0D53B1, 0xF0F0F1, 1}, {0xFFFFFF, 0x1969C0, -1}}};
    const NumberLook& look = kLooks[m_ballType][chosen ? 1 : 0];
    const auto& label = m_smallBall->label();
    label->setTextColor(colorFromRGB(look.text));
    label->setShadowColor(colorFromRGB(look.shadow));
    label->setShadowOffset({0, look.shadowY});
    if (m_ballType == kBlue) {
        m_bigBall->aboveNum()->setShadowColor(colorFromRGB(kBlueFloatShadow));
        m_bigBall->belowNum()->setShadowColor(colorFromRGB(kBlueFloatShadow));
    }
}

void CPBallGridViewCell::writeText() {
    const CPBallData* ball = ballData();
    if (!ball)
        return;
    // -1 marks a filler cell: it shows dots on the small ball and leaves the big one's text alone.
    if (ball->ballNumber == -1) {
        m_smallBall->label()->setText("...");
        return;
    }
    std::string text;
    if (ball->isDXDS) {
        static constexpr std::array<const char*, 4> kFaces{"大", "小", "单", "双"};
        // A number outside the four faces would read past the array, so both labels keep their
        // text.
        if (ball->ballNumber < 0 || ball->ballNumber >= static_cast<int>(kFaces.size()))
            return;
        text = kFaces[static_cast<std::size_t>(ball->ballNumber)];
    } else {
        char digits[16];
        // Ball 7 reads "7" when isSingle is set and "07" otherwise. Sixteen bytes hold a 32-bit
        // int with its sign and the closing zero.
        std::snprintf(digits, sizeof digits, ball->isSingle ? "%d" : "%02d", ball->ballNumber);
        text = digits;
    }
    m_smallBall->label()->setText(text);
    m_bigBall->setText(text);
}

void CPBallGridViewCell::layoutSubviews() {
    refreshBallImages();
    refreshTextColor();
    const gfx::Rect small = bounds();
    m_smallBall->setFrame(small);
    // The big ball is centred across the cell and shares its bottom edge. When it is larger than
    // the cell, x and y turn negative and it reaches out over the sides and the top; the cast
    // keeps the vertical shift to whole points.
    const double x = small.x() + (small.width() - kFloatingSize.width) / 2;
    const double y = small.y() + static_cast<int>(small.height() - kFloatingSize.height);
    m_bigBall->setFrame({x, y, kFloatingSize.width, kFloatingSize.height});
    writeText();
}

}  // namespace zm::lottery
