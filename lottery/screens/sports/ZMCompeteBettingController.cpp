/*
 * Runs the screen on which matches are picked for a bet: it loads the day lists, shows them as
 * collapsible sections and hands the selection to the stake list. Picks and stakes live in the
 * shared match bet, while m_itemData holds the day lists the table shows. An open information row
 * is a null entry right after its match, so code walking these lists must expect nulls while rows
 * are open. An init call must come before the view loads, since the title bar, the request and the
 * buttons depend on the lottery type. A finished load carries the old selection into the new list
 * before the table is reloaded.
 */
#include "lottery/screens/sports/ZMCompeteBettingController.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/paying/SharedBets.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/sports/CPFilterCompeteController.h"
#include "lottery/screens/sports/CPMatchBasketBallCell.h"
#include "lottery/screens/sports/FootballMatchCells.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryError.h"
#include "lottery/sports/MatchOperations.h"
#include "lottery/sports/PickspalBettingInfo.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace zm::lottery {
namespace {

constexpr fnd::Logger kLog("lottery.sports");

struct RulePage {
    int type;
    const char* resource;
    const char* title;
};
constexpr RulePage kRulePages[] = {
    {21, "lottery_rule_jczq", "竞彩足球玩法"},
    {20, "lottery_rule_jclq", "竞彩篮球玩法"},
    {16, "lottery_rule_zqdc", "足球单场玩法"},
};

// A caption's left edge and width, in points on the 320 wide title bar.
struct Caption {
    const char* text;
    double x;
    double width;
};

// The column captions and red separators of the title bar for the type and play method.
struct TitleColumns {
    std::vector<Caption> captions;
    std::vector<double> separators;
};

// Types 16 and 21 share one layout whatever the play method, while type 20 has one for each of
// methods 1 and 2. Both basketball layouts fill the bar exactly: 193 + 127 and 172 + 148 are 320.
// Other combinations give empty columns.
TitleColumns titleColumns(int type, int playMethod) {
    if (type == 16 || type == 21)
        return {{{"赛事", 0, 70}, {"主胜(让球)", 70, 95}, {"平", 165, 70}, {"主负", 232, 85}}, {65, 164, 224}};
    if (type == 20 && playMethod == 1)
        return {{{"赛事", 0, 70}, {"主负", 65, 126}, {"主胜", 193, 127}}, {65, 193}};
    if (type == 20 && playMethod == 2)
        return {{{"赛事", 0, 70}, {"主负", 65, 105}, {"主胜(动态让分)", 172, 148}}, {65, 172}};
    return {};
}

// A null entry in a day's list stands for the information row of the match before it.
bool isMarker(const Ref<CPFootballMatch>& entry) { return !entry; }

}  // namespace

rt::Ref<ZMCompeteBettingController> ZMCompeteBettingController::create() {
    return ui::makeRef<ZMCompeteBettingController>();
}

// Makes the two ways of opening the screen callable by name, for code that creates it through the
// class registry.
void ZMCompeteBettingController::describeClass(rt::ClassDescription<ZMCompeteBettingController>& d) {
    d.method("initWithLotteryType:", &ZMCompeteBettingController::initFromValue);
    d.method("initForManualAddStackWithLotteryType:", &ZMCompeteBettingController::initForManualAddFromValue);
}

ZMCompeteBettingController::ZMCompeteBettingController() { setHidesBottomBarWhenPushed(true); }

// Both the observer and the timer hold the screen weakly, so neither could call into a destroyed
// one; this takes them out of the notification center and the main loop instead of leaving them
// behind.
ZMCompeteBettingController::~ZMCompeteBettingController() {
    if (m_countObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_countObserver);
    if (m_leaveTimer)
        m_leaveTimer->invalidate();
}

rt::Ref<ZMCompeteBettingController> ZMCompeteBettingController::selfRef() {
    return std::static_pointer_cast<ZMCompeteBettingController>(self());
}

// --- opening ---

void ZMCompeteBettingController::initWithLotteryType(int type) {
    m_lottryType = type;
    m_isManualAddStack = false;
    m_reLoading = false;
    // The shared bet must know the type before the view loads, because the title, the columns and
    // the request all ask it for the play method.
    matchBet().setLotteryType(type);
    // The stake list and the tracking read the match lottery's type and name from the number bet.
    BettingInfo::sharedBettingInfo().resetContentBasedLotteryType(type);
    loadNavigationBar();
}

// The order matters: initWithLotteryType resets the manual flag and builds the bar with the hall
// button, so the flag is set afterwards and the bar built again to get "取消" in its place.
void ZMCompeteBettingController::initForManualAddStackWithLotteryType(int type) {
    initWithLotteryType(type);
    m_isManualAddStack = true;
    loadNavigationBar();
}

