/*
 * Builds and runs the stake list's rows for a match bet, keeping three things in step: a button's
 * look, the pick or banker flag in the match record, and the shared bet. The base class holds the
 * flow: setData brings a match's state into the buttons, and tapped changes it, has the bet
 * recomputed and takes the change back if the cap refuses it. The two subclasses supply the
 * buttons, their order and their look through virtual hooks. A row must be built before setData,
 * since its buttons are created in build.
 */
#include "lottery/screens/sports/MatchStakeListCells.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/paying/SharedBets.h"
#include "lottery/service/LotteryError.h"
#include "lottery/sports/MatchOperations.h"
#include "lottery/sports/PickspalBettingInfo.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"

namespace zm::lottery {
// --- shared ---

MatchStakeRow::MatchStakeRow(const std::string& reuseIdentifier, int initialCourageStatus)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), m_courageStatus(initialCourageStatus) {}

// Needs m_optionButtons and m_courage filled, so each subclass calls it last in its build(). The
// row must also already be held by a Ref, because shared_from_this() has no owner to share inside
// a constructor.
void MatchStakeRow::buildShared() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    m_normalBgImage = lotteryStretchableImage("lottery_paperMiddle_stakelist", 150, 5);
    m_sepLine = lotteryStretchableImage("lottery_seqline_horizontal_light", 0, 0);
    m_sepVLine = lotteryImage("lottery_seqline_horizontal_stakeListCell");
    m_courage->setTitle("胆");
    // The row owns its buttons and the buttons own these actions, so a strong reference here would
    // form a cycle and keep the row alive for good.
    const rt::Weak<MatchStakeRow> me(std::static_pointer_cast<MatchStakeRow>(shared_from_this()));
    for (const auto& button : m_optionButtons) {
        button->addAction([me](ui::Control& control) {
            if (auto row = me.lock())
                row->tapped(static_cast<ui::Button&>(control));
        }, ui::ControlEventTouchUpInside);
        contentView()->addSubview(button);
    }
    m_courage->addAction([me](ui::Control& control) {
        if (auto row = me.lock())
            row->tapped(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(m_courage);
    // The cover is placed from the row's first frame, the default 320 x 44.
    const gfx::Rect b = bounds();
    // For 320 x 44 this gives 290 x 39 at (5, 7). The football row keeps this frame, while the
    // basketball row sets it again on layout.
    m_blockView = ui::View::create({5, 7, b.width() - 30, b.height() - 5});
    m_blockView->setBackgroundColor(colorFromRGB(0xFBFAF8, 0.5));
}

// Finds the option by identity, not by title or tag, so the banker button or a button of another
// row gives -1.
int MatchStakeRow::indexOfOption(const ui::Button& option) const {
    for (std::size_t i = 0; i < m_optionButtons.size(); ++i)
        if (m_optionButtons[i].get() == &option)
            return static_cast<int>(i);
    return -1;
}

void MatchStakeRow::setData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    // Replaced before the setters below run, because they write into m_data and would otherwise
    // change the picks of the match shown before.
    m_data = match;
    const auto titles = optionTitles(*match);
    for (std::size_t i = 0; i < m_optionButtons.size() && i < titles.size(); ++i)
        m_optionButtons[i]->setTitle(titles[i]);
    for (std::size_t i = 0; i < m_optionButtons.size(); ++i)
        (void)setBtnWithSelect(*m_optionButtons[i], pickOf(*match->matchProportion, i));
    // Forbidden wins over banker: a match with both flags gets the disabled button.
    const int status = match->isCourageForbiden ? kCourageForbidden : match->isCourageMatch ? kCourageBanker : kCourageNormal;
    (void)setCourageBtnWithStatus(*m_courage, status);
}

// Compares with the shown state first, so a second call with the same value answers no and touches
// neither look nor record. Without a match only the look changes.
bool MatchStakeRow::setBtnWithSelect(ui::Button& option, bool select) {
    const int index = indexOfOption(option);
    if (index < 0 || isOptionChosen(static_cast<std::size_t>(index)) == select)
        return false;
    showOption(static_cast<std::size_t>(index), select);
    if (m_data) {
        pickOf(*m_data->matchProportion, static_cast<std::size_t>(index)) = select;
        // A match without picks can no longer be a banker.
        if (selProportionCount(*m_data) < 1) {
            m_data->isCourageForbiden = false;
            m_data->isCourageMatch = false;
        }
    }
    return true;
}

// Answers no for a button other than the row's own banker button and for the status already held.
// A status outside 0 to 2, such as kCourageUnset, is stored and answered with yes, but neither the
// match nor the button changes.
bool MatchStakeRow::setCourageBtnWithStatus(ui::Button& courage, int status) {
    if (&courage != m_courage.get() || status == m_courageStatus)
        return false;
    m_courageStatus = status;
    if (status < kCourageNormal || status > kCourageForbidden)
        return true;
    if (m_data) {
        m_data->isCourageMatch = status == kCourageBanker;
        if (status == kCourageForbidden)
            m_data->isCourageForbiden = true;
    }
    showCourage(status);
    return true;
}

// Both kinds of button take one path: change, remember how to take it back, recompute, then keep
// or undo. The undo uses the same setters as the tap, so look and record return together.
void MatchStakeRow::tapped(ui::Button& button) {
    if (!m_data)
        return;
    auto& bet = matchBet();
    // Read ahead of the change, since the cap check further down must know whether the stakes
    // rose.
    const std::int64_t before = bet.stackNum();
    bool changed = false;
    // Runs, if at all, before this call returns, so capturing the plain this and the button by
    // reference is enough.
    std::function<void()> undo;
    if (&button == m_courage.get()) {
        if (m_data->isCourageForbiden)
            return;
        const int old = m_courageStatus;
        changed = setCourageBtnWithStatus(button, m_data->isCourageMatch ? kCourageNormal : kCourageBanker);
        if (changed)
            bet.resetCourageStatusOfSelectedMatchs();
        undo = [this, old] {
            (void)setCourageBtnWithStatus(*m_courage, old);
            matchBet().resetCourageStatusOfSelectedMatchs();
        };
    } else {
        const int index = indexOfOption(button);
        if (index < 0)
            return;
        const bool old = isOptionChosen(static_cast<std::size_t>(index));
        changed = setBtnWithSelect(button, !old);
        undo = [this, &button, old] { (void)setBtnWithSelect(button, old); };
    }
    if (!changed)
        return;
    // The stake count is compared only after this. Going from 4 to 6 stakes over the cap is
    // undone, while going from 8 to 6 is kept.
    bet.HandleSelectedMatchsEdition();
    // A change that does not raise the stakes is kept even while the money stays over the cap.
    if (bet.isOverMaxMoney() && before < bet.stackNum()) {
        undo();
        // Needed a second time, or the bet would keep the figures of the refused change. The list
        // is not notified, as the row is back where it was.
        bet.HandleSelectedMatchsEdition();
        showLotteryAlert(pickspalBettingInfo::kOverMaxMoneyText);
        return;
    }
    fnd::NotificationCenter::defaultCenter().postNotificationName(CPStakeListController::kPickspalChange);
}

void MatchStakeRow::swipeOn() {
    // Added last, the cover lies above the option buttons.
    contentView()->addSubview(m_blockView);
    m_courage->setHidden(true);
}

void MatchStakeRow::removeBlockView() {
    m_blockView->removeFromSuperview();
    m_courage->setHidden(false);
}

void MatchStakeRow::layoutButtons(const std::vector<std::pair<double, double>>& columns) {
    // In a row 44 high this is (44 - 30) / 2 + 2 = 9, two points below the middle.
    const double y = (bounds().height() - kButtonHeight) / 2 + 2;
    for (std::size_t i = 0; i < m_optionButtons.size() && i < columns.size(); ++i)
        m_optionButtons[i]->setFrame({columns[i].first, y, columns[i].second, kButtonHeight});
    // Both rows end their options at 223, so the separator that drawRect puts at 233 stands
    // between them and this button.
    m_courage->setFrame({243, y, 40, kButtonHeight});
}

void MatchStakeRow::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    if (m_normalBgImage)
        ctx.drawImage(m_normalBgImage, b);
    if (m_sepLine)
        ctx.drawImage(m_sepLine, {3, 0, b.width() - 6, 2});
    if (m_sepVLine)
        ctx.drawImage(m_sepVLine, {233, 10, 2, 30});
}

