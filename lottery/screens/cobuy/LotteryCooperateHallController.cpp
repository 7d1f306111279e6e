/*
 * Turns co-buy plans from the service into table rows. When the hall appears it first makes sure
 * some lottery type supports co-buying, then reloadList restarts the pager, which calls back for a
 * page, and the answer becomes entries of m_rows, the vector behind the table. An opened plan puts
 * a join row directly after itself in that vector, so row numbers and plan numbers differ. Type,
 * sort column and direction must be set before reloadList, because the request is built from the
 * state at that moment. Orders go through m_join, and the detail screen is fed through the plan
 * that CoBuyJoin shares.
 */
#include "lottery/screens/cobuy/LotteryCooperateHallController.h"

#include "lottery/screens/cobuy/BuyTogetherDetailsController.h"

#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/betting/IssuePicker.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/hall/WebViewController.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/OrderCreation.h"

#include "shell/screens/Colors.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace zm::lottery {
namespace {

// Looked up by name in the navigation stack, so this file needs no include of that screen; the
// string has to match the class name known there.
constexpr const char* kAccountScreenClass = "ZMMyZumaroViewController";
constexpr const char* kAccountBackTitle = "我的祖玛罗";
constexpr const char* kHallBackTitle = "购彩大厅";

CPIssuePickerManager& manager() { return CPIssuePickerManager::sharedIssueManager(); }

struct SortColumn {
    const char* title;
    const char* click;
    int sortMethod;
};
// The position in this table is the column number used everywhere else: the button's tag offset,
// the columns 1 and 2 in arrowOf and the cases in sortColumnTapped. Moving an entry means changing
// those places too.
constexpr SortColumn kColumns[] = {{"参与进度", "Button-LotteryProgress", kSortByProcess},
                                   {"方案总额", "Button-LotteryTotalMoney", kSortByTotalFee},
                                   {"每份金额", "Button-LotteryPerMoney", kSortByPerFee},
                                   {"返奖率", "Button-LotteryReturnBonus", kSortByRoi}};

// The arrow of a column in a state; the two-way columns (total and share price) have double arrows.
std::string arrowOf(int column, int state) {
    // The column matters only for the unfocused picture; a focused state already names its own
    // arrow, single or double.
    const bool twoWay = column == 1 || column == 2;
    switch (state) {
        case LotteryCooperateHallController::kFocusDescending: return "lottery_arrow_sort_descend_focus";
        case LotteryCooperateHallController::kDoubleDescending: return "lottery_arrow_sort_double_descend_focus";
        case LotteryCooperateHallController::kDoubleAscending: return "lottery_arrow_sort_double_ascend_focus";
        default: return twoWay ? "lottery_arrow_sort_double_nofocus" : "lottery_arrow_sort_descend_noFocus";
    }
}

// Title and arrow side by side, 3 points apart, centred in the button.
void setArrow(ui::Button& button, const std::string& picture) {
    // The insets swap the usual order of picture then title. With a picture 8 wide and a title 48
    // wide, the title gets left -11 and right 8, which shifts it 9.5 to the left, and the picture
    // gets left 51 and right -48, which shifts it 49.5 to the right. The title then ends 3 points
    // before the picture and the pair keeps its centre. A missing picture counts as width 0.
    auto image = lotteryImage(picture);
    button.setImage(image, ui::ControlStateNormal);
    const double imageWidth = image ? image->size().width : 0;
    const double titleWidth = button.titleLabel() ? button.titleLabel()->sizeThatFits({0, 0}).width : 0;
    button.setTitleEdgeInsets({0, -imageWidth - 3, 0, imageWidth});
    button.setImageEdgeInsets({0, titleWidth + 3, 0, -titleWidth});
}

}  // namespace

