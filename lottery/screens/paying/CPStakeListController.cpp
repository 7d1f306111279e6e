/*
 * Lists the lines or matches of the current bet and lets the user edit, add, delete and clear them
 * and set multiple, issues and passes before paying. The bet itself is not kept here: actions
 * change the process-wide numberBet() or matchBet(), and the table, bottom bar and option bar are
 * then refreshed from it. isPickspal() decides which of the two bets the screen works on. While
 * building, the bottom bar comes before the table and option bar, which take their places from it.
 * Typed numbers are first limited in their fields and then copied into the bet.
 */
#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/paying/SharedBets.h"

#include "lottery/betting/BettingHelpers.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/betting/CPStackCell.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/LotteryHallController.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/sports/PickspalBettingInfo.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/Colors.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <array>

namespace zm::lottery {
namespace {

constexpr fnd::Logger kLog("lottery.stakelist");

// Set by clearConfirmed() just before the bet is emptied. It is process-wide, so the value
// outlives the screen.
int g_trackingLotteryType = 0;


// A field's whole number: 0 for empty or unreadable text.
long long fieldNumber(const ui::TextField& field) {
    // Reads the leading digits and stops at the first other character: "12a3" gives 12, "a3" gives
    // 0. Callers take 0 as nothing usable typed.
    const std::string& text = field.text();
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The ceiling of a thousand million holds at each digit, so a long run of digits cannot
        // overflow, and callers can cast the result to int.
        value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000);
    }
    return value;
}

void showNumber(ui::TextField& field, long long value) { field.setText(std::to_string(value)); }

// Null means that the type has no random line, or that a type served by the current helper has no
// helper; addMechStack() then inserts nothing.
Ref<StakeInfoBase> randomLine(int lotteryType) {
    switch (lotteryType) {
    case 1:
        return BettingHelperSSQ::createRandonStake();
    case 2: {
        // The random line must suit the play method chosen at the moment, which only the current
        // helper knows; without a helper method 0 is converted.
        auto helper = currentBettingHelper();
        return BettingHelper3D::createRandonStakeWithPlayMethod(BettingHelper3D::convertPlayMethod(helper ? helper->playMethod() : 0));
    }
    case 8:
        return BettingHelperDLT::createRandonStake();
    case 13:
        return BettingHelperQXC::createRandonStake();
    case 14:
    case 15:
    case 17: {
        auto helper = currentBettingHelper();
        return helper ? helper->createRandonStakeFromInstance() : nullptr;
    }
    default:
        return nullptr;
    }
}

// A group-3 line of the 3D lotteries, and the matching line of the time lottery, cannot be edited.
bool isUneditable(const StakeInfoBase& line) {
    const int type = line.lotteryType();
    return ((type == 2 || type == 6) && line.playMethod() == 3) || (type == 14 && line.playMethod() == 9);
}

}  // namespace

rt::Ref<CPStakeListController> CPStakeListController::create() { return ui::makeRef<CPStakeListController>(); }

void CPStakeListController::describeClass(rt::ClassDescription<CPStakeListController>& d) {
    // The strings are the names under which the runtime finds these methods, so renaming a C++
    // method must leave its string as it is.
    d.method("reloadData", &CPStakeListController::reloadData);
    d.method("loginSuccess", &CPStakeListController::loginSuccess);
    d.method("loginCancel", &CPStakeListController::loginCancel);
    d.method("loginFailed", &CPStakeListController::loginFailed);
    d.method("UserInfoEditedSuccess", &CPStakeListController::UserInfoEditedSuccess);
    d.method("UserInfoEditedCancel", &CPStakeListController::UserInfoEditedCancel);
}

CPStakeListController::CPStakeListController() { setHidesBottomBarWhenPushed(true); }

CPStakeListController::~CPStakeListController() {
    // There is an observer for match bets only, hence the test.
    if (m_pickspalObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_pickspalObserver);
    // Either timer may be null; m_refreshTimer, for one, exists only after a match has been
    // deleted.
    for (const auto& timer : {m_refreshTimer, m_retryTimer})
        if (timer)
            timer->invalidate();
    if (m_currencyOperation)
        m_currencyOperation->cancel();
}

rt::Ref<CPStakeListController> CPStakeListController::selfRef() {
    return std::static_pointer_cast<CPStakeListController>(self());
}

int CPStakeListController::trackingLotteryType() { return g_trackingLotteryType; }

// Types whose rows show a single line of text. Both the row height and the layout of CPStackCell
// follow this list, so the two agree.
bool CPStakeListController::isOnlyOneLineType(int lotteryType) {
    static constexpr std::array kTypes{2, 6, 18, 14, 15, 17};
    return std::find(kTypes.begin(), kTypes.end(), lotteryType) != kTypes.end();
}

double CPStakeListController::numberRowHeight(int lotteryType) {
    // Type 15 is in the one-line list too, so it has to be tested first; otherwise it would get 35
    // points in place of 45.
    if (lotteryType == 15)
        return 45;
    return isOnlyOneLineType(lotteryType) ? 35 : 70;
}

// The number bet is asked even when the screen shows matches: its flag is what chooses between the
// two shared bets.
bool CPStakeListController::isPickspal() { return numberBet().isPickspal(); }

// --- building ---

