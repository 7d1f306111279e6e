/*
 * Runs the lottery hall, a table with a row for each lottery type, kept current by the shared
 * issue manager and a pull-to-refresh header. Loading the view sends a request for a tip, builds
 * the table and asks for the issues; m_reloading stays set until doneLoadingTableViewData, and the
 * header asks for it before it starts another load. Choosing a row pushes a screen made from its
 * class name. The tip arrives on its own as JSON and may add a banner below the table, which opens
 * a web page or an overlay. Leaving through goBack cancels the tip request and detaches the hall
 * from the manager.
 */
#include "lottery/screens/hall/LotteryHallController.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/betting/BettingHelper.h"
#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/hall/LotteryHallTableViewCell.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "lottery/service/CPPayUtilities.h"
#include "lottery/service/LotteryError.h"

#include "core/PlugInManager.h"
#include "shell/common/TipOverlay.h"
#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "shell/screens/Colors.h"
#include "shell/screens/ScreenHelpers.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zm::lottery {
namespace {

constexpr fnd::Logger kLog("lottery.hall");
// Sending and cancelling must name the same queue, since the stored request number is handed back
// to the queue that issued it.
constexpr const char* kTipQueue = "LotteryHallTip";

CPIssuePickerManager& manager() { return CPIssuePickerManager::sharedIssueManager(); }

bool isWebAddress(const std::string& text) {
    const auto url = fnd::Url::urlWithString(text);
    return url && (url->scheme() == "http" || url->scheme() == "https") && url->host() && !url->host()->empty();
}

}  // namespace

rt::Ref<LotteryHallController> LotteryHallController::create() { return ui::makeRef<LotteryHallController>(); }

// Registers both methods under their names, so that they can be called by name at run time.
void LotteryHallController::describeClass(rt::ClassDescription<LotteryHallController>& d) {
    d.method("loginSuccess", &LotteryHallController::loginSuccess);
    d.method("loginFailed", &LotteryHallController::loginFailed);
}

LotteryHallController::LotteryHallController() { setHidesBottomBarWhenPushed(true); }