// Builds the hall in two steps, because CoBuyJoin needs a reference to the finished hall and so
// cannot be made in the constructor. Code that makes a hall any other way has no m_join, which
// goBack, createOrder and the login answers use without a check.
rt::Ref<LotteryCooperateHallController> LotteryCooperateHallController::create() {
    auto hall = ui::makeRef<LotteryCooperateHallController>();
    CoBuyJoin::Terms terms;
    // The terms hold the hall weakly: the hall owns m_join, which is given these terms, so a
    // strong reference here would keep both alive for good. Once the hall is gone the type reads
    // as 0.
    terms.lotteryType = [w = rt::Weak<LotteryCooperateHallController>(hall)] {
        auto h = w.lock();
        return h ? h->m_lotteryType : 0;
    };
    // Read when asked rather than stored now, since openDetail writes a new dbType into the shared
    // plan for each plan it opens.
    terms.dbType = [] { return CoBuyJoin::plan().dbType; };
    terms.reloadWhenFull = [w = rt::Weak<LotteryCooperateHallController>(hall)] {
        if (auto h = w.lock())
            h->reloadList(true);
    };
    hall->m_join = CoBuyJoin::create(hall, std::move(terms));
    return hall;
}

// The strings are the names under which these methods can be called at run time. They are separate
// from the C++ names, so renaming a method must leave its string as it is.
void LotteryCooperateHallController::describeClass(rt::ClassDescription<LotteryCooperateHallController>& d) {
    d.method("setLotteryType:", &LotteryCooperateHallController::setLotteryType);
    d.method("setNeedRefresh:", &LotteryCooperateHallController::setNeedRefresh);
    d.method("createOrder", &LotteryCooperateHallController::createOrder);
    d.method("loginSuccess", &LotteryCooperateHallController::loginSuccess);
    d.method("loginCancel", &LotteryCooperateHallController::loginCancel);
    d.method("loginFailed", &LotteryCooperateHallController::loginFailed);
    d.method("UserInfoEditedSuccess", &LotteryCooperateHallController::UserInfoEditedSuccess);
    d.method("UserInfoEditedCancel", &LotteryCooperateHallController::UserInfoEditedCancel);
}

// The pager's callback may hold a plain this because m_pager is a member and ends with the hall.
// It is the only way a page is requested: reloadList and a pull up both go through the pager.
LotteryCooperateHallController::LotteryCooperateHallController()
    : m_pager([this](int page) { getCooperateItemsWithPageIndex(page); }) {
    setHidesBottomBarWhenPushed(true);
}

LotteryCooperateHallController::~LotteryCooperateHallController() {
    if (m_listOperation)
        m_listOperation->cancel();
    fnd::NotificationCenter::defaultCenter().removeObserver(m_goBettingObserver);
    stopObservingIssues();
}

rt::Ref<LotteryCooperateHallController> LotteryCooperateHallController::selfRef() {
    return std::static_pointer_cast<LotteryCooperateHallController>(self());
}

// Sets the type in the hall and in the shared bet together. The list request is handed only order
// and page, not m_lotteryType, so the two must not drift apart. Setting the type does not load
// anything; the callers follow it with reloadList.
void LotteryCooperateHallController::setLotteryType(int lotteryType) {
    m_lotteryType = lotteryType;
    BettingInfo::sharedBettingInfo().setLotteryType(lotteryType);
}

// Counts plans without the join rows: 20 plans with 2 of them open make 22 rows, and this gives
// 20. Use it for questions about the list itself, and m_rows.size() for table positions.
int LotteryCooperateHallController::planCount() const {
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const CoBuyHallRow& r) { return !r.joinRow; }));
}

