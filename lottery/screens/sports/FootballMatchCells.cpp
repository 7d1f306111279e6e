/*
 * Fills, draws and animates the two rows of the football match list. In the match row, setData()
 * copies a match into the labels and options, and touches come back through the actions set in
 * createBtnWithTag(): a press previews the chosen look, a release outside takes it back, and a
 * click flips the flag in the shared match through tapMatchOption(). m_isChoose holds the settled
 * choice, while applyLook() changes appearance alone. The separator pushes the options down, so
 * layout, drawing and the handicap's place all follow m_hasHSepLine. The information row only
 * shows values.
 */
#include "lottery/screens/sports/FootballMatchCells.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryUtilities.h"
#include "lottery/sports/MatchOperations.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"

#include <cmath>

namespace zm::lottery {
namespace {

// The options touch each other: 65 + 99 = 164, 164 + 60 = 224, and the last one ends at 319.
// drawRect() puts its 2 wide dividers at 163 and 223, so they straddle these edges; the numbers
// have to change together.
constexpr double kOptionX[] = {65, 164, 224};
constexpr double kOptionWidth[] = {99, 60, 95};

// Measured inside the host option, which starts 3 lower when there is a separator: 3 + 8 and 0 +
// 11 keep the handicap at the same height in the row.
double handicapTop(bool separator) { return separator ? 8 : 11; }

void setLabelShadow(ui::Label& label, bool white) {
    label.setShadowColor(white ? std::optional(gfx::Color::whiteColor()) : std::nullopt);
    label.setShadowOffset(white ? gfx::Size{0, 1} : gfx::Size{0, 0});
}

}  // namespace

std::string matchDeadlineText(const CPFootballMatch& match) {
    if (!match.buyTime)
        return {};
    return fnd::stringWithFormat("%@截止", fnd::DateFormatter("HH:mm").stringFromDate(*match.buyTime));
}

// --- the match row ---

rt::Ref<ZMFootBallViewCell> ZMFootBallViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<ZMFootBallViewCell>(reuseIdentifier);
    // The order matters: initDefaultValue() builds image views from what loadImage() fetched, and
    // its buttons call shared_from_this(), which needs a cell already owned by a shared pointer.
    // For that reason none of this can move into the constructor.
    cell->setUp();
    cell->loadImage();
    cell->initDefaultValue();
    return cell;
}

ZMFootBallViewCell::ZMFootBallViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void ZMFootBallViewCell::loadImage() {
    m_competeTeamVS = lotteryStretchableImage("lottery_cellBg_jingcaiMatch", 16, 0);
    m_seqLineH = lotteryStretchableImage("lottery_seqline_horizontal_matches", 4, 0);
    m_seqLineV = lotteryImage("lottery_seqline_vertical_matches");
    m_selectImage = lotteryStretchableImage("lottery_button_matchFootball_selected", 16, 10);
    m_infoArrow = lotteryImage("lottery_arrow_up_matchCell");
}

rt::Ref<ui::Label> ZMFootBallViewCell::createLabel() const {
    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(15));
    setLabelShadow(*label, true);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Left);
    return label;
}

rt::Ref<ui::Button> ZMFootBallViewCell::createBtnWithTag(int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTag(tag);
    button->setTitleColor(gfx::Color::black());
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->titleLabel()->setShadowOffset({0, 1});
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->titleLabel()->setLineBreakMode(gfx::LineBreakMode::Clip);
    button->setTitleEdgeInsets({10, 10, 30, 20});
    button->setAdjustsImageWhenHighlighted(false);
    // The cell owns the button and the button owns its actions, so a strong reference here would
    // form a cycle and keep the cell alive for good.
    const rt::Weak<ZMFootBallViewCell> me(std::static_pointer_cast<ZMFootBallViewCell>(shared_from_this()));
    const auto on = [me](void (ZMFootBallViewCell::*action)(ui::Button&)) {
        return [me, action](ui::Control& control) {
            if (auto cell = me.lock())
                ((*cell).*action)(static_cast<ui::Button&>(control));
        };
    };
    button->addAction(on(&ZMFootBallViewCell::btnClicked), ui::ControlEventTouchUpInside);
    button->addAction(on(&ZMFootBallViewCell::btnTouchDown), ui::ControlEventTouchDown);
    button->addAction(on(&ZMFootBallViewCell::btnTouchUpOutside), ui::ControlEventTouchUpOutside);
    return button;
}

