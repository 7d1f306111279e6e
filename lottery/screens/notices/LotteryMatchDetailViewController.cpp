/*
 * Shows the match results of one lottery type grouped by day, with days that fold, a pull to
 * refresh and a picker for another day or issue. The lottery type must be set before the view
 * loads, because it decides the title bar, the picker, the cells and the request. A load goes out
 * by day or by issue and comes back through answered or failed, which both finish in
 * doneLoadingTableViewData. The rows, the headers and the fold state all come from m_itemData. A
 * new request cancels the one before it, and the callbacks hold the screen weakly.
 */
#include "lottery/screens/notices/LotteryMatchDetailViewController.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/notices/MatchNoticeCells.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"

#include <charconv>

namespace zm::lottery {
namespace {

// In cell order: match info, host, result, visitor. They add up to 320 and equal the widths of the
// basketball title columns, so a change here has to be made in buildTitleBar too.
constexpr double kBasketballWidths[] = {70, 87, 75, 88};

struct Column {
    const char* title;
    double x, width;
};

// The number a text starts with (after blanks), or none.
std::optional<int> leadingNumber(std::string_view text) {
    // Needed because std::from_chars does not skip blanks itself.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number is ignored, so "17 00:00" gives 17 and a date followed by a time still
    // works. A text without a leading number, or with one too large for an int, gives none.
    return error == std::errc() && end != text.data() ? std::optional<int>(value) : std::nullopt;
}

// "5月17日" of a "yyyy-MM-dd" text, or none when it does not split into three numbers.
std::optional<std::string> monthDayOf(const std::string& date) {
    const auto parts = fnd::componentsSeparatedByString(date, "-");
    // Exactly three parts are required, but only the last two are read as numbers; the year is not
    // checked.
    if (parts.size() != 3)
        return std::nullopt;
    const auto month = leadingNumber(parts[1]), day = leadingNumber(parts[2]);
    if (!month || !day)
        return std::nullopt;
    // Printing the numbers drops leading zeros: the parts "05" and "17" become "5月17日".
    return fnd::stringWithFormat("%d月%d日", *month, *day);
}

// Written in the formatter's default time zone. rightButtonClicked uses its own formatter instead,
// in the picker's zone.
std::string dayText(double seconds) { return fnd::DateFormatter("yyyyMMdd").stringFromDate(fnd::Date(seconds)); }

}  // namespace

rt::Ref<LotteryMatchDetailViewController> LotteryMatchDetailViewController::create() {
    return ui::makeRef<LotteryMatchDetailViewController>();
}

// Makes the initializer callable by name through the runtime, for code that creates the screen
// without knowing its C++ type.
void LotteryMatchDetailViewController::describeClass(rt::ClassDescription<LotteryMatchDetailViewController>& d) {
    d.method("initWithLotteryType:", &LotteryMatchDetailViewController::initWithLotteryType);
}

// Set in the constructor because the flag has to be there when the screen is pushed, which can be
// before its view loads.
LotteryMatchDetailViewController::LotteryMatchDetailViewController() { setHidesBottomBarWhenPushed(true); }

LotteryMatchDetailViewController::~LotteryMatchDetailViewController() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
}

// Also forgets a confirmed issue, since an issue id of one type would mean nothing for another.
void LotteryMatchDetailViewController::initWithLotteryType(const fnd::Value& lotteryType) {
    m_lotteryType = static_cast<int>(lotteryType.intValue());
    m_dcIssueId.reset();
}

std::string LotteryMatchDetailViewController::loadingTextOf(int lotteryType) {
    switch (lotteryType) {
        case 20: return "正在加载竞彩篮球";
        case 21: return "正在加载竞彩足球";
        case 24: return "正在加载胜负过关";
        default: return "正在加载足球单场";
    }
}

std::string LotteryMatchDetailViewController::failureTextOf(int lotteryType) {
    switch (lotteryType) {
        case 24: return "获取胜负过关开奖公告信息失败，请下拉刷新重试";
        case 16: return "获取足球单场开奖公告信息失败，请下拉刷新重试";
        default: return "获取开奖公告信息失败，请下拉刷新重试";
    }
}