// The request and the observers would otherwise outlast the hall in objects shared by the whole
// program. The return observer is kept apart from the list because it removes itself after its
// first use.
LotteryHallController::~LotteryHallController() {
    cancelTipRequest();
    for (const auto& handle : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    if (m_returnObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_returnObserver);
}

// The order is the order of the rows, and it also carries meaning: the first nine are lotteries
// one can bet on, while 81, 82 and 83 at the end open the co-buying hall, the notices and the
// orders.
const std::vector<int>& LotteryHallController::hallLotteryTypes() {
    static const std::vector<int> types{1, 8, 20, 16, 21, 15, 14, 2, 13, 81, 82, 83};
    return types;
}

bool LotteryHallController::isSurpportLottery(int lotteryType) {
    const auto& types = hallLotteryTypes();
    // Searches only the first nine entries, so 13 is found and 81 is not. A lottery added to the
    // list must stand before 81, and both nines here must grow with it.
    return std::find(types.begin(), types.begin() + 9, lotteryType) != types.begin() + 9;
}

rt::Ref<LotteryHallController> LotteryHallController::findLotteryHallFromController(const ui::ViewController& controller) {
    return std::dynamic_pointer_cast<LotteryHallController>(
        findViewControllerOfClass(rt::ClassRegistry::classOf<LotteryHallController>(), controller.navigationController()));
}

// Returns false and leaves the stack alone when it holds no hall, so the caller can open one
// instead.
bool LotteryHallController::goLotteryHallFromController(const ui::ViewController& controller) {
    auto hall = findLotteryHallFromController(controller);
    if (!hall)
        return false;
    // The hall was found through this same navigation controller, which is why the pointer is used
    // here without a check.
    controller.navigationController()->popToViewController(hall, true);
    return true;
}

// Pushes a new hall and then takes out the single screen that lies n places below it. With the
// stack A, B, C and n = 1, the push gives four screens, the index is 4 - 1 - 1 = 2, and C goes.
// Null means that the controller has no navigation controller.
rt::Ref<LotteryHallController> LotteryHallController::creatLotteryHallFromControllerAndPopPreviewCount(
    const ui::ViewController& controller, int n) {
    auto* navigation = controller.navigationController();
    if (!navigation)
        return nullptr;
    auto hall = create();
    navigation->pushViewController(hall, true);
    auto stack = navigation->viewControllers();
    // Computed as a signed number, so an n larger than the stack gives a negative index and not a
    // huge one. Both that case and n = 0, which would hit the new hall itself, remove nothing.
    const auto index = static_cast<long>(stack.size()) - 1 - n;
    if (index >= 0 && index < static_cast<long>(stack.size()) - 1) {
        stack.erase(stack.begin() + index);
        navigation->setViewControllers(stack, false);
    }
    return hall;
}

// Empties the last buying time of type 14 issues with status 0 when it falls in the last ten
// minutes before midnight: 23:49 is kept, 23:50 is cleared. The issues are changed in place, so
// other holders of the answer see it too.
void LotteryHallController::adjustmentIssueInfoOfJXSSC(Issues* answer) {
    if (!answer || !answer->issueList)
        return;
    for (const auto& issue : *answer->issueList) {
        // The length test also guards the cuts below, which read the hour at positions 11 and 12
        // and the minute at 14 and 15; a shorter text would end before them.
        if (!issue || issue->lotteryType != 14 || issue->status != 0 || issue->lastBuyTime.size() <= 18)
            continue;
        const auto hour = fnd::Value(issue->lastBuyTime.substr(11, 2)).intValue();
        const auto minute = fnd::Value(issue->lastBuyTime.substr(14, 2)).intValue();
        if (hour == 23 && minute > 49)
            issue->lastBuyTime.clear();
    }
}

// The tip is requested before viewDidLoad has made the table. That works because showTabBarTip
// checks for the table before it adds the banner.
void LotteryHallController::loadView() {
    ui::ViewController::loadView();
    loadTipContent();
}

void LotteryHallController::viewDidLoad() {
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    // The back button names the place the user came from, judged by whether the account screen is
    // in the navigation stack.
    const bool fromAccount = findViewControllerOfClass(kAccountScreenClass, navigationController()) != nullptr;
    auto self = std::static_pointer_cast<LotteryHallController>(ViewController::self());
    navigationItem()->setLeftBarButtonItem(
        navLeftButtonWithTitle(std::string(fromAccount ? kAccountBackTitle : kHomeBackTitle), weakAction(self, &LotteryHallController::goBack)));

    const auto& root = view();
    root->setBackgroundColor(colorWithRed(238, 238, 238, 1));
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Goes to the bottom of the subviews, so whatever else the view holds stays in front of the
    // table.
    root->insertSubviewAtIndex(m_tableView, 0);

    auto& center = fnd::NotificationCenter::defaultCenter();
    // Success and failure share one handler, which tells them apart by the error code. The
    // closures hold the hall weakly, so being registered does not keep it alive.
    for (const char* name : {CPIssuePickerManager::kIssuesGetSuccess, CPIssuePickerManager::kIssuesGetFailed})
        m_observers.push_back(center.addObserver(std::weak_ptr<void>(self), name, nullptr, [w = rt::Weak<LotteryHallController>(self)](const fnd::Notification& n) {
            if (auto hall = w.lock())
                hall->RecieveGetIssueNotification(n);
        }));

    // Set before the request, so the first load counts as a running one and a pull in the meantime
    // starts no second load.
    m_reloading = true;
    getIssues();

    if (!m_refreshHeaderView) {
        const double height = m_tableView->bounds().height();
        // Lies entirely above the first row with its lower edge at y 0, so only a pull brings it
        // into sight.
        m_refreshHeaderView = CPPulrRefreshTableHeaderView::create({0, -height, root->bounds().width(), height});
        m_refreshHeaderView->setRefreshDelegate(selfAs<CPPulrRefreshTableHeaderDelegate>(this));
        m_tableView->addSubview(m_refreshHeaderView);
    }
}

// Resets the shared type to -1, which is no lottery of the hall, so a choice made on an earlier
// visit does not linger.
void LotteryHallController::viewWillAppear(bool) { BettingInfo::sharedBettingInfo().setLotteryType(-1); }

void LotteryHallController::viewDidAppear(bool) {
    // Once the hall is on top, the betting screens are no longer in view and need no more news of
    // the issues.
    manager().removeAllBettingViewObservers();
    (void)CPTrackPageEnter(kPageName);
}

void LotteryHallController::viewWillDisappear(bool) {
    // The overlay leaves with the hall (it is one of the hall's overlays); it fades as the hall goes.
    if (m_tipView && m_tipView->superview())
        tipContentAnimatingIn(false);
}

void LotteryHallController::viewDidDisappear(bool) {
    // A chosen row stays marked until the next screen has covered the hall. The table may already
    // be gone if the view was unloaded.
    if (m_tableView)
        if (const auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, true);
    (void)CPTrackPageLeave(kPageName);
}

// The banner must go along with the table: showTabBarTip does nothing while one exists, so a
// reloaded view would get no banner. The header is likewise built anew only when there is none.
void LotteryHallController::viewDidUnload() {
    m_refreshHeaderView.reset();
    m_tableView.reset();
    m_tipBarView.reset();
}

// The manager is stopped and let go of before the pop, so that its timers no longer run for a hall
// that is leaving the stack.
void LotteryHallController::goBack() {
    cancelTipRequest();
    manager().stopTimeOfIssuePickers();
    manager().setLotteryHallController({});
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void LotteryHallController::getIssues() {
    // Registers before asking, so the answer finds this hall; goBack has cleared the entry if
    // another hall was left earlier.
    manager().setLotteryHallController(selfAs<LotteryHall>(this));
    manager().getIssues();
}

void LotteryHallController::reloadTableViewDataSource() {
    m_reloading = true;
    getIssues();
    // Redraws at once with what the manager holds now; the new issues come through
    // doneLoadingTableViewData.
    if (m_tableView)
        m_tableView->reloadData();
}

// The flag falls before the table is checked, so a hall whose view was unloaded does not stay in
// the loading state. The rows are reloaded first and the strip closes afterwards.
void LotteryHallController::doneLoadingTableViewData() {
    m_reloading = false;
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void LotteryHallController::pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView&) {
    reloadTableViewDataSource();
}

bool LotteryHallController::pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView&) { return m_reloading; }

std::optional<std::string> LotteryHallController::pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView&) {
    // The time shown as the last update is the server's, not the device's own clock.
    return manager().serverTime();
}

