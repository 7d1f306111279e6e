/*
 * Shows the past draws of one lottery as a table that loads page by page. A reload or a pull up
 * goes to m_pager, which calls askPage(); that sends the request through getMultiAward(), and the
 * outcome comes back to answered() or failed(). m_status tells a reload, which replaces the list
 * in m_multiAwardInfo, from a next page, which is appended to it. Both paths then reload the
 * table, move the footer below the last row and set its visibility. m_awardInfo supplies the
 * lottery type and should be set before the view loads, since the first request leaves from
 * viewDidLoad().
 */
#include "lottery/screens/notices/LotteryResultDetailController.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/NavigationItem.h"

namespace zm::lottery {
namespace {

// Both text labels of a row share this style; the clear background lets the cell's own background
// show behind the text.
rt::Ref<ui::Label> rowLabel(std::uint32_t rgb) {
    auto label = ui::Label::create();
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorFromRGB(rgb));
    label->setShadowColor(colorFromRGB(0xF7F6F1));
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

// --- row ---

rt::Ref<LotteryResultDetailCell> LotteryResultDetailCell::create(const std::string& reuseIdentifier) {
    // The subviews are made after construction, so a layout that comes before build() finds no
    // m_sepLine, and layoutSubviews() returns early for that case.
    auto cell = ui::makeRef<LotteryResultDetailCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

LotteryResultDetailCell::LotteryResultDetailCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void LotteryResultDetailCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_issueLabel = rowLabel(0x686868);
    m_timeLabel = rowLabel(0xA8A8A8);
    m_sepLine = noticeSeparatorLine();
    m_contentLabel = winningNumbersLabel();
    // The views have different static types, so the list names the common base type explicitly;
    // without it the braces would have no single element type to loop over.
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_issueLabel, m_timeLabel, m_sepLine, m_contentLabel})
        contentView()->addSubview(view);
}

// For types 14 and 17 the first five characters, the year and its dash, are cut off: "yyyy-MM-dd
// HH:mm" becomes "MM-dd HH:mm". Other types keep the first ten characters, "yyyy-MM-dd". The
// length test matters because substr(5) throws on a string shorter than five, whereas substr(0,
// 10) simply returns a short string whole.
std::string LotteryResultDetailCell::dateTextOf(const AwardInfo& award) {
    const std::string& time = award.awardTime;
    if (award.lotteryType == 14 || award.lotteryType == 17)
        return time.size() > 5 ? time.substr(5) : std::string();
    return time.substr(0, 10);
}

// Reads the first 16 characters, which is the length of "yyyy-MM-dd HH:mm", so any seconds that
// follow are ignored. A time that can't be parsed gives an empty string.
std::string LotteryResultDetailCell::weekdayOf(const std::string& awardTime) {
    static const char* const kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
    fnd::DateFormatter reader("yyyy-MM-dd HH:mm");
    // The fixed POSIX locale keeps the user's regional settings, such as a 12-hour clock, from
    // changing how the pattern is read.
    reader.setLocale(fnd::Locale("en_US_POSIX"));
    const auto date = reader.dateFromString(awardTime.substr(0, 16));
    if (!date)
        return {};
    // Weekdays count from 1 for Sunday, so 1 picks kNames[0], "日", and 7 picks kNames[6], "六". The
    // range test keeps any other value from indexing outside the table.
    const int weekday = fnd::Calendar().components(*date).weekday;
    return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : std::string();
}

void LotteryResultDetailCell::setData(const AwardInfo& award) {
    // The two trailing spaces form the gap before the date: layoutSubviews() measures this text
    // and starts the time label where it ends.
    m_issueLabel->setText("第" + award.issueName + "期  ");
    m_timeLabel->setText(dateTextOf(award) + "  星期" + weekdayOf(award.awardTime));
    showWinningNumbers(*m_contentLabel, award, false);
    // The label frames depend on the width of the text, so a reused cell has to be laid out again
    // for its new draw.
    setNeedsLayout();
}

void LotteryResultDetailCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!m_sepLine)
        return;
    // The issue and the time stand side by side at their measured widths: an issue text 80 points
    // wide puts the time at x = 95. The winning numbers go below them, and the line takes the
    // bottom two points, from y = 58 in a row 60 high.
    const double w = bounds().width(), h = bounds().height();
    const gfx::Size issue = gfx::sizeWithFont(m_issueLabel->text(), m_issueLabel->font());
    const gfx::Size time = gfx::sizeWithFont(m_timeLabel->text(), m_timeLabel->font());
    m_issueLabel->setFrame({15, 10, issue.width, issue.height});
    m_timeLabel->setFrame({15 + issue.width, 10, time.width, time.height});
    m_contentLabel->setFrame({15, 10 + time.height, 305, 30});
    m_sepLine->setFrame({0, h - 2, w, 2});
}

