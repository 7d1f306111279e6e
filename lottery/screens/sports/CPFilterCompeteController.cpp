/*
 * Runs the match filter screen directly on the shared match bet's CPMatchFilter, with no copy of
 * the leagues or flags kept here. viewDidLoad fills the filter's league list, builds the views
 * from it and then takes the backup that goCompeteBetting restores. Check box changes arrive
 * through the group delegate and become flags in setFilterData, while league buttons and grid
 * cells write isSelected on the predicates themselves. Both paths end in updateTitle, which counts
 * the filtered matches again. Grid indexes are positions in gamePredicateArray, so that list must
 * keep its order while the grid shows it.
 */
#include "lottery/screens/sports/CPFilterCompeteController.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/SeparatorView.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/paying/SharedBets.h"
#include "lottery/screens/sports/ZMCompeteBettingController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/LotteryError.h"
#include "lottery/sports/PickspalBettingInfo.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringFormat.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace zm::lottery {
namespace {

// One radio box of a group; origin is relative to the group's own frame, and an empty hint means
// that no hint text is set.
struct CheckBoxEntry {
    const char* text;
    const char* hint;
    gfx::Point origin;
};
// The order of the rows matters: boxes are added in this order, and the filter's flag is passed as
// the index to select. A concedeFlag of 1 therefore ticks "让球", and moving a row would change what
// an already stored flag shows.
constexpr CheckBoxEntry kConcedeBoxes[] = {{"全部", "", {10, 0}}, {"让球", "", {110, 0}}, {"非让球", "", {210, 0}}};
constexpr CheckBoxEntry kOddsBoxes[] = {{"全部", "全部区域", {10, 0}},
                                  {"1.5以下", "高命中区域", {160, 0}},
                                  {"1.5-2.0", "实力赔率区间", {10, 30}},
                                  {"2.0以上", "高回报区间", {160, 30}}};

// Gives -1 when nothing is ticked. setFilterData skips negative values, so an empty group leaves
// the filter's flag as it was.
int firstChoice(const CPCheckBoxGroup& group) {
    const auto choice = group.getChoice();
    return choice.empty() ? -1 : choice.front();
}

}  // namespace

// The navigation bar is loaded here rather than in the constructor because its actions need a
// shared pointer to the screen, which exists only once makeRef has returned.
rt::Ref<CPFilterCompeteController> CPFilterCompeteController::create() {
    auto screen = ui::makeRef<CPFilterCompeteController>();
    screen->loadNavigationBar();
    return screen;
}

CPFilterCompeteController::CPFilterCompeteController() { setHidesBottomBarWhenPushed(true); }

rt::Ref<CPFilterCompeteController> CPFilterCompeteController::selfRef() {
    return std::static_pointer_cast<CPFilterCompeteController>(self());
}

void CPFilterCompeteController::loadNavigationBar() {
    loadNavBackground(*this);
    auto me = selfRef();
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string("取消"), weakAction(me, &CPFilterCompeteController::goCompeteBetting)));
    navigationItem()->setRightBarButtonItem(navRightButtonWithTitle(std::string("完成"), weakAction(me, &CPFilterCompeteController::done)));
    setNavTitle(*this, std::string("赛事筛选"));
    // These are compared with gameName as whole strings in selectBtnClicked, so each entry must be
    // spelled exactly as the league name in the match data.
    m_fiveMatchArray = {"意甲", "英超", "西甲", "德甲", "法甲"};
}

// --- building ---

void CPFilterCompeteController::viewDidLoad() {
    const auto& root = view();
    m_scrollView = ui::ScrollView::create(root->bounds());
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        root->setBackgroundColor(gfx::Color::patternImage(pattern));
    auto& bet = matchBet();
    // The leagues have to be in the filter before constructSubView, since both the count line and
    // the first grid load read from it. A bet without day lists gives an empty set of leagues.
    bet.matchFilter().setGamePredicateArrayWithDayMatchs(bet.dayMatchsArray().value_or(std::vector<Ref<CPDayMatchList>>()));
    constructSubView();
    // The backup comes after the league list is built and before the user can change anything, so
    // cancelling returns to this list with its selections and flags.
    bet.matchFilter().backupFilterOptions();
}

