/*
 * Fetches the latest draws of a fixed set of lotteries in one request and lists them in the order
 * of the hall, and supplies the number label and separator line that other notice screens can
 * share. A load runs from reloadTableViewDataSourceHasLoading() through getAwards() to one of two
 * callbacks, and both end in doneLoadingTableViewData(), which redraws the table. Rows are indexed
 * by m_noticeLotteryTypeList, and the draw for a row is looked up by type in m_awards, so the two
 * lists need not match in length or order. m_currencyOperation is set while a request is running,
 * and m_reloading answers the pull-to-refresh header.
 */
#include "lottery/screens/notices/NoticeController.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/notices/LotteryResultDetailController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace zm::lottery {
namespace {

constexpr fnd::Logger kLog("lottery.notices");
// The lotteries whose latest draws the notices ask for, in the order the service expects.
constexpr int kNoticeDrawTypes[] = {1, 8, 16, 15, 14, 2, 13};
constexpr double kIssueArrowGap = 8;
constexpr double kIssueMinimumFontSize = 12;

gfx::Color issueGrey() { return colorFromRGB(0x8D8D8D); }

// The white shadow one point below the text is written again in applySelectionLook(), which
// removes and restores it; change both places together.
rt::Ref<ui::Label> rowLabel(const gfx::Font& font, const gfx::Color& colour) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    return label;
}

// Both ends are included: 81 and 84 are hall entries, 80 and 85 are not. The notices' own entry 82
// falls in the range, so without this test the screen would list itself as a lottery.
bool isHallEntry(int type) { return type >= 81 && type <= 84; }

}  // namespace

// Any type not listed here is padded to two digits, so a new digit lottery has to be added to the
// cases. The number 5 is written "5" for type 2 and "05" for type 1.
bool writesNumbersUnpadded(int lotteryType) {
    switch (lotteryType) {
        case 2: case 6: case 11: case 13: case 14: case 17: case 18: return true;
        default: return false;
    }
}

// Type 1 with red numbers 3 and 12 and blue number 7 gives "03  12  " in red followed by "07  " in
// blue. A draw without one of the arrays contributes an empty text for that colour.
void showWinningNumbers(CPAttributedLabel& label, const AwardInfo& award, bool white) {
    const char* format = writesNumbersUnpadded(award.lotteryType) ? "%d  " : "%02d  ";
    const auto written = [format](const std::optional<std::vector<int>>& numbers) {
        std::string text;
        // value_or() returns a copy, which the range-for keeps alive until the loop ends; a
        // missing array becomes an empty one and the loop does not run.
        for (int n : numbers.value_or(std::vector<int>{}))
            text += fnd::stringWithFormat(format, n);
        return text;
    };
    // addLabelText() appends, so without this step each change of colour would add the numbers
    // once more.
    label.clearAttributedString();
    label.addLabelText(written(award.redBallNumberArray), white ? 0xFFFFFF : kRedNumbersColor, 17);
    label.addLabelText(written(award.blueBallNumberArray), white ? 0xFFFFFF : kBlueNumbersColor, 17);
}

rt::Ref<CPAttributedLabel> winningNumbersLabel() {
    auto label = CPAttributedLabel::create();
    label->setFont(gfx::Font::systemFont(17));
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

rt::Ref<ui::ImageView> noticeSeparatorLine() {
    // When the image cannot be found the view is still created, only without a picture, so a row
    // has its line view in either case.
    auto line = lotteryImage(kNoticeSeparatorImage);
    return ui::ImageView::createWithImage(line ? line->stretchableImage(1, 1) : nullptr);
}

std::string connectTimeNow() { return fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(fnd::now())); }

// --- row ---

rt::Ref<NoticeTableViewCell> NoticeTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<NoticeTableViewCell>(reuseIdentifier);
    // The object is complete here, so setUp() can reach the overrides of this class while the
    // row's own views are still null. The null tests in applySelectionLook() and layoutSubviews()
    // exist for that stage; keep them if the order stays.
    cell->setUp();
    cell->build();
    return cell;
}