void LotteryCooperateHallController::viewDidLoad() {
    auto self = selfRef();
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    addExtensionWithAction(*this, weakAction(self, &LotteryCooperateHallController::chooseLotteryType));
    // The back button names the screen the user came from: the account page if it is somewhere in
    // the navigation stack, otherwise the betting hall.
    const bool fromAccount = findViewControllerOfClass(kAccountScreenClass, navigationController()) != nullptr;
    navigationItem()->setLeftBarButtonItem(navLeftButtonWithTitle(std::string(fromAccount ? kAccountBackTitle : kHallBackTitle),
                                                                  weakAction(self, &LotteryCooperateHallController::goBack)));
    navigationItem()->setRightBarButtonItem(navRightButtonWithTitleImage(
        std::nullopt, "lottery_button_lotteryGuize", weakAction(self, &LotteryCooperateHallController::showRules)));

    const auto& root = view();
    const gfx::Rect bounds = root->bounds();
    root->setBackgroundColor(colorFromRGB(0xE1E1E0));
    // The table starts below the sort bar and is shorter by the same 35 points, so a root 460 high
    // leaves 425 for the table.
    m_tableView = ui::TableView::create({0, kSortBarHeight, bounds.width(), bounds.height() - kSortBarHeight},
                                        ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(colorFromRGB(0xE1E1E0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    buildSortBar();

    const double height = m_tableView->bounds().height();
    // The header lies one full table height above the first row, out of sight until the list is
    // pulled down. The footer's place here is only provisional; adjustRefreshFooterViewFrame moves
    // it under the content after a load or a change of rows.
    m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, bounds.width(), height});
    m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
    m_tableView->addSubview(m_refreshHeaderView);
    m_refreshFooterView = CPPulrRefreshTableHeaderView::create({0, height, bounds.width(), kFooterHeight});
    m_refreshFooterView->setStyle(CPPulrRefreshTableHeaderView::kStyleFooter);
    m_refreshFooterView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
    m_refreshFooterView->setHidden(true);
    m_tableView->addSubview(m_refreshFooterView);

    // Starts with no height; doneLoadingTableViewData gives it one when the list is short.
    // Clipping keeps the line picture inside it hidden while the height is 0.
    m_footerPanel = ui::View::create({0, 0, bounds.width(), 0});
    m_footerPanel->setBackgroundColor(gfx::Color::whiteColor().withAlpha(0.6));
    m_footerPanel->setClipsToBounds(true);
    auto line = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_horizontal_light"));
    line->setFrame({0, 0, bounds.width(), 2});
    line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_footerPanel->addSubview(line);
    m_tableView->setTableFooterView(m_footerPanel);
    m_noResultView = createNoResultPageWithImage(*this, "lottery_background_emptyList", kEmptyText, 60);

    // Registered with the view and removed in viewDidUnload, so a view that is loaded again does
    // not end up with two observers and two orders for one notification.
    m_goBettingObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(self), kGoBettingNotification, nullptr, [w = rt::Weak<LotteryCooperateHallController>(self)](const fnd::Notification&) {
            if (auto hall = w.lock())
                hall->goBettingNotified();
        });
}

void LotteryCooperateHallController::buildSortBar() {
    auto bar = lotteryImage("lottery_backgound_timeBar");
    m_titleBgView = ui::ImageView::createWithImage(bar);
    m_titleBgView->setFrame({0, 0, view()->bounds().width(), kSortBarHeight});
    m_titleBgView->setUserInteractionEnabled(true);
    auto self = selfRef();
    // The columns are 80 points apart: 78 for the button and 2 for the separator. Column 2 has its
    // button from 160 to 238 and its separator from 238 to 240. The last column has no separator,
    // and the four fill 320 points.
    for (int i = 0; i < 4; ++i) {
        auto button = buttonWithTitleColor(colorFromRGB(0xA1866C), gfx::Color::whiteColor(), gfx::Font::systemFont(12));
        button->setFrame({80.0 * i, 0, 78, kSortBarHeight});
        button->setTag(kFirstSortTag + i);
        button->setTitle(kColumns[i].title, ui::ControlStateNormal);
        button->setAdjustsImageWhenHighlighted(false);
        button->addTarget(self, &LotteryCooperateHallController::sortColumnTapped, ui::ControlEventTouchUpInside);
        setArrow(*button, arrowOf(i, i == 0 ? kFocusDescending : kUnfocus));
        m_sortButtons[static_cast<std::size_t>(i)] = button;
        m_titleBgView->addSubview(button);
        if (i < 3) {
            auto separator = ui::ImageView::createWithImage(lotteryImage("lottery_seqline_verticall_hemaiSort"));
            separator->setFrame({80.0 * i + 78, 1, 2, 33});
            m_titleBgView->addSubview(separator);
        }
    }
    view()->addSubview(m_titleBgView);
    // Added after the table so that it is drawn over the first 10 points of the list; with
    // interaction off, taps there still reach the rows.
    auto shadow = ui::ImageView::createWithImage(lotteryStretchableImage("lottery_shadow_belowNav", 1, 0));
    shadow->setFrame({0, kSortBarHeight, view()->bounds().width(), 10});
    shadow->setUserInteractionEnabled(false);
    view()->addSubview(shadow);
}

