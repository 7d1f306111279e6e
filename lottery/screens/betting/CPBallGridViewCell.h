#pragma once
// One ball of a selection row's grid: the ball as a small picture with its number, white while not
// chosen and red or blue while chosen, and an enlarged floating ball above it while a finger rests on
// it. The cell never decides whether a ball may be chosen: lifting the finger asks the grid's delegate,
// which asks the bet helper, and the cell redraws only when the helper took the change.

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/common/ZMGridView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <string>

namespace zm::lottery {

// The ball as normally shown, with its number.
class smallBallView : public ui::ImageView {
public:
    friend struct ui::Access;
    static rt::Ref<smallBallView> create();
    std::string className() const override { return "smallBallView"; }
    const rt::Ref<ui::Label>& label() const { return m_label; }
    void layoutSubviews() override;

protected:
    smallBallView();

private:
    rt::Ref<ui::Label> m_label;
};

// The floating enlarged ball: the number large in its upper part and again near its foot.
class bigBallView : public ui::ImageView {
public:
    friend struct ui::Access;
    static rt::Ref<bigBallView> create();
    std::string className() const override { return "bigBallView"; }
    const rt::Ref<ui::Label>& aboveNum() const { return m_aboveNum; }
    const rt::Ref<ui::Label>& belowNum() const { return m_belowNum; }
    void setText(const std::string& text);
    void layoutSubviews() override;

protected:
    bigBallView();

private:
    rt::Ref<ui::Label> m_aboveNum;
    rt::Ref<ui::Label> m_belowNum;
};

class CPBallGridViewCell : public ZMGridViewCell {
public:
    friend struct ui::Access;
    static constexpr int kRed = 0;
    static constexpr int kBlue = 1;
    static constexpr gfx::Size kBallSize{35, 36};
    static constexpr gfx::Size kFloatingSize{70, 105};

    static rt::Ref<CPBallGridViewCell> create();
    std::string className() const override { return "CPBallGridViewCell"; }
    std::string displayedText() const override;

    // The ball at a position of its row; the cell reads the row's ball, so a change made by the helper
    // shows at the next updateShow.
    void setBallData(rt::Ref<CPBettingItem> row, int position);
    const CPBallData* ballData() const;
    int ballType() const { return m_ballType; }
    void setBallType(int type) { m_ballType = type; }
    const rt::Ref<smallBallView>& smallBall() const { return m_smallBall; }
    const rt::Ref<bigBallView>& bigBall() const { return m_bigBall; }

    // Asks the grid's delegate; redraws only when the helper took the toggle.
    void setSelected(bool selected) override;
    void moveInCell() override;
    void moveOutCell() override;
    void moveEnd() override;
    void updateShow() override;
    void layoutSubviews() override;

protected:
    CPBallGridViewCell();

private:
    void refreshBallImages();
    void refreshTextColor();
    void writeText();

    rt::Ref<CPBettingItem> m_row;
    int m_position = -1;
    int m_ballType = kRed;
    rt::Ref<smallBallView> m_smallBall;
    rt::Ref<bigBallView> m_bigBall;
    gfx::ImageRef m_white, m_red, m_blue, m_redFloat, m_blueFloat;
};

}  // namespace zm::lottery