void CPStakeListController::loadNavigationBar() {
    loadNavBackground(*this);
    auto me = selfRef();
    // Bar items belong to this screen, so their actions hold it weakly; a strong reference would
    // keep the screen alive through its own button.
    navigationItem()->setLeftBarButtonItem(
        navLeftButtonWithTitle(std::string(kHallTitle), weakAction(me, &CPStakeListController::goLotteryMallController)));
    if (isPickspal())
        navigationItem()->setRightBarButtonItem(
            navRightButtonWithTitle(std::string(kAddMatchesTitle), weakAction(me, &CPStakeListController::goManualAddController)));
    setNavTitle(*this, numberBet().lotteryName());
}

void CPStakeListController::viewDidLoad() {
    const int type = numberBet().lotteryType();
    auto& issues = CPIssuePickerManager::sharedIssueManager();
    // An invalid issue is fetched again as the screen opens, because the choice of pursued issues
    // further down is built on the issue manager's list. A type without a picker is passed over.
    if (auto picker = issues.issuePickerForLotteryType(type); picker && !picker->isIssueValid())
        picker->pickIssues();
    loadNavigationBar();
    const auto& root = view();
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        root->setBackgroundColor(gfx::Color::patternImage(pattern));
    gfx::Rect frame = root->frame();
    // The root is shortened before anything is placed, because the parts below measure themselves
    // from its bounds; done later, the bottom bar would stand too low by the height of the
    // navigation bar.
    frame.size.height -= kNavigationBarHeight;
    root->setFrame(frame);

    addTopOfScreen();
    // The paper slot stands 10 points below the top part: the match prompt ends at 25 and the two
    // add buttons end at 40.
    const double slotTop = isPickspal() ? 35 : 50;
    auto slot = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_paperOutput_stakelist", 10, 5));
    slot->setFrame({5, slotTop, root->bounds().width() - 10, 13});
    root->addSubview(slot);
    // The order matters: addTable() and addBettingOption() both read the frame of m_bottomBar, and
    // the shadow below reads that of the table.
    addBottomBar();
    addTable(slotTop);
    addBettingOption();
    const gfx::Rect t = m_tableView->frame();
    auto shadow = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_shadow_stakeList", 20, 2));
    shadow->setFrame({t.x() - 5, t.y() - 4, t.width() + 10, 13});
    root->addSubview(shadow);
    // The option bar was added later and reaches 5 points into the bottom bar, so the bottom bar
    // has to be raised above it again.
    root->bringSubviewToFront(m_bottomBar);
}

void CPStakeListController::addTopOfScreen() {
    const auto& root = view();
    if (isPickspal()) {
        m_competePromptTitle = ZMTimerView::create({0, 0, 320, 25});
        m_competePromptTitle->timeLabel()->setFrame({0, 0, 320, 25});
        m_competePromptTitle->timeLabel()->setTextAlignment(gfx::TextAlignment::Center);
        m_competePromptTitle->timeLabel()->setTextColor(colorFromRGB(0x686868));
        root->addSubview(m_competePromptTitle);
        // Fills the label at once; later changes arrive through updatePickspalUI().
        updateCompetePromptTitle();
        return;
    }
    root->addSubview(stakeButtonWithFrame({10, 10, 143, 30}, kManualAddTitle, &CPStakeListController::addManaulStack));
    root->addSubview(stakeButtonWithFrame({163, 10, 143, 30}, kRandomAddTitle, &CPStakeListController::addMechStack));
}