// --- screen ---

rt::Ref<LotteryResultDetailController> LotteryResultDetailController::create() {
    return ui::makeRef<LotteryResultDetailController>();
}

// The pager's callback holds a plain this. That works because the pager is a member and so does
// not outlive the screen.
LotteryResultDetailController::LotteryResultDetailController()
    : m_pager([this](int pageIndex) { askPage(pageIndex); }, 0) {
    setHidesBottomBarWhenPushed(true);
}

// At this point the weak references in the request's callbacks can no longer be locked, so an
// answer would reach nobody; the request is cancelled instead of being left to run.
LotteryResultDetailController::~LotteryResultDetailController() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
}

void LotteryResultDetailController::viewDidLoad() {
    const int type = m_awardInfo ? m_awardInfo->lotteryType : 0;
    backNavigationBarWithTitle(*this, BettingCreater::GetTitleNameByLotteryType(type));
    // The screen's navigation item owns this button, so a strong reference in the handler would
    // form a cycle and keep the screen alive. The weak one is locked at the moment of the tap.
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kBackTitle), [w = rt::Weak<ui::ViewController>(self())] {
        if (auto screen = w.lock())
            goBackAction(*screen);
    }));
    const auto& root = view();
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(colorFromRGB(0xEEEEEE));
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);

    // The first request leaves before the pull header and the empty page exist. The methods that
    // finish a load test those views for null, so keep the tests when changing this order.
    reloadTableViewDataSourceHasLoading(true);

    if (!m_refreshHeaderView) {
        const double height = m_tableView->bounds().height();
        // The header lies one full table height above the content, so it stays out of sight until
        // the list is pulled down. For a table 460 high it spans y = -460 to 0.
        m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, root->bounds().width(), height});
        m_refreshHeaderView->setStyle(CPPulrRefreshTableHeaderView::kStyleHeader);
        m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_tableView->addSubview(m_refreshHeaderView);
    }
    // The screen keeps its own reference, because showNoDataPage() takes this page out of the
    // table and puts it back as the number of draws changes.
    m_noDataView = createNoResultPageWithImage(*this, kEmptyListImage, kEmptyText, kEmptyPageTop);
}

void LotteryResultDetailController::viewWillAppear(bool) { restLabelNoInfo(); }

void LotteryResultDetailController::viewDidAppear(bool) {
    if (m_awardInfo)
        (void)CPTrackPageEnterOfNoticeDetailWithLotteryType(m_awardInfo->lotteryType);
}

void LotteryResultDetailController::viewWillDisappear(bool) {
    if (m_awardInfo)
        (void)CPTrackPageLeaveOfNoticeDetailWithLotteryType(m_awardInfo->lotteryType);
}

// The request is stopped first, while the table and pull views still exist, because
// stopNetRequset() uses them to end the loading display. m_awardInfo is kept, so a later
// viewDidLoad() still knows the lottery type and loads the list afresh.
void LotteryResultDetailController::viewDidUnload() {
    stopNetRequset();
    m_refreshHeaderView.reset();
    m_refreshFooterView.reset();
    m_tableView.reset();
    m_noDataView.reset();
    m_multiAwardInfo.reset();
    m_connectTime.reset();
}

// The status is set before the pager is asked, since answered() uses it to choose between
// replacing and appending. The old list is left alone until the answer arrives, so its rows stay
// on screen during a refresh.
void LotteryResultDetailController::reloadTableViewDataSourceHasLoading(bool overlay) {
    m_reloading = true;
    m_status = kStatusReload;
    m_currentPage = 0;
    if (overlay)
        showLoadingViewWithText(*this, kLoadingText);
    m_pager.restart();
    (void)m_pager.askNow();
}

// Keeps at most one request: a new one cancels the one before it, so a reload during a page load
// does not leave two answers competing for the list.
void LotteryResultDetailController::getMultiAward(int lotteryType, int pageIndex) {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    MultiAwardInfoReq req;
    req.lotteryType = std::to_string(lotteryType);
    // The pager counts pages from 0 and the service from 1, so index 0 asks for page 1 and index 2
    // for page 3.
    req.pageNum = pageIndex + 1;
    req.rowsPerPage = kRowsPerPage;
    // The callbacks hold the screen weakly, so a pending request does not keep a closed screen
    // alive; an answer that arrives after it is gone is dropped.
    const auto w = rt::Weak<LotteryResultDetailController>(std::static_pointer_cast<LotteryResultDetailController>(self()));
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryMultiAwards(
        req,
        [w, pageIndex](Ref<MultiAwardInfo> answer) {
            if (auto screen = w.lock())
                screen->answered(answer, pageIndex);
        },
        [w](const LotteryError& error) {
            if (auto screen = w.lock())
                screen->failed(error);
        });
}