// Here awardTime holds the issue's first day and totalAward its last, both as date texts. With the
// issue name 140505 and days in May the title is "140505期：5月17日-5月19日". If either text cannot be
// read, the title is just "140505期".
std::string LotteryMatchDetailViewController::issueTitleOf(const AwardInfo& issue) {
    const auto start = monthDayOf(issue.awardTime), end = monthDayOf(issue.totalAward);
    if (start && end)
        return fnd::stringWithFormat("%@期：%@-%@", issue.issueName, *start, *end);
    return issue.issueName + "期";
}

void LotteryMatchDetailViewController::viewDidLoad() {
    const auto& root = view();
    // Type 24 has no column titles, so its table begins at the top edge; for the others it begins
    // below the bar.
    const double top = m_lotteryType == 24 ? 0 : kTitleBarHeight;
    if (m_lotteryType != 24)
        buildTitleBar();
    m_tableView = ui::TableView::create({0, top, root->bounds().width(), root->bounds().height() - top}, ui::TableViewStyle::Plain);
    // The table was sized from the bounds at load time, so it must follow when the view is resized
    // later.
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (auto pattern = lotteryImage("lottery_backgound_common"))
        m_tableView->setBackgroundColor(gfx::Color::patternImage(pattern));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAllowsSelection(false);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    auto down = lotteryImage("lottery_header_matchesExpand"), up = lotteryImage("lottery_header_matchesClose");
    // The left cap of 29 points keeps its shape while the rest stretches to the table's width. A
    // missing image leaves null, and the headers then have no background.
    m_sectionDownImage = down ? down->stretchableImage(29, 0) : nullptr;
    m_sectionUpImage = up ? up->stretchableImage(29, 0) : nullptr;

    buildPickers();
    loadNavBackground(*this);
    auto self = std::static_pointer_cast<LotteryMatchDetailViewController>(ViewController::self());
    // The screen owns its navigation item and so this action. A strong reference in it would keep
    // the screen alive for good.
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kBackTitle), [w = rt::Weak<LotteryMatchDetailViewController>(self)] {
        if (auto screen = w.lock())
            goBackAction(*screen);
    }));
    auto calendar = navRightButtonWithTitleImage(std::nullopt, "lottery_icon_calendar",
                                                 weakAction(self, &LotteryMatchDetailViewController::filterWithDay));
    if (const auto& button = calendar->customView())
        button->setFrame({button->frame().x(), button->frame().y(), 40, button->frame().height()});
    navigationItem()->setRightBarButtonItem(calendar);
    setNavTitle(*this, LotteryGlobalMethod::LotteryNameByType(m_lotteryType));

    // The header is as tall as the table and sits at minus that height, just above the first row,
    // so it comes into sight only when the table is pulled down.
    const double height = m_tableView->bounds().height();
    m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, root->bounds().width(), height});
    m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
    m_tableView->addSubview(m_refreshHeaderView);
    m_noDataView = createNoResultPageWithImage(*this, kEmptyListImage, kEmptyText, kEmptyPageTop);

    // Comes last, because the request shows the loading view at once and its answer fills the
    // table, header, picker and empty page built above. Without an argument the first load is for
    // today, or names no issue.
    if (isIssueBased())
        getCompeteDCFootBallMatch(std::nullopt);
    else
        getCompeteFootBallMatch(std::nullopt);
}