void LotteryCooperateHallController::viewWillAppear(bool) {
    // A false m_needRefresh skips the reload for one appearance only and is then set back, so the
    // list, its scroll position and its open rows survive that single return to the hall.
    if (!m_needRefresh) {
        m_needRefresh = true;
        return;
    }
    if (manager().getSupportCooperateLotterys().empty()) {
        showLoadingViewWithText(*this, kFetchingIssues);
        // Observe before asking, so that an answer posted at once is not missed. The list itself
        // is loaded later, from issuesArrived.
        observeIssues();
        manager().getIssues();
        return;
    }
    startWithSupportedType();
}

// Needs at least one supported type, since types.front() on an empty list is undefined; both
// callers check this first. A chosen type that still supports co-buying is kept, otherwise the
// first supported one is taken. The sort column stays, but its direction goes back to descending.
void LotteryCooperateHallController::startWithSupportedType() {
    const auto types = manager().getSupportCooperateLotterys();
    setLotteryType(manager().isSupportCooperate(m_lotteryType) ? m_lotteryType : types.front());
    setColumnSelectedState(kFocusDescending, m_currentSelectColumnIndex);
    reloadList(true);
    setSubheading(*this, BettingCreater::GetTitleNameByLotteryType(m_lotteryType));
}

void LotteryCooperateHallController::observeIssues() {
    // Drops earlier observers first, because the hall can appear again while it still waits for
    // the issues; otherwise one answer would start the list twice.
    stopObservingIssues();
    auto self = selfRef();
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const bool success : {true, false})
        m_issueObservers.push_back(center.addObserver(
            std::weak_ptr<void>(self), success ? CPIssuePickerManager::kIssuesGetSuccess : CPIssuePickerManager::kIssuesGetFailed,
            nullptr, [w = rt::Weak<LotteryCooperateHallController>(self), success](const fnd::Notification&) {
                if (auto hall = w.lock())
                    hall->issuesArrived(success);
            }));
}

void LotteryCooperateHallController::stopObservingIssues() {
    for (const auto& handle : m_issueObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_issueObservers.clear();
}

// Success and failure are two notifications, and whichever comes first ends the wait for both. A
// successful answer can still bring no type that supports co-buying, and that shows the empty page
// just like a failure.
void LotteryCooperateHallController::issuesArrived(bool succeeded) {
    hideLoadingView();
    stopObservingIssues();
    if (succeeded && !manager().getSupportCooperateLotterys().empty())
        startWithSupportedType();
    else
        showEmptyPage(true);
}

void LotteryCooperateHallController::viewDidAppear(bool) {
    (void)CPTrackPageEnter(kPageName);
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Tests whether the key exists, not its value: the false stored here is enough to make every
    // later visit count as not the first. m_firstLaunchPage then stays set until a first plan is
    // there to be opened.
    if (defaults.objectForKey(kFirstLaunchKey).isNull()) {
        m_firstLaunchPage = true;
        defaults.setBoolForKey(false, kFirstLaunchKey);
    }
    if (m_tableView)
        m_tableView->reloadData();
    // A list that arrived while the hall was still sliding in gets its first join row now, not after the
    // next load: how fast the answer came must not decide it.
    // Opened as the hall appears, the row is simply there: an animation after the push's would keep the
    // screen moving.
    if (m_firstLaunchPage && !m_isLoading && planCount() > 0) {
        m_firstLaunchPage = false;
        setCellExpand(true, ui::IndexPath{0, 0}, false);
    }
}

void LotteryCooperateHallController::viewDidDisappear(bool) { (void)CPTrackPageLeave(kPageName); }

void LotteryCooperateHallController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(m_goBettingObserver);
    m_goBettingObserver = {};
    // The views go, but m_rows, the page numbers and the sort state stay. Methods that can run
    // without a view, such as doneLoadingTableViewData, therefore check m_tableView first.
    m_tableView.reset();
    m_refreshHeaderView.reset();
    m_refreshFooterView.reset();
    m_titleBgView.reset();
    m_noResultView.reset();
    m_footerPanel.reset();
    m_sortButtons = {};
}