NoticeTableViewCell::NoticeTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void NoticeTableViewCell::build() {
    setSelectedBackgroundView(ui::ImageView::createWithImage(lotteryImage("lottery_cellBg_hall_focus")));
    m_logo = ui::ImageView::create();
    m_lotteryNameLabel = rowLabel(gfx::Font::boldSystemFont(17), gfx::Color::black());
    m_issueNameLabel = rowLabel(gfx::Font::systemFont(17), issueGrey());
    // The issue text may shrink from 17 points down to kIssueMinimumFontSize when layoutSubviews()
    // gives the label less width than it needs.
    m_issueNameLabel->setAdjustsFontSizeToFitWidth(true);
    m_issueNameLabel->setMinimumFontSize(kIssueMinimumFontSize);
    m_contentLabel = winningNumbersLabel();
    m_triangle = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_lotteryhall"));
    // Assigned last of the row's views, which is why layoutSubviews() can test this one member to
    // know that the others exist.
    m_seqLine = noticeSeparatorLine();
    // The members have different types, so the list is spelled out as references to the common
    // base; the views themselves are not copied.
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_logo, m_lotteryNameLabel, m_issueNameLabel,
                                                                      m_contentLabel, m_triangle, m_seqLine})
        contentView()->addSubview(view);
    contentView()->setBackgroundColor(gfx::Color::clear());
}

// Both setters call this first, because they return early when there is no draw and the old texts
// would otherwise stay on screen.
void NoticeTableViewCell::cleanUI() {
    m_logo->setImage(nullptr);
    m_lotteryNameLabel->setText({});
    m_issueNameLabel->setText({});
    m_contentLabel->clearAttributedString();
    m_contentLabel->setAttributedText({});
}

// Dereferences the draw without a test: callers must have ruled out null. Only the lottery type is
// read for the display, so a placeholder draw with empty texts is enough.
void NoticeTableViewCell::showLottery(const Ref<AwardInfo>& award) {
    m_awardInfo = award;
    m_logo->setImage(lotteryImage(BettingCreater::GetImageNameByLotteryType(award->lotteryType)));
    m_lotteryNameLabel->setText(BettingCreater::GetTitleNameByLotteryType(award->lotteryType));
}

void NoticeTableViewCell::setData(const Ref<AwardInfo>& award) {
    cleanUI();
    // Must be set before the numbers are written, since setContentLabelText() does nothing on a
    // sports row; layoutSubviews() also picks its arrangement by this flag.
    m_sportsRow = false;
    if (!award)
        return;
    showLottery(award);
    m_issueNameLabel->setText("第" + award->issueName + "期");
    setContentLabelText(false);
    setNeedsLayout();
}

// Fills only the logo and the name. The issue and number labels stay blank after cleanUI(), and
// the layout gives them empty frames.
void NoticeTableViewCell::setMatchAward(const Ref<AwardInfo>& award) {
    cleanUI();
    m_sportsRow = true;
    if (!award)
        return;
    showLottery(award);
    setNeedsLayout();
}

// The colour is part of the attributed text, so switching between the normal and the highlighted
// look means writing the numbers again.
void NoticeTableViewCell::setContentLabelText(bool highlighted) {
    if (m_awardInfo && !m_sportsRow)
        showWinningNumbers(*m_contentLabel, *m_awardInfo, highlighted);
}

// Shared by setSelected() and setHighlighted(); whichever ran last decides the look.
void NoticeTableViewCell::applySelectionLook(bool on) {
    if (!m_triangle)
        return;  // the table's base set-up runs before the row's own views exist
    m_triangle->setImage(lotteryImage(on ? "lottery_arrow_right_lotteryhall_focus" : "lottery_arrow_right_lotteryhall"));
    // The shadow is white as well, so it is taken away while the text is white and put back for
    // the dark text.
    const gfx::Size shadow = on ? gfx::Size{0, 0} : gfx::Size{0, 1};
    m_lotteryNameLabel->setShadowOffset(shadow);
    m_issueNameLabel->setShadowOffset(shadow);
    m_lotteryNameLabel->setTextColor(on ? gfx::Color::whiteColor() : gfx::Color::black());
    m_issueNameLabel->setTextColor(on ? gfx::Color::whiteColor() : issueGrey());
    setContentLabelText(on);
}

void NoticeTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    applySelectionLook(selected);
}

void NoticeTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    applySelectionLook(highlighted);
}

void NoticeTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!m_seqLine)
        return;
    const double w = bounds().width(), h = bounds().height();
    if (const auto& selected = selectedBackgroundView())
        selected->setFrame(bounds());
    m_logo->setFrame({10, 8, 57, 57});
    // The measured name sets the positions of what follows. On a sports row a name 21 points high
    // starts at 8 + (57 - 21) / 2 = 26, the vertical middle of the logo.
    const gfx::Size name = gfx::sizeWithFont(m_lotteryNameLabel->text(), m_lotteryNameLabel->font());
    if (m_sportsRow) {
        m_lotteryNameLabel->setFrame({74, 8 + (57 - name.height) / 2, name.width + 10, name.height});
        m_issueNameLabel->setFrame({});
        m_contentLabel->setFrame({});
    } else {
        m_lotteryNameLabel->setFrame({74, 15, name.width, name.height});
        // A long issue ("第2026121978期" after "十一运夺金") would reach the arrow: the label stops 8 points
        // before it and its font shrinks to fit.
        const gfx::Size issue = gfx::sizeWithFont(m_issueNameLabel->text(), m_issueNameLabel->font());
        const double issueX = 74 + name.width + 10;
        // With a row 320 wide and a name 85 wide, issueX is 169 and room is 320 - 19 - 8 - 169 =
        // 124: an issue measuring 150 gets 124, one measuring 100 keeps 100. A very long name
        // makes room negative, and the max() below turns that into width 0.
        const double room = w - 19 - kIssueArrowGap - issueX;
        m_issueNameLabel->setFrame({issueX, 15, std::max(0.0, std::min(issue.width, room)), issue.height});
        m_contentLabel->setFrame({74, 15 + name.height + 5, 320, name.height});
    }
    // Centred for a row of 73 points: 29.5 + 14 / 2 = 36.5. The value is fixed, so it has to
    // follow a change of kRowHeight, whereas the separator is placed from the actual height.
    m_triangle->setFrame({w - 19, 29.5, 9, 14});
    m_seqLine->setFrame({0, h - 2, w, 2});
}

// --- screen ---

rt::Ref<NoticeController> NoticeController::create() { return ui::makeRef<NoticeController>(); }

// Registers the initialiser under its selector text, the kind of name openDetail() hands to
// makeNamedController(). The text must stay equal to what callers write.
void NoticeController::describeClass(rt::ClassDescription<NoticeController>& d) {
    d.method("initWithStyle:", &NoticeController::initWithStyle);
}

NoticeController::NoticeController() {
    m_awards.reserve(5);
    m_noticeLotteryTypeList.reserve(5);
}

NoticeController::~NoticeController() {
    // The callbacks hold the screen only weakly, so a running request does not keep it alive; it
    // is cancelled here because nobody is left to show its answer.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
}

void NoticeController::initWithStyle(const fnd::Value&) {}

void NoticeController::viewDidLoad() {
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    // The button belongs to the screen's navigation item, so a strong pointer in its closure would
    // make the screen own itself and never be released.
    auto self = std::static_pointer_cast<NoticeController>(ViewController::self());
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(kHallTitle), [w = rt::Weak<NoticeController>(self)] {
        if (auto screen = w.lock())
            goBackAction(*screen);
    }));
    const auto& root = view();
    root->setBackgroundColor(colorFromRGB(0xEEEEEE));
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(colorFromRGB(0xEEEEEE));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);

    // The load starts before the refresh header and the empty page are created, so the code that
    // finishes a load tests both for null.
    reloadTableViewDataSourceHasLoading(true);

    if (!m_refreshHeaderView) {
        const double height = m_tableView->bounds().height();
        // A negative offset of its full height puts the header directly above the first row: for a
        // table 400 high it spans -400 to 0 and comes into view only when the list is pulled down.
        m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, root->bounds().width(), height});
        m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_tableView->addSubview(m_refreshHeaderView);
    }
    m_noDataView = createNoResultPageWithImage(*this, kEmptyListImage, kEmptyText, kEmptyPageTop);
}

