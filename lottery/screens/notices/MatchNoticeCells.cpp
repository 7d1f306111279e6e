/*
 * Draws the rows of the match notices: one cell for football and one for basketball, the latter
 * composed of a result box and a team view. Both take a CPFootballMatch, keep it, and sort it
 * through outcomeOf() into cancelled, not drawn or drawn, which decides words, colours and whether
 * a score appears. Setting the data fills the labels, while layoutSubviews() places them,
 * measuring text where a handicap has to sit right beside a name. The football row lists the home
 * team first, the basketball row the visitors.
 */
#include "lottery/screens/notices/MatchNoticeCells.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/sports/MatchOperations.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"

#include <cmath>

namespace zm::lottery {
namespace {

constexpr double kInfoWidth = 70;

// A label of the football row: system font of that size, colour, background, alignment.
rt::Ref<ui::Label> footballLabel(double size, std::uint32_t rgb, std::optional<std::uint32_t> background,
                                 gfx::TextAlignment alignment) {
    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colorFromRGB(rgb));
    label->setBackgroundColor(background ? colorFromRGB(*background) : gfx::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

rt::Ref<ui::Label> basketballLabel(std::uint32_t rgb, double size, gfx::TextAlignment alignment, bool whiteShadow) {
    return LabelWithFrame({}, gfx::Color::clear(), "", colorFromRGB(rgb), gfx::Font::systemFont(size), alignment,
                          whiteShadow ? gfx::Color::whiteColor() : gfx::Color::clear(),
                          whiteShadow ? gfx::Size{0, 1} : gfx::Size{0, 0});
}

// A missing image still yields an image view, only an empty one, so the layout code can rely on
// the separator existing once the cell is built.
rt::Ref<ui::ImageView> bottomLine(const char* name, int leftCap, int topCap) {
    auto image = lotteryImage(name);
    return ui::ImageView::createWithImage(image ? image->stretchableImage(leftCap, topCap) : nullptr);
}

double textWidth(const ui::Label& label) { return gfx::sizeWithFont(label.text(), label.font()).width; }

enum class Outcome { Cancelled, NotDrawn, Drawn };

// Cancellation is tested first, so a cancelled match stays cancelled even when its isDrawed flag
// is set.
Outcome outcomeOf(const CPFootballMatch& match) {
    if (isCancleMatch(match))
        return Outcome::Cancelled;
    return match.isDrawed ? Outcome::Drawn : Outcome::NotDrawn;
}

}  // namespace

// The ninth character is the weekday from 1 (Monday) to 7 (Sunday) and the next three are the
// match number: an order ending in "3001" after eight characters gives "周三 001". A shorter order
// or another digit gives an empty text, which also keeps the array index within 0 to 6.
std::string matchWeekText(const std::string& matchOrder) {
    static const char* const kDays[] = {"一", "二", "三", "四", "五", "六", "日"};
    if (matchOrder.size() < 12 || matchOrder[8] < '1' || matchOrder[8] > '7')
        return {};
    return fnd::stringWithFormat("周%@ %@", std::string(kDays[matchOrder[8] - '1']), matchOrder.substr(9, 3));
}

// --- football row ---

rt::Ref<MatchNoticeCell> MatchNoticeCell::create(const std::string& reuseIdentifier) {
    // The constructor creates no labels, so cells have to come from here; the setters would
    // otherwise reach null labels.
    auto cell = ui::makeRef<MatchNoticeCell>(reuseIdentifier);
    cell->setUp();
    cell->initSubView();
    return cell;
}

MatchNoticeCell::MatchNoticeCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

// Two labels serve as containers: m_labelinfo is the left column and m_matchInfoLabel the rest of
// the row. The frames of the teams, handicap and result box are therefore relative to the
// right-hand container, not to the cell.
void MatchNoticeCell::initSubView() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_labelinfo = footballLabel(12, 0x686868, 0xEEEEEE, gfx::TextAlignment::Center);
    m_labelinfo->setLineBreakMode(gfx::LineBreakMode::CharacterWrap);
    m_matchInfoLabel = footballLabel(12, 0x686868, 0xF9F9F9, gfx::TextAlignment::Left);
    m_labelgame = footballLabel(12, 0x686868, std::nullopt, gfx::TextAlignment::Center);
    m_labelweek = footballLabel(12, 0x686868, std::nullopt, gfx::TextAlignment::Center);
    m_labelorder = footballLabel(12, 0x686868, std::nullopt, gfx::TextAlignment::Left);
    m_labelorder->setLineBreakMode(gfx::LineBreakMode::CharacterWrap);
    m_labelhost = footballLabel(15, 0x000000, 0xF9F9F9, gfx::TextAlignment::Right);
    m_labelhost->setLineBreakMode(gfx::LineBreakMode::CharacterWrap);
    m_labelconcedeCount = footballLabel(15, 0xFF0000, std::nullopt, gfx::TextAlignment::Left);
    m_labelconcedeCount->setShadowColor(gfx::Color::whiteColor());
    m_labelconcedeCount->setShadowOffset({0, 1});
    m_labelthird = footballLabel(12, 0x686868, 0xE9E1D7, gfx::TextAlignment::Center);
    m_labelvis = footballLabel(15, 0x000000, 0xF9F9F9, gfx::TextAlignment::Left);
    m_labelResult = footballLabel(20, 0x686868, std::nullopt, gfx::TextAlignment::Center);
    m_labelScore = footballLabel(12, 0x686868, std::nullopt, gfx::TextAlignment::Left);
    m_sepLine = bottomLine("lottery_seqline_horizontal_goucai", 2, 0);