void ZMFootBallViewCell::initDefaultValue() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    const auto& content = contentView();
    content->setBackgroundColor(gfx::Color::clear());
    m_competeTypeName = createLabel();
    m_competeTypeName->setTextColor(colorFromRGB(0x686868));
    m_competeTypeName->setTextAlignment(gfx::TextAlignment::Center);
    content->addSubview(m_competeTypeName);
    m_stopTime = createLabel();
    m_stopTime->setTextColor(colorFromRGB(0x8D8D8D));
    m_stopTime->setFont(gfx::Font::systemFont(12));
    m_stopTime->setTextAlignment(gfx::TextAlignment::Center);
    content->addSubview(m_stopTime);
    // Taps between the options must not open the information row: only the left column is the row's.
    m_subBlockView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_subBlockView->setBackgroundColor(gfx::Color::clear());
    // Added before the options, so it lies beneath them and they still receive their own taps.
    content->addSubview(m_subBlockView);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = createBtnWithTag(kHostWinTag + i);
        m_spWords[i] = createLabel();
        m_spWords[i]->setText("SP");
        m_spWords[i]->setTextColor(colorFromRGB(0x686868));
        m_spLabels[i] = createLabel();
        m_spLabels[i]->setTextColor(gfx::Color::black());
        m_options[i]->addSubview(m_spWords[i]);
        m_options[i]->addSubview(m_spLabels[i]);
        content->addSubview(m_options[i]);
    }
    m_concedePoint = createLabel();
    // A child of the host option, so it moves with that option and its frame is in the option's
    // coordinates.
    m_options[0]->addSubview(m_concedePoint);
    m_sepHLineView = ui::ImageView::createWithImage(m_seqLineH);
    content->addSubview(m_sepHLineView);
    m_arrowView = ui::ImageView::createWithImage(m_infoArrow);
    m_arrowView->setHidden(true);
    m_arrowView->setAlpha(0);
    content->addSubview(m_arrowView);
    // Comes last because it places the options, the handicap and the separator view. m_hasHSepLine
    // starts false, so the equal-value check does not cut this call short.
    setHasHSepLine(true);
}

int ZMFootBallViewCell::indexOf(const ui::Button& option) const {
    for (int i = 0; i < 3; ++i)
        if (m_options[i].get() == &option)
            return i;
    return -1;
}

// --- filling ---

void ZMFootBallViewCell::setData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    // Stored before the selection is applied, because applyLook() takes the handicap colour from
    // m_data when the host option loses its chosen look.
    m_data = match;
    m_competeTypeName->setText(match->gameName);
    m_stopTime->setText(matchDeadlineText(*match));
    const CPMatchProportion& odds = *match->matchProportion;
    const float sps[] = {odds.hostWinSp, odds.deuceSp, odds.vistorWinSp};
    for (int i = 0; i < 3; ++i)
        m_spLabels[i]->setText(fnd::stringWithFormat("%5.2f", static_cast<double>(sps[i])));
    m_options[0]->setTitle(match->hostTeam);
    m_options[1]->setTitle("VS");
    m_options[2]->setTitle(match->visTeam);
    const int concede = static_cast<int>(match->concedeCount);
    // The format writes the sign in both directions: 1 gives "(+1)" and -2 gives "(-2)".
    m_concedePoint->setText(match->concedeCount != 0 ? fnd::stringWithFormat("(%+d)", concede) : std::string());
    // Needed even when the host option's flag stays the same, since setTeamSelected() then returns
    // early and a reused row would keep the previous match's colour.
    setConcedePointColorWithConcedePoint(concede);
    setTeamSelected(*m_options[0], odds.isHostWinSelected);
    setTeamSelected(*m_options[1], odds.isDeuceSelected);
    setTeamSelected(*m_options[2], odds.isVistorWinSelected);
    placeTitles();
}

// Centres name and handicap as one line in the host option. With a 45 wide name and a 24 wide
// handicap, k = (99 - 45 - 24) / 2 = 15, the handicap starts at 60, and the title insets are 15
// left and 39 right, which leaves exactly the name's width. The font must be the one
// createBtnWithTag() sets, or the measured width is wrong. Runs after the texts are set, because
// it measures them.
void ZMFootBallViewCell::placeTitles() {
    const gfx::Font font = gfx::Font::systemFont(15);
    for (int i = 0; i < 3; ++i) {
        const double bw = kOptionWidth[i];
        const double tw = gfx::sizeWithFont(m_options[i]->titleForState(ui::ControlStateNormal), font).width;
        if (i == 0) {
            const gfx::Size handicap = gfx::sizeWithFont(m_concedePoint->text(), m_concedePoint->font());
            const double k = (bw - tw - handicap.width) / 2;
            m_concedePoint->setFrame({k + tw, handicapTop(m_hasHSepLine), handicap.width, handicap.height});
            m_options[i]->setTitleEdgeInsets({10, k, 30, bw - k - tw});
        } else {
            m_options[i]->setTitleEdgeInsets({10, (bw - tw) / 2, 30, (bw - tw) / 2});
        }
    }
}