// Places the titles by fixed positions on a bar 320 points wide. Basketball has the two teams the
// other way round from football, so it has its own columns and lines.
void LotteryMatchDetailViewController::buildTitleBar() {
    const Column football[] = {{"赛事/编号", 0, 70}, {"主队/让球", 70, 95}, {"赛果", 165, 70}, {"客队", 232, 85}};
    const Column basketball[] = {{"赛事/编号", 0, 70}, {"客队", 70, 87}, {"赛果", 157, 75}, {"主队", 232, 88}};
    // The basketball lines stand where its second, third and fourth columns begin.
    const double footballLines[] = {71, 174, 243}, basketballLines[] = {70, 157, 232};
    const bool isBasketball = m_lotteryType == 20;
    auto bar = ui::ImageView::createWithImage(lotteryImage("lottery_background_jingcaiTitle"));
    bar->setFrame({0, 0, 320, kTitleBarHeight});
    for (const Column& column : isBasketball ? basketball : football) {
        auto label = ui::Label::create({column.x, 0, column.width, kTitleBarHeight});
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(gfx::Color::whiteColor());
        label->setBackgroundColor(gfx::Color::clear());
        label->setShadowColor(colorFromRGB(0xD85C28));
        label->setShadowOffset({0, 1});
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setText(std::string(column.title));
        bar->addSubview(label);
    }
    for (double x : isBasketball ? basketballLines : footballLines) {
        auto line = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_verticall_red"));
        line->setFrame({x, 9, 2, 12});
        bar->addSubview(line);
    }
    m_titleBar = bar;
    view()->addSubview(bar);
}

// Makes at most one picker: issues for type 16, days for types 20 and 21. For other types both
// stay null, so each user of the pickers checks them first.
void LotteryMatchDetailViewController::buildPickers() {
    if (m_lotteryType == 16) {
        m_dcIssuePicker = ZMLuckyPickerView::create();
        // Two delegates with different jobs: the bar's reports the left and right buttons, the
        // wheel's supplies titles and hears about turned rows.
        m_dcIssuePicker->setBarDelegate(selfAs<ZMPickerViewDelegate>(this));
        m_dcIssuePicker->setDelegate(selfAs<ui::PickerViewDelegate>(this));
        m_dcIssuePicker->pickerView()->setDataSource(selfAs<ui::PickerViewDataSource>(this));
    } else if (m_lotteryType == 20 || m_lotteryType == 21) {
        m_datePicker = ZMLuckyDatePickerView::create();
        m_datePicker->setDelegate(selfAs<ZMPickerViewDelegate>(this));
        // The same zone is read back when the chosen day is written out, so the day sent is the
        // day shown.
        m_datePicker->setTimeZone(fnd::TimeZone::defaultTimeZone());
    }
}

void LotteryMatchDetailViewController::viewDidAppear(bool) { (void)CPTrackPageEnter(kPageName); }

void LotteryMatchDetailViewController::viewDidDisappear(bool) { (void)CPTrackPageLeave(kPageName); }

void LotteryMatchDetailViewController::viewDidUnload() {
    // Everything that uses the refresh header checks it for null because it can be gone from here
    // on.
    m_refreshHeaderView.reset();
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
}

void LotteryMatchDetailViewController::getCompeteFootBallMatch(const std::optional<std::string>& day) {
    AwardInfoReq req;
    req.lotteryTypes = std::to_string(m_lotteryType);
    // Without a chosen day the request is for today, read from the clock at each call, so a
    // refresh after midnight asks for the new day.
    req.queryTime = day.value_or(dayText(fnd::now()));
    showLoadingViewWithText(*this, loadingTextOf(m_lotteryType));
    // An earlier request still running could answer late and put its matches over those asked for
    // now.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    // The request can outlive the screen, so the callbacks keep a weak reference and do nothing
    // once the screen is gone.
    const auto w = rt::Weak<LotteryMatchDetailViewController>(std::static_pointer_cast<LotteryMatchDetailViewController>(self()));
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryMatchAwards(
        req,
        [w](std::optional<DayMatchLists> days) {
            // An answer without a list counts as an empty list: the empty page appears, not the
            // failure alert.
            if (auto screen = w.lock())
                screen->answered(days.value_or(DayMatchLists{}));
        },
        [w](const LotteryError& error) {
            if (auto screen = w.lock())
                screen->failed(error);
        });
}