rt::Ref<ui::Button> CPStakeListController::stakeButtonWithFrame(const gfx::Rect& frame, const std::string& text,
                                                                void (CPStakeListController::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_normal", 5, 5));
    button->setBackgroundImage(lotteryStretchableImage("lottery_button_selectMatch_highlight", 5, 5), ui::ControlStateHighlighted);
    // The plus stands at the left, 10 points in, the title stays centred.
    auto plus = ui::ImageView::createWithImage(lotteryImage("lottery_plus_stakeList"));
    plus->setFrame({10, 6, 18, frame.height() - 12});
    // The plus lies on top of the button, so it must not take the touch, or a tap on it would miss
    // the button.
    plus->setUserInteractionEnabled(false);
    button->addSubview(plus);
    button->setTitleEdgeInsets({1, 1, 1, 1});
    button->setTitle(text);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setTitleColor(colorFromRGB(0x3C3C3C));
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->titleLabel()->setShadowOffset({0, 1});
    button->addAction([act = weakAction(selfRef(), action)](ui::Control&) { act(); }, ui::ControlEventTouchUpInside);
    return button;
}

void CPStakeListController::addBottomBar() {
    const auto& root = view();
    const gfx::Rect b = root->bounds();
    m_bottomBar = ZMBottomBar::create({0, b.height() - kBottomBarHeight, b.width(), kBottomBarHeight});
    m_bottomBar->recordTapsAsClicks();
    root->addSubview(m_bottomBar);
    auto me = selfRef();
    if (isPickspal()) {
        // The bar gets the plain address of the shared bet, so the bet has to outlive the bar.
        m_bottomBar->setProcessWideDelegate(&matchBet());
        // A change of the match bet made elsewhere, on the screen that adds matches for example,
        // reaches this one as a notification. The block holds the screen weakly, and the token is
        // kept for the destructor to remove.
        m_pickspalObserver = fnd::NotificationCenter::defaultCenter().addObserver(
            std::weak_ptr<void>(self()), kPickspalChange, nullptr,
            [w = rt::Weak<CPStakeListController>(me)](const fnd::Notification&) {
                if (auto s = w.lock())
                    s->updatePickspalUI();
            });
    } else {
        m_bottomBar->setProcessWideDelegate(&numberBet());
    }
    auto clear = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clear->setBackgroundImage(lotteryImage("lottery_button_empty_normal"));
    clear->addAction([act = weakAction(me, &CPStakeListController::clearStakes)](ui::Control&) { act(); },
                     ui::ControlEventTouchUpInside);
    m_bottomBar->setLeftBtnItemWithSize(clear, {30, 30});

    m_payButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const auto normal = lotteryStretchableImage("lottery_button_pay_normal", 5, 0);
    m_payButton->setBackgroundImage(normal);
    // The normal image also serves the disabled state, so the button's background does not change
    // when it is disabled.
    m_payButton->setBackgroundImage(normal, ui::ControlStateDisabled);
    m_payButton->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_highlight", 5, 0), ui::ControlStateHighlighted);
    m_payButton->setTitle(kPayTitle);
    m_payButton->titleLabel()->setFont(gfx::Font::systemFont(17));
    m_payButton->setTitleColor(colorFromRGB(0xF13E26));
    m_payButton->setTitleShadowColor(gfx::Color::whiteColor());
    m_payButton->titleLabel()->setShadowOffset({0, 1});
    m_payButton->setTitleEdgeInsets({1, 1, 1, 1});
    m_payButton->addAction([act = weakAction(me, &CPStakeListController::payButtonAction)](ui::Control&) { act(); },
                           ui::ControlEventTouchUpInside);
    m_bottomBar->setRightBtnItemWithSize(m_payButton, {50, 35});
    // Comes after both items are in place, so the first content is worked out for the complete
    // bar.
    m_bottomBar->updateContent();
}

void CPStakeListController::addTable(double slotTop) {
    const auto& root = view();
    const double top = slotTop + 5;
    // The table ends 40 points above the bottom bar, exactly where the option bar begins. With the
    // slot at 50 and the bar at 400 it starts at 55, is 305 high and ends at 360.
    const double height = m_bottomBar->frame().y() - slotTop - 45;
    m_tableView = ui::TableView::create({10, top, root->bounds().width() - 20, height}, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableBackGroudView = ui::View::create({{0, 0}, m_tableView->frame().size});
    m_tableBackGroudView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setBackgroundView(m_tableBackGroudView);
    const gfx::Size size = m_tableView->frame().size;
    m_headerView = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_paperMiddle_stakelist", 150, 9));
    // Placed wholly above the first row, as high as the table itself, so pulling the list down
    // shows more paper and not the page's background.
    m_headerView->setFrame({0, -size.height, size.width, size.height});
    m_tableView->addSubview(m_headerView);
    root->addSubview(m_tableView);
}

// Runs on each appearance and builds a new footer, so anything worth keeping must live outside the
// footer's views.
void CPStakeListController::createTableFooterView() {
    if (!m_tableView)
        return;
    const double width = m_tableView->frame().width();
    auto footer = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_paperBottom_stakelist", 150, 5));
    footer->setFrame({0, 0, width, 45});
    // The check box and the link are inside this image view, so it has to take touches.
    footer->setUserInteractionEnabled(true);
    auto line = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_horizontal_light"));
    line->setFrame({3, 0, width - 6, 2});
    footer->addSubview(line);

    m_licenseCheckBox = CPCheckBox::create({}, CPCheckBox::kStyleCheck);
    m_licenseCheckBox->setCheckBoxSize({17, 17});
    m_licenseCheckBox->setPromptText("我已经阅读并同意");
    m_licenseCheckBox->setPromptColor(colorFromRGB(0x8D8D8D));
    if (const auto& prompt = m_licenseCheckBox->promptLabelBtn()) {
        prompt->titleLabel()->setFont(gfx::Font::systemFont(12));
        prompt->setTitleShadowColor(colorFromRGB(0xF7F6F1));
        prompt->titleLabel()->setShadowOffset({0, 1});
    }
    // The user's answer comes from the member, which checkBoxStateChange() keeps up to date;
    // without this line the rebuilt box would lose it.
    m_licenseCheckBox->setIsSelect(m_isAgreeLisence);
    m_licenseCheckBox->setDelegate(selfAs<CPCheckBoxDelegate>(this));
    const gfx::Size box = m_licenseCheckBox->sizeThatFits({});
    m_licenseCheckBox->setFrame({45, 10, box.width, box.height});
    footer->addSubview(m_licenseCheckBox);

    auto link = ui::Button::buttonWithType(ui::ButtonType::Custom);
    link->setTitle("《" + std::string(kLicenseName) + "》");
    link->titleLabel()->setFont(gfx::Font::systemFont(12));
    link->setTitleColor(colorFromRGB(0x476999));
    link->setTitleShadowColor(colorFromRGB(0xF7F6F1));
    link->titleLabel()->setShadowOffset({0, 1});
    link->setBackgroundColor(gfx::Color::clear());
    // The link follows the prompt text, so its place is measured from that text in the same font:
    // a prompt 96 points wide puts it at 45 + 96 + 15 = 156. Changing the prompt or its font means
    // changing it here too.
    const double promptWidth = gfx::sizeWithFont("我已经阅读并同意", gfx::Font::systemFont(12)).width;
    link->setFrame({45 + promptWidth + 15, 10, link->sizeThatFits({}).width, box.height});
    link->addAction([act = weakAction(selfRef(), &CPStakeListController::openLicensePage)](ui::Control&) { act(); },
                    ui::ControlEventTouchUpInside);
    footer->addSubview(link);
    m_tableView->setTableFooterView(footer);
}

void CPStakeListController::viewWillAppear(bool) {
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    // A screen opened from here works on the same shared bet, so the totals may be out of date on
    // return.
    updateBottomBar();
    createTableFooterView();
}

void CPStakeListController::viewDidAppear(bool) {
    (void)CPTrackPageEnterOfStakelistWithLotteryType(numberBet().lotteryType());
}

void CPStakeListController::viewDidDisappear(bool) { (void)CPTrackPageLeaveOfStakelistWithLotteryType(g_trackingLotteryType); }

void CPStakeListController::reloadData() {
    if (m_tableView)
        m_tableView->reloadData();
    updateBottomBar();
}

void CPStakeListController::updateBottomBar() {
    if (m_bottomBar)
        m_bottomBar->updateContent();
}

// --- rows ---

std::size_t CPStakeListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The table counts its rows straight from the bet. Code that inserts or deletes rows must
    // therefore change the bet first, so that the count fits when the table checks it.
    return isPickspal() ? matchBet().selectedMatchsArray().size() : numberBet().getStakeCount();
}

std::optional<double> CPStakeListController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return isPickspal() ? 52 : numberRowHeight(numberBet().lotteryType());
}