void NoticeController::viewWillAppear(bool) {
    // Loads only when nothing is running and nothing is held. The request begun in viewDidLoad()
    // is therefore not doubled on first appearance, while coming back after a failed first load
    // tries again.
    if (!m_currencyOperation && m_awards.empty())
        reloadTableViewDataSourceHasLoading(true);
}

void NoticeController::viewDidAppear(bool) { (void)CPTrackPageEnter(kPageName); }

void NoticeController::viewDidDisappear(bool) {
    if (m_tableView)
        if (const auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, true);
    (void)CPTrackPageLeave(kPageName);
}

void NoticeController::viewDidUnload() {
    // Has to come first: it closes the refresh header through the table, and both are released in
    // the next lines.
    stopNetRequset();
    m_refreshHeaderView.reset();
    m_tableView.reset();
    m_noDataView.reset();
    m_connectTime.reset();
    m_awards.clear();
}

// Sets m_reloading before the request goes out, so the header is told that loading is under way.
// The overlay is left out for a pull, where the header itself is already visible.
void NoticeController::reloadTableViewDataSourceHasLoading(bool overlay) {
    m_reloading = true;
    if (overlay)
        showLoadingViewWithText(*this, kLoadingText);
    getAwards();
}

// Runs at the start of each request and copies the hall's order afresh, so a change of that order
// reaches the list with the next load.
void NoticeController::getLotteryTypeList() {
    m_noticeLotteryTypeList = CPIssuePickerManager::sharedIssueManager().lotteryTypeOrderList();
    std::erase_if(m_noticeLotteryTypeList, isHallEntry);
}

void NoticeController::getAwards() {
    getLotteryTypeList();
    // Only one request is kept: an earlier one is cancelled before its handle is overwritten
    // below.
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    AwardInfoReq req;
    // Joins the types with colons and no trailing one: "1:8:16:15:14:2:13". The row list is not
    // consulted, so a row's lottery may be absent from the request.
    for (int type : kNoticeDrawTypes) {
        if (!req.lotteryTypes.empty())
            req.lotteryTypes += ':';
        req.lotteryTypes += std::to_string(type);
    }
    const auto w = rt::Weak<NoticeController>(std::static_pointer_cast<NoticeController>(ViewController::self()));
    m_currencyOperation = HttpEngine::httpEnging()->GetLotteryAwards(
        req,
        [w](std::optional<AwardList> answer) {
            // The lock keeps the screen alive for the rest of the callback; if it is already gone
            // the answer is dropped.
            auto screen = w.lock();
            if (!screen)
                return;
            // An absent answer counts as an empty list, which leads to no rows and the empty page.
            screen->m_awards = answer.value_or(AwardList{});
            screen->m_currencyOperation.reset();
            // Stamped only on success and before the load is finished, so the header finds the new
            // time if it asks while closing.
            screen->m_connectTime = connectTimeNow();
            screen->doneLoadingTableViewData();
        },
        [w](const LotteryError& error) {
            auto screen = w.lock();
            if (!screen)
                return;
            // On failure m_awards and m_connectTime are left alone, so earlier draws stay listed.
            // The loading overlay is removed before the alert is shown.
            screen->doneLoadingTableViewData();
            error.showAlertWithDefMsg(std::nullopt);
            screen->m_currencyOperation.reset();
        });
}

// Returns the first draw of that type, or null when there is none; null entries in the list are
// skipped.
Ref<AwardInfo> NoticeController::GetAwardsInfo(int lotteryType) const {
    const auto found = std::find_if(m_awards.begin(), m_awards.end(),
                                    [lotteryType](const Ref<AwardInfo>& a) { return a && a->lotteryType == lotteryType; });
    return found == m_awards.end() ? nullptr : *found;
}