void LotteryMatchDetailViewController::getCompeteDCFootBallMatch(const std::optional<std::string>& issueId) {
    AwardInfoReq req;
    req.lotteryTypes = std::to_string(m_lotteryType);
    showLoadingViewWithText(*this, loadingTextOf(m_lotteryType));
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    const auto w = rt::Weak<LotteryMatchDetailViewController>(std::static_pointer_cast<LotteryMatchDetailViewController>(self()));
    // The issue id is passed beside the request; with none, the choice of issue is left to the
    // service.
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryDCMatchAwards(
        req, issueId,
        [w](DCMatchAnswer answer) {
            auto screen = w.lock();
            if (!screen)
                return;
            // The list of issues is replaced with each answer. The wheel takes its titles from it,
            // so it is reloaded right after, before the user can open it on old rows.
            screen->m_dcIssueArray = answer.awardIssues.value_or(AwardList{});
            if (screen->m_dcIssuePicker)
                screen->m_dcIssuePicker->reloadAllComponents();
            // The delegate gets the first issue of the list, and is not called when the list is
            // empty.
            if (auto delegate = screen->noticeDelegate(); delegate && !screen->m_dcIssueArray.empty())
                delegate->updateWithNewAward(screen->m_dcIssueArray.front());
            // The days are moved out last, after the issues have been taken from the same answer.
            screen->answered(std::move(answer.days));
        },
        [w](const LotteryError& error) {
            if (auto screen = w.lock())
                screen->failed(error);
        });
}

// Common end of both requests. The data and the time are stored first, because
// doneLoadingTableViewData makes the table and the header read them again.
void LotteryMatchDetailViewController::answered(DayMatchLists days) {
    m_itemData = std::move(days);
    m_connectTime = connectTimeNow();
    doneLoadingTableViewData();
    // The operation is finished; dropping it keeps the next request or the destructor from
    // cancelling it.
    m_currencyOperation.reset();
}

// Leaves m_itemData and m_connectTime alone, so after a failed refresh the earlier matches stay on
// screen with the time of the last success.
void LotteryMatchDetailViewController::failed(const LotteryError& error) {
    doneLoadingTableViewData();
    error.showAlertWithDefMsg(failureTextOf(m_lotteryType));
    m_currencyOperation.reset();
}

void LotteryMatchDetailViewController::reloadTableViewDataSource() {
    // Raised before the request goes out, because the header asks for it through
    // pulrRefreshTableHeaderDataSourceIsLoading.
    m_reloading = true;
    // Repeats the last confirmed choice, so a pull does not lose the filter. Until something is
    // confirmed there is none, and the request goes out as on the first load.
    if (isIssueBased())
        getCompeteDCFootBallMatch(m_dcIssueId);
    else
        getCompeteFootBallMatch(m_strMatchDate);
}

void LotteryMatchDetailViewController::doneLoadingTableViewData() {
    if (m_tableView)
        m_tableView->reloadData();
    hideLoadingView();
    // Cleared before the header is told that loading is over, so that it gets false if it asks
    // during that call.
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    showNoDataPage();
}

void LotteryMatchDetailViewController::showNoDataPage() {
    if (!m_noDataView)
        return;
    // Taken off first in every case: with data it must disappear, and without data it is added
    // anew, on top of what the table has just loaded.
    m_noDataView->removeFromSuperview();
    if (m_itemData.empty() && m_tableView)
        m_tableView->addSubview(m_noDataView);
}

void LotteryMatchDetailViewController::filterWithDay() {
    // Both branches are cast to the common panel type because the two pickers have different
    // classes.
    const rt::Ref<ZMLuckyPanelView> picker = m_lotteryType == 16 ? rt::Ref<ZMLuckyPanelView>(m_dcIssuePicker)
                                                                 : rt::Ref<ZMLuckyPanelView>(m_datePicker);
    // Type 24 has no picker, so the calendar button does nothing there.
    if (m_lotteryType == 24 || !picker)
        return;
    (void)CPCtrlClicked(kCalendarClick);
    // Over the tab bar controller's view, as one of the screen's overlays: it goes with the screen.
    (void)showOverlay(picker, overlayHost());
    // Unhidden only after it has been placed in the overlay, since the picker was hidden when last
    // used.
    picker->setHidden(false);
}