rt::Ref<ui::TableViewCell> CPStakeListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    if (isPickspal()) {
        const auto& matches = matchBet().selectedMatchsArray();
        // A row past the end of the matches passes null on, and matchCell() still returns a cell
        // for it.
        return matchCell(table, path.row < matches.size() ? matches[path.row] : nullptr);
    }
    auto cell = std::dynamic_pointer_cast<CPStackCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = CPStackCell::create(kCellIdentifier);
    // appendRuns() adds to the text already in the label, so a reused cell would show the old
    // numbers in front of the new ones.
    cell->mainLabel()->clearAttributedString();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& bet = numberBet();
    cell->setIsOnlyOneLine(isOnlyOneLineType(bet.lotteryType()));
    // The bet can shrink between the count and this call; such a row comes back without new text
    // and no line outside the bet is read.
    if (path.row < bet.getStakeCount()) {
        const auto line = bet.getStakeAtIndex(path.row);
        appendRuns(*cell->mainLabel(), line->getBetNumText());
        cell->subLabel()->setText(line->getBetStackText());
    }
    return cell;
}

rt::Ref<ui::TableViewCell> CPStakeListController::matchCell(ui::TableView& table, const rt::Ref<CPFootballMatch>& match) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        // Type 20 gets the basketball row, the other types the football row. The classes are
        // looked up by name, so this file does not depend on them at build time.
        const char* rowClass = matchBet().lotteryType() == 20 ? kBasketballRowClass : kFootballRowClass;
        if (const rt::Class* cls = rt::ClassRegistry::classNamed(rowClass))
            cell = std::dynamic_pointer_cast<ui::TableViewCell>(cls->createInstance());
        if (!cell) {
            // The sports screens' rows are not in this program: a plain row names the match.
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
            cell->setBackgroundColor(gfx::Color::clear());
        }
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto* row = dynamic_cast<CPMatchStakeListRow*>(cell.get())) {
        // A reused row may still carry the cover of an earlier swipe, so it is taken off before
        // the new match is set.
        row->removeBlockView();
        row->setMatchData(match);
    } else if (match) {
        cell->textLabel()->setText(match->matchOrder + " " + match->hostTeam + " VS " + match->visTeam);
        cell->textLabel()->setFont(gfx::Font::systemFont(15));
    }
    return cell;
}

// --- editing the list ---

std::optional<std::string> CPStakeListController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return std::string("删除");
}

void CPStakeListController::tableViewWillBeginEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    (void)CPCtrlClicked("Button-LotterySliderDeleteButtonAppear");
    auto cell = table.cellForRowAtIndexPath(path);
    // The cell is remembered, not the index path: after a deletion the path would name another
    // row. The reference is weak, so it does not keep a discarded cell alive.
    m_willDeleteCell = cell;
    if (auto* stake = dynamic_cast<CPStackCell*>(cell.get()))
        stake->swipeOn();
    else if (auto* row = dynamic_cast<CPMatchStakeListRow*>(cell.get()))
        row->swipeOn();
}

void CPStakeListController::tableViewDidEndEditingRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The row may already be gone, and the table then has no cell for the path; the casts of null
    // give null and nothing is uncovered.
    auto cell = table.cellForRowAtIndexPath(path);
    if (auto* stake = dynamic_cast<CPStackCell*>(cell.get()))
        stake->removeBlockView();
    else if (auto* row = dynamic_cast<CPMatchStakeListRow*>(cell.get()))
        row->removeBlockView();
    m_willDeleteCell.reset();
}

// Works from the remembered cell, so it can be called without an index path, and it does nothing
// when no row is swiped or the cell no longer exists.
void CPStakeListController::dropCoverOfSwipedRow() {
    auto cell = m_willDeleteCell.lock();
    if (auto* stake = dynamic_cast<CPStackCell*>(cell.get()))
        stake->removeBlockView();
    else if (auto* row = dynamic_cast<CPMatchStakeListRow*>(cell.get()))
        row->removeBlockView();
}

