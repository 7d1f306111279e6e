/*
 * Turns the rows of a play method into stacked row views and passes resets, redraws and the
 * observer on to them; it also builds the prompt strip and registers its maker. The lottery type
 * picks the row view class and grid width, so type and items must both be set before
 * instantiationSubViews. The row views are kept nowhere but in the subview list, which rowViews
 * filters for every later pass.
 */
#include "lottery/screens/betting/CPBettingView.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

namespace zm::lottery {

// An unlisted type gives nullopt, and instantiationSubViews then builds no rows. The view's
// initial type of -1 ends up there too.
std::optional<BettingRowKind> bettingRowKindOfType(int lotteryType) {
    switch (lotteryType) {
        case 2: case 6: case 13: case 14: case 17: case 18:
            return BettingRowKind{BettingRowKind::Kind::Frequency, 207};
        case 15:
            return BettingRowKind{BettingRowKind::Kind::Frequency, 250};
        case 1: case 7: case 8: case 22:
            return BettingRowKind{BettingRowKind::Kind::Mechanical, 0};
        default:
            return std::nullopt;
    }
}

// --- selection area ---

rt::Ref<CPBettingView> CPBettingView::create(gfx::Rect frame) { return ui::makeRef<CPBettingView>(frame); }

CPBettingView::CPBettingView(gfx::Rect frame) : ui::View(frame) {}

void CPBettingView::setItemArray(std::vector<rt::Ref<CPBettingItem>> items) {
    // Iterates over a copy, because removeFromSuperview changes the list being walked.
    const auto views = subviews();
    for (const auto& view : views)
        view->removeFromSuperview();
    m_itemArray = std::move(items);
}

void CPBettingView::instantiationSubViews() {
    const auto kind = bettingRowKindOfType(m_lotteryType);
    // The empty check also protects the end of the method, where last would still be null if no
    // row had been made.
    if (!kind || m_itemArray.empty())
        return;
    rt::Ref<CPBettingItemBaseView> last;
    for (const auto& item : m_itemArray) {
        if (kind->kind == BettingRowKind::Kind::Frequency)
            last = CPBettingItemFreqSelBallView::BettingItemViewWithItemData(item, kind->gridWidth);
        else
            last = CPBettingItemMechSelBallView::BettingItemViewWithItemData(item, kind->gridWidth);
        addSubview(last);
    }
    last->setIsShowSeperatorLine(false);
}

// Rows come back in the order they were added, which is the top-to-bottom order layoutSubviews
// relies on. Subviews of other classes are skipped.
std::vector<rt::Ref<CPBettingItemBaseView>> CPBettingView::rowViews() const {
    std::vector<rt::Ref<CPBettingItemBaseView>> rows;
    for (const auto& view : subviews())
        if (auto row = std::dynamic_pointer_cast<CPBettingItemBaseView>(view))
            rows.push_back(std::move(row));
    return rows;
}

gfx::Size CPBettingView::sizeThatFits(gfx::Size size) const {
    double height = 0;
    for (const auto& row : rowViews())
        height += row->sizeThatFits(size).height;
    return {size.width, height};
}

// Stacks the rows without gaps, each at its own fitted size: heights of 60 and 40 put the second
// row at y = 60.
void CPBettingView::layoutSubviews() {
    double y = 0;
    for (const auto& row : rowViews()) {
        row->setFrame({{0, y}, row->fitedSize()});
        y += row->fitedSize().height;
    }
}

void CPBettingView::resetSelectedStatus() {
    for (const auto& row : rowViews())
        row->resetSelectedStatus();
    // Redraws only after all rows are reset, so no row is redrawn while another still holds its
    // old selection.
    updateShow();
}

void CPBettingView::updateShow() {
    for (const auto& row : rowViews())
        row->updateShow();
}

// Reaches only rows that already exist, so it has to be called again after the rows are rebuilt.
void CPBettingView::setItemObserver(const rt::Weak<BettingItemObserver>& observer) {
    for (const auto& row : rowViews())
        row->setObserver(observer);
}

// --- prompt bar ---

rt::Ref<CPBettingPromptBarView> CPBettingPromptBarView::create(gfx::Rect frame, const std::string& text) {
    auto bar = ui::makeRef<CPBettingPromptBarView>(frame);
    bar->setPromptText(text);
    return bar;
}

CPBettingPromptBarView::CPBettingPromptBarView(gfx::Rect frame) : ui::View(frame) {
    m_picture = ui::ImageView::createWithImage(lotteryImage("lottery_yaoYiYao"));
    m_picture->setFrame({0, 0, kPictureSize.width, kPictureSize.height});
    addSubview(m_picture);
    // The label takes what the picture leaves, less a 5 point right margin: a 320 point bar gives
    // 320 - 135 - 5 = 180. This is worked out once, from the frame passed in.
    m_promptLabel = ui::Label::create({kPictureSize.width, 0, frame.width() - kPictureSize.width - 5, kPictureSize.height});
    m_promptLabel->setTextAlignment(gfx::TextAlignment::Right);
    m_promptLabel->setFont(gfx::Font::systemFont(15));
    m_promptLabel->setAdjustsFontSizeToFitWidth(true);
    m_promptLabel->setTextColor(colorFromRGB(0x8D8D8D));
    m_promptLabel->setShadowColor(gfx::Color::whiteColor());
    m_promptLabel->setShadowOffset({0, 1});
    m_promptLabel->setBackgroundColor(gfx::Color::clear());
    m_promptLabel->setClipsToBounds(false);
    addSubview(m_promptLabel);
}

void CPBettingPromptBarView::setPromptText(const std::string& text) { m_promptLabel->setText(text); }

namespace {

class PromptBarMaker : public BettingPromptBarMaker {
public:
    Ref<CPBettingPromptBar> makePromptBar(const gfx::Rect& frame, const std::string& text) override {
        return CPBettingPromptBarView::create(frame, text);
    }
};

}  // namespace

void installBettingPromptBarMaker() {
    // The static is created on the first call and lives on, so repeated calls register the same
    // maker.
    static const auto maker = std::make_shared<PromptBarMaker>();
    setBettingPromptBarMaker(maker);
}

}  // namespace zm::lottery
