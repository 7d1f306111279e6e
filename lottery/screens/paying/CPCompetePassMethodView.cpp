/*
 * Shows the passes of the shared match bet as one or two table rows of check boxes and writes a
 * tick straight into that bet. The pop-up feeds the table; a row cell in turn feeds its own grid
 * and listens to the boxes it puts there. A tick goes from box to cell, which finds the pass by
 * its place in the grid and its array by the table row, asks the bet to accept it and then has the
 * pop-up recount stakes and money. The pop-up keeps no copy of the choice, so closing it merely
 * tells the delegate which button was pressed.
 */
#include "lottery/screens/paying/CPCompetePassMethodView.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/paying/SharedBets.h"
#include "shell/screens/Colors.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"

namespace zm::lottery {
namespace {

// Three cells and two column margins take 3 * 60 + 2 * 25 = 230 points, which fits the grid's
// width of 240; a fourth column would need 315.
constexpr double kCellWidth = 60;
constexpr double kCellHeight = 21;
constexpr int kColumnMargin = 25;


}  // namespace

// --- one row ---

rt::Ref<CompetePassMethodCell> CompetePassMethodCell::create() {
    // build() cannot move into the constructor: it calls shared_from_this(), which has no owner to
    // share until makeRef has returned.
    auto cell = ui::makeRef<CompetePassMethodCell>();
    cell->setUp();
    cell->build();
    return cell;
}

CompetePassMethodCell::CompetePassMethodCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void CompetePassMethodCell::build() {
    // The height starts at 0 because it depends on the passes; layoutSubviews() sets it from the
    // grid's content size.
    m_gridView = ZMGridView::create({0, 10, 240, 0}, ZMGridView::kStyleCellSized);
    m_gridView->setDataSource(std::dynamic_pointer_cast<ZMGridViewDataSource>(shared_from_this()));
    m_gridView->setColMargin(kColumnMargin);
    contentView()->addSubview(m_gridView);
    m_dottedLine = lotteryStretchableImage("lottery_seqline_horizontal_dotted", 5, 0);
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
}

// The passes are stored before the reload because the grid asks for them back through the two
// GridView methods below. A new number of passes changes the content size, so a layout has to
// follow to resize the grid's frame.
void CompetePassMethodCell::setData(std::vector<rt::Ref<CPSeriesPass>> passes) {
    m_data = std::move(passes);
    m_gridView->reloadGridView();
    setNeedsLayout();
}

// The flag is read in drawRect() alone and changes no sizes, so a redraw is enough and no layout
// is asked for.
void CompetePassMethodCell::setHasSepLine(bool on) {
    m_hasSepLine = on;
    setNeedsDisplay();
}

// Null when the grid has no cell at that index, or when the cell there holds no check box.
rt::Ref<CPCheckBox> CompetePassMethodCell::checkBoxAt(int index) {
    auto cell = m_gridView->getCellFromSubviewAtIndex(index);
    return cell ? std::dynamic_pointer_cast<CPCheckBox>(cell->contentView()) : nullptr;
}

int CompetePassMethodCell::GridViewNumberOfCellsInSection(ZMGridView&, int) { return static_cast<int>(m_data.size()); }

rt::Ref<ZMGridViewCell> CompetePassMethodCell::GridViewItemForIndex(ZMGridView& grid, int index) {
    auto cell = grid.dequeueReusableCellWithIdentifier();
    if (!cell)
        cell = ZMGridViewCell::create({0, 0, kCellWidth, kCellHeight});
    // An index outside the passes still yields a cell, so the grid gets no null; no box is made
    // for it.
    if (index < 0 || static_cast<std::size_t>(index) >= m_data.size())
        return cell;
    const auto& pass = m_data[static_cast<std::size_t>(index)];
    // A new box is made even for a reused grid cell, so no tick, prompt or disabled state of an
    // earlier pass carries over.
    auto box = CPCheckBox::initCheckBoxWithStyle(CPCheckBox::kStyleCheck);
    box->setDelegate(std::dynamic_pointer_cast<CPCheckBoxDelegate>(shared_from_this()));
    box->setCanSelect(!pass->isForbiden());
    box->setPromptText(pass->getSeriesPassName());
    box->setIsSelect(pass->isCheckboxSelect());
    // Measured last, when the box already has its prompt text, so that the frame can take in the
    // name of the pass.
    box->setFrame({{0, 0}, box->sizeThatFits({})});
    cell->setContentView(box);
    return cell;
}

// The box has already flipped when this runs, so isSelect() is the wanted state, not the old one.
// Pass and bet follow it, or the box is turned back.
void CompetePassMethodCell::checkBoxStateChange(CPCheckBox& box) {
    auto gridCell = box.superview();
    if (!gridCell)
        return;
    // A box knows nothing of its pass; the link is the place of its grid cell, which equals the
    // index in m_data. A negative result means that the cell is not in this grid.
    const int p = m_gridView->getIndexOfObject(*gridCell);
    if (p < 0 || static_cast<std::size_t>(p) >= m_data.size())
        return;
    auto table = std::dynamic_pointer_cast<ui::TableView>(superview());
    const auto row = table ? table->indexPathForCell(this) : std::nullopt;
    // The row number doubles as the array index given to the bet: 0 for the free passes, 1 for the
    // multi passes, the same split as in tableViewCellForRowAtIndexPath(). A cell outside a table
    // counts as row 0.
    const int a = row ? static_cast<int>(row->row) : 0;
    const auto& pass = m_data[static_cast<std::size_t>(p)];
    pass->setIsSelected(box.isSelect());
    if (matchBet().HandleSeriesPassClickedAtArrayIndex(a, p)) {
        // The cell holds no pointer to the pop-up and reaches it as the delegate of the table it
        // sits in. Without one the tick still counts, but no labels are refreshed.
        if (auto popUp = table ? std::dynamic_pointer_cast<CPCompetePassMethodView>(table->tableDelegate()) : nullptr)
            popUp->updateStackNumAndMoney();
        return;
    }
    // Refused over the cap: box, pass and bet agree again as before the tick.
    box.setIsSelect(!box.isSelect());
    // Copies the box after it was turned back: a refused tick went from off to on, the box is off
    // again, and the pass becomes off with it.
    pass->setIsSelected(box.isSelect());
}

void CompetePassMethodCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size content = m_gridView->contentSize();
    m_gridView->setFrame({0, 10, content.width, content.height});
}