void CPStakeListController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                         ui::TableViewCellEditingStyle style,
                                                                         const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete)
        return;
    (void)CPCtrlClicked("Button-LotterySliderDeleteButton");
    // Read once, so the steps after the removal take the same branch as the removal itself.
    const bool matches = isPickspal();
    if (matches)
        (void)matchBet().removeStakeAtIndex(static_cast<int>(path.row));
    else
        numberBet().removeStakeAtIndex(path.row);
    // The cover goes before the row slides out, so the cell does not enter the reuse pool with it.
    dropCoverOfSwipedRow();
    // The bet has already lost the entry here. With three lines and one deleted it reports two,
    // which is the number the table expects after taking one row away.
    table.beginUpdates();
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Top);
    (void)table.endUpdates();
    if (!matches) {
        updateBottomBar();
        return;
    }
    // A further deletion within the delay starts it anew, so several quick ones end in a single
    // refresh.
    if (m_refreshTimer)
        m_refreshTimer->invalidate();
    // The full refresh reloads the table, which would cut into the row's sliding animation, so it
    // waits for kMatchRefreshDelay. The weak reference lets the screen go away in the meantime.
    m_refreshTimer = fnd::MainLoop::main().postAfter(kMatchRefreshDelay, [w = rt::Weak<CPStakeListController>(selfRef())] {
        if (auto s = w.lock())
            s->updatePickspalUI();
    });
}

void CPStakeListController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (isPickspal())
        return;
    (void)CPItemSelected("List-LotteryStackListItem");
    auto& bet = numberBet();
    // Has to come before getStakeAtIndex() below, which would otherwise be asked for a line that
    // does not exist.
    if (path.row >= bet.getStakeCount())
        return;
    if (isUneditable(*bet.getStakeAtIndex(path.row))) {
        showAlert(kGroupThreeNotEditable);
        return;
    }
    // The bet is told which line is being edited as well as the editor, which gets the same index
    // as its argument.
    bet.setEditStakeIndex(static_cast<int>(path.row));
    // The editor is made from its class name. Null means there is no such class in the program;
    // that is logged and the list stays as it is.
    auto editor = makeNamedController(kNumberBettingClass, "initForEditStake:", {fnd::Value(static_cast<long long>(path.row))});
    if (!editor || !navigationController()) {
        kLog.info("%@ is not in this program: nothing opens", std::string(kNumberBettingClass));
        return;
    }
    navigationController()->pushViewController(editor, true);
}

void CPStakeListController::addManaulStack() {
    // An open swipe is closed and its cover removed before anything else, so the row is in its
    // normal state when the user comes back.
    m_tableView->setEditing(false);
    dropCoverOfSwipedRow();
    (void)CPCtrlClicked("Button-LotteryAddManaulStackButton");
    auto& bet = numberBet();
    // Asked for one more stake before the editor opens, so the user is not sent to pick numbers
    // that the money limit would refuse.
    if (bet.isExceedForbidenMoneyWithToAddStackCount(1)) {
        showAlert(kLimitReached);
        return;
    }
    auto adder = makeNamedController(kNumberBettingClass, "initForManaulAdd:", {fnd::Value(static_cast<long long>(bet.lotteryType()))});
    if (!adder || !navigationController()) {
        kLog.info("%@ is not in this program: nothing opens", std::string(kNumberBettingClass));
        return;
    }
    navigationController()->pushViewController(adder, true);
}

void CPStakeListController::addMechStack() {
    m_tableView->setEditing(false);
    dropCoverOfSwipedRow();
    (void)CPCtrlClicked("Button-LotteryAddMeshStackButton");
    auto& bet = numberBet();
    if (bet.isExceedForbidenMoneyWithToAddStackCount(1)) {
        showAlert(kLimitReached);
        return;
    }
    if (auto line = randomLine(bet.lotteryType())) {
        // Bet first, then table, and both at index 0: the new line stands on top, the row count
        // already includes it, and the scroll brings it into view.
        bet.insertStake(line, 0);
        m_tableView->insertRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Top);
        m_tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    }
    updateBottomBar();
}

void CPStakeListController::goManualAddController() {
    (void)CPCtrlClicked("Button-LotteryAddGamesButton");
    // Taken before the sports screen is made, so the backup holds the matches exactly as they are
    // listed now.
    matchBet().backupSelectedMatchs();
    auto adder = makeNamedController(kSportsBettingClass, "initForManualAddStackWithLotteryType:",
                                     {fnd::Value(static_cast<long long>(matchBet().lotteryType()))});
    if (!adder || !navigationController()) {
        kLog.info("%@ is not in this program: nothing opens", std::string(kSportsBettingClass));
        return;
    }
    navigationController()->pushViewController(adder, true);
}

// --- clearing and leaving ---

void CPStakeListController::clearStakes() {
    const bool matches = isPickspal();
    // With nothing to clear there is no question to ask.
    if (matches ? matchBet().selectedMatchsArray().empty() : numberBet().getStakeCount() == 0)
        return;
    // The alert is made once and shown again later, so its wording is settled on first use. The
    // answer arrives in alertViewClickedButtonAtIndex().
    if (!m_clearStakeAalert)
        m_clearStakeAalert = ui::AlertView::create(kPlainAlertTitle,
                                                   matches ? "您确定要清空当前的已选赛事？" : "您确定要清空当前的投注内容？",
                                                   selfAs<ui::AlertViewDelegate>(this), std::string("取消"), {"确定"});
    m_clearStakeAalert->show();
}

