/*
 * Shows one match as a table row with a visitor and a host betting button, and writes taps back to
 * the match it was given. setData stores the match and paints both buttons from it; btnClicked
 * then flips the button and the matching selection flag on that same object, so other holders of
 * the match see the change. Setters that affect geometry only request a layout, and layoutSubviews
 * works out all the frames.
 */
#include "lottery/screens/sports/CPMatchBasketBallCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/sports/FootballMatchCells.h"
#include "lottery/screens/sports/MatchRowSupport.h"
#include "lottery/sports/MatchOperations.h"
#include "shell/screens/Colors.h"

namespace zm::lottery {

// build has to run after makeRef, as it calls shared_from_this, which needs a cell already owned
// by a shared pointer.
rt::Ref<CPMatchBasketBallCell> CPMatchBasketBallCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<CPMatchBasketBallCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

CPMatchBasketBallCell::CPMatchBasketBallCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void CPMatchBasketBallCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    const auto& content = contentView();
    content->setBackgroundColor(gfx::Color::clear());
    // Added first so that the labels, buttons and lines added later are drawn over it. Frames are
    // left to layoutSubviews.
    m_teamBgView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_cellBg_jingcaiMatch", 16, 0));
    content->addSubview(m_teamBgView);
    m_gameNameLable = LabelWithFrame({}, gfx::Color::clear(), "", colorFromRGB(0x686868), gfx::Font::systemFont(15),
                                     gfx::TextAlignment::Center, gfx::Color::whiteColor(), {0, 1});
    m_matchTimeLable = LabelWithFrame({}, gfx::Color::clear(), "", colorFromRGB(0xAA9787), gfx::Font::systemFont(12),
                                      gfx::TextAlignment::Center, gfx::Color::whiteColor(), {0, 1});
    content->addSubview(m_gameNameLable);
    content->addSubview(m_matchTimeLable);
    // The cell owns the buttons and they own this action, so the capture is weak to avoid a cycle
    // that would keep the cell alive.
    const rt::Weak<CPMatchBasketBallCell> me(std::static_pointer_cast<CPMatchBasketBallCell>(shared_from_this()));
    // Goes through the addresses of the members, so one loop both fills them and gives them the
    // same action; btnClicked works out which one was tapped.
    for (auto* slot : {&m_vistorTeamBtn, &m_hostTeamBtn}) {
        *slot = CPBasketballBettingButton::create();
        (*slot)->addAction([me](ui::Control& control) {
            if (auto cell = me.lock())
                cell->btnClicked(static_cast<CPBasketballBettingButton&>(control));
        }, ui::ControlEventTouchUpInside);
        content->addSubview(*slot);
    }
    m_seqlineView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_seqline_vertical_matches", 1, 29));
    content->addSubview(m_seqlineView);
    m_shadowView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_seqline_horizontal_matches", 5, 2));
    content->addSubview(m_shadowView);
}

// A null match leaves the row showing its previous content. Any other match must carry a
// matchProportion, which is dereferenced here and on taps.
void CPMatchBasketBallCell::setData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    m_data = match;
    m_gameNameLable->setText(match->gameName);
    m_matchTimeLable->setText(matchDeadlineText(*match));
    m_hostTeamBtn->resetStatus();
    m_vistorTeamBtn->resetStatus();
    const CPMatchProportion& odds = *match->matchProportion;
    m_hostTeamBtn->setTeamName(match->hostTeam);
    m_hostTeamBtn->setSp(odds.hostWinSp);
    // The handicap is shown on the host's side only; the visitor's is set to 0 explicitly because
    // a reused row may still hold an older value.
    m_hostTeamBtn->setHandicap(match->concedeCount);
    m_vistorTeamBtn->setTeamName(match->visTeam);
    m_vistorTeamBtn->setSp(odds.vistorWinSp);
    m_vistorTeamBtn->setHandicap(0);
    // The colours were reset above, so a selection equal to the old one repaints too.
    m_hostTeamBtn->setSelected(odds.isHostWinSelected);
    m_vistorTeamBtn->setSelected(odds.isVistorWinSelected);
}

// The flag moves the buttons as well as showing the line, so a new layout pass is requested
// instead of only changing visibility.
void CPMatchBasketBallCell::setIsShowShadow(bool show) {
    m_isShowShadow = show;
    setNeedsLayout();
}

void CPMatchBasketBallCell::setWidthOfHostTeam(float width) {
    m_widthOfHostTeam = width;
    setNeedsLayout();
}

void CPMatchBasketBallCell::setWidthOfVistorTeam(float width) {
    m_widthOfVistorTeam = width;
    setNeedsLayout();
}

// Does nothing until setData has supplied a match. The change is made inside the callback given to
// tapMatchOption, so button and flag change together or not at all if the callback is not run.
void CPMatchBasketBallCell::btnClicked(CPBasketballBettingButton& option) {
    if (!m_data)
        return;
    const bool host = &option == m_hostTeamBtn.get();
    tapMatchOption(m_data, [this, &option, host] {
        option.setSelected(!option.isSelected());
        // The count is taken on both sides of the flag write, so the returned pair tells
        // tapMatchOption how this tap changed it. Writing the flag before the first count would
        // make the two numbers equal.
        const int before = selProportionCount(*m_data);
        (host ? m_data->matchProportion->isHostWinSelected : m_data->matchProportion->isVistorWinSelected) = option.isSelected();
        return std::pair(before, selProportionCount(*m_data));
    }, false);
}

void CPMatchBasketBallCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double wl = m_widthOfHostTeam;
    const double wr = m_widthOfVistorTeam;
    contentView()->setFrame({0, 0, w, h});
    m_teamBgView->setFrame({60, 0, w - 60, h});
    m_gameNameLable->setFrame({0, 15, 65, 15});
    m_matchTimeLable->setFrame({0, 40, 65, 15});
    // With the shadow line the buttons start 2 points lower but end at the same place. For a row
    // 60 high that is 3 + 56 = 59 with it and 1 + 58 = 59 without, leaving one point free at the
    // bottom.
    const double top = m_isShowShadow ? 3 : 1;
    const double height = m_isShowShadow ? h - 4 : h - 2;
    m_vistorTeamBtn->setFrame({66, top, wl - 2, height});
    m_hostTeamBtn->setFrame({66 + wl, top, wr - 1, height});
    m_seqlineView->setFrame({65 + wl, 0, 2, h});
    // The frame is set even when the line is hidden; it covers the top 2 points, which the buttons
    // leave free by starting at 3.
    m_shadowView->setFrame({0, 0, w, 2});
    m_shadowView->setHidden(!m_isShowShadow);
}

}  // namespace zm::lottery
