/*
 * Builds the rows of balls on which numbers are chosen; a row that has a grid is both the data
 * source and the delegate of that grid. The grid asks the row for cells, and each cell reads its
 * ball from the row's item. A change of choice travels from cell to grid to row and on to the
 * current bet helper, which alters the item, so the row keeps no selection of its own. Rows must
 * come from their factories, because wiring the grid needs a shared pointer to a finished row. The
 * random pick takes the same path, ball by ball.
 */
#include "lottery/screens/betting/CPBettingItemViews.h"

#include "lottery/betting/BettingUtils.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringUtils.h"

#include <cstdio>

namespace zm::lottery {
namespace {

constexpr double kCellWidth = CPBallGridViewCell::kBallSize.width;
constexpr double kCellHeight = CPBallGridViewCell::kBallSize.height;

// The format must take exactly one int. Text longer than 63 bytes is cut off, because snprintf
// stops at the buffer's size.
std::string formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

rt::Ref<ui::Label> reminderLabel() {
    auto label = ui::Label::create();
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorFromRGB(0x686868));
    label->setShadowColor(colorFromRGB(0xF7F6F1));
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// A missing picture still gives a view, only without an image, so callers can place the result
// without a null check.
rt::Ref<ui::ImageView> lineImage(const char* name) {
    auto image = lotteryImage(name);
    return ui::ImageView::createWithImage(image ? image->stretchableImage(1, 1) : nullptr);
}

}  // namespace

// --- base ---

rt::Ref<CPBettingItemBaseView> CPBettingItemBaseView::BettingItemViewWithItemData(const rt::Ref<CPBettingItem>& item,
                                                                                 float) {
    auto view = ui::makeRef<CPBettingItemBaseView>();
    view->setItemData(item);
    return view;
}

CPBettingItemBaseView::CPBettingItemBaseView() : ui::View({}) {}

// Must run after construction, not from the constructor: shared_from_this needs a row already
// owned by a shared pointer, which is why the factories call makeRef first and set up the grid
// afterwards.
void CPBettingItemBaseView::makeGrid(const gfx::Rect& frame) {
    m_gridView = ZMGridView::create(frame, ZMGridView::kStyleCellSized);
    m_gridView->setRowMargin(kRowMargin);
    m_gridView->setColMargin(kColMargin);
    const auto self = std::static_pointer_cast<CPBettingItemBaseView>(shared_from_this());
    m_gridView->setDataSource(self);
    m_gridView->setGridDelegate(self);
}

void CPBettingItemBaseView::makeReminderLabel() { m_rinderLabel = reminderLabel(); }

// Only the flag changes here. The mechanical row reads it in its next layout pass, where it shows
// or hides the bottom line.
void CPBettingItemBaseView::setIsShowSeperatorLine(bool show) {
    m_isShowSeperatorLine = show;
    setNeedsLayout();
}

double CPBettingItemBaseView::gridContentHeight() const { return m_gridView ? m_gridView->contentSize().height : 0; }

// The height comes from the grid's content, whatever height was offered. With a content height of
// 120, both grid kinds answer 140, since each adds 20. The stored size is mutable because this
// const method writes it.
gfx::Size CPBettingItemBaseView::sizeThatFits(gfx::Size size) const {
    m_fitedSize = {size.width, fittedHeight()};
    return m_fitedSize;
}

void CPBettingItemBaseView::resetSelectedStatus() {}
void CPBettingItemBaseView::updateShow() {}

int CPBettingItemBaseView::GridViewNumberOfCellsInSection(ZMGridView&, int) {
    return m_itemData ? static_cast<int>(m_itemData->range.size()) : 0;
}

// The cast yields null both when there is nothing to reuse and when the spare cell is of another
// kind; a new cell is made in either case. The ball is set before configureCell, and on reused
// cells too, as they still point at their former position.
rt::Ref<ZMGridViewCell> CPBettingItemBaseView::GridViewItemForIndex(ZMGridView& grid, int index) {
    auto cell = std::dynamic_pointer_cast<CPBallGridViewCell>(grid.dequeueReusableCellWithIdentifier());
    const bool isNew = !cell;
    if (isNew)
        cell = CPBallGridViewCell::create();
    cell->setBallData(m_itemData, index);
    configureCell(*cell, isNew);
    return cell;
}

void CPBettingItemBaseView::configureCell(CPBallGridViewCell& cell, bool) {
    cell.setFrame({0, 0, kCellWidth, kCellHeight});
}

// Answers 1 when the helper accepted the change and 0 when it refused or when there is no helper
// or no item. The call is more than a check, since the helper toggles the ball during it, so it
// must be made once per request.
std::optional<int> CPBettingItemBaseView::askHelper(int index) {
    auto helper = currentBettingHelper();
    if (!helper || !m_itemData)
        return 0;
    // Holds the row until the end of the method, as the observer's callback could drop the last
    // other reference to it.
    auto keep = shared_from_this();
    if (helper->isChosingValidWithIndex(index, m_itemData->type)) {
        if (auto* o = observer())
            o->bettingItemChanged();
        return 1;
    }
    showAlertButtonTitle(helper->lastErrorTip(), "确定");
    return 0;
}

// Selecting and deselecting put the same question, because the helper flips whatever state the
// ball has now.
std::optional<int> CPBettingItemBaseView::gridViewWillSelectGridAtIndex(ZMGridView&, int index) { return askHelper(index); }

std::optional<int> CPBettingItemBaseView::gridViewWillDeselectGridAtIndex(ZMGridView&, int index) {
    return askHelper(index);
}

std::optional<int> CPBettingItemBaseView::gridViewDidSelectGridAtIndex(ZMGridView&, int) {
    if (auto* o = observer())
        o->bettingItemChanged();
    return 0;
}

// A deselection is reported exactly like a selection; the observer hears that the row changed, not
// in which direction.
std::optional<int> CPBettingItemBaseView::gridViewDidDeselectGridAtIndex(ZMGridView& grid, int index) {
    return gridViewDidSelectGridAtIndex(grid, index);
}

// --- frequency view ---

rt::Ref<CPBettingItemFreqSelBallView> CPBettingItemFreqSelBallView::BettingItemViewWithItemData(
    const rt::Ref<CPBettingItem>& item, float gridWidth) {
    // The order matters: initWithGridWidth creates the title strip and the reminder label that the
    // lines below fill in. A missing item gives an empty title and a minimum of 0.
    auto view = ui::makeRef<CPBettingItemFreqSelBallView>(gridWidth);
    view->initWithGridWidth();
    view->setItemData(item);
    view->m_sep->setTitle(item ? item->title : std::string());
    view->m_rinderLabel->setText(formatted(kMinimumReminderFormat, item ? item->minCount : 0));
    return view;
}

CPBettingItemFreqSelBallView::CPBettingItemFreqSelBallView(float gridWidth) : m_gridWidth(gridWidth) {}

void CPBettingItemFreqSelBallView::initWithGridWidth() {
    makeReminderLabel();
    makeGrid({10, 0, m_gridWidth, 0});
    m_sep = SeparatorView::create({10, 0, m_gridWidth, 0});
    addSubview(m_sep);
    addSubview(m_gridView);
    m_separatorBar = lineImage("lottery_seqline_horizontal_light");
}

// A reused cell keeps the frame it was given when new, as the size is the same for every position.
// The ball type is left at the cell's default, which is red.
void CPBettingItemFreqSelBallView::configureCell(CPBallGridViewCell& cell, bool isNew) {
    if (isNew)
        CPBettingItemBaseView::configureCell(cell, isNew);
}

void CPBettingItemFreqSelBallView::layoutSubviews() {
    // A row not yet given its size leaves the grid as created: the grid places its cells once, at the
    // width it has then.
    if (bounds().isEmpty())
        return;
    m_sep->setFrame({0, 0, 320, 20});
    // Centres the grid: a row 320 wide with a grid of 300 puts it at x = 10. Its y of 20 leaves
    // room for the title strip, the same 20 that fittedHeight adds.
    m_gridView->setFrame({(bounds().width() - m_gridWidth) / 2, 20, m_gridWidth, 0});
    // The height is set in a second step because the content height is known only after the grid
    // has its final width.
    m_gridView->setFrame({m_gridView->frame().origin, {m_gridWidth, gridContentHeight()}});
}

void CPBettingItemFreqSelBallView::resetSelectedStatus() { m_gridView->clearSelectedCells(); }
void CPBettingItemFreqSelBallView::updateShow() { m_gridView->updateShow(); }

// --- mechanical view ---

rt::Ref<CPBettingItemMechSelBallView> CPBettingItemMechSelBallView::BettingItemViewWithItemData(
    const rt::Ref<CPBettingItem>& item, float) {
    auto view = ui::makeRef<CPBettingItemMechSelBallView>();
    view->initWithGridWidth();
    view->setItemData(item);
    // The random pick starts from the smallest count the row allows, until btnGroupSelect or the
    // setter changes it.
    view->m_meshSelectCount = item ? item->minCount : 0;
    return view;
}

CPBettingItemMechSelBallView::CPBettingItemMechSelBallView() = default;

void CPBettingItemMechSelBallView::initWithGridWidth() {
    makeReminderLabel();
    makeGrid({10, 35, 310, 0});
    addSubview(m_gridView);
    m_separatorBar = lineImage("lottery_seqline_horizontal_goucai");
    addSubview(m_separatorBar);
}

void CPBettingItemMechSelBallView::configureCell(CPBallGridViewCell& cell, bool isNew) {
    CPBettingItemBaseView::configureCell(cell, isNew);
    // Set on reused cells as well, so that the colour follows this row's type: 0 for red, 1 for
    // blue.
    cell.setBallType(m_itemData ? m_itemData->type : 0);
}

void CPBettingItemMechSelBallView::layoutSubviews() {
    const gfx::Rect b = bounds();
    if (b.isEmpty())
        return;
    // The 10 points above the grid are half of the 20 that fittedHeight adds; the rest stays below
    // it, and the separator line takes the last 2 of them. As in the frequency row, the width goes
    // first and the content height second.
    m_gridView->setFrame({b.x() + 13, b.y() + 10, b.width(), 0});
    m_gridView->setFrame({m_gridView->frame().origin, {b.width(), gridContentHeight()}});
    m_separatorBar->setHidden(!m_isShowSeperatorLine);
    m_separatorBar->setFrame(m_isShowSeperatorLine ? gfx::Rect{0, b.height() - 2, b.width(), 2} : gfx::Rect{});
}

void CPBettingItemMechSelBallView::resetSelectedStatus() { m_gridView->clearSelectedCells(); }
void CPBettingItemMechSelBallView::updateShow() { m_gridView->updateShow(); }

// With balls 3 and 12 chosen the text is "03 12 ", trailing blank included. A row without an item
// gives an empty black run rather than no run, as type -1 matches neither colour.
std::optional<AttributedLabelComponent> CPBettingItemMechSelBallView::attributedLabelComponent() const {
    AttributedLabelComponent run;
    std::string text;
    for (const auto& ball : m_itemData ? m_itemData->range : std::vector<CPBallData>{})
        if (ball.isSelected)
            text += formatted("%02d ", ball.ballNumber);
    const int type = m_itemData ? m_itemData->type : -1;
    run.setText(text);
    run.setColor(type == 0 ? colorFromRGB(0xD81A1A) : type == 1 ? colorFromRGB(0x2059CC) : gfx::Color::black());
    run.setFontsize(12);
    return run;
}

void CPBettingItemMechSelBallView::setMechSeleBtn(rt::Ref<ZMMechanicalSeleButton> button) {
    m_mechSeleBtn = std::move(button);
}

// The pick works on real cells, not on the item, so that each ball is asked for in the same way as
// a tap and the helper's limits hold.
int CPBettingItemMechSelBallView::resMechSeletedStatus() {
    auto keep = shared_from_this();
    resetSelectedStatus();
    // A grid that has not loaded yet reports no items, so the count is then taken from the row's
    // data.
    const int cells = m_gridView->itemCount() > 0 ? m_gridView->itemCount() : GridViewNumberOfCellsInSection(*m_gridView, 0);
    // The cells have to exist before the loop below looks them up by position.
    if (!m_gridView->cellViewArrayCache())
        m_gridView->reloadGridView();
    // Positions count from 0, hence the upper end of cells - 1. If the generator gives no result
    // the list is empty and the row simply stays cleared.
    const auto positions = BettingUtils::genRandomFrom(0, cells - 1, m_meshSelectCount).value_or(std::vector<int>{});
    int picked = 0;
    for (int position : positions) {
        auto cell = m_gridView->getCellFromSubviewAtIndex(position);
        if (!cell)
            break;
        cell->setSelected(true);
        auto ball = std::dynamic_pointer_cast<CPBallGridViewCell>(cell);
        // setSelected returns nothing, so the ball itself is read to learn whether the helper took
        // it. If 6 were wanted and the third is refused, the loop ends with picked at 2 and the
        // first two stay chosen.
        if (!ball || !ball->ballData() || !ball->ballData()->isSelected)
            break;
        ++picked;
    }
    if (m_mechSeleBtn)
        m_mechSeleBtn->setSecondTitle(formatted("%d个  ", picked));
    return picked;
}

// The button must have stored the tapped part before this runs. A value of -1, neither part, does
// nothing.
void CPBettingItemMechSelBallView::mechSeleBtnValueChanged(ui::View* host) {
    if (!m_mechSeleBtn)
        return;
    const bool red = m_itemData && m_itemData->type == 0;
    if (m_mechSeleBtn->currentSelect() == 0) {
        (void)CPCtrlClicked(red ? "Button-LotteryMeshChooseRedButton" : "Button-LotteryMeshChooseBlueButton");
        resMechSeletedStatus();
    } else if (m_mechSeleBtn->currentSelect() == 1) {
        (void)CPCtrlClicked(red ? "Button-LotteryMeshChooseRedNumButton" : "Button-LotteryMeshChooseBlueNumButton");
        if (!host || !m_itemData)
            return;
        // The panel becomes a child of the host, so the point just below the button's 30 points is
        // converted from this row's coordinates to the host's.
        const gfx::Point at = convertPointToView({2.5, 30}, host);
        auto panel = ButtonGroupView::create({at.x, at.y, 315, 95}, {45, 30});
        std::vector<std::string> counts;
        // Both ends are included: a minimum of 6 and a maximum of 8 offer "6", "7" and "8".
        for (int n = m_itemData->minCount; n <= m_itemData->maxCount; ++n)
            counts.push_back(std::to_string(n));
        panel->addButtonItemWithStringArray(counts);
        panel->setPadding(100);
        // The reference is weak because the panel belongs to the host and may outlast this row.
        panel->addTarget([w = rt::Weak<CPBettingItemMechSelBallView>(
                              std::static_pointer_cast<CPBettingItemMechSelBallView>(shared_from_this()))](ButtonGroupView& g) {
            if (auto view = w.lock())
                view->btnGroupSelect(g);
        });
        panel->setDelegate(std::static_pointer_cast<CPBettingItemMechSelBallView>(shared_from_this()));
        host->addSubview(panel);
    }
}

void CPBettingItemMechSelBallView::btnGroupSelect(ButtonGroupView& group) {
    // A negative index turns into a huge unsigned value and fails the range test, which leaves the
    // count as it was.
    const auto index = static_cast<std::size_t>(group.selectIndex());
    if (index < group.buttonArray().size())
        m_meshSelectCount = fnd::Value(group.buttonArray()[index]->titleForState(ui::ControlStateNormal)).intValue();
    // The button is released before the new pick, which then writes the number of chosen balls
    // into its title.
    if (m_mechSeleBtn)
        m_mechSeleBtn->resetSeleButton();
    resMechSeletedStatus();
}

// Closing the panel has to free the button as well, otherwise it would go on reporting its right
// part as the current one.
void CPBettingItemMechSelBallView::btnGroupViewWillDisapper() {
    if (m_mechSeleBtn)
        m_mechSeleBtn->resetSeleButton();
}

// --- count button ---

rt::Ref<ZMMechanicalSeleButton> ZMMechanicalSeleButton::create(gfx::Point origin, const std::string& first,
                                                               const std::string& second) {
    // The parts are added here and not in the constructor, because their target is a shared
    // pointer to the button.
    auto button = ui::makeRef<ZMMechanicalSeleButton>(origin);
    const auto self = std::static_pointer_cast<ZMMechanicalSeleButton>(button->shared_from_this());
    // Two pictures per part, normal then highlighted, so part p uses entries 2p and 2p + 1.
    const char* images[4] = {"button-3-3", "button-3-4", "button-3-1", "button-3-2"};
    for (int part = 0; part < 2; ++part) {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setFrame({part * 67.5, 0, 67.5, 30});
        b->setBackgroundImage(lotteryImage(images[part * 2]));
        b->setBackgroundImage(lotteryImage(images[part * 2 + 1]), ui::ControlStateHighlighted);
        b->setTitle(part == 0 ? first : second + "  ");
        b->setTag(part);
        b->addTarget(self, &ZMMechanicalSeleButton::tapped, ui::ControlEventTouchUpInside);
        button->addSubview(b);
        (part == 0 ? button->m_left : button->m_right) = b;
    }
    return button;
}

ZMMechanicalSeleButton::ZMMechanicalSeleButton(gfx::Point origin) : ui::View({origin.x, origin.y, 135, 30}) {}

// The title is used as given. The two trailing blanks that create appends must come from the
// caller here, as they do in resMechSeletedStatus.
void ZMMechanicalSeleButton::setSecondTitle(const std::string& title) { m_right->setTitle(title); }

void ZMMechanicalSeleButton::tapped(ui::Control& part) {
    auto keep = shared_from_this();
    // Stored before the action runs, since the action reads currentSelect to learn which part was
    // tapped.
    m_currentSelect = part.tag();
    if (m_action)
        m_action(*this);
}

// --- row holder ---

int ballBetWithMechanical::GridViewNumberOfCellsInSection(ZMGridView&, int) {
    return subItemInfo ? static_cast<int>(subItemInfo->range.size()) : 0;
}

// Frame and type are set on every call, so a reused cell needs no separate treatment here.
rt::Ref<ZMGridViewCell> ballBetWithMechanical::GridViewItemForIndex(ZMGridView& grid, int index) {
    auto cell = std::dynamic_pointer_cast<CPBallGridViewCell>(grid.dequeueReusableCellWithIdentifier());
    if (!cell)
        cell = CPBallGridViewCell::create();
    cell->setBallData(subItemInfo, index);
    cell->setBallType(subItemInfo ? subItemInfo->type : 0);
    cell->setFrame({0, 0, kCellWidth, kCellHeight});
    return cell;
}

}  // namespace zm::lottery