void CPStakeListController::goLotteryMallController() {
    (void)CPCtrlClicked("Button-LotteryHallButton");
    const bool matches = isPickspal();
    // An empty bet loses nothing by leaving, so the question is skipped and the way to the hall
    // goes through the same steps as after a confirmation.
    if (matches ? matchBet().selectedMatchsArray().empty() : numberBet().getStakeCount() == 0) {
        clearConfirmed(true);
        return;
    }
    if (!m_lotteryHallStakeAlert)
        m_lotteryHallStakeAlert = ui::AlertView::create(
            kPlainAlertTitle, matches ? "返回购彩大厅将清空所有已选对阵" : "返回购彩大厅将清空所有的已选号码",
            selfAs<ui::AlertViewDelegate>(this), std::string("取消"), {"确定"});
    m_lotteryHallStakeAlert->show();
}

void CPStakeListController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // One delegate serves both alerts, which are told apart by address. Anything that is neither
    // of them is ignored.
    const bool hall = &alert == m_lotteryHallStakeAlert.get();
    if (!hall && &alert != m_clearStakeAalert.get())
        return;
    // Index 1 is "确定", as "取消" comes first; any other index leaves the bet alone and is merely
    // tracked.
    if (index == 1) {
        clearConfirmed(hall);
        return;
    }
    (void)CPCtrlClicked(hall ? "Button-LotteryGoLotteryHallAlertViewCancelButton" : "Button-LotteryClearLotteryAlertViewCancelButton");
}

void CPStakeListController::clearConfirmed(bool toHall) {
    const bool matches = isPickspal();
    // Read while the bet is still filled, since clearing may change what it reports.
    g_trackingLotteryType = numberBet().lotteryType();
    // Counted before clearing, because afterwards the data source reports an empty bet and the
    // rows to take away would be unknown.
    const std::size_t rows = m_tableView ? m_tableView->numberOfRowsInSection(0) : 0;
    if (matches)
        matchBet().clearStakes();
    else
        numberBet().clearStakes();
    if (m_tableView && rows > 0) {
        std::vector<ui::IndexPath> gone;
        // The rows go in one batch: with three rows the paths 0, 1 and 2 are collected, all
        // counted from before the change, and the emptied bet then matches a table without rows.
        for (std::size_t r = 0; r < rows; ++r)
            gone.push_back({0, r});
        m_tableView->beginUpdates();
        m_tableView->deleteRowsAtIndexPaths(gone, ui::TableViewRowAnimation::Fade);
        (void)m_tableView->endUpdates();
    }
    updateBottomBar();
    if (toHall) {
        (void)CPCtrlClicked("Button-LotteryGoLotteryHallAlertViewOKButton");
        if (matches) {
            // The match bet is prepared before the pop. If the stack holds no hall, nothing is
            // popped and the emptied list stays on screen.
            matchBet().prepareToLotteryHall();
            if (auto hall = findViewControllerOfClass(LotteryHallController::kClassName, navigationController()))
                navigationController()->popToViewController(hall, true);
        } else {
            (void)LotteryHallController::goLotteryHallFromController(*this);
        }
    } else {
        (void)CPCtrlClicked("Button-LotteryClearLotteryAlertViewOKButton");
        if (matches)
            updateCompetePromptTitle();
    }
    // Puts the values of the cleared bet back into the fields, which would otherwise go on showing
    // the old multiple and number of issues.
    resetBettingOption();
}

// --- option bar ---

void CPStakeListController::addBettingOption() {
    const bool matches = isPickspal();
    m_bettingOptionView = CPBettingOptionView::initWithType(matches ? CPBettingOptionView::kTypeSports : CPBettingOptionView::kTypeNumber);
    if (!matches) {
        const int type = numberBet().lotteryType();
        // The extra DLT box belongs to type 8 alone; setBettingOptionData() applies the same test
        // before it reads the box.
        if (type != 8)
            m_bettingOptionView->setIsDLTPursue(false);
        if (type == 14)
            m_bettingOptionView->setIsStopWhenWin(true);
    }
    gfx::Rect frame = m_bottomBar->frame();
    // It starts 40 points above the bottom bar and is 45 high, so its lower 5 points lie beneath
    // that bar.
    frame.origin.y -= 40;
    frame.size.height = 45;
    m_bettingOptionView->setFrame(frame);
    m_bettingOptionView->setDelegate(selfAs<CPBettingOptionViewDelegate>(this));
    // The fields are filled before the view is added, so it does not appear with empty inputs.
    resetBettingOption();
    view()->addSubview(m_bettingOptionView);
}

bool CPStakeListController::hasMatchBar() const {
    // Also true when the option bar has no field for issues. The number branches of the methods
    // below use that field without a test, so this check has to stand before them.
    return isPickspal() || (m_bettingOptionView && !m_bettingOptionView->addNumInput());
}