// Stops the list request and the join order before leaving, and tells the pager that its page will
// not come, so it does not go on waiting for an answer.
void LotteryCooperateHallController::goBack() {
    if (m_listOperation)
        m_listOperation->cancel();
    m_listOperation.reset();
    m_pager.pageCancelled();
    m_join->cancel();
    hideLoadingView();
    goBackAction(*this);
}

void LotteryCooperateHallController::showRules() {
    const std::string file = fnd::Paths::join(fnd::Paths::bundleFolder(), std::string(kRulesPage) + ".html");
    auto page = WebViewController::createWithRequestURL(net::HttpRequest("file://" + file), false, kRulesTitle);
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

// --- lottery type ---

void LotteryCooperateHallController::chooseLotteryType() {
    const auto types = manager().getSupportCooperateLotterys();
    auto* navigation = navigationController();
    if (types.empty() || !navigation) {
        // No button group opens in this case, so btnGroupViewWillDisapper will not be called to
        // turn the title's arrow; it is turned here instead.
        rotateArrow(*this);
        return;
    }
    auto group = ButtonGroupView::create({20, 52, 270, 95}, {80, 30});
    std::vector<std::string> titles;
    for (int type : types)
        titles.push_back(BettingCreater::GetTitleNameByLotteryType(type));
    group->addButtonItemWithStringArray(titles);
    group->setPadding(130);
    group->addTarget([w = rt::Weak<LotteryCooperateHallController>(selfRef())](ButtonGroupView& g) {
        if (auto hall = w.lock())
            hall->btnGroupSelect(g);
    });
    group->setDelegate(selfAs<ButtonGroupDelegate>(this));
    if (auto title = navigationItem()->titleView())
        title->setClipsToBounds(false);
    navigation->view()->addSubview(group);
}

void LotteryCooperateHallController::btnGroupViewWillDisapper() { rotateArrow(*this); }

void LotteryCooperateHallController::btnGroupSelect(ButtonGroupView& group) {
    // The types are read again because they may have changed while the group was open. A negative
    // index becomes a huge number in the cast, so the one range check below covers both ends.
    const auto types = manager().getSupportCooperateLotterys();
    const auto index = static_cast<std::size_t>(group.selectIndex());
    if (index >= types.size())
        return;
    setLotteryType(types[index]);
    setSubheading(*this, BettingCreater::GetTitleNameByLotteryType(m_lotteryType));
    (void)CPItemSelectedInHemaiHallWithLotteryType(m_lotteryType);
    reloadList(true);
}

// --- sorting ---

void LotteryCooperateHallController::setColumnSelectedState(int state, int column) {
    if (column < 0 || column > 3)
        return;
    // Focusing a column first calls this method again to unfocus the current one. That inner call
    // goes no deeper, and it returns before m_isASC and m_currentSelectColumnIndex are touched, so
    // only a focused state changes what the next request asks for.
    if (state != kUnfocus)
        setColumnSelectedState(kUnfocus, m_currentSelectColumnIndex);
    auto& button = m_sortButtons[static_cast<std::size_t>(column)];
    if (!button)
        return;
    setArrow(*button, arrowOf(column, state));
    if (state == kUnfocus) {
        button->setTitleColor(colorFromRGB(0xA1866C), ui::ControlStateNormal);
        return;
    }
    m_isASC = state == kDoubleAscending;
    m_currentSelectColumnIndex = column;
    button->setTitleColor(colorFromRGB(0xFF5000), ui::ControlStateNormal);
}

void LotteryCooperateHallController::sortColumnTapped(ui::Control& button) {
    const int column = button.tag() - kFirstSortTag;
    if (column < 0 || column > 3)
        return;
    (void)CPCtrlClicked(kColumns[column].click);
    // The two-way columns alternate by a counter: m_totalMoneyOrder starts at 2, so the first tap
    // gives 2 + 2 % 2 = 2, descending, and the next 2 + 3 % 2 = 3, ascending. Each counter keeps
    // its value while another column is used. Progress and return rate only sort descending.
    switch (column) {
        case 1:
            setColumnSelectedState(kDoubleDescending + m_totalMoneyOrder % 2, column);
            ++m_totalMoneyOrder;
            break;
        case 2:
            setColumnSelectedState(kDoubleDescending + m_moneyPerCaseOrder % 2, column);
            ++m_moneyPerCaseOrder;
            break;
        default:
            setColumnSelectedState(kFocusDescending, column);
            break;
    }
    m_sortMethod = kColumns[column].sortMethod;
    reloadList(true);
}

// --- loading ---

void LotteryCooperateHallController::reloadList(bool withOverlay) {
    if (withOverlay)
        showLoadingViewWithText(*this, kLoading);
    // The old rows stay on screen until the first page arrives; listArrived clears them, not this
    // method. A failed reload therefore leaves the previous list in place.
    m_pager.restart();
    (void)m_pager.askNow();
}

void LotteryCooperateHallController::getCooperateItemsWithPageIndex(int page) {
    auto req = buyToghterListRegustAgu::createReqWith(m_sortMethod, m_isASC);
    req->page = std::to_string(page);
    // A newer list replaces the one under way: an overtaken answer must not show another order or type.
    if (m_listOperation)
        m_listOperation->cancel();
    m_isLoading = true;
    auto w = rt::Weak<LotteryCooperateHallController>(selfRef());
    // Remembered from the request rather than read from the answer, so an empty or missing answer
    // to page 1 still clears the old list.
    const bool firstPage = page == 1;
    m_listOperation = HttpEngine::httpEnging()->GetBuyToghterList(
        req,
        [w, firstPage](Ref<buyTogetherListInfo> answer) {
            // An answer without data is passed on as an empty list info, which then counts as a
            // page without plans and ends the list.
            if (auto hall = w.lock())
                hall->listArrived(answer ? *answer : buyTogetherListInfo{}, firstPage);
        },
        [w](const LotteryError& error) {
            if (auto hall = w.lock())
                hall->listFailed(error);
        });
}

void LotteryCooperateHallController::listArrived(const buyTogetherListInfo& answer, bool firstPage) {
    if (firstPage) {
        if (m_tableView)
            m_tableView->setContentOffset({0, 0});
        m_rows.clear();
    }
    // The page numbers and the pager must be up to date before doneLoadingTableViewData, which
    // decides from them whether the footer shows and what it says.
    m_page = answer.page;
    m_totalPage = answer.totalPage;
    const auto& plans = answer.getAlldata();
    for (const auto& plan : plans)
        m_rows.push_back({plan, false});
    // A page without plans ends the list, whatever its page count; a pull down starts it again.
    m_pager.pageLoaded(plans.size(), m_page < m_totalPage);
    m_listOperation.reset();
    hideLoadingView();
    doneLoadingTableViewData();
}

void LotteryCooperateHallController::listFailed(const LotteryError& error) {
    // The plans shown stay: the alert and the footer say the load failed, and a pull asks again.
    m_pager.pageFailed();
    doneLoadingTableViewData();
    error.showAlertWithDefMsg(std::string(kListFailed));
    m_listOperation.reset();
    m_isLoading = false;
    hideLoadingView();
}

void LotteryCooperateHallController::doneLoadingTableViewData() {
    m_refreshTime = fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(fnd::Date(fnd::now()));
    // Cleared before the check for the table, so a load that ends after the view was unloaded does
    // not leave the hall marked as loading.
    m_isLoading = false;
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    m_refreshFooterView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    adjustRefreshFooterViewFrame();
    const int plans = planCount();
    showEmptyPage(plans == 0);
    // The white panel fills the space under a short list.
    const double content = m_tableView->contentSize().height - m_footerPanel->frame().height();
    const double tableHeight = m_tableView->bounds().height();
    const double panel = content < tableHeight && plans > 0 ? tableHeight : 0;
    m_footerPanel->setFrame({0, content, m_tableView->bounds().width(), panel});
    m_tableView->setTableFooterView(m_footerPanel);
    // Covers an answer that comes after the hall has appeared; viewDidAppear covers the one that
    // came before. Clearing the flag in both places keeps the opening to one time.
    if (m_firstLaunchPage && !m_rows.empty()) {
        m_firstLaunchPage = false;
        setCellExpand(true, ui::IndexPath{0, 0});
    }
}

void LotteryCooperateHallController::showEmptyPage(bool show) {
    if (!m_noResultView || !m_tableView)
        return;
    if (!show) {
        m_noResultView->removeFromSuperview();
        return;
    }
    // The empty page is a subview of the table, so it moves with a pull down and the user can
    // still reload from it. The superview check avoids adding it again on each empty answer.
    gfx::Rect frame = m_noResultView->frame();
    frame.origin = {0, 0};
    m_noResultView->setFrame(frame);
    if (m_noResultView->superview().get() != m_tableView.get())
        m_tableView->addSubview(m_noResultView);
}

void LotteryCooperateHallController::adjustRefreshFooterViewFrame() {
    if (!m_tableView || !m_refreshFooterView)
        return;
    // Four plans, or page 3 of 3, hide the footer; 20 plans on page 1 of 3 show it. Join rows are
    // left out, so opening plans in a short list does not bring the footer up.
    if (planCount() < kFooterMinimumPlans || m_page >= m_totalPage) {
        m_refreshFooterView->setHidden(true);
        return;
    }
    m_refreshFooterView->setHidden(false);
    m_refreshFooterView->setFrame({0, m_tableView->contentSize().height, m_tableView->bounds().width(), kFooterHeight});
    // Ended while the page count claims more: the footer says so, and a pull up no longer loads; after a
    // failed page it says so, and a pull up asks again.
    m_refreshFooterView->showPaging(m_pager, ui::PageLoader::kEndedText);
}

// --- pull-down and pull-up ---

void LotteryCooperateHallController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    // A pull down also forgets which plans were opened in detail, so their grey text goes; a new
    // sort order or type keeps the marks. No overlay is asked for, as the pulled header already
    // shows the load.
    m_dicHadRead.clear();
    reloadList(false);
}