// The 22 extra points are the 10 above the grid and 12 below it, where the dotted line runs.
// Content 50 points high gives a row of 72, with the grid from 10 to 60 and the line from 70 to
// 72.
gfx::Size CompetePassMethodCell::sizeThatFits(gfx::Size) const {
    const gfx::Size content = m_gridView->contentSize();
    return {content.width, content.height + 22};
}

void CompetePassMethodCell::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) {
    ui::TableViewCell::drawRect(ctx, rect);
    const double w = bounds().width();
    if (!m_hasSepLine || w <= 0 || !m_dottedLine)
        return;
    const double y = bounds().height() - 2;
    // Dashes 4 points wide start every 7 points, which leaves gaps of 3. In a row 240 wide the
    // last one starts at 238.
    for (double x = 0; x < w; x += 7)
        ctx.drawImage(m_dottedLine, {x, y, 4, 2});
}

// --- the pop-up ---

rt::Ref<CPCompetePassMethodView> CPCompetePassMethodView::create(gfx::Rect frame) {
    auto view = ui::makeRef<CPCompetePassMethodView>(frame);
    view->initView();
    return view;
}

CPCompetePassMethodView::CPCompetePassMethodView(gfx::Rect frame) : ui::View(frame) {}

void CPCompetePassMethodView::loadImage() {
    m_btnNomal = lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5);
    m_btnHightLight = lotteryStretchableImage("lottery_button_selectMatch_highlight", 5, 5);
    m_viewBg = lotteryStretchableImage("lottery_backgound_passMethod", 31, 11);
    m_seqLine = lotteryStretchableImage("lottery_seqline_horizontal_light", 1, 1);
}