std::size_t LotteryHallController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return hallLotteryTypes().size();
}

rt::Ref<ui::TableViewCell> LotteryHallController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<LotteryHallTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = LotteryHallTableViewCell::create(kCellIdentifier);
    const int type = hallLotteryTypes().at(path.row);
    // A reused cell still carries the content of its former row, so it is emptied before it gets
    // its new type. The type must be set before the cell is handed to the manager, which fills it.
    cell->cleanUI();
    cell->setLotteryType(type);
    // Fills the row from its type's issue picker, when there is one.
    manager().setHallCellObserver(rt::Ref<LotteryHallRow>(cell, cell.get()), type);
    return cell;
}

void LotteryHallController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= hallLotteryTypes().size())
        return;
    const int type = hallLotteryTypes()[path.row];
    (void)CPItemSelectedInLotteryHallWithLotteryType(type);
    switch (type) {
        case 83:
            // The orders need a login. A user who is logged in takes the same way as after a
            // successful login, through loginSuccess; otherwise the login screen comes first.
            if (RYX::isLoggedIn())
                loginSuccess();
            else
                showLogin(self());
            break;
        case 82:
            pushNamed(makeNamedController(kNoticesClass, "initWithStyle:", {0}), kNoticesClass);
            break;
        case 81:
            pushNamed(makeNamedController(kCoBuyHallClass), kCoBuyHallClass);
            break;
        default:
            // Sports lotteries and number lotteries have separate betting screens, and each
            // receives the chosen type when it is made.
            if (BettingCreater::isPickspal(type))
                pushNamed(makeNamedController(kSportsBettingClass, "initWithLotteryType:", {type}), kSportsBettingClass);
            else
                pushNamed(makeNamedController(kNumberBettingClass, "initForNormal:", {type}), kNumberBettingClass);
            break;
    }
}

// Screens are made by class name, so a null controller is an expected case: it is logged and the
// hall stays as it is. The same holds when the hall is in no navigation controller.
void LotteryHallController::pushNamed(rt::Ref<ui::ViewController> controller, const char* className, bool animated) {
    auto* navigation = navigationController();
    if (!controller || !navigation) {
        kLog.info("%@ is not in this program: nothing opens", std::string(className));
        return;
    }
    navigation->pushViewController(controller, animated);
}

// The hall is the table's delegate, so the header learns of scrolling only through this forward
// and the one below; without them a pull would go unnoticed.
void LotteryHallController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidScroll(scrollView);
}

void LotteryHallController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView)
        m_refreshHeaderView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