void LotteryCooperateHallController::pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    (void)m_pager.pulledUp();
}

bool LotteryCooperateHallController::pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) { return m_isLoading; }

std::optional<std::string> LotteryCooperateHallController::pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) {
    return m_refreshTime;
}

void LotteryCooperateHallController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidScroll(scrollView);
    if (m_refreshFooterView)
        m_refreshFooterView->pulrRefreshScrollViewDidScroll(scrollView);
}

void LotteryCooperateHallController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidEndDragging(scrollView);
    if (m_refreshFooterView && m_rows.size() >= static_cast<std::size_t>(kFooterMinimumPlans) && m_totalPage >= m_page)
        m_refreshFooterView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

// --- rows ---

std::size_t LotteryCooperateHallController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return m_rows.size(); }

std::optional<double> LotteryCooperateHallController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= m_rows.size())
        return 0.0;
    return m_rows[path.row].joinRow ? LotteryCooperateHallAddtionCell::kHeight : LotteryCooperateHallCell::kHeight;
}

rt::Ref<ui::TableViewCell> LotteryCooperateHallController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    const CoBuyHallRow& row = m_rows.at(path.row);
    if (row.joinRow) {
        auto cell = std::dynamic_pointer_cast<LotteryCooperateHallAddtionCell>(
            table.dequeueReusableCellWithIdentifier(LotteryCooperateHallAddtionCell::kReuseIdentifier));
        if (!cell)
            cell = LotteryCooperateHallAddtionCell::create();
        cell->setData(row.plan);
        cell->setParentView(m_tableView);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<LotteryCooperateHallCell>(
        table.dequeueReusableCellWithIdentifier(LotteryCooperateHallCell::kReuseIdentifier));
    if (!cell) {
        cell = LotteryCooperateHallCell::create();
        // Attached only when the cell is made: reused cells keep their target.
        cell->goBtn()->addTarget(selfRef(), &LotteryCooperateHallController::openDetail, ui::ControlEventTouchUpInside);
    }
    cell->goBtn()->setTag(static_cast<int>(path.row));
    cell->setData(*row.plan, m_sortMethod);
    // The open state lives in the plan, not in the cell, so a cell reused for another plan takes
    // on that plan's state, without animation.
    cell->setExpand(row.plan->isExpand, false);
    cell->sepLine()->setHidden(path.row == 0);
    cell->mainView()->resetTextGray(m_dicHadRead.count(row.plan->unitedId) > 0);
    return cell;
}