void CPCompetePassMethodView::initView() {
    // Must come first: addSeqLine() and createBtn() use the images it loads.
    loadImage();
    // Replaces whatever frame create() was given, so the dimming covers the whole screen, bars
    // included, when the layer lies in a view of that size.
    setFrame(ui::Screen::bounds());
    setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    m_backGroudView = ui::ImageView::create({20, 64, 280, 360});
    m_backGroudView->setImage(m_viewBg);
    // The table and both buttons are inside this image view, so it has to let touches in.
    m_backGroudView->setUserInteractionEnabled(true);
    addSubview(m_backGroudView);

    m_tableView = ui::TableView::create({20, 66, 240, 230}, ui::TableViewStyle::Plain);
    m_tableView->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_backGroudView->addSubview(m_tableView);

    // The title comes before the line, which is placed from the title's frame: the title ends at
    // 18 + 15 = 33, the line starts 8 lower at 41, and the prompt follows at 46.
    addTitleView();
    addSeqLine();
    addPromptLabel();

    // createBtn() gives both buttons a common look; the calls after it replace font, colours and
    // images where the two differ.
    m_comfirm = createBtn({145, 310, 120, 35}, "确定");
    m_comfirm->setTitleColor(gfx::Color::whiteColor());
    m_comfirm->setTitleShadowColor(colorFromRGB(0x62110A));
    m_comfirm->setTitleShadowColor(colorFromRGB(0x62110A), ui::ControlStateHighlighted);
    m_comfirm->titleLabel()->setShadowOffset({0, -1});
    m_comfirm->setTitleEdgeInsets({1, 1, 1, 1});
    m_comfirm->titleLabel()->setFont(gfx::Font::systemFont(18));
    m_comfirm->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_normal", 5, 0));
    m_comfirm->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_highlight", 5, 0), ui::ControlStateHighlighted);

    m_cancel = createBtn({15, 310, 120, 35}, "取消");
    m_cancel->titleLabel()->setFont(gfx::Font::systemFont(18));
    m_cancel->setTitleColor(colorFromRGB(0x411F1D));
    m_cancel->setTitleShadowColor(gfx::Color::whiteColor());
    m_cancel->titleLabel()->setShadowOffset({0, 1});
    m_cancel->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_passMethodVIew_normal", 5, 0));
    m_cancel->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_passMethodVIew_highlight", 5, 0), ui::ControlStateHighlighted);
}

void CPCompetePassMethodView::addTitleView() {
    const double w = m_backGroudView->frame().width();
    m_title = ui::Label::create({0, 18, w, 15});
    m_title->setFont(gfx::Font::systemFont(15));
    m_title->setTextColor(colorFromRGB(0x411F1D));
    m_title->setShadowColor(gfx::Color::whiteColor());
    m_title->setShadowOffset({0, 1});
    m_title->setBackgroundColor(gfx::Color::clear());
    m_title->setText(kTitle);
    m_title->setTextAlignment(gfx::TextAlignment::Center);
    m_backGroudView->addSubview(m_title);
}

void CPCompetePassMethodView::addSeqLine() {
    const double w = m_backGroudView->frame().width();
    m_seqLineView = ui::ImageView::createWithImage(m_seqLine);
    m_seqLineView->setFrame({18, m_title->frame().maxY() + 8, w - 36, 2});
    m_backGroudView->addSubview(m_seqLineView);
}

void CPCompetePassMethodView::addPromptLabel() {
    auto label = [&](const gfx::Rect& frame, std::uint32_t rgb) {
        auto l = ui::Label::create(frame);
        l->setTextColor(colorFromRGB(rgb));
        l->setBackgroundColor(gfx::Color::clear());
        l->setFont(gfx::Font::systemFont(12));
        l->setTextAlignment(gfx::TextAlignment::Left);
        m_backGroudView->addSubview(l);
        return l;
    };
    m_promptText = label({60, 46, frame().width() - 100, 20}, 0x8D8D8D);
    // One grey label carries both words. The 17 spaces leave a gap for the stake number, which is
    // a label of its own laid over it at x 90; the money stands at 175.
    m_promptText->setText("投注:" + std::string(17, ' ') + "金额:");
    m_promptStackNum = label({90, 46, 50, 20}, 0xFF5000);
    m_promptStackMoney = label({175, 46, 80, 20}, 0xFF5000);
    // Zeros are placeholders until updateStackNumAndMoney() is called; the pop-up does not call it
    // while it is being built.
    setStackNumAndTotalMoney(0, 0);
}