// The common end of success and failure. After viewDidUnload() there is no table, so only the
// flags and the overlay are dealt with.
void NoticeController::doneLoadingTableViewData() {
    hideLoadingView();
    m_reloading = false;
    m_currencyOperation.reset();
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    showNoDataPage();
}

void NoticeController::showNoDataPage() {
    if (!m_noDataView)
        return;
    // Taking the page off first makes repeated calls harmless and clears it once draws have
    // arrived. It is added to the table, so it scrolls along and the list can still be pulled to
    // refresh.
    m_noDataView->removeFromSuperview();
    if (m_awards.empty() && m_tableView)
        m_tableView->addSubview(m_noDataView);
}

// Does the closing work of a load itself, without reloading the table or touching the draws
// already held.
void NoticeController::stopNetRequset() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
    m_reloading = false;
    if (m_refreshHeaderView && m_tableView)
        m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    hideLoadingView();
}

void NoticeController::updateWithNewAward(const Ref<AwardInfo>& award) {
    if (!award)
        return;
    const auto found = std::find_if(m_awards.begin(), m_awards.end(), [&](const Ref<AwardInfo>& a) {
        return a && a->lotteryType == award->lotteryType;
    });
    // Replaces a draw only by one with a greater issue; an equal issue or a type not in the list
    // is ignored. The issues are compared as text, which follows their numeric order only at equal
    // length: "2012053" comes before "2012054".
    if (found == m_awards.end() || !((*found)->issueName < award->issueName))
        return;
    *found = award;
    if (m_tableView)
        m_tableView->reloadData();
}

void NoticeController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    reloadTableViewDataSourceHasLoading(false);
}

bool NoticeController::pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) { return m_reloading; }

std::optional<std::string> NoticeController::pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) {
    return m_connectTime;
}

std::size_t NoticeController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Without any draw there are no rows even though the type list is filled, which leaves the
    // table to the empty page.
    return m_awards.empty() ? 0 : m_noticeLotteryTypeList.size();
}

// Builds a new cell on each call instead of taking one from the table for reuse. The row number
// indexes the type list, and at() throws if it is out of range.
rt::Ref<ui::TableViewCell> NoticeController::tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    auto cell = NoticeTableViewCell::create(kCellIdentifier);
    const int type = m_noticeLotteryTypeList.at(path.row);
    auto award = GetAwardsInfo(type);
    // A sports lottery needs no draw to be useful, so a placeholder carrying just the type
    // supplies its logo and name. A number lottery without a draw passes null and its row stays
    // blank.
    if (BettingCreater::isPickspal(type))
        cell->setMatchAward(award ? award : std::make_shared<AwardInfo>(type, "", "", "", ""));
    else
        cell->setData(award);
    return cell;
}

void NoticeController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= m_noticeLotteryTypeList.size())
        return;
    const int type = m_noticeLotteryTypeList[path.row];
    openDetail(type, GetAwardsInfo(type));
}

// The table reports scrolling to this screen as its delegate, so this event and the end of a drag
// below are passed on for the header to react to a pull.
void NoticeController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidScroll(scrollView);
}

void NoticeController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

void NoticeController::openDetail(int lotteryType, const Ref<AwardInfo>& award) {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    rt::Ref<ui::ViewController> detail;
    // Match results need only the lottery type and are opened by class name; a draw history needs
    // the draw, so a number row without one opens nothing.
    if (BettingCreater::isPickspal(lotteryType)) {
        detail = makeNamedController(kMatchResultsClass, "initWithLotteryType:", {lotteryType});
    } else if (award) {
        auto history = LotteryResultDetailController::create();
        history->setAwardInfo(award);
        detail = history;
    }
    if (!detail) {
        kLog.info("nothing opens for the lottery %@", lotteryType);
        return;
    }
    // Not every screen has to be a reporter, hence the cast. The delegate is set before the push
    // so that it is in place when the screen appears, and it is kept weakly, so the detail does
    // not hold the list alive.
    if (auto reporter = std::dynamic_pointer_cast<NoticeReporter>(detail))
        reporter->setNoticeDelegate(selfAs<NoticeDelegate>(this));
    navigation->pushViewController(detail, true);
}

}  // namespace zm::lottery