void LotteryCooperateHallController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row >= m_rows.size() || m_rows[path.row].joinRow)
        return;
    setCellExpand(!m_rows[path.row].plan->isExpand, path);
}

// Opens or closes the join row of one plan and leaves other open plans alone. With plans A, B, C,
// opening row 1 gives A, B, join row of B, C. The new row holds the same plan reference as its
// plan row, so both work on one plan object.
void LotteryCooperateHallController::setCellExpand(bool expand, const ui::IndexPath& path, bool animated) {
    (void)CPCtrlClicked(expand ? "Button-LotteryHeMaiCellExpand" : "Button-LotteryHeMaiCellUnExpand");
    if (path.row >= m_rows.size() || m_rows[path.row].joinRow || !m_tableView)
        return;
    const auto animation = animated ? ui::TableViewRowAnimation::Top : ui::TableViewRowAnimation::None;
    auto plan = m_rows[path.row].plan;
    m_tableView->beginUpdates();
    // Asking for the state a plan already has adds no second join row. When it does change, m_rows
    // and the table must change by the same row between beginUpdates and endUpdates, because the
    // table compares its row count with the data source at the end.
    if (plan->isExpand != expand) {
        plan->isExpand = expand;
        const ui::IndexPath joinPath{path.section, path.row + 1};
        if (expand) {
            m_rows.insert(m_rows.begin() + static_cast<long>(path.row) + 1, CoBuyHallRow{plan, true});
            m_tableView->insertRowsAtIndexPaths({joinPath}, animation);
        } else {
            if (joinPath.row < m_rows.size() && m_rows[joinPath.row].joinRow)
                m_rows.erase(m_rows.begin() + static_cast<long>(joinPath.row));
            m_tableView->deleteRowsAtIndexPaths({joinPath}, animation);
            plan->willBuyStackCount = -1;
        }
    }
    // Inserting or deleting the row below does not rebuild the plan's own cell, so it is told
    // directly. A plan scrolled out of view has no cell here and gets its look from plan->isExpand
    // when it is next shown.
    if (auto cell = std::dynamic_pointer_cast<LotteryCooperateHallCell>(m_tableView->cellForRowAtIndexPath(path)))
        cell->setExpand(expand, animated);
    // The footer follows the rows once they have moved.
    (void)m_tableView->endUpdates([w = rt::Weak<LotteryCooperateHallController>(selfRef())](bool) {
        if (auto hall = w.lock())
            hall->adjustRefreshFooterViewFrame();
    });
}

