/*
 * Builds the two option buttons and keeps the labels of the two-line one in step with its state.
 * CPPickspalButton hands its looks to the button base per control state, so it needs no code after
 * build(). CPBasketballBettingButton has labels of its own, so setSelected() and setHighlighted()
 * call the base first and then choose a colour set through resetTextColor(), with m_isFlag
 * remembering which set is painted. The value setters only store and ask for layout;
 * layoutSubviews() writes the texts and places them.
 */
#include "lottery/screens/sports/CPMatchButtons.h"

#include "lottery/screens/common/UIFactories.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"

namespace zm::lottery {
namespace {

rt::Ref<ui::Label> optionLabel(gfx::TextAlignment alignment) {
    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(15));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

double widthOf(const ui::Label& label) { return gfx::sizeWithFont(label.text(), label.font()).width; }

}  // namespace

// A sign shows only for a negative value: 5.5 gives "(5.5)" and -3.5 gives "(-3.5)". With the
// empty text for 0, layoutSubviews() centres the team name alone.
std::string basketballHandicapText(float handicap) {
    return handicap == 0 ? std::string() : fnd::stringWithFormat("(%2.1f)", static_cast<double>(handicap));
}

// --- the plain option ---

rt::Ref<CPPickspalButton> CPPickspalButton::create() {
    auto button = ui::makeRef<CPPickspalButton>();
    button->setUp(ui::ButtonType::Custom);
    button->build();
    return button;
}

CPPickspalButton::CPPickspalButton() : ui::Button(gfx::Rect{}) {}

void CPPickspalButton::build() {
    using ui::ControlStateDisabled, ui::ControlStateHighlighted, ui::ControlStateSelected;
    setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5));
    setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_highlight", 5, 5), ControlStateHighlighted);
    setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_forbiden", 5, 5), ControlStateDisabled);
    const auto chosen = lotteryStretchableImage("lottery_button_selectMatch_selected", 5, 5);
    setBackgroundImage(chosen, ControlStateSelected);
    // The combined state has its own entries here and in the loop below, so pressing a chosen
    // option keeps the chosen look.
    setBackgroundImage(chosen, ControlStateSelected | ControlStateHighlighted);
    setTitleColor(colorFromRGB(0x411F1D));
    setTitleShadowColor(gfx::Color::whiteColor());
    setTitleColor(colorFromRGB(0xB9B2A7), ControlStateDisabled);
    setTitleShadowColor(gfx::Color::clear(), ControlStateDisabled);
    for (unsigned state : {unsigned(ControlStateSelected), unsigned(ControlStateSelected | ControlStateHighlighted)}) {
        setTitleColor(gfx::Color::whiteColor(), state);
        setTitleShadowColor(gfx::Color::clear(), state);
    }
    titleLabel()->setFont(gfx::Font::systemFont(15));
    titleLabel()->setLineBreakMode(gfx::LineBreakMode::Clip);
    titleLabel()->setShadowOffset({0, 1});
    setAdjustsImageWhenHighlighted(false);
}

// --- the two-line option ---

rt::Ref<CPBasketballBettingButton> CPBasketballBettingButton::create() {
    auto button = ui::makeRef<CPBasketballBettingButton>();
    button->setUp(ui::ButtonType::Custom);
    button->build();
    return button;
}

CPBasketballBettingButton::CPBasketballBettingButton() : ui::Button(gfx::Rect{}) {}

void CPBasketballBettingButton::build() {
    m_teamNameLabel = optionLabel(gfx::TextAlignment::Right);
    m_handicapLabel = optionLabel(gfx::TextAlignment::Left);
    m_spTitleLabel = optionLabel(gfx::TextAlignment::Right);
    m_spLabel = optionLabel(gfx::TextAlignment::Left);
    for (const auto& label : {m_teamNameLabel, m_handicapLabel, m_spTitleLabel, m_spLabel})
        addSubview(label);
    const auto chosen = lotteryStretchableImage("lottery_button_matchTeam_selected", 17, 30);
    for (unsigned state : {unsigned(ui::ControlStateHighlighted), unsigned(ui::ControlStateSelected),
                           unsigned(ui::ControlStateSelected | ui::ControlStateHighlighted)})
        setBackgroundImage(chosen, state);
    setAdjustsImageWhenHighlighted(false);
    // The labels have no text colour yet; kNoSet matches neither set, so the first reset to a
    // known state paints.
    m_isFlag = kNoSet;
}

