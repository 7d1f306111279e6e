#pragma once
// The option buttons of the basketball rows: the plain option and banker button of the stake list
// (selection, press and "forbidden" shown by its backgrounds and title colours alone), and the two-line
// option of the match list (team with its handicap above, "SP " with the odds below) whose four labels
// turn white while it is pressed or chosen.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <string>

namespace zm::lottery {

class CPPickspalButton : public ui::Button {
public:
    friend struct ui::Access;
    static rt::Ref<CPPickspalButton> create();
    std::string className() const override { return "CPPickspalButton"; }

protected:
    CPPickspalButton();

private:
    void build();
};

class CPBasketballBettingButton : public ui::Button {
public:
    friend struct ui::Access;
    static constexpr double kDeselectRepaintDelay = 0.1;
    // The colour set the labels show.
    static constexpr std::int8_t kNoSet = -1;
    static constexpr std::int8_t kNormalSet = 0;
    static constexpr std::int8_t kWhiteSet = 1;

    static rt::Ref<CPBasketballBettingButton> create();
    std::string className() const override { return "CPBasketballBettingButton"; }
    std::string displayedText() const override { return m_teamName; }

    const std::string& teamName() const { return m_teamName; }
    void setTeamName(std::string name);
    float handicap() const { return m_handicap; }
    void setHandicap(float handicap);
    float sp() const { return m_sp; }
    void setSp(float sp);
    std::int8_t isFlag() const { return m_isFlag; }

    // The next colour reset repaints whatever is shown.
    void resetStatus() { m_isFlag = kNoSet; }
    // 0 paints the normal set, 1 (highlighted) and 4 (selected) the white set; other codes nothing.
    void resetTextColor(unsigned state);
    void resetDisselected() { resetTextColor(ui::ControlStateNormal); }
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

    const rt::Ref<ui::Label>& teamNameLabel() const { return m_teamNameLabel; }
    const rt::Ref<ui::Label>& handicapLabel() const { return m_handicapLabel; }
    const rt::Ref<ui::Label>& spTitleLabel() const { return m_spTitleLabel; }
    const rt::Ref<ui::Label>& spLabel() const { return m_spLabel; }

protected:
    CPBasketballBettingButton();

private:
    void build();

    std::string m_teamName;
    float m_handicap = 0;
    float m_sp = 0;
    rt::Ref<ui::Label> m_teamNameLabel;
    rt::Ref<ui::Label> m_handicapLabel;
    rt::Ref<ui::Label> m_spTitleLabel;
    rt::Ref<ui::Label> m_spLabel;
    std::int8_t m_isFlag = kNoSet;
};

// The handicap text of a basketball option: none for 0, else "(%2.1f)".
std::string basketballHandicapText(float handicap);

}  // namespace zm::lottery