void ZMCompeteBettingController::loadNavigationBar() {
    loadNavBackground(*this);
    auto me = selfRef();
    navigationItem()->setLeftBarButtonItem(
        m_isManualAddStack
            ? navLeftButtonWithTitle(std::string("取消"), weakAction(me, &ZMCompeteBettingController::cancleManaulAddMatchs))
            : navLeftButtonWithTitle(std::string(kHallTitle), weakAction(me, &ZMCompeteBettingController::goLotteryHall)));
    auto rules = navRightButtonWithTitleImage(std::nullopt, "lottery_button_lotteryGuize", weakAction(me, &ZMCompeteBettingController::showHelper));
    // Basketball gets the rules button alone; showFilterCompete opens nothing for it either.
    if (m_lottryType == 20) {
        navigationItem()->setRightBarButtonItem(rules);
    } else {
        auto filter = navRightButtonWithTitleImage(std::nullopt, "lottery_button_shaixuan_normal",
                                                   weakAction(me, &ZMCompeteBettingController::showFilterCompete));
        navigationItem()->setRightBarButtonItem(navRightButtons({filter, rules}));
    }
}

// --- building ---

void ZMCompeteBettingController::viewDidLoad() {
    const auto& root = view();
    gfx::Rect frame = root->frame();
    // Takes the navigation bar's height off first, because the table and the bottom bar are placed
    // from the root view's bounds.
    frame.size.height -= kNavigationBarHeight;
    root->setFrame(frame);
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        root->setBackgroundColor(gfx::Color::patternImage(pattern));
    // Must run before initTableView, which puts the table below the title bar only if that bar
    // already exists.
    initTitle();
    initTableView();
    updateTitle();
    setNavWithlotteryType();
    if (m_isManualAddStack) {
        // The shared bet still holds the day lists the stake list's matches came from.
        addTableViewFooter();
        m_itemData = matchBet().getFiltedMatchsArray();
    } else {
        // A screen opened from the hall starts empty and fills when the request is answered,
        // through refreshDataFinished.
        m_reLoading = true;
        getCompeteFootBallMatchHasLoading(true);
    }
    addBottomBar();
    m_noDataView = createNoResultPageWithImage(*this, "lottery_jingcai_matchesEmpty", kEmptyPrompt, 100);
    if (!m_refreshHeaderView) {
        const double height = m_tableView->bounds().height();
        // Placed one table height above the content's origin, so the header stays out of sight
        // until the list is pulled down.
        m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, root->bounds().width(), height});
        m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_tableView->addSubview(m_refreshHeaderView);
    }
}

void ZMCompeteBettingController::initTitle() {
    const auto columns = titleColumns(m_lottryType, matchBet().playMethod());
    // Only these three types have a title bar; for others m_titleBar stays null and the table
    // starts at the top.
    if (m_lottryType != 16 && m_lottryType != 20 && m_lottryType != 21)
        return;
    // A rebuilt bar replaces the one of the previous play method.
    if (m_titleBar)
        m_titleBar->removeFromSuperview();
    auto bar = ui::ImageView::createWithImage(lotteryImage("lottery_background_jingcaiTitle"));
    bar->setFrame({0, 0, 320, kTitleBarHeight});
    for (const Caption& caption : columns.captions) {
        auto label = ui::Label::create({caption.x, 0, caption.width, kTitleBarHeight});
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(gfx::Color::whiteColor());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColor(gfx::Color::clear());
        label->setShadowColor(colorFromRGB(0xD85C28));
        label->setShadowOffset({0, 1});
        label->setText(caption.text);
        bar->addSubview(label);
    }
    for (double x : columns.separators) {
        auto line = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_verticall_red"));
        line->setFrame({x, 9, 2, 12});
        bar->addSubview(line);
    }
    view()->addSubview(bar);
    // Kept so that the next call can remove this bar. Without that, a change of play method would
    // stack a new bar on the old one.
    m_titleBar = bar;
}

void ZMCompeteBettingController::initTableView() {
    m_sectionDownImage = lotteryStretchableImage("lottery_header_matchesExpand", 29, 0);
    m_sectionUpImage = lotteryStretchableImage("lottery_header_matchesClose", 29, 0);
    const gfx::Rect b = view()->bounds();
    const double top = m_titleBar ? kTitleBarHeight : 0;
    // The height loses the title bar, if there is one, and 45 points at the bottom for the bar
    // that addBottomBar adds.
    m_tableView = ui::TableView::create({0, top, b.width(), b.height() - top - 45}, ui::TableViewStyle::Plain);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        m_tableView->setBackgroundColor(gfx::Color::patternImage(pattern));
    view()->addSubview(m_tableView);
    // The table was added later and would otherwise lie above the title bar.
    if (m_titleBar)
        view()->bringSubviewToFront(m_titleBar);
    m_footerLine = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_seqline_horizontal_matches", 4, 0));
    m_footerLine->setFrame({0, 0, b.width(), 3});
}