// Carries values from the bet to the fields, the opposite way to setBettingOptionData().
void CPStakeListController::resetBettingOption() {
    if (!m_bettingOptionView)
        return;
    auto& option = *m_bettingOptionView;
    if (hasMatchBar()) {
        showNumber(*option.multipleInput(), matchBet().multiNum());
        option.setPassMethodBtnTitle(matchBet().passManager().selectSeriesPassArraytoString());
        return;
    }
    auto& bet = numberBet();
    showNumber(*option.addNumInput(), bet.pursueIssueCount());
    showNumber(*option.multipleInput(), bet.getMultiNum());
    // Either check box may be absent, depending on how the option bar was set up.
    if (const auto& stop = option.stopPurSueWhenWin())
        stop->setIsSelect(bet.isStopPursueWhenWin());
    if (const auto& append = option.DLTPursueBetCheckBox())
        append->setCanSelect(bet.lotteryType() == 8);
}

// Brings what was typed into the permitted range, writes it back for the user to see and passes it
// to the bet. An empty, zero or unreadable field returns to the bet's current value.
void CPStakeListController::optionViewEndEdit() {
    if (!m_bettingOptionView)
        return;
    auto& multiple = *m_bettingOptionView->multipleInput();
    const long long typed = fieldNumber(multiple);
    if (hasMatchBar()) {
        auto& bet = matchBet();
        if (typed == 0) {
            showNumber(multiple, bet.multiNum());
        } else {
            // The limit is shared among the stakes: with a maximum of 1000 and 300 stakes the cap
            // is 3, so a typed 5 becomes 3. Without stakes the whole maximum stands and no
            // division by zero can happen.
            long long cap = bet.maxMultiNum();
            if (bet.stackNum() > 0)
                cap /= bet.stackNum();
            // With more stakes than the maximum the division gives 0; the outer max keeps the
            // multiple at 1 or above.
            showNumber(multiple, std::max(1LL, std::min(cap, typed)));
        }
        setBettingOptionData();
        return;
    }
    auto& bet = numberBet();
    if (typed == 0) {
        showNumber(multiple, bet.getMultiNum());
    } else {
        auto helper = currentBettingHelper();
        // Without a helper for the current type, 99 is the highest multiple.
        long long cap = helper ? helper->maxMultiNum() : 99;
        const long long perIssue = bet.pursueIssueCount() > 0 ? bet.totalFeeOneIssue() / bet.pursueIssueCount() : 0;
        // The formula takes the fee as growing with the multiple. With one issue and a fee of 40
        // at multiple 2, one multiple costs 20, and 2 * limit / 40 is the number that fits into
        // the limit. Multiplying first keeps the whole-number division from losing that 20 to
        // rounding.
        if (bet.totalFeeOneIssue() > 0 && perIssue > 0)
            cap = std::min(cap, (static_cast<long long>(bet.getMultiNum()) * kNumberLimitYuan) / perIssue);
        showNumber(multiple, std::max(1LL, std::min(cap, typed)));
    }
    auto& pursue = *m_bettingOptionView->addNumInput();
    const long long issues = fieldNumber(pursue);
    if (issues == 0) {
        showNumber(pursue, bet.pursueIssueCount());
    } else {
        auto helper = currentBettingHelper();
        const auto offered = CPIssuePickerManager::sharedIssueManager().readPursueIssueList(bet.lotteryType());
        // The extra one is the current issue, which comes on top of the list. With no list at all
        // only the current issue can be bought.
        const long long pursuable = static_cast<long long>(offered ? offered->size() : 0) + 1;
        // The smallest of three limits wins: if the helper permits 13 and 9 issues are offered, 20
        // typed becomes min(13, 10, 20) = 10.
        showNumber(pursue, std::min({static_cast<long long>(helper ? helper->maxPursueIssueCount() : 13), pursuable, issues}));
    }
    setBettingOptionData();
}

// Takes the fields as they stand and applies no limits; those are the work of optionViewEndEdit(),
// which calls this last.
void CPStakeListController::setBettingOptionData() {
    if (!m_bettingOptionView)
        return;
    const auto& multiple = *m_bettingOptionView->multipleInput();
    if (hasMatchBar()) {
        // An empty field leaves the multiple alone, so clearing the field to type anew does not
        // set the bet to 0.
        if (!multiple.text().empty())
            matchBet().setMultiNum(static_cast<int>(fieldNumber(multiple)));
        updateBottomBar();
        return;
    }
    auto& bet = numberBet();
    if (!multiple.text().empty())
        bet.setMultiNum(static_cast<int>(fieldNumber(multiple)));
    // An empty field gives 0 and is treated like 1: a single issue without pursuit.
    const int n = static_cast<int>(fieldNumber(*m_bettingOptionView->addNumInput()));
    const auto offered = CPIssuePickerManager::sharedIssueManager().readPursueIssueList(bet.lotteryType());
    const std::vector<Ref<PursueIssueInfo>> issues = offered ? *offered : std::vector<Ref<PursueIssueInfo>>{};
    bet.setIsPursueIssue(n > 1);
    const std::string current = bet.getIssueID();
    if (n < 2) {
        bet.setPursueIssuesWithCountCurrentIssueIDPursueIssues(1, current, issues);
        // Stopping after a win has no meaning for a single issue, so the flag is cleared here
        // whatever the box shows.
        bet.setIsStopPursueWhenWin(false);
    } else {
        bet.setPursueIssuesWithCountCurrentIssueIDPursueIssues(n, current, issues);
        bet.setIsStopPursueWhenWin(m_bettingOptionView->isStopWhenWin());
    }
    // For other types the flag is not written at all, whatever state the box may be in.
    if (bet.lotteryType() == 8)
        if (const auto& append = m_bettingOptionView->DLTPursueBetCheckBox())
            bet.setDLTPursueBet(append->isSelect());
    updateBottomBar();
}

