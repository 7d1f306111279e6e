#pragma once
// The selection rows of the number betting screen: one view per row of the play method, a grid of ball
// cells with its decoration. The frequency view (titled, a grid of a given width) serves the digit,
// time, eleven-choose-five and seven-digit lotteries; the mechanical view (a full-width red or blue
// grid with a bottom line) the pick-and-match lotteries. Every tap on a ball asks the bet helper; an
// accepted toggle is told to the row's observer, a refused one shows the helper's reason.

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/betting/CPBallGridViewCell.h"
#include "lottery/screens/common/ButtonGroupView.h"
#include "lottery/screens/common/CPAttributedLabel.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/common/SeparatorView.h"
#include "lottery/screens/common/ZMGridView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace zm::lottery {

inline constexpr const char* kMinimumReminderFormat = "至少要选择%d个数字";

class CPBettingItemBaseView : public ui::View, public ZMGridViewDataSource, public ZMGridViewDelegate {
public:
    friend struct ui::Access;
    static constexpr int kRowMargin = 3;
    static constexpr int kColMargin = 8;

    // A plain row view without grid.
    static rt::Ref<CPBettingItemBaseView> BettingItemViewWithItemData(const rt::Ref<CPBettingItem>& item, float gridWidth);
    std::string className() const override { return "CPBettingItemBaseView"; }

    const rt::Ref<CPBettingItem>& itemData() const { return m_itemData; }
    void setItemData(rt::Ref<CPBettingItem> item) { m_itemData = std::move(item); }
    gfx::Size fitedSize() const { return m_fitedSize; }
    void setFitedSize(gfx::Size size) { m_fitedSize = size; }
    BettingItemObserver* observer() const { return m_observer.lock().get(); }
    void setObserver(rt::Weak<BettingItemObserver> observer) { m_observer = std::move(observer); }
    bool isShowSeperatorLine() const { return m_isShowSeperatorLine; }
    void setIsShowSeperatorLine(bool show);
    const rt::Ref<ZMGridView>& gridView() const { return m_gridView; }
    const rt::Ref<ui::Label>& rinderLabel() const { return m_rinderLabel; }

    // Stores and answers (the given width, the kind's height).
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // Every chosen ball goes through the helper's deselect request.
    virtual void resetSelectedStatus();
    virtual void updateShow();
    // The chosen numbers as a run; none for the base.
    virtual std::optional<AttributedLabelComponent> attributedLabelComponent() const { return std::nullopt; }

    // ZMGridViewDataSource
    int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) override;
    rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) override;
    // ZMGridViewDelegate: both directions ask the helper, which toggles.
    std::optional<int> gridViewWillSelectGridAtIndex(ZMGridView& grid, int index) override;
    std::optional<int> gridViewWillDeselectGridAtIndex(ZMGridView& grid, int index) override;
    std::optional<int> gridViewDidSelectGridAtIndex(ZMGridView& grid, int index) override;
    std::optional<int> gridViewDidDeselectGridAtIndex(ZMGridView& grid, int index) override;

protected:
    CPBettingItemBaseView();
    // The grid of a row view: style 1001, margins 3 and 8, this view its source and delegate.
    void makeGrid(const gfx::Rect& frame);
    void makeReminderLabel();
    // The kind's height for its grid's content.
    virtual double fittedHeight() const { return 0; }
    // A reused or new cell is given its ball; the kinds differ in frame and colour.
    virtual void configureCell(CPBallGridViewCell& cell, bool isNew);
    double gridContentHeight() const;

    rt::Ref<CPBettingItem> m_itemData;
    mutable gfx::Size m_fitedSize;
    rt::Weak<BettingItemObserver> m_observer;
    bool m_isShowSeperatorLine = true;
    rt::Ref<ZMGridView> m_gridView;
    rt::Ref<ui::Label> m_rinderLabel;

private:
    std::optional<int> askHelper(int index);
};

class ZMMechanicalSeleButton;