void LotteryMatchDetailViewController::sectionTitleClicked(int tag) {
    const int section = tag - kSectionTagBase;
    // The tag was given when the header was made, and newer data may have fewer days, so the
    // section is checked again.
    if (section < 0 || static_cast<std::size_t>(section) >= m_itemData.size() || !m_tableView)
        return;
    auto& day = *m_itemData[static_cast<std::size_t>(section)];
    // The flag belongs to the day object itself, so the row count and the header image follow it
    // at the reload below.
    day.isExpand = !day.isExpand;
    const auto index = static_cast<std::size_t>(section);
    // Folding takes the rows away, so the table is first scrolled just far enough to show the
    // day's first row whole. With 400 points visible from offset 0, a row from 400 to 445 moves
    // the offset to 45. From offset 300, a row starting at 200 moves it back to 200.
    if (!day.isExpand && !day.matchList.empty()) {
        const gfx::Rect first = m_tableView->rectForRowAtIndexPath({index, 0});
        gfx::Point offset = m_tableView->contentOffset();
        const double visible = m_tableView->bounds().height();
        if (first.y() < offset.y)
            offset.y = first.y();
        else if (first.maxY() > offset.y + visible)
            offset.y = first.maxY() - visible;
        m_tableView->setContentOffset(offset, false);
    }
    // Reloads only the tapped day; the others keep their rows and fold state.
    m_tableView->reloadSections({index}, ui::TableViewRowAnimation::Automatic);
}

void LotteryMatchDetailViewController::hidePickers() {
    if (m_datePicker)
        m_datePicker->setHidden(true);
    if (m_dcIssuePicker)
        m_dcIssuePicker->setHidden(true);
}

// The left button only closes. A row turned on the wheel stays noted in m_pickerDcIssueId but does
// not become the issue that a refresh asks for.
void LotteryMatchDetailViewController::leftButtonClicked(ZMLuckyPanelView&) { hidePickers(); }

void LotteryMatchDetailViewController::rightButtonClicked(ZMLuckyPanelView& picker) {
    if (&picker == m_datePicker.get()) {
        fnd::DateFormatter writer("yyyyMMdd");
        // The day must be written in the zone in which it was picked. Midnight of the 17th in
        // Shanghai is 16:00 on the 16th in UTC, which would send the day before.
        writer.setTimeZone(m_datePicker->timeZone());
        const std::string day = writer.stringFromDate(fnd::Date(m_datePicker->date()));
        getCompeteFootBallMatch(day);
        m_datePicker->setHidden(true);
        // Kept so that a later pull to refresh asks for this day and not for today.
        m_strMatchDate = day;
    } else if (&picker == m_dcIssuePicker.get()) {
        // Only here does the row noted from the wheel become the confirmed issue, used now and by
        // later refreshes.
        m_dcIssueId = m_pickerDcIssueId;
        getCompeteDCFootBallMatch(m_dcIssueId);
        m_dcIssuePicker->setHidden(true);
    }
}

std::optional<std::string> LotteryMatchDetailViewController::pickerViewTitleForRowForComponent(ui::PickerView&, std::size_t row,
                                                                                               std::size_t) {
    // The wheel can ask for a row that the current list no longer has, and an entry can be null;
    // both get no title.
    if (row >= m_dcIssueArray.size() || !m_dcIssueArray[row])
        return std::nullopt;
    return issueTitleOf(*m_dcIssueArray[row]);
}

void LotteryMatchDetailViewController::pickerViewDidSelectRowInComponent(ui::PickerView&, std::size_t row, std::size_t) {
    // Only notes the issue. Turning the wheel passes over many rows, and a request for each would
    // be wasted, so it waits for the right button.
    if (row < m_dcIssueArray.size() && m_dcIssueArray[row])
        m_pickerDcIssueId = m_dcIssueArray[row]->issueId;
}

void LotteryMatchDetailViewController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    reloadTableViewDataSource();
}

bool LotteryMatchDetailViewController::pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) {
    return m_reloading;
}