void CPBasketballBettingButton::setTeamName(std::string name) {
    m_teamName = std::move(name);
    setNeedsLayout();
}

// The handicap's colour is not renewed here: resetTextColor() picks it from the sign and returns
// early while the normal set is recorded. After a sign change, call resetStatus() before asking
// for the normal colours again.
void CPBasketballBettingButton::setHandicap(float handicap) {
    m_handicap = handicap;
    setNeedsLayout();
}

void CPBasketballBettingButton::setSp(float sp) {
    m_sp = sp;
    setNeedsLayout();
}

// Highlighted and selected share the white set, so going from pressed to chosen repaints nothing.
// The codes are compared as whole values, so selected and highlighted combined matches no branch.
void CPBasketballBettingButton::resetTextColor(unsigned state) {
    if (state == ui::ControlStateNormal) {
        if (m_isFlag == kNormalSet)
            return;
        m_isFlag = kNormalSet;
        m_teamNameLabel->setTextColor(gfx::Color::black());
        m_handicapLabel->setTextColor(colorFromRGB(m_handicap > 0 ? 0xA30D0D : 0x396C0B));
        m_spTitleLabel->setTextColor(colorFromRGB(0x686868));
        m_spLabel->setTextColor(gfx::Color::black());
    } else if (state == ui::ControlStateHighlighted || state == ui::ControlStateSelected) {
        if (m_isFlag == kWhiteSet)
            return;
        m_isFlag = kWhiteSet;
        for (const auto& label : {m_teamNameLabel, m_handicapLabel, m_spTitleLabel, m_spLabel})
            label->setTextColor(gfx::Color::whiteColor());
    }
}

void CPBasketballBettingButton::setSelected(bool selected) {
    ui::Button::setSelected(selected);
    if (selected) {
        resetTextColor(ui::ControlStateSelected);
    } else if (isHighlighted()) {
        // The finger is still down: the normal colours come once the press has shown.
        auto me = std::static_pointer_cast<CPBasketballBettingButton>(shared_from_this());
        // The lambda holds a strong reference, so the button stays alive until the 0.1 second
        // delay has passed, even if its row is gone by then.
        fnd::MainLoop::main().postAfter(kDeselectRepaintDelay, [me] { me->resetDisselected(); });
    } else {
        resetTextColor(ui::ControlStateNormal);
    }
}

// Pressing a chosen option changes no label. On release the colours are brought back in line with
// the selection: a white unchosen option returns to normal, and a chosen one still showing the
// normal set turns white.
void CPBasketballBettingButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    if (highlighted) {
        if (!isSelected())
            resetTextColor(ui::ControlStateHighlighted);
    } else if (m_isFlag != kNormalSet && !isSelected()) {
        resetTextColor(ui::ControlStateNormal);
    } else if (m_isFlag == kNormalSet && isSelected()) {
        resetTextColor(ui::ControlStateSelected);
    }
}

void CPBasketballBettingButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The texts go in before the measuring, since widthOf() reads the label's current text and
    // font.
    m_teamNameLabel->setText(m_teamName);
    m_handicapLabel->setText(basketballHandicapText(m_handicap));
    m_spTitleLabel->setText("SP ");
    m_spLabel->setText(fnd::stringWithFormat("%5.2f", static_cast<double>(m_sp)));
    const double tw = widthOf(*m_teamNameLabel);
    const double hw = widthOf(*m_handicapLabel);
    const double cw = widthOf(*m_spTitleLabel);
    const double ow = widthOf(*m_spLabel);
    // Each line is a pair of touching labels centred as one: with w = 148, a 60 wide name and a 40
    // wide handicap start at 24 and 84. With h = 50 the lines cover 2 to 27 and 23 to 48, an
    // overlap of 4 that brings them closer together.
    m_teamNameLabel->setFrame({(w - tw - hw) / 2, 2, tw, h / 2});
    m_handicapLabel->setFrame({(w - tw - hw) / 2 + tw, 2, hw, h / 2});
    m_spTitleLabel->setFrame({(w - cw - ow) / 2, h / 2 - 2, cw, h / 2});
    m_spLabel->setFrame({(w - cw - ow) / 2 + cw, h / 2 - 2, ow, h / 2});
}

}  // namespace zm::lottery