// --- football ---

rt::Ref<ZMCompeteFootBallStakeListCell> ZMCompeteFootBallStakeListCell::create() {
    auto row = ui::makeRef<ZMCompeteFootBallStakeListCell>();
    row->setUp();
    row->build();
    return row;
}

// Starting from unset, the first setData finds a different status even for a normal match, so the
// banker button gets painted.
ZMCompeteFootBallStakeListCell::ZMCompeteFootBallStakeListCell()
    : MatchStakeRow(CPStakeListController::kCellIdentifier, kCourageUnset) {}

rt::Ref<ui::Button> ZMCompeteFootBallStakeListCell::createBtnWithTag(int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTag(tag);
    button->setTitleColor(colorFromRGB(0x3C3C3C));
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->titleLabel()->setShadowOffset({0, 1});
    button->setBackgroundImage(m_btnNomalImage);
    button->setBackgroundImage(m_btnHightlightImage, ui::ControlStateHighlighted);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::Clip);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void ZMCompeteFootBallStakeListCell::build() {
    m_btnNomalImage = lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5);
    m_btnHightlightImage = lotteryStretchableImage("lottery_button_selectMatch_highlight", 5, 5);
    m_btnForbidenImage = lotteryStretchableImage("lottery_button_selectMatch_forbiden", 5, 5);
    m_btnSelectImage = lotteryStretchableImage("lottery_button_selectMatch_selected", 5, 5);
    for (int i = 0; i < 3; ++i)
        m_optionButtons.push_back(createBtnWithTag(kFirstTag + i));
    m_optionButtons[1]->setTitle("平");
    m_courage = createBtnWithTag(kFirstTag + 3);
    buildShared();
}