    m_labelinfo->addSubview(m_labelgame);
    m_labelinfo->addSubview(m_labelweek);
    m_labelinfo->addSubview(m_labelorder);
    m_labelthird->addSubview(m_labelResult);
    m_labelthird->addSubview(m_labelScore);
    for (const auto& part : {m_labelconcedeCount, m_labelhost, m_labelthird, m_labelvis})
        m_matchInfoLabel->addSubview(part);
    contentView()->addSubview(m_labelinfo);
    contentView()->addSubview(m_matchInfoLabel);
    contentView()->addSubview(m_sepLine);
}

// The member reference keeps the line alive while it is out of the view tree, so it can be added
// back later. A new layout is needed because the line takes 2 points from the height of the
// columns.
void MatchNoticeCell::setHasSepLine(bool has) {
    if (has == m_hasSepLine)
        return;
    m_hasSepLine = has;
    if (has)
        contentView()->addSubview(m_sepLine);
    else
        m_sepLine->removeFromSuperview();
    setNeedsLayout();
}

// Clears texts only; the stored match and the colours of the result box stay until the next
// setMatchData().
void MatchNoticeCell::cleanText() {
    for (const auto& label : {m_labelinfo, m_matchInfoLabel, m_labelgame, m_labelweek, m_labelorder, m_labelhost,
                              m_labelconcedeCount, m_labelthird, m_labelvis, m_labelResult, m_labelScore})
        label->setText(std::string());
}

// A null match leaves the row as it was, including the previous match's texts. The match has to be
// stored before applyResultColours(), which dereferences the member without a check.
void MatchNoticeCell::setMatchData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    m_matchAwardInfo = match;
    m_labelgame->setText(match->gameName);
    m_labelweek->setText(matchWeekText(match->matchOrder));
    m_labelhost->setText(match->hostTeam);
    m_labelvis->setText(match->visTeam);
    if (match->concedeCount != 0) {
        const int handicap = static_cast<int>(match->concedeCount);
        // The sign is always printed: 1 becomes "(+1)" in red and -1 becomes "(-1)" in green.
        m_labelconcedeCount->setText(fnd::stringWithFormat("(%+d)", handicap));
        m_labelconcedeCount->setTextColor(colorFromRGB(match->concedeCount < 0 ? 0x396C0B : 0xA30D0D));
    } else {
        m_labelconcedeCount->setText(std::string());
    }
    applyResultColours();
    const Outcome outcome = outcomeOf(*match);
    m_labelScore->setText(outcome == Outcome::Drawn
                              ? fnd::stringWithFormat("(%d:%d)", match->hostTeamFscore, match->visTeamFscore)
                              : std::string());
    // The width of the handicap text decides where the home team's box ends, so new texts need a
    // new layout.
    setNeedsLayout();
}