// Also undoes the hiding done in sectionTitleClicked, so the line is visible whenever it is put
// back.
void ZMCompeteBettingController::addTableViewFooter() {
    m_footerLine->setHidden(false);
    m_tableView->setTableFooterView(m_footerLine);
}

void ZMCompeteBettingController::addBottomBar() {
    const auto& root = view();
    const gfx::Rect b = root->bounds();
    m_bottomBar = ZMBottomBar::create({0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight});
    // The clear and confirm actions below are made with weakAction, since the screen owns the bar,
    // the bar holds the buttons, and a strong reference would close the circle.
    m_bottomBar->recordTapsAsClicks();
    auto me = selfRef();
    auto clear = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clear->setBackgroundImage(lotteryImage("lottery_button_empty_normal"));
    clear->addAction([act = weakAction(me, &ZMCompeteBettingController::resetSelectedStatus)](ui::Control&) { act(); },
                     ui::ControlEventTouchUpInside);
    m_bottomBar->setLeftBtnItemWithSize(clear, {30, 30});
    auto confirm = ui::Button::buttonWithType(ui::ButtonType::Custom);
    confirm->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_normal", 5, 0));
    confirm->setBackgroundImage(lotteryStretchableImage("lottery_button_ok_highlight", 5, 0), ui::ControlStateHighlighted);
    confirm->setTitleEdgeInsets({1, 1, 1, 1});
    confirm->titleLabel()->setFont(gfx::Font::systemFont(17));
    confirm->setTitleShadowColor(colorFromRGB(0x62110A));
    confirm->titleLabel()->setShadowOffset({0, -1});
    confirm->setTitle(m_isManualAddStack ? "完成" : "确定");
    confirm->setTitleColor(gfx::Color::whiteColor());
    confirm->addAction([act = weakAction(me, &ZMCompeteBettingController::goBetting)](ui::Control&) { act(); },
                       ui::ControlEventTouchUpInside);
    m_bottomBar->setRightBtnItemWithSize(confirm, {50, 35});
    // Only an address is handed over, so the delegate must live at least as long as the bar; it
    // belongs to the shared bet, not to this screen.
    m_bottomBar->setProcessWideDelegate(&matchBet().matchPageBottombarDelegate());
    // tapMatchOption posts this after each tap on a match row, which is how the bar follows the
    // picks without the rows knowing the screen. The returned token is kept for the destructor.
    m_countObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(self()), kSelectedMatchsCountChange, nullptr,
        [w = rt::Weak<ZMCompeteBettingController>(me)](const fnd::Notification&) {
            if (auto s = w.lock())
                s->updateBottomBar();
        });
    root->addSubview(m_bottomBar);
    root->bringSubviewToFront(m_bottomBar);
    m_bottomBar->updateContent();
}

// --- title and play methods ---

void ZMCompeteBettingController::updateTitle() {
    setNavTitle(*this, pickspalBettingInfo::getPlaymethodNameWithLottery(m_lottryType, matchBet().playMethod()));
}

// The chooser is left out when matches are added to an existing bet, because switching the play
// method clears the stakes already there.
void ZMCompeteBettingController::setNavWithlotteryType() {
    if (matchBet().playMethodCount() > 1 && !m_isManualAddStack)
        addExtensionWithAction(*this, weakAction(selfRef(), &ZMCompeteBettingController::middleTitleClick));
}

void ZMCompeteBettingController::middleTitleClick() {
    auto* navigation = navigationController();
    const auto names = matchBet().getPlayMethodNames();
    if (!navigation || !names)
        return;
    const gfx::Size item = m_lottryType == 20 ? gfx::Size{122, 30} : gfx::Size{80, 30};
    auto panel = ButtonGroupView::create({20, 52, 270, 95}, item);
    panel->addButtonItemWithStringArray(*names);
    // The panel is held by this screen, so its callback refers back weakly.
    panel->addTarget([w = rt::Weak<ZMCompeteBettingController>(selfRef())](ButtonGroupView& p) {
        if (auto s = w.lock())
            s->buttonGroupSelect(p);
    });
    panel->setDelegate(selfAs<ButtonGroupDelegate>(this));
    if (const auto& title = navigationItem()->titleView())
        title->setClipsToBounds(false);
    panel->setPadding(130);
    navigation->view()->addSubview(panel);
    m_playMethodPanel = panel;
}

