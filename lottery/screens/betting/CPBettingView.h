#pragma once
// The selection area of the number betting screen (one row view per row of the play method, of the
// kind the lottery type asks for) and the prompt bar above it (the shake picture and the helper's
// prompt text).

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/betting/CPBettingItemViews.h"
#include "lottery/screens/common/LotteryBars.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

// The row view kind and grid width of a lottery type.
struct BettingRowKind {
    enum class Kind { Frequency, Mechanical };
    Kind kind;
    float gridWidth;
};
std::optional<BettingRowKind> bettingRowKindOfType(int lotteryType);

class CPBettingView : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<CPBettingView> create(gfx::Rect frame = {});
    std::string className() const override { return "CPBettingView"; }

    const std::vector<rt::Ref<CPBettingItem>>& itemArray() const { return m_itemArray; }
    // Removes the current row views, then keeps the rows.
    void setItemArray(std::vector<rt::Ref<CPBettingItem>> items);
    int lotteryType() const { return m_lotteryType; }
    void setLotteryType(int type) { m_lotteryType = type; }
    // One row view per row; the last one draws no bottom line. Earlier row views stay (setItemArray
    // removes them).
    void instantiationSubViews();
    std::vector<rt::Ref<CPBettingItemBaseView>> rowViews() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void resetSelectedStatus();
    void updateShow();
    void setItemObserver(const rt::Weak<BettingItemObserver>& observer);

protected:
    explicit CPBettingView(gfx::Rect frame);

private:
    std::vector<rt::Ref<CPBettingItem>> m_itemArray;
    int m_lotteryType = -1;
};

// The strip above the balls: the shake picture at the left and the prompt to its right.
class CPBettingPromptBarView : public ui::View, public CPBettingPromptBar {
public:
    friend struct ui::Access;
    static constexpr gfx::Size kPictureSize{135, 35};

    static rt::Ref<CPBettingPromptBarView> create(gfx::Rect frame, const std::string& text);
    std::string className() const override { return "CPBettingPromptBar"; }
    const rt::Ref<ui::Label>& promptLabel() const { return m_promptLabel; }
    void setPromptText(const std::string& text) override;

protected:
    explicit CPBettingPromptBarView(gfx::Rect frame);

private:
    rt::Ref<ui::ImageView> m_picture;
    rt::Ref<ui::Label> m_promptLabel;
};

// Installed once so that the helpers make their prompt bars as these views.
void installBettingPromptBarMaker();

}  // namespace zm::lottery