rt::Ref<ui::Button> CPCompetePassMethodView::createBtn(const gfx::Rect& frame, const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setTitleColor(colorFromRGB(0x411F1D));
    button->setTitleShadowColor(colorFromRGB(0xEEE9E0));
    button->setBackgroundImage(m_btnNomal);
    button->setBackgroundImage(m_btnHightLight, ui::ControlStateHighlighted);
    // The view owns the button, so a strong reference to the view in the action would form a cycle
    // and neither would be freed.
    button->addAction([w = weak_from_this()](ui::Control& sender) {
        auto me = std::static_pointer_cast<CPCompetePassMethodView>(w.lock());
        if (auto* b = dynamic_cast<ui::Button*>(&sender); me && b)
            me->btnClicked(*b);
    }, ui::ControlEventTouchUpInside);
    m_backGroudView->addSubview(button);
    return button;
}

// Money is stakes times multiple times 2 yuan: 3 plain and 4 series stakes at multiple 5 make 7
// stakes and 7 * 10 = 70 yuan. The saturating helpers stop at the largest value where plain
// arithmetic would overflow.
void CPCompetePassMethodView::updateStackNumAndMoney() {
    auto& b = matchBet();
    const StakeCount stakes = saturatingAdd(b.stackNum(), b.stackNumSeriesPass());
    setStackNumAndTotalMoney(stakes, saturatingMultiply(stakes, static_cast<StakeCount>(b.multiNum()) * 2));
}

void CPCompetePassMethodView::setStackNumAndTotalMoney(std::int64_t stakes, std::int64_t money) {
    m_promptStackNum->setText(std::to_string(stakes) + "注");
    m_promptStackMoney->setText(std::to_string(money) + "元");
}

void CPCompetePassMethodView::btnClicked(ui::Button& button) {
    auto keep = shared_from_this();  // the superview may hold the last reference
    removeFromSuperview();
    // The view is off the screen before the delegate hears of it. With the delegate gone the
    // pop-up just closes, and the edited choice is neither committed nor cancelled from here.
    auto d = delegate();
    if (!d)
        return;
    if (&button == m_comfirm.get())
        d->commitButtonClicked(button);
    else if (&button == m_cancel.get())
        d->cancelButtonClicked(button);
}

std::size_t CPCompetePassMethodView::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The row of free passes is there even when its array is empty; the second row depends on the
    // multi passes.
    return matchBet().passManager().multiSeriesPassArray().empty() ? 1 : 2;
}

rt::Ref<ui::TableViewCell> CPCompetePassMethodView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CompetePassMethodCell>(
        table.dequeueReusableCellWithIdentifier(CompetePassMethodCell::kReuseIdentifier));
    if (!cell)
        cell = CompetePassMethodCell::create();
    const auto& manager = matchBet().passManager();
    // The vector is copied, but its references point to the manager's own pass objects, so a tick
    // in the cell changes the bet's passes themselves.
    cell->setData(path.row == 0 ? manager.freeSeriesPassArray() : manager.multiSeriesPassArray());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The line separates rows, so the last one has none: with two rows just row 0 gets it, and a
    // single row goes without.
    cell->setHasSepLine(path.row + 1 < tableViewNumberOfRowsInSection(table, 0));
    return cell;
}

std::optional<double> CPCompetePassMethodView::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    // The row measures itself from its passes.
    auto probe = CompetePassMethodCell::create();
    const auto& manager = matchBet().passManager();
    // Has to choose the array as the cell method does, or the height would belong to the other
    // row's passes. The grid reloads within setData(), so its content size can be read without
    // laying out the probe.
    probe->setData(path.row == 0 ? manager.freeSeriesPassArray() : manager.multiSeriesPassArray());
    (void)table;
    return probe->sizeThatFits({}).height;
}

}  // namespace zm::lottery