std::optional<std::string> LotteryMatchDetailViewController::pulrRefreshTableHeaderDataSourceLastUpdated(
    CPPulrRefreshTableHeaderView&) {
    // Before the first success there is no time, and the header gets an empty text instead of
    // none.
    return m_connectTime.value_or("");
}

std::size_t LotteryMatchDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section >= m_itemData.size())
        return 0;
    const auto& day = *m_itemData[section];
    // A folded day has no rows but keeps its section, so its header stays and can be tapped to
    // open it again.
    return day.isExpand ? day.matchList.size() : 0;
}

std::optional<double> LotteryMatchDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return m_lotteryType == 24 ? 75 : 45;
}

rt::Ref<ui::TableViewCell> LotteryMatchDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
    // Both lookups use at(), so a path outside the data throws instead of reading beyond the
    // lists.
    const auto& match = m_itemData.at(path.section)->matchList.at(path.row);
    const bool lastOfDay = path.row + 1 == m_itemData[path.section]->matchList.size();
    // The last row of a day has no line, because the next day's header follows it directly. On the
    // last day no header follows, so its last row keeps the line. With two days of three matches,
    // only the third row of the first day goes without.
    const bool sepLine = !(lastOfDay && path.section + 1 < m_itemData.size());
    auto reused = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (m_lotteryType == 20) {
        // Gives null both when nothing could be reused and when the cell is of another class; a
        // new cell is made in either case.
        auto cell = std::dynamic_pointer_cast<CPBasketballNoticeCell>(reused);
        if (!cell) {
            cell = CPBasketballNoticeCell::create(kCellIdentifier);
            // The widths do not depend on the match, so they are set once, and reused cells keep
            // them.
            cell->setMatchInfoWidth(kBasketballWidths[0]);
            cell->setHostWidth(kBasketballWidths[1]);
            cell->setResultWidth(kBasketballWidths[2]);
            cell->setVistorWidth(kBasketballWidths[3]);
        }
        cell->setData(match);
        cell->setHasSepLine(sepLine);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MatchNoticeCell>(reused);
    if (!cell)
        cell = MatchNoticeCell::create(kCellIdentifier);
    cell->setMatchData(match);
    // Set for reused cells too, since the cell may have been the last row of a day before.
    cell->setHasSepLine(sepLine);
    return cell;
}

rt::Ref<ui::View> LotteryMatchDetailViewController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    if (section >= m_itemData.size())
        return nullptr;
    const auto& day = *m_itemData[section];
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, table.bounds().width(), kSectionHeaderHeight});
    // Counts the day's matches and not its visible rows, so a folded day still shows how many it
    // has.
    const std::string title = fnd::stringWithFormat("%@ %d场比赛", day.matchsDate, static_cast<int>(day.matchList.size()));
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setTitleColor(colorFromRGB(0x686868));
    button->setTitleShadowColor(gfx::Color::whiteColor());
    button->titleLabel()->setShadowOffset({0, 1});
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets({0, 10, 0, 0});
    button->setBackgroundImage(day.isExpand ? m_sectionDownImage : m_sectionUpImage, ui::ControlStateNormal);
    // The pressed look is the folded image in both states.
    button->setBackgroundImage(m_sectionUpImage, ui::ControlStateHighlighted);
    // Carries the section to sectionTitleClicked, which subtracts the same base: section 2 travels
    // as the base plus 2.
    button->setTag(kSectionTagBase + static_cast<int>(section));
    const auto w = rt::Weak<LotteryMatchDetailViewController>(std::static_pointer_cast<LotteryMatchDetailViewController>(self()));
    // The table holds the button and the screen holds the table, so a strong reference here would
    // close a circle.
    button->addAction([w](ui::Control& control) {
        if (auto screen = w.lock())
            screen->sectionTitleClicked(control.tag());
    }, ui::ControlEventTouchUpInside);
    return button;
}

void LotteryMatchDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The header is not the table's delegate. It learns of a pull only through this call and the
    // one at the end of dragging, so dropping either would break pull to refresh.
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidScroll(scrollView);
}

void LotteryMatchDetailViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

}  // namespace zm::lottery