void ZMFootBallViewCell::applyLook(int index, bool chosen) {
    ui::Button& option = *m_options[index];
    if (chosen) {
        option.setBackgroundImage(m_selectImage);
        option.setBackgroundImage(nullptr, ui::ControlStateHighlighted);
        option.setTitleColor(gfx::Color::whiteColor());
        option.setTitleShadowColor(gfx::Color::clear());
        for (const auto& label : {m_spWords[index], m_spLabels[index]}) {
            label->setTextColor(gfx::Color::whiteColor());
            setLabelShadow(*label, false);
        }
        if (index == 0) {
            m_concedePoint->setTextColor(gfx::Color::whiteColor());
            setLabelShadow(*m_concedePoint, false);
        }
        return;
    }
    // Has to precede the handicap colouring below, which tells a chosen option by this image.
    option.setBackgroundImage(nullptr);
    option.setTitleColor(gfx::Color::black());
    option.setTitleShadowColor(gfx::Color::whiteColor());
    m_spWords[index]->setTextColor(colorFromRGB(0x686868));
    m_spLabels[index]->setTextColor(gfx::Color::black());
    setLabelShadow(*m_spLabels[index], true);
    if (index == 0 && m_data) {
        setLabelShadow(*m_concedePoint, true);
        setConcedePointColorWithConcedePoint(static_cast<int>(m_data->concedeCount));
    }
}

// Settles an option in the cell only; the match's flags are left alone. An equal flag returns at
// once, so passing false does not undo a look previewed by btnTouchDown(); btnTouchUpOutside()
// does that.
void ZMFootBallViewCell::setTeamSelected(ui::Button& option, bool selected) {
    const int index = indexOf(option);
    if (index < 0 || m_isChoose[index] == selected)
        return;
    applyLook(index, selected);
    m_isChoose[index] = selected;
}

void ZMFootBallViewCell::setConcedePointColorWithConcedePoint(int concedePoint) {
    // The image decides, not m_isChoose, so the handicap stays white if the row is refilled during
    // a press. The second test matters when m_selectImage is null: an unchosen option has a null
    // background too, the two would compare equal, and the handicap would turn white.
    if (m_options[0]->backgroundImageForState(ui::ControlStateNormal) == m_selectImage && m_selectImage)
        m_concedePoint->setTextColor(gfx::Color::whiteColor());
    else
        m_concedePoint->setTextColor(colorFromRGB(concedePoint <= 0 ? 0x396C0B : 0xA30D0D));
}

// --- touches ---

void ZMFootBallViewCell::btnTouchDown(ui::Button& option) {
    // The flag stays false, which is how a release outside knows it may take the look back. A
    // chosen option shows no change while pressed.
    const int index = indexOf(option);
    if (index >= 0 && !m_isChoose[index])
        applyLook(index, true);
}

void ZMFootBallViewCell::btnTouchUpOutside(ui::Button& option) {
    const int index = indexOf(option);
    if (index >= 0 && !m_isChoose[index])
        applyLook(index, false);
}

void ZMFootBallViewCell::btnClicked(ui::Button& option) {
    const int index = indexOf(option);
    if (index < 0 || !m_data)
        return;
    tapMatchOption(m_data, [this, index] {
        // Counted before the flag is written and again in the return, so the pair gives
        // selProportionCount() on both sides of the change.
        const int before = selProportionCount(*m_data);
        // The new value comes from the row's own flag, so m_isChoose has to agree with the match;
        // setData() brings the two together.
        const bool now = !m_isChoose[index];
        CPMatchProportion& odds = *m_data->matchProportion;
        (index == 0 ? odds.isHostWinSelected : index == 1 ? odds.isDeuceSelected : odds.isVistorWinSelected) = now;
        setTeamSelected(*m_options[index], now);
        return std::pair(before, selProportionCount(*m_data));
    }, true);
}

// --- the open-row arrow and the top separator ---

void ZMFootBallViewCell::setIsExpand(bool expand) {
    if (expand == m_isExpand && m_arrowView->isHidden() == !expand)
        return;
    m_arrowView->setAlpha(expand ? 1 : 0);
    m_arrowView->setHidden(!expand);
    m_isExpand = expand;
}