// The order is deliberate: switch the method, clear the stakes, then redraw and load. The title,
// the columns and the request all read the new play method from the shared bet.
void ZMCompeteBettingController::buttonGroupSelect(ButtonGroupView& panel) {
    (void)CPCtrlClicked(fnd::stringWithFormat("selectIndex = %d", panel.selectIndex()));
    auto& bet = matchBet();
    // No answer counts like "not switched": the stakes and the list stay as they are.
    if (!bet.switchToPlayMethodWithIndex(panel.selectIndex()).value_or(false))
        return;
    // Cleared before the load, or carrySelectionOver would bring picks made under the previous
    // play method into the new list.
    bet.clearStakes();
    updateTitle();
    updateBottomBar();
    initTitle();
    m_reLoading = true;
    getCompeteFootBallMatchHasLoading(true);
}

// Turns the title's arrow back when the play method panel closes.
void ZMCompeteBettingController::btnGroupViewWillDisapper() { rotateArrow(*this); }

void ZMCompeteBettingController::updateBottomBar() {
    if (m_bottomBar)
        m_bottomBar->updateContent();
}

// --- loading ---

void ZMCompeteBettingController::getCompeteFootBallMatchHasLoading(bool overlay) {
    if (overlay)
        showLoadingViewWithText(*this, std::string());
    // A newer list replaces the one asked before: its answer would show another play method's odds.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    auto engine = HttpEngine::httpEnging();
    if (!engine)
        return;
    const CPPickspalMatchReq req = pickspalMatchReqFor(m_lottryType, matchBet().playMethod());
    // The blocks hold the screen until the answer is handled, also after it left the stack.
    auto me = selfRef();
    // The callbacks are made before the operation exists, so they share this slot, which is filled
    // right after the request returns. It is weak so that an operation's callbacks do not keep the
    // operation itself alive.
    auto operation = std::make_shared<std::weak_ptr<LotteryOperation>>();
    m_currencyOperation = engine->GetPickspalMatches(
        req,
        [me, operation](std::optional<std::vector<Ref<CPDayMatchList>>> days) {
            // An answer counts only while its operation is the current one. If A is asked, then B,
            // a late answer from A no longer equals m_currencyOperation and is dropped.
            if (me->m_currencyOperation == operation->lock())
                me->loadAnswered(std::move(days));
        },
        [me, operation](const LotteryError& error) {
            if (me->m_currencyOperation == operation->lock())
                me->loadFailed(error);
        });
    *operation = m_currencyOperation;
    if (!m_currencyOperation)
        kLog.warning("no match list for lottery type %d", m_lottryType);
}

// The new days go into the shared bet first, because refreshDataFinished reads them back from
// there to carry the selection and fill the table.
void ZMCompeteBettingController::loadAnswered(std::optional<std::vector<Ref<CPDayMatchList>>> days) {
    m_connectTime = fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date::now());
    matchBet().setDayMatchsArray(std::move(days));
    refreshDataFinished();
    CPIssuePickerManager::sharedIssueManager().updatePickspalIssueWithMatchsValid(true, m_lottryType);
}

void ZMCompeteBettingController::loadFailed(const LotteryError& error) {
    // An empty list replaces the old one, so the steps that follow carry nothing over: after a
    // failed load the selection is empty and the no-data page appears.
    matchBet().setDayMatchsArray(std::vector<Ref<CPDayMatchList>>());
    error.showAlertWithDefMsg(std::nullopt);
    m_reLoading = false;
    refreshDataFinished();
    CPIssuePickerManager::sharedIssueManager().updatePickspalIssueWithMatchsValid(false, m_lottryType);
}

// Common end of a successful and a failed load. It closes the loading view and the refresh header,
// then brings the selection, the table, the empty page and the first-use hint up to date in that
// order.
void ZMCompeteBettingController::refreshDataFinished() {
    hideLoadingView();
    m_reLoading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    // Runs before the reload, so the rows are drawn with the restored picks.
    carrySelectionOver();
    m_itemData = matchBet().getFiltedMatchsArray();
    if (m_tableView) {
        m_tableView->reloadData();
        // Lays the rows out at once, because offerFirstUseHint below looks for the cell of the
        // first row.
        m_tableView->layoutIfNeeded();
    }
    showNoDataPage();
    offerFirstUseHint(true);
}