void LotteryHallController::RecieveGetIssueNotification(const fnd::Notification& notification) {
    if (!notification.userInfo.isDictionary())
        return;
    // A missing code counts as success, as does 0, and both pass silently.
    const fnd::Value& code = notification.userInfo["errorCode"];
    // Whatever the code is, the user gets the message for a failed transport; the code only
    // decides whether there is an alert.
    if (!code.isNull() && code.intValue() != 0)
        LotteryError::withCode(kTransportFailed).showAlertWithDefMsg(std::nullopt);
}

// Hiding the bottom bar has to be set before the push, since the navigation controller reads it
// then. A null screen is passed on for pushNamed to log.
void LotteryHallController::loginSuccess() {
    auto orders = makeNamedController(kOrdersClass);
    if (orders)
        orders->setHidesBottomBarWhenPushed(true);
    pushNamed(orders, kOrdersClass);
}

// Opens the orders the next time the application becomes active, once only. A second call while
// one is waiting changes nothing, so the orders cannot be pushed twice.
void LotteryHallController::showOrdersOnReturn() {
    if (m_returnObserver)
        return;
    auto self = std::static_pointer_cast<LotteryHallController>(ViewController::self());
    m_returnObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(self), ui::kApplicationDidBecomeActiveNotification, nullptr,
        [w = rt::Weak<LotteryHallController>(self)](const fnd::Notification&) {
            auto hall = w.lock();
            if (!hall || !hall->m_returnObserver)
                return;
            // The member is emptied in the same step that yields the handle, so the destructor
            // does not remove it again and showOrdersOnReturn can be used anew.
            fnd::NotificationCenter::defaultCenter().removeObserver(*std::exchange(hall->m_returnObserver, std::nullopt));
            hall->loginSuccess();
        });
}

// Zero stands for no request, so this can be called at any time and repeatedly.
void LotteryHallController::cancelTipRequest() {
    if (m_tipContentRequest)
        net::HttpQueue::named(kTipQueue)->cancel(m_tipContentRequest);
    m_tipContentRequest = 0;
}

void LotteryHallController::loadTipContent() {
    // A view loaded again asks again; cancelling first leaves one tip request at most under way.
    cancelTipRequest();
    const std::string host = fnd::Settings::shared().string("appServices.mainWebHost").value_or("");
    net::HttpRequest request(SystemHelper::tmsURL("http://" + host + kTipPath));
    auto self = std::static_pointer_cast<LotteryHallController>(ViewController::self());
    net::HttpHandlers handlers;
    handlers.finished = [w = rt::Weak<LotteryHallController>(self)](const net::HttpResponse& response) {
        if (auto hall = w.lock()) {
            // The number is cleared before the answer is handled, as a later cancel must not aim
            // at a request that is already over.
            hall->m_tipContentRequest = 0;
            hall->requestFinished(response);
        }
    };
    handlers.failed = [w = rt::Weak<LotteryHallController>(self)](const fnd::Error&) {
        if (auto hall = w.lock())
            hall->m_tipContentRequest = 0;
    };
    // The caller is named by a weak reference, so a request on its way does not hold the hall in
    // memory.
    m_tipContentRequest = net::HttpQueue::named(kTipQueue)->send(std::move(request), std::move(handlers),
                                                                  net::HttpCaller{rt::Weak<const void>(self), false});
}

void LotteryHallController::requestFinished(const net::HttpResponse& response) {
    if (!response.succeeded())
        return;
    const fnd::Value tip = fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    if (!tip.isDictionary())
        return;
    // Stored before the checks on the end time, because the banner's title and the overlay are
    // both taken from it later.
    m_tipContent = tip;
    const fnd::Value& url = tip["url"];
    // Dropped first, so that a tip without a usable address does not inherit the page of an
    // earlier one.
    m_detailUrlStr.reset();
    if (url.isString() && isWebAddress(url.stringValue()))
        m_detailUrlStr = url.stringValue();
    const fnd::Value& endText = tip["systemAlertEndDatetimeString"];
    // Without an end time that can be read the tip is not shown; it is never taken as unlimited.
    if (!endText.isString())
        return;
    const auto end = fnd::DateFormatter("yyyyMMddHHmmss").dateFromString(endText.stringValue());
    if (!end)
        return;
    // Both conditions must hold: the tip is enabled and its end still lies ahead. At the very
    // second of the end it is already over.
    if (tip["enable"].intValue() != 0 && fnd::now() < end->timeIntervalSince1970()) {
        showTabBarTip({overlayHost().frame().width(), kTipBannerHeight});
    }
}