// --- series passes ---

void CPStakeListController::passMethodChooseBtnCliked() {
    auto& bet = matchBet();
    const int type = bet.lotteryType();
    const int chosen = bet.selectedMatchsCount();
    // Types 20 and 21 need two matches and type 16 needs one; other types have no minimum here.
    // The check comes before the pass array is touched, so a refusal changes nothing.
    if ((type == 21 || type == 20) && chosen < 2) {
        (void)CPTrackPageEnter("Button-LotteryTwoGamesAlterView");
        showAlert(kTwoMatchesNeeded);
        return;
    }
    if (type == 16 && chosen < 1) {
        (void)CPCtrlClicked("Button-LotteryOneGamesAlterView");
        showAlert(kOneMatchNeeded);
        return;
    }
    (void)CPCtrlClicked("Button-LotteryGGFSChoose");
    // Must come before the pop-up: its rows are drawn from the arrays of the pass manager, which
    // have to fit the matches selected now.
    bet.updateSeriesPassArray();
    m_passMethodView = CPCompetePassMethodView::create(view()->bounds());
    m_passMethodView->setDelegate(selfAs<CPCompetePassMethodViewDelegate>(this));
    // The pop-up starts with zeros in its labels, so the real sums are filled in before it is
    // shown.
    m_passMethodView->updateStackNumAndMoney();
    // Added to the navigation controller's view and not to this screen's own, so that the dimmed
    // layer also covers the navigation bar.
    if (auto* navigation = navigationController())
        navigation->view()->addSubview(m_passMethodView);
}

void CPStakeListController::commitButtonClicked(ui::Button&) {
    auto& bet = matchBet();
    // The choice is made final first, so that the rewards and the totals below are worked out from
    // it.
    bet.commitSeriesPassSetting();
    bet.computeHitMatchRewardArray();
    // The rows are reloaded only when the reset returns true; otherwise the list stays as it is.
    if (bet.resetCourageStatusOfSelectedMatchs() && m_tableView)
        m_tableView->reloadData();
    updateBottomBar();
    if (m_bettingOptionView)
        m_bettingOptionView->setPassMethodBtnTitle(bet.passManager().selectSeriesPassArraytoString());
    // This may be the last reference to the pop-up while its btnClicked() is still running; that
    // method holds one of its own until it returns.
    m_passMethodView.reset();
}

void CPStakeListController::cancelButtonClicked(ui::Button&) {
    matchBet().cancelSeriesPassSetting();
    m_passMethodView.reset();
}

// Runs on the bet's change notification and again, delayed, after a match has been deleted. The
// pass title is read anew because the passes on offer depend on the matches selected.
void CPStakeListController::updatePickspalUI() {
    if (m_tableView)
        m_tableView->reloadData();
    updateBottomBar();
    updateCompetePromptTitle();
    if (m_bettingOptionView)
        m_bettingOptionView->setPassMethodBtnTitle(matchBet().passManager().selectSeriesPassArraytoString());
}

void CPStakeListController::updateCompetePromptTitle() {
    // Number bets have no prompt line, so there is nothing to update.
    if (!m_competePromptTitle)
        return;
    auto& bet = matchBet();
    std::string text;
    // Without a last buying time the text stays empty, which wipes the old count and deadline once
    // the matches are cleared.
    if (const auto last = bet.getLastBuyTime())
        text = "您共选" + std::to_string(bet.getSelectedMatchsArray().size()) + "场 投注截止时间 " +
               fnd::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(*last);
    m_competePromptTitle->setBettingPagePromptText(text);
}

// --- agreement ---

void CPStakeListController::checkBoxStateChange(CPCheckBox& box) { m_isAgreeLisence = box.isSelect(); }

void CPStakeListController::openLicensePage() {
    // The type decides which of two bundled agreements is shown. A type in neither list gets no
    // page, and the link then does nothing, as it does when the file is not in the bundle.
    static constexpr std::array kSportsTypes{8, 21, 20, 16, 24, 6, 15, 18, 13};
    static constexpr std::array kWelfareTypes{1, 17, 14, 2, 22, 7};
    const int type = numberBet().lotteryType();
    const char* resource = nullptr;
    if (std::find(kSportsTypes.begin(), kSportsTypes.end(), type) != kSportsTypes.end())
        resource = "lottery_license_tc";
    else if (std::find(kWelfareTypes.begin(), kWelfareTypes.end(), type) != kWelfareTypes.end())
        resource = "lottery_license_fc";
    const auto path = resource ? fnd::Bundle::main().pathForResource(resource, "html") : std::nullopt;
    if (!path)
        return;
    auto page = WebViewController::createWithRequestURL(net::HttpRequest("file://" + *path), false, kLicenseName);
    page->setIsModalView(true);
    // The page is presented over this screen, outside its navigation stack, so it needs a
    // navigation controller of its own to have a bar.
    auto navigation = ui::NavigationController::createWithRootViewController(page);
    navigation->navigationBar()->setTintColor(colorFromRGB(0xFE8600));
    presentViewController(navigation, true);
}

}  // namespace zm::lottery