// A load brings new match objects, so the selection is rebuilt from them by id. Selected matches
// that the new days do not contain fall out, and the result follows the order of the new list, not
// the order of picking.
void ZMCompeteBettingController::carrySelectionOver() {
    auto& bet = matchBet();
    // A copy, because it is sorted and shortened below while the bet still holds its own list.
    auto sorted = bet.selectedMatchsArray();
    // Ids are strings, so "10" sorts before "9". That does no harm as long as the search below
    // compares the same way.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<CPFootballMatch>& a, const Ref<CPFootballMatch>& b) { return a->matchId < b->matchId; });
    MatchList carried;
    if (const auto& days = bet.dayMatchsArray()) {
        for (const auto& day : *days) {
            for (const auto& match : day->matchList) {
                const auto found = std::lower_bound(sorted.begin(), sorted.end(), match->matchId,
                                                    [](const Ref<CPFootballMatch>& m, const std::string& id) { return m->matchId < id; });
                if (found == sorted.end() || (*found)->matchId != match->matchId)
                    continue;
                restoreFromMatch(*match, **found);
                carried.push_back(match);
                // Each selected entry is used once; a second match with the same id in the new
                // days is not selected again through it. Erasing keeps the rest sorted for the
                // next search.
                sorted.erase(found);
            }
        }
    }
    bet.setSelectedMatchsArray(std::move(carried));
    // The bar must show the stakes of the carried selection, not those of the list before.
    bet.HandleSelectedMatchsEdition();
    updateBottomBar();
}

void ZMCompeteBettingController::showNoDataPage() {
    if (!m_noDataView || !m_tableView)
        return;
    // Removed first in either case, so the page disappears once matches arrive and is not left
    // over from an earlier empty load.
    m_noDataView->removeFromSuperview();
    if (!m_itemData.empty())
        addTableViewFooter();
    else
        m_tableView->addSubview(m_noDataView);
}

void ZMCompeteBettingController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    m_reLoading = true;
    // No overlay here, since the pulled header already shows that a load is running.
    getCompeteFootBallMatchHasLoading(false);
}

void ZMCompeteBettingController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidScroll(scrollView);
}

void ZMCompeteBettingController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

// --- sections and rows ---

int ZMCompeteBettingController::matchCountOfDay(const CPDayMatchList& day) const {
    // Leaves out the null entries, so opening an information row does not raise the number of
    // matches in the section title.
    return static_cast<int>(std::count_if(day.matchList.begin(), day.matchList.end(),
                                          [](const Ref<CPFootballMatch>& m) { return !isMarker(m); }));
}

// A collapsed day reports no rows but keeps its matches. For an open day the null entries count
// too, which gives every open information row its own place in the table.
std::size_t ZMCompeteBettingController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section >= m_itemData.size() || !m_itemData[section]->isExpand)
        return 0;
    return m_itemData[section]->matchList.size();
}