void ZMFootBallViewCell::setIsExpandWithAnimation(bool expand, bool animated) {
    if (!animated) {
        setIsExpand(expand);
        return;
    }
    if (expand == m_isExpand)
        return;
    // Opening shows the arrow at once; closing is the direction that fades.
    if (expand) {
        m_arrowView->setHidden(false);
        m_arrowView->setAlpha(1);
        m_isExpand = true;
        return;
    }
    if (m_isArrowAnimation)
        return;
    // Until the 0.3 second fade ends m_isExpand is still true, so this flag is what stops a second
    // close from starting another fade.
    m_isArrowAnimation = true;
    const rt::Weak<ZMFootBallViewCell> me(std::static_pointer_cast<ZMFootBallViewCell>(shared_from_this()));
    // The first closure keeps the arrow alive by itself; the second finds the cell through a weak
    // reference and does nothing if the row is gone.
    ui::Animation::animateWithDuration(kAnimationDuration, [arrow = m_arrowView] { arrow->setAlpha(0); }, [me](bool) {
        auto cell = me.lock();
        if (!cell)
            return;
        cell->m_arrowView->setHidden(true);
        cell->m_isArrowAnimation = false;
        cell->m_isExpand = false;
    });
}

void ZMFootBallViewCell::placeOptions(double separator) {
    const double h = bounds().height();
    for (int i = 0; i < 3; ++i)
        m_options[i]->setFrame({kOptionX[i], separator, kOptionWidth[i], h - separator});
    // Only the top moves; placeTitles() worked out the horizontal place from the texts.
    gfx::Rect handicap = m_concedePoint->frame();
    handicap.origin.y = handicapTop(separator > 0);
    m_concedePoint->setFrame(handicap);
}

void ZMFootBallViewCell::setHasHSepLine(bool has) {
    if (has == m_hasHSepLine)
        return;
    if (m_data)
        m_data->hasSepLine = has;
    // Set before placeOptions(), since separatorInset() reads it. The background and dividers
    // start at the same inset, hence the redraw at the end.
    m_hasHSepLine = has;
    placeOptions(separatorInset());
    m_sepHLineView->setAlpha(has ? 1 : 0);
    m_sepHLineView->setHidden(!has);
    setNeedsDisplay();
}

void ZMFootBallViewCell::setHasHLineWithAnimation(bool has, bool animated) {
    if (!animated) {
        setHasHSepLine(has);
        return;
    }
    if (has == m_hasHSepLine)
        return;
    if (m_data)
        m_data->hasSepLine = has;
    m_hasHSepLine = has;
    // Unhidden first in either direction, otherwise the fade would run on an invisible view.
    m_sepHLineView->setHidden(false);
    const rt::Weak<ZMFootBallViewCell> me(std::static_pointer_cast<ZMFootBallViewCell>(shared_from_this()));
    ui::Animation::animateWithDuration(kAnimationDuration, [me, has] {
        if (auto cell = me.lock()) {
            cell->m_sepHLineView->setAlpha(has ? 1 : 0);
            cell->placeOptions(cell->separatorInset());
        }
    }, [me](bool) {
        if (auto cell = me.lock()) {
            // Reads the current flag, not the captured one, so a change made during the animation
            // decides whether the line ends up hidden. The background is redrawn only now, after
            // the options have moved.
            cell->m_sepHLineView->setHidden(!cell->m_hasHSepLine);
            cell->setNeedsDisplay();
        }
    });
}

// --- layout and drawing ---

void ZMFootBallViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    contentView()->setFrame({0, 0, w, h});
    m_subBlockView->setFrame({60, 0, w, h});
    m_competeTypeName->setFrame({0, 2, 65, 35});
    m_stopTime->setFrame({0, 30, 65, 20});
    placeOptions(separatorInset());
    for (int i = 0; i < 3; ++i) {
        const gfx::Size caption = gfx::sizeWithFont(m_spWords[i]->text(), m_spWords[i]->font());
        const gfx::Size odds = gfx::sizeWithFont(m_spLabels[i]->text(), m_spLabels[i]->font());
        // Centres caption and odds in the option: in the 60 wide middle one, a 20 wide caption and
        // 32 wide odds give x = 4 and put the odds at 26. The gap of 2 is not part of the
        // centring.
        const double x = (kOptionWidth[i] - odds.width - caption.width) / 2;
        m_spWords[i]->setFrame({x, 30, caption.width, caption.height});
        m_spLabels[i]->setFrame({x + caption.width + 2, 30, odds.width, odds.height});
    }
    m_sepHLineView->setFrame({0, 0, w, kSeparatorHeight});
    // Same x and size as the arrow the information row draws at its top edge, so the two line up
    // when that row opens below.
    m_arrowView->setFrame({22.5, h - 7, 15, 7});
}

void ZMFootBallViewCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const double s = separatorInset();
    const double h = bounds().height();
    if (m_competeTeamVS)
        ctx.drawImage(m_competeTeamVS, {60, s, 260, h - s});
    if (m_seqLineV) {
        ctx.drawImage(m_seqLineV, {163, s, 2, h - s});
        ctx.drawImage(m_seqLineV, {223, s, 2, h - s});
    }
}

// --- the information row ---

rt::Ref<ZMFootBallViewInfoCell> ZMFootBallViewInfoCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<ZMFootBallViewInfoCell>(reuseIdentifier);
    cell->setUp();
    cell->m_infoBg = lotteryStretchableImage("lottery_background_matchInfo", 0, 15);
    cell->m_infoArrow = lotteryImage("lottery_arrow_up_matchInfo");
    cell->m_dotSepLine = lotteryStretchableImage("lottery_seqline_horizontal_dotted", 5, 0);
    cell->addLabel();
    return cell;
}

ZMFootBallViewInfoCell::ZMFootBallViewInfoCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

rt::Ref<ui::Label> ZMFootBallViewInfoCell::createLabelWithFrame(const gfx::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorFromRGB(0x686868));
    setLabelShadow(*label, true);
    label->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(label);
    return label;
}

void ZMFootBallViewInfoCell::addLabel() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    m_bpWord = createLabelWithFrame({10, 7, 100, 15});
    m_bpWord->setText("投注比");
    // The columns are 80 apart, in the order of the match row's options: host, draw, visitor. The
    // ranks further down use the first and last column, since a draw has no team.
    m_hostWinBp = createLabelWithFrame({90, 7, 100, 15});
    m_deuceBp = createLabelWithFrame({170, 7, 100, 15});
    m_vistorWinBp = createLabelWithFrame({250, 7, 100, 15});
    m_rankingWord = createLabelWithFrame({10, 37, 100, 15});
    m_rankingWord->setText("排  名");
    m_hostTeamLev = createLabelWithFrame({90, 37, 100, 15});
    m_vistorTeamLev = createLabelWithFrame({250, 37, 100, 15});
}

bool ZMFootBallViewInfoCell::showsRanks(const CPFootballMatch& match) {
    return !match.hostTeamLev.empty() && !match.visTeamLev.empty() && !hasChineseChar(match.hostTeamLev) &&
           !hasChineseChar(match.visTeamLev);
}

void ZMFootBallViewInfoCell::setData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    m_data = match;
    const CPMatchProportion& odds = *match->matchProportion;
    // The ratio is printed without scaling, so 45.3 gives "45.3 %"; the doubled sign is the escape
    // for a single one.
    m_hostWinBp->setText(fnd::stringWithFormat("%2.1f %%", static_cast<double>(odds.hostWinBp)));
    m_vistorWinBp->setText(fnd::stringWithFormat("%2.1f %%", static_cast<double>(odds.vistorWinBp)));
    m_deuceBp->setText(fnd::stringWithFormat("%2.1f %%", static_cast<double>(odds.deuceBp)));
    const bool ranks = showsRanks(*match);
    m_hostTeamLev->setText(ranks ? match->hostTeamLev : std::string());
    m_vistorTeamLev->setText(ranks ? match->visTeamLev : std::string());
    // Hiding the caption also stores the decision: ranksShown() reads it, and drawRect() leaves
    // out the dotted line when the ranks are hidden, hence the redraw request.
    for (const auto& label : {m_rankingWord, m_hostTeamLev, m_vistorTeamLev})
        label->setHidden(!ranks);
    setNeedsDisplay();
}

void ZMFootBallViewInfoCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const double w = bounds().width();
    const double h = bounds().height();
    if (m_infoBg)
        ctx.drawImage(m_infoBg, {0, 0, 320, h});
    if (m_infoArrow)
        ctx.drawImage(m_infoArrow, {22.5, 0, 15, 7});
    if (!ranksShown() || !m_dotSepLine)
        return;
    // Dashes 4 wide at every 7 leave gaps of 3; at w = 320 the last one starts at 315. The line is
    // 2 high and centred on half the row's height.
    for (double x = 0; x < w; x += 7)
        ctx.drawImage(m_dotSepLine, {x, h / 2 - 1, 4, 2});
}

}  // namespace zm::lottery