// The titled grid of the digit-like lotteries: always red, centred under its title strip.
class CPBettingItemFreqSelBallView : public CPBettingItemBaseView {
public:
    friend struct ui::Access;
    static rt::Ref<CPBettingItemFreqSelBallView> BettingItemViewWithItemData(const rt::Ref<CPBettingItem>& item,
                                                                             float gridWidth);
    std::string className() const override { return "CPBettingItemFreqSelBallView"; }
    float gridWidth() const { return m_gridWidth; }
    const rt::Ref<SeparatorView>& sep() const { return m_sep; }
    const rt::Ref<ui::ImageView>& separatorBar() const { return m_separatorBar; }
    void layoutSubviews() override;
    void resetSelectedStatus() override;
    void updateShow() override;

protected:
    explicit CPBettingItemFreqSelBallView(float gridWidth);
    double fittedHeight() const override { return 20 + gridContentHeight(); }
    void configureCell(CPBallGridViewCell& cell, bool isNew) override;

private:
    void initWithGridWidth();
    float m_gridWidth;
    rt::Ref<SeparatorView> m_sep;
    rt::Ref<ui::ImageView> m_separatorBar;
};

// The full-width grid of the pick-and-match lotteries, red for the front area and blue for the back,
// with a line below; it also carries a random pick by count, driven by a count button that no screen
// shows.
class CPBettingItemMechSelBallView : public CPBettingItemBaseView, public ButtonGroupDelegate {
public:
    friend struct ui::Access;
    static constexpr double kColumns = 7;

    static rt::Ref<CPBettingItemMechSelBallView> BettingItemViewWithItemData(const rt::Ref<CPBettingItem>& item,
                                                                             float gridWidth);
    std::string className() const override { return "CPBettingItemMechSelBallView"; }
    int meshSelectCount() const { return m_meshSelectCount; }
    void setMeshSelectCount(int count) { m_meshSelectCount = count; }
    const rt::Ref<ui::ImageView>& separatorBar() const { return m_separatorBar; }
    const rt::Ref<ZMMechanicalSeleButton>& mechSeleBtn() const { return m_mechSeleBtn; }
    void setMechSeleBtn(rt::Ref<ZMMechanicalSeleButton> button);
    void layoutSubviews() override;
    void resetSelectedStatus() override;
    void updateShow() override;
    // The numbers of the chosen balls, "%02d " each, in the row's colour at 12 points.
    std::optional<AttributedLabelComponent> attributedLabelComponent() const override;

    // Clears the row, then chooses meshSelectCount random balls through the helper; stops at the first
    // refusal. Answers how many balls were chosen.
    int resMechSeletedStatus();
    // The count button: its left part picks, its right part opens the count panel in `host`.
    void mechSeleBtnValueChanged(ui::View* host);
    void btnGroupSelect(ButtonGroupView& group);
    void btnGroupViewWillDisapper() override;

protected:
    CPBettingItemMechSelBallView();
    double fittedHeight() const override { return gridContentHeight() + 20; }
    void configureCell(CPBallGridViewCell& cell, bool isNew) override;

private:
    void initWithGridWidth();
    rt::Ref<ui::ImageView> m_separatorBar;
    int m_meshSelectCount = 0;
    rt::Ref<ZMMechanicalSeleButton> m_mechSeleBtn;
};

// Two joined buttons (the first item, the second item with two blanks) that remember which part was
// tapped and call one value-changed action.
class ZMMechanicalSeleButton : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<ZMMechanicalSeleButton> create(gfx::Point origin, const std::string& first, const std::string& second);
    std::string className() const override { return "ZMMechanicalSeleButton"; }
    // -1 none, 0 left, 1 right.
    int currentSelect() const { return m_currentSelect; }
    void resetSeleButton() { m_currentSelect = -1; }
    void setValueChangedAction(std::function<void(ZMMechanicalSeleButton&)> action) { m_action = std::move(action); }
    void setSecondTitle(const std::string& title);
    const rt::Ref<ui::Button>& leftButton() const { return m_left; }
    const rt::Ref<ui::Button>& rightButton() const { return m_right; }

protected:
    explicit ZMMechanicalSeleButton(gfx::Point origin);

private:
    void tapped(ui::Control& part);
    rt::Ref<ui::Button> m_left, m_right;
    int m_currentSelect = -1;
    std::function<void(ZMMechanicalSeleButton&)> m_action;
};

// A row with slots for a count button, a reminder label and a grid, able to feed the grid with the
// row's balls; nothing creates one.
class ballBetWithMechanical : public ZMGridViewDataSource {
public:
    int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) override;
    rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) override;

    rt::Ref<CPBettingItem> subItemInfo;
    rt::Ref<ZMMechanicalSeleButton> mechSeleBtn;
    rt::Ref<ui::Label> rinderLabel;
    rt::Ref<ZMGridView> gridView;
};

}  // namespace zm::lottery