rt::Ref<ui::View> ZMCompeteBettingController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    if (section >= m_itemData.size())
        return nullptr;
    const CPDayMatchList& day = *m_itemData[section];
    auto header = ui::Button::buttonWithType(ui::ButtonType::Custom);
    header->setFrame({0, 0, 320, 25});
    header->setAdjustsImageWhenHighlighted(false);
    header->setBackgroundImage(day.isExpand ? m_sectionDownImage : m_sectionUpImage);
    const std::string title = fnd::stringWithFormat("%@ %d场比赛可以投", day.matchsDate, matchCountOfDay(day));
    const gfx::Font font = gfx::Font::systemFont(15);
    header->setTitle(title);
    header->titleLabel()->setFont(font);
    header->setTitleColor(colorFromRGB(0x686868));
    header->setTitleShadowColor(gfx::Color::whiteColor());
    header->titleLabel()->setShadowOffset({0, 1});
    // The right inset takes up what the text leaves free, which holds the title at the left: a
    // text 150 wide gets 10 on the left and 160 on the right, leaving exactly 150.
    header->setTitleEdgeInsets({0, 10, 0, 320 - gfx::sizeWithFont(title, font).width - 10});
    // The tag carries the section to sectionTitleClicked, which subtracts kHeaderTag again.
    header->setTag(static_cast<int>(section) + kHeaderTag);
    header->addAction([w = rt::Weak<ZMCompeteBettingController>(selfRef())](ui::Control& control) {
        if (auto s = w.lock())
            s->sectionTitleClicked(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    return header;
}

// Answers the match a row belongs to: for an information row that is the match one row above. A
// path outside the lists, or a null entry in row 0, gives null.
Ref<CPFootballMatch> ZMCompeteBettingController::matchAt(const ui::IndexPath& path) const {
    if (path.section >= m_itemData.size())
        return nullptr;
    const auto& list = m_itemData[path.section]->matchList;
    if (path.row >= list.size())
        return nullptr;
    return list[path.row] ? list[path.row] : path.row > 0 ? list[path.row - 1] : nullptr;
}

bool ZMCompeteBettingController::isInfoRow(const ui::IndexPath& path) const {
    if (path.section >= m_itemData.size())
        return false;
    const auto& list = m_itemData[path.section]->matchList;
    return path.row < list.size() && isMarker(list[path.row]);
}

rt::Ref<ui::TableViewCell> ZMCompeteBettingController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    const auto match = matchAt(path);
    // Tested first, because matchAt answers the same match for an information row as for the row
    // above it and cannot tell the two apart.
    if (isFootball() && isInfoRow(path)) {
        auto cell = std::dynamic_pointer_cast<ZMFootBallViewInfoCell>(table.dequeueReusableCellWithIdentifier(kInfoCellIdentifier));
        if (!cell)
            cell = ZMFootBallViewInfoCell::create(kInfoCellIdentifier);
        cell->setData(match);
        return cell;
    }
    if (isFootball()) {
        // The cast gives null both when there is no cell to reuse and when the reused one is of
        // another class; either way a new cell is made.
        auto cell = std::dynamic_pointer_cast<ZMFootBallViewCell>(table.dequeueReusableCellWithIdentifier(kMatchCellIdentifier));
        if (!cell)
            cell = ZMFootBallViewCell::create(kMatchCellIdentifier);
        if (match) {
            cell->setIsExpand(match->isExpand);
            cell->setData(match);
            // The first row of a section lies directly under the header and gets no line of its
            // own.
            cell->setHasHSepLine(path.row == 0 ? false : match->hasSepLine);
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<CPMatchBasketBallCell>(table.dequeueReusableCellWithIdentifier(kMatchCellIdentifier));
    if (!cell)
        cell = CPMatchBasketBallCell::create(kMatchCellIdentifier);
    cell->setData(match);
    cell->setIsShowShadow(path.row != 0);
    // These widths repeat the caption widths of titleColumns, 126 and 127 or 105 and 148, so the
    // two places must change together or the buttons drift away from their captions.
    if (matchBet().playMethod() == 1) {
        cell->setWidthOfHostTeam(126);
        cell->setWidthOfVistorTeam(127);
    } else if (matchBet().playMethod() == 2) {
        cell->setWidthOfHostTeam(105);
        cell->setWidthOfVistorTeam(148);
    }
    return cell;
}

// Must use the same test as the cell creation, or an information row would get a match row's
// height. It is 60 high when the match has ranks to show and 30 otherwise.
double ZMCompeteBettingController::cellHeightWithIndex(const ui::IndexPath& path) const {
    if (!isInfoRow(path))
        return kMatchRowHeight;
    const auto match = matchAt(path);
    return match && ZMFootBallViewInfoCell::showsRanks(*match) ? 60 : 30;
}

// Flips the day's flag and reloads only its section, which asks again for the row count and for
// the header with the other arrow image. The footer line belongs under the last day, so it is
// shown or hidden only when that day is toggled.
void ZMCompeteBettingController::sectionTitleClicked(ui::Button& header) {
    const int tagged = header.tag() - kHeaderTag;
    if (tagged < 0 || static_cast<std::size_t>(tagged) >= m_itemData.size())
        return;
    const auto s = static_cast<std::size_t>(tagged);
    CPDayMatchList& day = *m_itemData[s];
    day.isExpand = !day.isExpand;
    const bool last = s + 1 == m_itemData.size();
    if (day.isExpand) {
        if (last)
            m_footerLine->setHidden(false);
    } else {
        if (m_tableView->numberOfRowsInSection(s) > 0)
            m_tableView->scrollToRowAtIndexPath({s, 0}, ui::TableViewScrollPosition::None, false);
        if (last)
            m_footerLine->setHidden(true);
    }
    m_tableView->reloadSections({s}, ui::TableViewRowAnimation::None);
    (void)CPCtrlClicked("Button-LotteryCompeteChoosePageSection");
}

// Opens or closes the information row under a match by adding or removing the null entry after it.
// For [A, B], opening A gives [A, null, B]; closing it removes index 1 again. A path that is out
// of range, names an information row, has no cell at the moment or is already in the wanted state
// changes nothing.
void ZMCompeteBettingController::setCellExpand(bool open, const ui::IndexPath& path, bool animated) {
    if (!m_tableView || path.section >= m_itemData.size())
        return;
    auto& list = m_itemData[path.section]->matchList;
    if (path.row >= list.size() || isMarker(list[path.row]))
        return;
    auto cell = std::dynamic_pointer_cast<ZMFootBallViewCell>(m_tableView->cellForRowAtIndexPath(path));
    // A copy of the reference, since the insertion below may move the list's storage.
    const auto match = list[path.row];
    if (!cell || match->isExpand == open)
        return;
    match->isExpand = open;
    cell->setIsExpandWithAnimation(open, animated);
    const std::size_t r = path.row;
    const std::size_t n = list.size();
    // One path with two meanings: before the insertion and after the removal it names the next
    // match, in between the information row. The next cell is therefore fetched before inserting
    // and after deleting.
    const ui::IndexPath below{path.section, r + 1};
    if (open) {
        if (r + 1 < n) {
            if (auto next = std::dynamic_pointer_cast<ZMFootBallViewCell>(m_tableView->cellForRowAtIndexPath(below)))
                next->setHasHLineWithAnimation(false, animated);
        } else {
            m_tableView->setTableFooterView(nullptr);
        }
        // The list changes before the table is told, because the table asks the data source for
        // its row count and expects it to include the inserted row.
        list.insert(list.begin() + static_cast<long>(r + 1), nullptr);
        m_tableView->insertRowsAtIndexPaths({below}, animated ? ui::TableViewRowAnimation::Bottom : ui::TableViewRowAnimation::None);
        return;
    }
    // With no null entry below there is nothing to remove; the match is just marked closed.
    if (r + 1 >= n || !isMarker(list[r + 1]))
        return;
    list.erase(list.begin() + static_cast<long>(r + 1));
    m_tableView->deleteRowsAtIndexPaths({below}, ui::TableViewRowAnimation::Automatic);
    if (r + 1 < list.size()) {
        if (auto next = std::dynamic_pointer_cast<ZMFootBallViewCell>(m_tableView->cellForRowAtIndexPath(below)))
            next->setHasHLineWithAnimation(true, true);
    } else {
        addTableViewFooter();
    }
}

void ZMCompeteBettingController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.cellForRowAtIndexPath(path);
    // Only a football match row opens its information row.
    if (!cell || cell->className() != "ZMFootBallViewCell")
        return;
    const auto match = matchAt(path);
    if (!match || isInfoRow(path))
        return;
    // Passes the opposite of the present state, so a second tap on the match closes what the first
    // one opened.
    setCellExpand(!match->isExpand, path);
}

// --- the bar's buttons ---

void ZMCompeteBettingController::resetSelectedStatus() {
    auto& bet = matchBet();
    // Remembered across clearStakes and set back, so emptying the picks does not cost the user the
    // chosen multiple.
    const int multiple = bet.multiNum();
    bet.clearStakes();
    bet.setMultiNum(multiple);
    if (m_tableView)
        m_tableView->reloadData();
    updateBottomBar();
}

// Brings the lists back to matches only, for example [A, null, B] to [A, B], with all of them
// closed and their lines on, before the screen is left.
void ZMCompeteBettingController::closeInfoRows() {
    for (const auto& day : m_itemData) {
        auto& list = day->matchList;
        for (const auto& match : list) {
            if (isMarker(match))
                continue;
            match->isExpand = false;
            match->hasSepLine = true;
        }
        list.erase(std::remove_if(list.begin(), list.end(), isMarker), list.end());
    }
}

// Checks the smallest selection for the type: types 21 and 20 need two matches, type 16 needs one.
// Below that an alert is shown and the screen stays. Other types do nothing.
void ZMCompeteBettingController::goBetting() {
    auto& bet = matchBet();
    const int chosen = bet.selectedMatchsCount();
    switch (bet.lotteryType()) {
        case 21:
            if (chosen < 2) {
                (void)CPTrackPageEnter("Button-LotteryTwoGamesAlterView");
                showLotteryAlert(kTwoMatchesNeeded);
                return;
            }
            closeInfoRows();
            break;
        case 20:
            if (chosen < 2) {
                (void)CPCtrlClicked("Button-LotteryTwoGamesAlterView");
                showLotteryAlert(kTwoMatchesNeeded);
                return;
            }
            // Nothing to close here: setCellExpand opens information rows only under a
            // ZMFootBallViewCell, which basketball does not use.
            break;
        case 16:
            if (chosen < 1) {
                (void)CPCtrlClicked("Button-LotteryOneGamesAlterView");
                showLotteryAlert(kOneMatchNeeded);
                return;
            }
            closeInfoRows();
            break;
        default:
            return;
    }
    // Reached only with enough matches, and done before the stake list is created or refreshed.
    bet.commitEditedMatchsToSelected();
    goStakelistController();
}

void ZMCompeteBettingController::goStakelistController() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // When matches are added to an existing bet the stake list already lies beneath this screen,
    // so it is refreshed and uncovered instead of pushing a second one.
    if (m_isManualAddStack) {
        matchBet().HandleSelectedMatchsEdition();
        const auto& stack = navigation->viewControllers();
        const auto me = std::find(stack.begin(), stack.end(), self());
        // The screen below is one step before this one; the test against begin() keeps me - 1
        // inside the stack.
        if (me != stack.end() && me != stack.begin())
            if (auto list = std::dynamic_pointer_cast<CPStakeListController>(*(me - 1)))
                list->updatePickspalUI();
        navigation->popViewControllerAnimated(true);
        return;
    }
    navigation->pushViewController(CPStakeListController::create(), true);
    // This screen leaves the stack a little later, once the stake list has been pushed above it.
    // The weak reference lets it be destroyed earlier without the timer holding it.
    m_leaveTimer = fnd::MainLoop::main().postAfter(kLeaveDelay, [w = rt::Weak<ZMCompeteBettingController>(selfRef())] {
        if (auto s = w.lock())
            s->popBettingViewController();
    });
}

void ZMCompeteBettingController::popBettingViewController() { removeFromUnderTop(*this); }

// --- leaving ---

void ZMCompeteBettingController::goLotteryHall() {
    // With nothing selected there is nothing to lose, so the question is skipped.
    if (matchBet().selectedMatchsArray().empty()) {
        goLotteryHallCommit();
        return;
    }
    // Made on first use and kept, because the answer is recognized by comparing the alert with
    // this pointer.
    if (!m_lotteryHallBackAalert)
        m_lotteryHallBackAalert = ui::AlertView::create(kPlainAlertTitle, kLeaveHallMessage, selfAs<ui::AlertViewDelegate>(this),
                                                        std::string("取消"), {"确定"});
    m_lotteryHallBackAalert->show();
}

void ZMCompeteBettingController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 1 is "确定", the button after "取消"; cancelling leaves the selection and the screen as
    // they are.
    if (&alert == m_lotteryHallBackAalert.get() && index == 1)
        goLotteryHallCommit();
}