// Needs a stored match. The look starts as the not drawn one, which is why that case changes
// nothing; a drawn match takes its word and colours from the sign of matchResult(), with zero
// being a draw.
void MatchNoticeCell::applyResultColours() {
    struct Look {
        const char* word;
        std::uint32_t box, ink;
    };
    Look look{kNotDrawn, 0xDADADA, 0x999999};
    switch (outcomeOf(*m_matchAwardInfo)) {
        case Outcome::Cancelled: look = {kCancelled, 0xDADADA, 0x999999}; break;
        case Outcome::NotDrawn: break;
        case Outcome::Drawn: {
            const float result = matchResult(*m_matchAwardInfo);
            look = result > 0 ? Look{"胜", 0xFFEEE9, 0xA30D0D}
                   : result < 0 ? Look{"负", 0xE7F2D7, 0x396C0B}
                                : Look{"平", 0xECECEC, 0x686868};
            break;
        }
    }
    m_labelResult->setText(std::string(look.word));
    m_labelthird->setBackgroundColor(colorFromRGB(look.box));
    m_labelResult->setTextColor(colorFromRGB(look.ink));
    m_labelScore->setTextColor(colorFromRGB(look.ink));
}

// Left margin that centres result and score as one block, moved 2 points to the left: in a box of
// 70 with texts of 20 and 30 it is (70 - 50) / 2 - 2 = 8.
double MatchNoticeCell::getResultIndent() const {
    return (m_labelthird->frame().width() - textWidth(*m_labelResult) - textWidth(*m_labelScore)) / 2 - 2;
}

void MatchNoticeCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // initSubView() creates the separator after all the labels, so once it exists every part used
    // below exists too.
    if (!m_sepLine)
        return;
    const double w = bounds().width(), h = bounds().height();
    // With a separator a row of 60 points leaves 58 for the columns, and the game name and weekday
    // get 29 each.
    const double inner = h - (m_hasSepLine ? 2 : 0);
    m_labelinfo->setFrame({0, 0, kInfoWidth, inner});
    m_labelgame->setFrame({0, 0, kInfoWidth, inner / 2});
    m_labelweek->setFrame({0, inner / 2, kInfoWidth, inner / 2});
    m_matchInfoLabel->setFrame({kInfoWidth, 0, w - kInfoWidth, inner});
    const bool handicap = m_matchAwardInfo && m_matchAwardInfo->concedeCount != 0;
    // Layout treats a missing match like a zero handicap and blanks the label, so a text left from
    // earlier use cannot show.
    if (!handicap)
        m_labelconcedeCount->setText(std::string());
    // Home name and handicap share 93 points. A handicap 24 wide leaves the name 0 to 69 and takes
    // 69 to 93 itself; as the name is right-aligned, the two touch. Without a handicap the name
    // gets all 93.
    const double m = handicap ? textWidth(*m_labelconcedeCount) : 0;
    // The handicap takes the end of the home team's box, which does not reach into the info column.
    m_labelhost->setFrame({0, 0, 93 - m, inner});
    m_labelconcedeCount->setFrame(handicap ? gfx::Rect{93 - m, -1, m, inner} : gfx::Rect{});
    // The result box covers 103 to 173, 10 points clear of the home side's end at 93 and of the
    // visitors' start at 183. The visitors end at 250, which with the 70 of the info column fills
    // a row 320 wide.
    m_labelthird->setFrame({103, 0, 70, inner});
    m_labelvis->setFrame({183, 0, 67, inner});
    m_sepLine->setFrame({0, h - 2, w, 2});

    // The columns are placed even for a cell without data; only the inside of the result box
    // depends on the match.
    if (!m_matchAwardInfo)
        return;
    switch (outcomeOf(*m_matchAwardInfo)) {
        case Outcome::Cancelled:
        case Outcome::NotDrawn: {
            // The not drawn word sits one point higher than the cancelled one: with 58 points of
            // height the 30 point label starts at 13 instead of 14.
            const double lift = outcomeOf(*m_matchAwardInfo) == Outcome::NotDrawn ? 1 : 0;
            m_labelResult->setTextAlignment(gfx::TextAlignment::Center);
            m_labelResult->setFrame({0, (inner - 30) / 2 - lift, 70, 30});
            m_labelScore->setText(std::string());
            break;
        }
        case Outcome::Drawn:
            // Each label gets half of the 70 point box. The word is aligned right and the score
            // left, so they meet in the middle and read as one text. The alignment must be set in
            // each case because a reused cell may come from the centred one.
            m_labelResult->setTextAlignment(gfx::TextAlignment::Right);
            m_labelResult->setFrame({0, 0, 35, h - 2});
            m_labelScore->setFrame({35, 0, 35, h - 2});
            applyResultColours();
            break;
    }
}