// The page counter moves on only when the next page has arrived, so that a failed page is asked again.
void LotteryResultDetailController::askPage(int pageIndex) {
    m_reloading = true;
    // Page 0 leaves the status as the reload set it, so its answer replaces the list. Later pages
    // switch it to the next-page status and are appended.
    if (pageIndex > 0)
        m_status = kStatusNextPage;
    getMultiAward(m_awardInfo ? m_awardInfo->lotteryType : 0, pageIndex);
}

void LotteryResultDetailController::answered(const Ref<MultiAwardInfo>& answer, int pageIndex) {
    // Set before the views are updated, so that a pull header asking for the last update time gets
    // the time of this answer. A failed request leaves the earlier time in place.
    m_connectTime = connectTimeNow();
    // A page without draws ends the list, whatever total it claims; a pull down starts it again.
    const std::size_t added = answer ? answer->awards.size() : 0;
    // Captures by reference and is called after the list has been updated, so it counts the new
    // draws too. With 30 loaded of 45 it is true, with 45 of 45 false. A negative total counts as
    // 0; cast directly to an unsigned type it would become a huge number.
    const auto claimsMore = [&] { return m_multiAwardInfo && loadedDraws() < static_cast<std::size_t>(std::max(0, m_multiAwardInfo->totalRows)); };
    if (m_status == kStatusReload) {
        m_multiAwardInfo = MultiAwardInfo::initWithObject(answer);
        // The pager must hear of the result before doneLoadingTableViewData(), because that ends
        // in restLabelNoInfo(), which shows the pager's state in the footer.
        m_pager.pageLoaded(added, claimsMore());
        doneLoadingTableViewData();
        // Just a reload reports a draw, the first of the list, since later pages are appended
        // behind it. The empty test is needed because front() on an empty list is undefined.
        if (auto delegate = noticeDelegate(); delegate && !m_multiAwardInfo->awards.empty())
            delegate->updateWithNewAward(m_multiAwardInfo->awards.front());
    } else {
        m_currentPage = pageIndex;
        if (answer) {
            // A next page can be answered when no list is held; an empty one is made first so that
            // there is something to append to.
            if (!m_multiAwardInfo)
                m_multiAwardInfo = MultiAwardInfo::initWithObject(nullptr);
            m_multiAwardInfo->addArray(answer->awards);
            m_multiAwardInfo->totalRows = answer->totalRows;
            // Division rounded up. If a page held 20 rows, 45 draws would give (45 + 19) / 20 = 3
            // pages, 40 would give 2, and 0 would give 0.
            m_totalPageNum = (answer->totalRows + kRowsPerPage - 1) / kRowsPerPage;
        }
        m_pager.pageLoaded(added, claimsMore());
        doLoadNextPageData();
    }
    m_currencyOperation.reset();
}

// Draws already loaded stay in the list. The pager is told first, so that the footer refreshed by
// doneLoadingTableViewData() shows the failure.
void LotteryResultDetailController::failed(const LotteryError& error) {
    // It waits for the user's next pull (up or down).
    m_pager.pageFailed();
    doneLoadingTableViewData();
    error.showAlertWithDefMsg(std::string(kFailureText));
    m_currencyOperation.reset();
}

// Puts the footer directly under the last row, creating it the first time and just moving it
// afterwards. It reads contentSize(), so callers force a layout after reloadData(); otherwise the
// footer would land at the height of the old content.
void LotteryResultDetailController::placeFooter() {
    if (!m_tableView)
        return;
    const gfx::Rect frame{0, m_tableView->contentSize().height, m_tableView->bounds().width(), kFooterHeight};
    if (!m_refreshFooterView) {
        m_refreshFooterView = CPPulrRefreshTableHeaderView::create(frame);
        m_refreshFooterView->setStyle(CPPulrRefreshTableHeaderView::kStyleFooter);
        m_refreshFooterView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_tableView->addSubview(m_refreshFooterView);
    } else {
        m_refreshFooterView->setFrame(frame);
    }
}

// The result can be null, as either view may not have been made yet or may have been released;
// callers must test it.
CPPulrRefreshTableHeaderView* LotteryResultDetailController::pullViewOf(int status) const {
    return (status == kStatusNextPage ? m_refreshFooterView : m_refreshHeaderView).get();
}