void ZMCompeteBettingController::goLotteryHallCommit() {
    matchBet().prepareToLotteryHall();
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Puts the selection back from the bet's backup before leaving, so the matches picked here are not
// added.
void ZMCompeteBettingController::cancleManaulAddMatchs() {
    matchBet().restoreSelectedMathsFromBackup();
    goBackAction(*this);
}

void ZMCompeteBettingController::showFilterCompete() {
    (void)CPCtrlClicked("Button-LotteryJCGamgesChooseButton");
    auto* navigation = navigationController();
    if (navigation && isFootball())
        navigation->pushViewController(CPFilterCompeteController::create(), true);
}

// Opens the rule page stored in the app bundle for the current type. A type without an entry in
// kRulePages, or a page that is not in the bundle, opens nothing.
void ZMCompeteBettingController::showHelper() {
    const auto page = std::find_if(std::begin(kRulePages), std::end(kRulePages),
                                   [&](const RulePage& p) { return p.type == m_lottryType; });
    auto* navigation = navigationController();
    if (page == std::end(kRulePages) || !navigation)
        return;
    const auto path = fnd::Bundle::main().pathForResource(page->resource, "html");
    if (!path)
        return;
    navigation->pushViewController(WebViewController::createWithRequestURL(net::HttpRequest("file://" + *path), false, page->title),
                                   true);
}

// --- appearing ---

void ZMCompeteBettingController::showFilteredList() {
    // Takes the list from the bet again, since the filter may have changed which matches it gives,
    // and shows all of them closed.
    m_itemData = matchBet().getFiltedMatchsArray();
    for (const auto& day : m_itemData)
        for (const auto& match : day->matchList) {
            match->isExpand = false;
            match->hasSepLine = true;
        }
    if (m_tableView)
        m_tableView->reloadData();
}

void ZMCompeteBettingController::viewWillAppear(bool) {
    // Otherwise the table is left alone, so coming back to the screen keeps the days and rows as
    // they were.
    if (m_isFilterResult)
        showFilteredList();
}

void ZMCompeteBettingController::viewDidAppear(bool) {
    (void)CPTrackPageEnterOfChooseBallWithLotteryType(BettingInfo::sharedBettingInfo().lotteryType());
    // Set before the hint is offered, which gives up while the screen is not visible.
    m_isVisible = true;
    // A list that came while the screen slid in opens its hint row at once: an animation after the push's
    // would keep the screen moving.
    offerFirstUseHint(false);
}

// Opens the first match's information row once for each football type. Both the end of a load and
// the appearing of the screen call it; whichever comes first finds either no visible screen or no
// row and leaves the work to the other.
void ZMCompeteBettingController::offerFirstUseHint(bool animated) {
    if (!isFootball() || !m_isVisible || !m_tableView)
        return;
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    const std::string key = fnd::stringWithFormat(kFirstUseKey, m_lottryType);
    // The mere presence of the key marks the hint as shown; its value is not looked at, which is
    // why storing false below is enough.
    if (!defaults.objectForKey(key).isNull())
        return;
    // The list usually arrives after the screen appeared: the hint waits for its first row.
    if (!m_tableView->cellForRowAtIndexPath({0, 0}))
        return;
    setCellExpand(true, {0, 0}, animated);
    // Written only after a first row was found, so an empty list does not use up the hint.
    defaults.setBoolForKey(false, key);
}

void ZMCompeteBettingController::viewDidDisappear(bool) {
    // A load that ends while the screen is covered then leaves the hint for the next appearance.
    m_isVisible = false;
    (void)CPTrackPageLeaveOfChooseBallWithLotteryType(BettingInfo::sharedBettingInfo().lotteryType());
}

}  // namespace zm::lottery