// --- result box and team view ---

rt::Ref<CPAwardPickspalResultView> CPAwardPickspalResultView::create() { return ui::makeRef<CPAwardPickspalResultView>(); }

CPAwardPickspalResultView::CPAwardPickspalResultView() : ui::View(gfx::Rect{}) {
    m_resultLabel = basketballLabel(0x000000, 20, gfx::TextAlignment::Center, false);
    m_scoreLabel = basketballLabel(0xFF0000, 15, gfx::TextAlignment::Center, false);
    addSubview(m_resultLabel);
    addSubview(m_scoreLabel);
}

// Both labels cover the same box, so one of them is always emptied. A drawn match shows the score
// alone, visitors first: 98 for the visitors and 102 for the home team read "98:102". This matches
// the basketball row, which has the visitors on the left.
void CPAwardPickspalResultView::setContentWithMatch(const CPFootballMatch& match) {
    const Outcome outcome = outcomeOf(match);
    if (outcome == Outcome::Drawn) {
        m_resultLabel->setText(std::string());
        setBackgroundColor(colorFromRGB(0xE9E1D7));
        m_scoreLabel->setText(fnd::stringWithFormat("%d:%d", match.visTeamFscore, match.hostTeamFscore));
        m_scoreLabel->setTextColor(colorFromRGB(0x686868));
    } else {
        m_resultLabel->setText(std::string(outcome == Outcome::Cancelled ? MatchNoticeCell::kCancelled : MatchNoticeCell::kNotDrawn));
        m_resultLabel->setTextColor(colorFromRGB(0x999999));
        setBackgroundColor(colorFromRGB(0xDADADA));
        m_scoreLabel->setText(std::string());
    }
    setNeedsLayout();
    // Lays the labels out at once rather than waiting for the next layout pass.
    layoutIfNeeded();
}

void CPAwardPickspalResultView::layoutSubviews() {
    gfx::Rect raised = bounds();
    // Raises the word by 2 points; the score keeps the plain bounds.
    raised.origin.y -= 2;
    m_resultLabel->setFrame(raised);
    m_scoreLabel->setFrame(bounds());
}

rt::Ref<CPAwardPickspalTeamView> CPAwardPickspalTeamView::create() { return ui::makeRef<CPAwardPickspalTeamView>(); }

CPAwardPickspalTeamView::CPAwardPickspalTeamView() : ui::View(gfx::Rect{}) {
    m_teamNameLabel = basketballLabel(0x000000, 15, gfx::TextAlignment::Left, true);
    m_handicapLabel = basketballLabel(0xFF0000, 15, gfx::TextAlignment::Left, true);
    addSubview(m_teamNameLabel);
    addSubview(m_handicapLabel);
}

void CPAwardPickspalTeamView::setTeamName(const std::string& name) {
    m_teamNameLabel->setText(name);
    setNeedsLayout();
}

// The number is padded to five characters with one decimal: 10.5 gives "(+10.5)", while -5.5 gives
// "( -5.5)" with a leading space. Zero empties the label, so it takes no width and the name is
// aligned on its own.
void CPAwardPickspalTeamView::setHandicap(float handicap) {
    if (handicap == 0) {
        m_handicapLabel->setText(std::string());
    } else {
        m_handicapLabel->setText(fnd::stringWithFormat("(%+5.1f)", static_cast<double>(handicap)));
        m_handicapLabel->setTextColor(colorFromRGB(handicap < 0 ? 0x396C0B : 0xA30D0D));
    }
    setNeedsLayout();
}

// 1 centres and 2 aligns right; any other value aligns left. The position is worked out in
// layoutSubviews(), from the combined width of both texts.
void CPAwardPickspalTeamView::setTextAlignment(int alignment) {
    m_textAlignment = alignment;
    setNeedsLayout();
}

void CPAwardPickspalTeamView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    const double tw = textWidth(*m_teamNameLabel), hw = textWidth(*m_handicapLabel);
    // Name and handicap move as one block. In 100 points with texts of 60 and 20, centring starts
    // the name at 10 and the handicap at 70, aligning right gives 20 and 80, and left gives 0 and
    // 60.
    const double x = m_textAlignment == 1 ? (w - tw - hw) / 2 : m_textAlignment == 2 ? w - tw - hw : 0;
    m_teamNameLabel->setFrame({x, 0, tw, h});
    m_handicapLabel->setFrame({x + tw, 0, hw, h});
}