// The count line goes into the root view and not the scroll view, so it stays in place while the
// filter scrolls. Its height of 25 is the same 25 at which constructSubView starts the scroll
// view.
void CPFilterCompeteController::addTitle() {
    m_promptTitle = ZMTimerView::create({0, 0, 320, 25});
    m_promptTitle->timeLabel()->setFrame(m_promptTitle->bounds());
    m_promptTitle->timeLabel()->setTextAlignment(gfx::TextAlignment::Center);
    m_promptTitle->timeLabel()->setTextColor(colorFromRGB(0x8D8D8D));
    view()->addSubview(m_promptTitle);
    updateTitle();
}

// Needs m_scrollView and the two button images to be set already. The frame is in the scroll
// view's content coordinates.
rt::Ref<ui::Button> CPFilterCompeteController::createButtonWithTitle(const std::string& title, const gfx::Rect& frame) {
    auto button = ui::Button::create(frame);
    button->setTitle(title);
    button->setTitleColor(colorFromRGB(0x3C3C3C));
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->titleLabel()->setShadowOffset({0, 1});
    button->setBackgroundImage(m_btnNomal);
    button->setBackgroundImage(m_btnHightLight, ui::ControlStateHighlighted);
    // The screen holds this button, so the action keeps only a weak reference; a strong one would
    // form a cycle and neither would be freed.
    button->addAction([w = rt::Weak<CPFilterCompeteController>(selfRef())](ui::Control& control) {
        if (auto s = w.lock())
            s->selectBtnClicked(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    m_scrollView->addSubview(button);
    return button;
}

// The order of steps counts: images are loaded before the buttons that use them, and the scroll
// view gets its content height last, when the size of the grid is known.
void CPFilterCompeteController::constructSubView() {
    m_btnNomal = lotteryStretchableImage("lottery_button_selectMatch_normal", 7, 15);
    m_btnHightLight = lotteryStretchableImage("lottery_button_selectMatch_highlight", 7, 15);
    m_saishiNomal = lotteryStretchableImage("lottery_jingcai_saishi_normal", 6, 0);
    m_saishiSelect = lotteryStretchableImage("lottery_jingcai_saishi_selected", 6, 0);
    addTitle();
    view()->addSubview(m_scrollView);
    const auto separator = [&](double y, const char* title) {
        auto line = SeparatorView::create({0, y, 320, 20});
        line->setTitle(title);
        m_scrollView->addSubview(line);
    };
    separator(10, "让球选择");
    m_concedeGroup = CPCheckBoxGroup::create({0, 40, 320, 20});
    m_scrollView->addSubview(m_concedeGroup);
    separator(75, "指数区间选择");
    m_oddsGroup = CPCheckBoxGroup::create({0, 105, 320, 53});
    m_scrollView->addSubview(m_oddsGroup);
    separator(173, "赛事选择");
    m_fullSelectBtn = createButtonWithTitle(kAllTitle, {15, 203, 80, 30});
    m_reverseSelectBtn = createButtonWithTitle(kReverseTitle, {110, 203, 80, 30});
    m_only5SelectBtn = createButtonWithTitle(kOnly5Title, {205, 203, 100, 30});
    // These two replace the images set by createButtonWithTitle with the same pictures stretched
    // from other caps; the third button keeps the first ones.
    for (const auto& button : {m_fullSelectBtn, m_reverseSelectBtn}) {
        button->setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5));
        button->setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_highlight", 5, 5), ui::ControlStateHighlighted);
    }
    initCheckBoxGroup();
    // The height of 110 is provisional. After the data source is set and the grid reloaded, the
    // frame is resized to contentSize so that all the rows fit and the outer scroll view does the
    // scrolling.
    m_gridView = ZMGridView::create({15, 246, 290, 110}, ZMGridView::kStyleCellSized);
    m_gridView->setDataSource(selfAs<ZMGridViewDataSource>(this));
    m_scrollView->addSubview(m_gridView);
    const gfx::Rect b = view()->bounds();
    // Starts below the count line and ends 44 points above the bottom of the view: a view 460 high
    // gives a scroll view of 460 - 25 - 44 = 391.
    m_scrollView->setFrame({0, 25, b.width(), b.height() - 25 - 44});
    m_gridView->reloadGridView();
    m_gridView->setFrame({m_gridView->frame().origin, m_gridView->contentSize()});
    // Leaves 10 points under the grid: a grid 90 high ends at 246 + 90 = 336, which makes the
    // content 346 high.
    m_scrollView->setContentSize({m_scrollView->contentSize().width, m_gridView->frame().maxY() + 10});
}

rt::Ref<CPCheckBox> CPFilterCompeteController::createCheckBox(const std::string& text, const std::string& hint, gfx::Point origin) {
    auto box = CPCheckBox::create({}, CPCheckBox::kStyleRadio);
    box->setPromptText(text);
    if (!hint.empty())
        box->setHintText(hint);
    // Measured only after the text and hint are set, because the box is created with an empty
    // frame and takes its size from them.
    const gfx::Size size = box->sizeThatFits({});
    box->setFrame({origin, size});
    return box;
}

void CPFilterCompeteController::initCheckBoxGroup() {
    for (const CheckBoxEntry& box : kConcedeBoxes)
        m_concedeGroup->addItem(createCheckBox(box.text, box.hint, box.origin));
    for (const CheckBoxEntry& box : kOddsBoxes)
        m_oddsGroup->addItem(createCheckBox(box.text, box.hint, box.origin));
    const CPMatchFilter& filter = matchBet().matchFilter();
    // The stored flags are ticked before the delegates are attached, so this setup cannot call
    // back into setFilterData while one group is still without its choice.
    m_concedeGroup->setSelectIndex(filter.concedeFlag());
    m_oddsGroup->setSelectIndex(filter.proportionFlag());
    m_concedeGroup->setDelegate(selfAs<CPCheckBoxGroupDelegate>(this));
    m_oddsGroup->setDelegate(selfAs<CPCheckBoxGroupDelegate>(this));
}

// --- leagues ---

int CPFilterCompeteController::GridViewNumberOfCellsInSection(ZMGridView&, int) {
    return static_cast<int>(matchBet().matchFilter().gamePredicateArray().size());
}

// Cells are reused but the button is made anew each time, so its title, action and look belong to
// the league at this index. An index outside the list returns the cell with no new content.
rt::Ref<ZMGridViewCell> CPFilterCompeteController::GridViewItemForIndex(ZMGridView& grid, int index) {
    auto cell = grid.dequeueReusableCellWithIdentifier();
    if (!cell)
        cell = ZMGridViewCell::create({0, 0, 90, 30});
    const auto& leagues = matchBet().matchFilter().gamePredicateArray();
    if (index < 0 || static_cast<std::size_t>(index) >= leagues.size())
        return cell;
    const CPGamePredicate& league = *leagues[static_cast<std::size_t>(index)];
    auto button = ui::Button::create({0, 0, 90, 30});
    button->setTitle(league.gameName);
    button->setAdjustsImageWhenHighlighted(false);
    button->addAction([w = rt::Weak<CPFilterCompeteController>(selfRef())](ui::Control& control) {
        if (auto s = w.lock())
            s->selectPadItemClicked(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    selectPadItemSelect(*button, league.isSelected);
    cell->setContentView(button);
    return cell;
}

void CPFilterCompeteController::selectPadItemSelect(ui::Button& button, bool select) {
    button.setTitleColor(gfx::Color::black());
    button.setBackgroundImage(select ? m_saishiSelect : m_saishiNomal);
}

// Finds the league through the button's superview, which has to be the grid cell, and the cell's
// index in the grid. Only the tapped button is repainted, so no reload is needed.
void CPFilterCompeteController::selectPadItemClicked(ui::Button& button) {
    const auto cell = button.superview();
    const int index = cell && m_gridView ? m_gridView->getIndexOfObject(*cell) : -1;
    auto& leagues = matchBet().matchFilter().gamePredicateArray();
    if (index < 0 || static_cast<std::size_t>(index) >= leagues.size())
        return;
    CPGamePredicate& league = *leagues[static_cast<std::size_t>(index)];
    league.isSelected = !league.isSelected;
    // A change by hand means the selection no longer comes from the five-league button; the flag
    // is reported in done.
    m_isOnly5Select = false;
    selectPadItemSelect(button, league.isSelected);
    updateTitle();
}

// Tells the three buttons apart by address, not by title. Each one rewrites the whole league list.
void CPFilterCompeteController::selectBtnClicked(ui::Button& button) {
    auto& leagues = matchBet().matchFilter().gamePredicateArray();
    if (&button == m_only5SelectBtn.get()) {
        // This replaces the selection instead of adding to it: a league outside m_fiveMatchArray
        // is switched off even if it was on.
        for (const auto& league : leagues)
            league->isSelected = std::find(m_fiveMatchArray.begin(), m_fiveMatchArray.end(), league->gameName) != m_fiveMatchArray.end();
        m_isOnly5Select = true;
    } else if (&button == m_fullSelectBtn.get()) {
        for (const auto& league : leagues)
            league->isSelected = true;
        m_isOnly5Select = false;
    } else if (&button == m_reverseSelectBtn.get()) {
        for (const auto& league : leagues)
            league->isSelected = !league->isSelected;
        m_isOnly5Select = false;
    }
    // Reloading has the cells built again from isSelected, as the loops above change only the
    // predicates.
    m_gridView->reloadGridView();
    updateTitle();
}

// --- the count and the flags ---

void CPFilterCompeteController::CPCheckBoxGroupSelectChanged(const std::vector<rt::Ref<CPCheckBox>>&) {
    // The flags must be written first, because updateTitle counts through the filter and would
    // otherwise show the number for the previous choice.
    setFilterData();
    updateTitle();
}

void CPFilterCompeteController::setFilterData() {
    CPMatchFilter& filter = matchBet().matchFilter();
    if (const int concede = firstChoice(*m_concedeGroup); concede >= 0)
        filter.setConcedeFlag(concede);
    if (const int odds = firstChoice(*m_oddsGroup); odds >= 0)
        filter.setProportionFlag(odds);
}

// Adds up the matches of the filtered days, so days with 3, 0 and 5 matches give 8. The filtered
// list is fetched again on each call and nothing is cached.
int CPFilterCompeteController::getMatchCount() const {
    int count = 0;
    for (const auto& day : matchBet().getFiltedMatchsArray())
        count += static_cast<int>(day->matchList.size());
    return count;
}

void CPFilterCompeteController::updateTitle() {
    if (m_promptTitle)
        m_promptTitle->timeLabel()->setText(fnd::stringWithFormat("共有%d场比赛", getMatchCount()));
}

// --- leaving ---

void CPFilterCompeteController::done() {
    (void)CPCtrlClicked("Button-LotteryGoGamesChooseButton");
    // With an empty result the screen stays open and the filter keeps its current settings, so the
    // user can go on changing them.
    if (matchBet().getFiltedMatchsArray().empty()) {
        showLotteryAlert(kEmptyResult);
        return;
    }
    (void)CPCtrlClicked(fnd::stringWithFormat("concede = %d&odds = %d&isOnly5Select = %d", firstChoice(*m_concedeGroup),
                                              firstChoice(*m_oddsGroup), m_isOnly5Select ? 1 : 0));
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The screen beneath is looked up and told before the pop, while this controller is still in
    // the stack. The check against begin() protects me - 1, and a screen of another type beneath
    // is simply returned to without the flag.
    const auto& stack = navigation->viewControllers();
    const auto me = std::find(stack.begin(), stack.end(), self());
    if (me != stack.end() && me != stack.begin())
        if (auto list = std::dynamic_pointer_cast<ZMCompeteBettingController>(*(me - 1)))
            list->setIsFilterResult(true);
    navigation->popViewControllerAnimated(true);
}

void CPFilterCompeteController::goCompeteBetting() {
    (void)CPCtrlClicked("Button-LotteryBackGamesChooseButton");
    // Restored before leaving, so the screen that comes back already reads the old filter.
    matchBet().restoreMatchFilterFromBackup();
    goBackAction(*this);
}

// Gives an empty name for lottery types other than 21 and 16, and both callers then skip tracking.
// The type is read afresh on each call, so enter and leave match as long as it does not change
// while the screen is shown.
std::string CPFilterCompeteController::pageName() const {
    const int type = BettingInfo::sharedBettingInfo().lotteryType();
    return type == 21 ? "Page_LotteryJCZQGamgesChoose" : type == 16 ? "Page_LotteryZQDCGamgesChoose" : std::string();
}

void CPFilterCompeteController::viewDidAppear(bool) {
    if (const std::string page = pageName(); !page.empty())
        (void)CPTrackPageEnter(page);
}

void CPFilterCompeteController::viewDidDisappear(bool) {
    if (const std::string page = pageName(); !page.empty())
        (void)CPTrackPageLeave(page);
}

}  // namespace zm::lottery