void LotteryResultDetailController::doneLoadingTableViewData() {
    const int status = m_status;  // a failed next page ends here too
    // The pull views can read this flag through the IsLoading callback, so it is cleared before
    // they are told that loading has finished.
    m_reloading = false;
    m_currencyOperation.reset();
    hideLoadingView();
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    m_tableView->layoutIfNeeded();
    // The header is put back in each case, the footer just when the load that ended was a next
    // page. Either may be null, for instance the footer before the first load has finished.
    for (auto* pull : {m_refreshHeaderView.get(), status == kStatusNextPage ? m_refreshFooterView.get() : nullptr})
        if (pull)
            pull->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    placeFooter();
    restLabelNoInfo();
    showNoDataPage();
}

// The counterpart of doneLoadingTableViewData() for a page that arrived: it ends the footer's
// loading state and leaves the header and the empty page as they are.
void LotteryResultDetailController::doLoadNextPageData() {
    m_reloading = false;
    m_currencyOperation.reset();
    hideLoadingView();
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    m_tableView->layoutIfNeeded();
    // Creates the footer if there is none, which is why the lines below use it without a null
    // test. Keep this call ahead of them.
    placeFooter();
    m_refreshFooterView->setNeedsLayout();
    m_refreshFooterView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    restLabelNoInfo();
}

// The footer is visible while some but not all draws are loaded: 30 of 45 shows it, 0 or 45 of 45
// hides it.
void LotteryResultDetailController::restLabelNoInfo() {
    if (!m_refreshFooterView)
        return;
    const std::size_t loaded = loadedDraws();
    const bool allLoaded = m_multiAwardInfo && loaded >= static_cast<std::size_t>(std::max(0, m_multiAwardInfo->totalRows));
    m_refreshFooterView->setHidden(loaded == 0 || allLoaded);
    // Ended while the total claims more: the footer says so, and a pull up no longer loads (until a reload);
    // after a failed page it says so, and a pull up asks again.
    if (!m_refreshFooterView->isHidden())
        m_refreshFooterView->showPaging(m_pager, ui::PageLoader::kEndedText);
}

void LotteryResultDetailController::showNoDataPage() {
    if (!m_noDataView)
        return;
    // Removed first in either case, so the page disappears once there are draws and is not added a
    // second time when the list is still empty.
    m_noDataView->removeFromSuperview();
    if (loadedDraws() == 0 && m_tableView)
        m_tableView->addSubview(m_noDataView);
}

void LotteryResultDetailController::stopNetRequset() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
    hideLoadingView();
    m_reloading = false;
    m_pager.pageCancelled();
    // m_status still names the load asked for last, so the view put back is the one the user
    // pulled: the footer for a next page, the header otherwise.
    if (auto* pull = pullViewOf(m_status); pull && m_tableView)
        pull->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void LotteryResultDetailController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    // No overlay here, because the pulled header already shows that a load is running.
    reloadTableViewDataSourceHasLoading(false);
}

void LotteryResultDetailController::pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    if (!m_refreshFooterView)
        placeFooter();
    (void)m_pager.pulledUp();
}

bool LotteryResultDetailController::pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) {
    return m_reloading;
}

std::optional<std::string> LotteryResultDetailController::pulrRefreshTableHeaderDataSourceLastUpdated(
    CPPulrRefreshTableHeaderView&) {
    // Gives an empty string, not an empty optional, until the first answer has set the time.
    return m_connectTime.value_or("");
}

std::size_t LotteryResultDetailController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // The table asks for the row count when it reloads, so the footer's visibility is brought in
    // line with the same number of draws.
    restLabelNoInfo();
    return loadedDraws();
}

rt::Ref<ui::TableViewCell> LotteryResultDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<LotteryResultDetailCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = LotteryResultDetailCell::create(kCellIdentifier);
    // A reused cell still holds the numbers of its former row. They are cleared before the draw is
    // looked at, so they don't remain when the entry is null.
    cell->contentLabel()->clearAttributedString();
    // The list is read without a null test, relying on the table to ask for no rows beyond the
    // loadedDraws() it was given; at() throws if a row number is out of range.
    if (const auto& award = m_multiAwardInfo->awards.at(path.row))
        cell->setData(*award);
    return cell;
}

// The header while the content is pulled down, the footer otherwise.
CPPulrRefreshTableHeaderView* LotteryResultDetailController::pulledView(const ui::ScrollView& scrollView) const {
    return (scrollView.contentOffset().y < 0 ? m_refreshHeaderView : m_refreshFooterView).get();
}

void LotteryResultDetailController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The view can be null: the footer, for example, does not exist until the first load has
    // finished, yet the table can already be scrolled.
    if (auto* pulled = pulledView(scrollView))
        pulled->pulrRefreshScrollViewDidScroll(scrollView);
}

void LotteryResultDetailController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (auto* pulled = pulledView(scrollView))
        pulled->pulrRefreshScrollViewDidEndDragging(scrollView);
}

}  // namespace zm::lottery