// The order must agree with optionTitles, or a title would switch another result's pick.
bool& ZMCompeteFootBallStakeListCell::pickOf(CPMatchProportion& odds, std::size_t option) const {
    return option == 0 ? odds.isHostWinSelected : option == 1 ? odds.isDeuceSelected : odds.isVistorWinSelected;
}

std::vector<std::string> ZMCompeteFootBallStakeListCell::optionTitles(const CPFootballMatch& match) const {
    return {match.hostTeam, "平", match.visTeam};
}

// Callers pass the same image twice for the chosen and forbidden looks, so pressing such a button
// shows no other background.
void ZMCompeteFootBallStakeListCell::paint(ui::Button& button, const gfx::ImageRef& normal,
                                           const gfx::ImageRef& highlighted, const gfx::Color& title, bool shadow) {
    button.setBackgroundImage(normal);
    button.setBackgroundImage(highlighted, ui::ControlStateHighlighted);
    button.setTitleColor(title);
    button.setTitleShadowColor(shadow ? gfx::Color::whiteColor() : gfx::Color::clear());
}

void ZMCompeteFootBallStakeListCell::showOption(std::size_t option, bool chosen) {
    ui::Button& button = *m_optionButtons.at(option);
    if (chosen)
        paint(button, m_btnSelectImage, m_btnSelectImage, gfx::Color::whiteColor(), false);
    else
        paint(button, m_btnNomalImage, m_btnHightlightImage, colorFromRGB(0x411F1D), true);
    // isOptionChosen reads this array, so it has to change together with the look; otherwise the
    // next setBtnWithSelect would skip a needed repaint.
    m_isSelect.at(option) = chosen;
}

void ZMCompeteFootBallStakeListCell::showCourage(int status) {
    ui::Button& button = *m_courage;
    button.setEnabled(status != kCourageForbidden);
    button.setSelected(status == kCourageBanker);
    if (status == kCourageForbidden) {
        paint(button, m_btnForbidenImage, m_btnForbidenImage, colorFromRGB(0xB9B2A7), false);
        // A disabled button reads the disabled state's title colour.
        button.setTitleColor(colorFromRGB(0xB9B2A7), ui::ControlStateDisabled);
    } else if (status == kCourageBanker) {
        paint(button, m_btnSelectImage, m_btnSelectImage, gfx::Color::whiteColor(), false);
    } else {
        paint(button, m_btnNomalImage, m_btnHightlightImage, colorFromRGB(0x411F1D), true);
    }
}

void ZMCompeteFootBallStakeListCell::layoutSubviews() {
    MatchStakeRow::layoutSubviews();
    contentView()->setFrame(bounds());
    layoutButtons({{13, 75}, {98, 40}, {148, 75}});
}

// --- basketball ---

rt::Ref<CPBasketballStakeListCell> CPBasketballStakeListCell::create() {
    auto row = ui::makeRef<CPBasketballStakeListCell>();
    row->setUp();
    row->build();
    return row;
}

// Starts as normal, so a first match with that status leaves the banker button as CPPickspalButton
// made it.
CPBasketballStakeListCell::CPBasketballStakeListCell()
    : MatchStakeRow(CPStakeListController::kCellIdentifier, kCourageNormal) {}

void CPBasketballStakeListCell::build() {
    m_optionButtons = {CPPickspalButton::create(), CPPickspalButton::create()};
    m_courage = CPPickspalButton::create();
    buildShared();
}

// Mirrored against the football row: option 0 is the visiting team. optionTitles follows the same
// order.
bool& CPBasketballStakeListCell::pickOf(CPMatchProportion& odds, std::size_t option) const {
    return option == 0 ? odds.isVistorWinSelected : odds.isHostWinSelected;
}

std::vector<std::string> CPBasketballStakeListCell::optionTitles(const CPFootballMatch& match) const {
    return {match.visTeam, match.hostTeam};
}

void CPBasketballStakeListCell::showCourage(int status) {
    m_courage->setEnabled(status != kCourageForbidden);
    m_courage->setSelected(status == kCourageBanker);
}

void CPBasketballStakeListCell::layoutSubviews() {
    MatchStakeRow::layoutSubviews();
    const gfx::Rect b = bounds();
    contentView()->setFrame(b);
    layoutButtons({{13, 100}, {123, 100}});
    // Follows the row's real size: a row of 320 x 60 gets a cover of 290 x 55.
    m_blockView->setFrame({5, 7, b.width() - 30, b.height() - 5});
}

}  // namespace zm::lottery