void LotteryHallController::showTabBarTip(gfx::Size size) {
    // One banner at a time: a second call would shorten the table again.
    if (m_tipBarView || !m_tableView)
        return;
    const double w = size.width, h = size.height;
    gfx::Rect tableFrame = m_tableView->frame();
    // The table gives up the banner's height at its lower end. With a table 400 high and h = 40 it
    // becomes 360, and the banner starts at its new lower edge, y 360.
    tableFrame.size.height -= h;
    m_tableView->setFrame(tableFrame);

    m_tipBarView = ui::View::create({0, tableFrame.maxY(), w, h});
    m_tipBarView->setTag(kTipBannerTag);
    m_tipBarView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                      ui::AutoresizingFlexibleTopMargin);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, w, h});
    auto self = std::static_pointer_cast<LotteryHallController>(ViewController::self());
    // Settled when the banner is built: with a web address a tap opens the page, without one the
    // overlay. A later change of the address does not switch the action.
    const auto action = m_detailUrlStr ? weakAction(self, &LotteryHallController::showAVController)
                                       : weakAction(self, &LotteryHallController::showTipContent);
    button->addAction([action](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    button->setBackgroundImage(lotteryImage("rechargeTipBarBg"), ui::ControlStateNormal);
    auto icon = ui::ImageView::createWithImage(lotteryImage("rechargeHot"));
    // A square with 2 points of margin above and below: for h = 40 it is 36 x 36 at y 2. The label
    // starts at x = h, just right of it.
    icon->setFrame({0, 2, h - 4, h - 4});
    // Touches on the picture must fall through to the button beneath, or that part of the banner
    // would not react; the label does the same.
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    auto label = ui::Label::create({h, 0, w - h, h});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(gfx::Color::darkGray());
    // Zero means no limit, so a long title wraps inside the banner.
    label->setNumberOfLines(0);
    label->setText(m_tipContent["title"].stringValue());
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    m_tipBarView->addSubview(button);
    view()->addSubview(m_tipBarView);
}

void LotteryHallController::showAVController() {
    if (!m_detailUrlStr)
        return;
    auto page = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(std::string("zmWebView://") + *m_detailUrlStr), self());
    pushNamed(page, "zmWebView");
}

void LotteryHallController::showTipContent() {
    // Built at the first tap and kept for further ones, until hideTipView lets it go.
    if (!m_tipView) {
        gfx::Rect frame = overlayHost().frame();
        // Leaves the top 20 points uncovered: a host 480 high gives an overlay from y 20 with a
        // height of 460.
        frame.origin.y += 20;
        frame.size.height -= 20;
        m_tipView = makeTipOverlay(frame, m_tipContent, lotteryImage("home_backgroundview"), lotteryImage("rechargeTipBack"));
    }
    tipContentAnimatingIn(true);
}

// Only the way in adds the overlay. The way out just fades it to transparent and leaves it in its
// superview; taking it away is left to hideTipView. The closure holds its own reference, so the
// overlay lives through the fade.
void LotteryHallController::tipContentAnimatingIn(bool in) {
    if (!m_tipView)
        return;
    if (in)
        showTipOverlay(*this, m_tipView);
    else
        ui::Animation::animateWithDuration(kTipFadeDuration, [tip = m_tipView] { tip->setAlpha(0); });
}

// Works in two steps: a call on a visible overlay starts the fade, and a call that finds it
// transparent removes it and drops the reference, so the next tap builds a new one.
void LotteryHallController::hideTipView() {
    if (!m_tipView)
        return;
    if (m_tipView->alpha() == 0) {
        m_tipView->removeFromSuperview();
        m_tipView.reset();
        return;
    }
    tipContentAnimatingIn(false);
}

void LotteryHallController::gotoBetView(int lotteryType) {
    // Only these five types can be opened directly; any other returns before the shared betting
    // helper is touched.
    switch (lotteryType) {
        case 1: case 8: case 14: case 15: case 17: break;
        default: return;
    }
    auto helper = BettingCreater::createBettingHelperBase(lotteryType, -1);
    // The helper is in its shared place before the betting screen is made, so the screen finds it
    // from the start. The push is not animated, unlike one from a tapped row.
    CPPayUtilities::sharedInstance().setBettingHelper(helper);
    pushNamed(makeNamedController(kNumberBettingClass, "initForNormal:", {lotteryType}), kNumberBettingClass, false);
}

}  // namespace zm::lottery