void LotteryCooperateHallController::openDetail(ui::Control& button) {
    (void)CPCtrlClicked("Button-LotteryHeMaiDetai");
    const auto row = static_cast<std::size_t>(button.tag());
    if (row >= m_rows.size() || m_rows[row].joinRow)
        return;
    const auto& plan = *m_rows[row].plan;
    // The detail screen is created without arguments, so the shared plan is filled in before it is
    // pushed.
    CPCooperateBettingInfo& share = CoBuyJoin::plan();
    share.issueID = plan.issueId;
    share.unitedId = plan.unitedId;
    share.dbType = plan.isMysql ? 1 : 0;
    // Starts from 0 so that a count from an earlier plan is not carried over. It is replaced only
    // if this plan is open and its join row, directly below, has a cell; the count then comes from
    // the text typed so far.
    share.stackCount = 0;
    if (plan.isExpand && m_tableView)
        if (auto join = std::dynamic_pointer_cast<LotteryCooperateHallAddtionCell>(
                m_tableView->cellForRowAtIndexPath(ui::IndexPath{0, row + 1}))) {
            share.stackCount = ShareFieldEdit{true, join->inputField()->text()}.value();
            join->endEditing();
        }
    share.uniteRoi = plan.unitedRoi;
    share.isRecommFlag = plan.recommFlag != 0;
    auto detail = BuyTogetherDetailsController::create();
    detail->setHidesBottomBarWhenPushed(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(detail, true);
    // Remembered by unitedId, not by row, so the grey mark stays with the plan when the list is
    // sorted again.
    m_dicHadRead.insert(plan.unitedId);
}

// The pay notification ends in the same m_join->createOrder() as a direct createOrder call, with
// only the click tracking added.
void LotteryCooperateHallController::goBettingNotified() {
    (void)CPCtrlClicked("Button-LotteryGoBetting");
    m_join->createOrder();
}

}  // namespace zm::lottery