// --- basketball row ---

rt::Ref<CPBasketballNoticeCell> CPBasketballNoticeCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<CPBasketballNoticeCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

CPBasketballNoticeCell::CPBasketballNoticeCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void CPBasketballNoticeCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_matchBgView = ui::View::create({});
    m_matchBgView->setBackgroundColor(colorFromRGB(0xF1F0EC));
    m_gameNameLable = basketballLabel(0x686868, 12, gfx::TextAlignment::Center, true);
    m_matchTimeLable = basketballLabel(0x686868, 12, gfx::TextAlignment::Center, true);
    m_seqlineImageView = bottomLine("lottery_seqline_horizontal_light", 1, 1);
    m_hostLabel = basketballLabel(0x000000, 15, gfx::TextAlignment::Right, true);
    m_resultLabel = CPAwardPickspalResultView::create();
    m_vistorLabel = CPAwardPickspalTeamView::create();
    // The order sets the stacking: the background goes in first so that it lies behind the texts,
    // and the separator last so that it is drawn over the lower edge of the others.
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_matchBgView, m_gameNameLable, m_matchTimeLable,
                                                                      m_hostLabel, m_resultLabel, m_vistorLabel,
                                                                      m_seqlineImageView})
        contentView()->addSubview(view);
}

// Only toggles visibility. Unlike in the football row the columns keep their height, so no new
// layout is requested.
void CPBasketballNoticeCell::setHasSepLine(bool has) { m_seqlineImageView->setHidden(!has); }

// Null keeps the current contents. The match is stored first because the five setters read it from
// the member rather than taking it as an argument.
void CPBasketballNoticeCell::setData(const Ref<CPFootballMatch>& match) {
    if (!match)
        return;
    m_data = match;
    setGameNameTextAndColor();
    setStopTimeTextAndColor();
    setHostTextAndColor();
    setResultTextAndColor();
    setVistorTextAndColor();
}

void CPBasketballNoticeCell::setGameNameTextAndColor() { m_gameNameLable->setText(m_data ? m_data->gameName : ""); }

void CPBasketballNoticeCell::setStopTimeTextAndColor() {
    m_matchTimeLable->setText(m_data ? matchWeekText(m_data->matchOrder) : "");
}

// The left label shows the visiting team despite its name, and setVistorTextAndColor() puts the
// home team on the right. The score in the result box is written in the same order, so the three
// have to be changed together.
void CPBasketballNoticeCell::setHostTextAndColor() { m_hostLabel->setText(m_data ? m_data->visTeam : ""); }

// Without a match the box keeps its last content, whereas the other setters fall back to an empty
// text.
void CPBasketballNoticeCell::setResultTextAndColor() {
    if (m_data)
        m_resultLabel->setContentWithMatch(*m_data);
}

void CPBasketballNoticeCell::setVistorTextAndColor() {
    m_vistorLabel->setTeamName(m_data ? m_data->hostTeam : "");
    m_vistorLabel->setNeedsLayout();
}

void CPBasketballNoticeCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The separator is null until build() has run, and there is nothing to place before that.
    if (!m_seqlineImageView)
        return;
    const double w = bounds().width(), h = bounds().height();
    // The columns follow one another from left to right, with 3 points of air on both sides of the
    // result box. For widths of 70, 95 and 60 the box covers 165 to 225, the left team ends at 162
    // and the right one starts at 228.
    const double mi = m_matchInfoWidth, hw = m_hostWidth, rw = m_resultWidth, vw = m_vistorWidth;
    m_matchBgView->setFrame({mi, 0, w - mi, h});
    m_gameNameLable->setFrame({0, 4, mi, 15});
    m_matchTimeLable->setFrame({0, 24, mi, 15});
    m_hostLabel->setFrame({mi, 0, hw - 3, h});
    m_resultLabel->setFrame({mi + hw, 0, rw, h});
    m_vistorLabel->setFrame({mi + hw + rw + 3, 0, vw - 3, h});
    // Lies over the last 2 points of the row, on top of columns that run the full height.
    m_seqlineImageView->setFrame({0, h - 2, w, 2});
}

}  // namespace zm::lottery
