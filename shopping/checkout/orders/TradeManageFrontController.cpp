/*
 * Turns four trade statuses into rows with a count and opens one shared trade list for the row
 * tapped. setup registers the notification handlers and loadData sends one request per status;
 * each successful answer stores its count in m_tradesMap and reloads the table. The cell method
 * turns that count into text, colour and selection style, and the tap handler reads the selection
 * style back to decide whether the list may open. m_reloading, raised by a refresh, holds off taps
 * and further refreshes until each status has answered, while m_needsReload postpones a reload
 * until the next appearance.
 */
#include "shopping/checkout/orders/TradeManageFrontController.h"

#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/RYXRequest.h"
#include "core/ZMSession.h"
#include "core/ZMUserTrack.h"
#include "models/ZMTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>
#include <cctype>

namespace zm {

namespace {

const gfx::Color kCountColor = gfx::Color::rgb255(255, 96, 0);

// The array holds C strings, but comparing them with a std::string compares the characters, not
// the pointers.
bool knownStatus(const std::string& status) {
    return std::find(TradeManageFrontController::kStatuses.begin(), TradeManageFrontController::kStatuses.end(),
                     status) != TradeManageFrontController::kStatuses.end();
}

}  // namespace

ui::Ref<TradeManageFrontController> TradeManageFrontController::create() {
    return ui::makeRef<TradeManageFrontController>();
}

// A table handed in through setTableView can outlive this controller, so its delegate and data
// source are emptied here along with the notification registrations.
TradeManageFrontController::~TradeManageFrontController() {
    stopObserving();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

// The lent controller is held weakly and the result is a raw pointer that keeps nothing alive: use
// it at once, check it for null and do not store it.
ui::NavigationController* TradeManageFrontController::hostNavigationController() const {
    if (auto lent = m_navController.lock())
        return lent.get();
    return ui::ViewController::navigationController();
}

// Rows from 0 to 3 are valid; at() throws for others. A status without a trade title falls back to
// the raw status string.
std::string TradeManageFrontController::titleForRow(std::size_t row) {
    const std::string status = kStatuses.at(row);
    if (status == "TRADE_FINISHED")
        return kFinishedTitle;
    return ZMTrade::titleForStatus(status).value_or(status);
}

// The address held by m_observer is the key of the registrations, so they are removed before the
// pointer is reset. A second call finds it null and does nothing.
void TradeManageFrontController::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    m_observer.reset();
}

void TradeManageFrontController::setup() {
    // Repeated calls do nothing until viewDidUnload lowers the flag again; otherwise a second call
    // would wipe counts already received.
    if (m_setUp)
        return;
    m_setUp = true;
    m_needsReload = false;
    m_tradesMap.clear();
    stopObserving();
    // The int's value is never read; the object serves purely as an identity under which the three
    // registrations can be removed together.
    m_observer = std::make_shared<int>(0);
    // The handlers capture a weak reference, so a registration does not keep the controller alive
    // and a late notification finds nothing to call.
    ui::Weak<TradeManageFrontController> weak = std::static_pointer_cast<TradeManageFrontController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (TradeManageFrontController::*handler)(const fnd::Value&)) {
        center.addObserver(m_observer, name, nullptr, [weak, handler](const fnd::Notification&) {
            if (auto overview = weak.lock())
                ((*overview).*handler)(fnd::Value());
        });
    };
    observe(kUserLoggedOutNotification, &TradeManageFrontController::clearAndReloadData);
    // This one just raises m_needsReload; the queries wait for viewWillAppear.
    observe(ZMSorvanUtility::kTradesNeedReloadNotification, &TradeManageFrontController::setNeedsReloadData);
    // Login takes the same path as the button, including its m_reloading check.
    observe(kUserLoggedInNotification, &TradeManageFrontController::refreshButtonClicked);
}

// Starts a new batch by forgetting who answered the last one. It leaves m_reloading alone: only
// refreshButtonClicked raises it, so the loads from viewDidLoad and viewWillAppear do not block
// taps.
void TradeManageFrontController::loadData() {
    m_answered.clear();
    ui::Weak<TradeManageFrontController> weak = std::static_pointer_cast<TradeManageFrontController>(self());
    for (const char* status : kStatuses) {
        auto request = RYXRequest::requestWithMethod(kCountMethod);
        // The value comes first and the key second. One field and a page of one row keep the
        // answer small, since just its total is read.
        request->addParamForKey("status", "fields");
        request->addParamForKey("1", "page_size");
        // This parameter is also how an answer is matched to its row: requestFinished and
        // requestFailed read it back from the request.
        request->addParamForKey(status, "status");
        request->addParamForKey(kTradeTypes, "type");
        request->setSuccessBlock([weak](RYXRequest& answered) {
            if (auto overview = weak.lock())
                overview->requestFinished(answered);
        });
        request->setFailBlock([weak](RYXRequest& answered) {
            if (auto overview = weak.lock())
                overview->requestFailed(answered);
        });
        request->sendRequest();
    }
}

// try_emplace leaves an existing count alone, so a single lookup both reads and fills in. Reading
// can therefore grow the map, which is why the method is not const.
int TradeManageFrontController::tradeCountOfStatus(const std::string& status) {
    return m_tradesMap.try_emplace(status, -1).first->second;
}

void TradeManageFrontController::setTradeCount(int count, const std::string& status) { m_tradesMap[status] = count; }

// Keeps each status once, so a repeated answer does not count twice. With three statuses in, 3 >=
// 4 fails and m_reloading stays; the fourth distinct one lowers it.
void TradeManageFrontController::statusAnswered(const std::string& status) {
    if (std::find(m_answered.begin(), m_answered.end(), status) == m_answered.end())
        m_answered.push_back(status);
    if (m_answered.size() >= kStatuses.size())
        m_reloading = false;
}

void TradeManageFrontController::requestFinished(RYXRequest& request) {
    const std::string status = request.params()["status"].stringValue();
    setTradeCount(static_cast<int>(request.responseJSON()["total_results"].intValue()), status);
    if (m_tableView)
        m_tableView->reloadData();
    // Comes before the notification, so that an observer of the batch's last answer already sees
    // isReloading() as false.
    statusAnswered(status);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kFinishedNotification);
}

// A failure counts as an answer too; otherwise one failed query would leave m_reloading raised and
// block taps and refreshes. The stored count is untouched, so a blanked row keeps showing "...".
void TradeManageFrontController::requestFailed(RYXRequest& request) {
    statusAnswered(request.params()["status"].stringValue());
    fnd::NotificationCenter::defaultCenter().postNotificationName(kFailedNotification);
}

void TradeManageFrontController::refreshButtonClicked(const fnd::Value&) {
    if (m_reloading)
        return;
    // Raised before the requests go out: were an answer to arrive while they are being sent,
    // raising it afterwards could leave it set with nothing left to lower it.
    m_reloading = true;
    reloadTableViewDataSource();
}

// -1 stands for "not known yet" and makes the row unselectable until its answer arrives.
void TradeManageFrontController::blankCounts() {
    for (const char* status : kStatuses)
        setTradeCount(-1, status);
    if (m_tableView)
        m_tableView->reloadData();
}

// The list keeps its trades per status; a count batch makes them stale, a logout also its counts.
void TradeManageFrontController::clearListCaches(bool counts) {
    if (!m_listController)
        return;
    // The list is made by name and held as a plain view controller, so its methods are reached by
    // selector, each one checked first.
    if (m_listController->respondsToSelector("clearCachedTrades"))
        (void)m_listController->performSelector("clearCachedTrades");
    if (counts && m_listController->respondsToSelector("clearTradeCounts"))
        (void)m_listController->performSelector("clearTradeCounts");
}

// Blanking has to precede loadData, or it could overwrite a count that has just arrived.
void TradeManageFrontController::reloadTableViewDataSource() {
    clearListCaches(false);
    blankCounts();
    loadData();
}

// Despite its name it sends no request: it blanks what is shown and leaves the loading to the next
// viewWillAppear through m_needsReload.
void TradeManageFrontController::clearAndReloadData(const fnd::Value&) {
    if (auto* navigation = hostNavigationController())
        (void)navigation->popToRootViewControllerAnimated(false);
    blankCounts();
    clearListCaches(true);
    m_needsReload = true;
}

void TradeManageFrontController::switchToTradeOfStatus(const std::string& status) {
    if (!knownStatus(status))
        return;
    // Made on first use and then reused for the other statuses, so whatever depends on the status
    // has to be set again on each switch.
    if (!m_listController)
        m_listController = makeNamedController(kListControllerClass);
    if (!m_listController)
        return;
    // The search cannot miss, as knownStatus has already passed. "WAIT_BUYER_CONFIRM_GOODS" gives
    // row 2.
    const auto row = static_cast<std::size_t>(
        std::find(kStatuses.begin(), kStatuses.end(), status) - kStatuses.begin());
    if (m_listController->respondsToSelector("setTradeStatus:"))
        (void)m_listController->performSelector("setTradeStatus:", fnd::Value(status));
    if (m_listController->respondsToSelector("setIsBuyerRated:"))
        (void)m_listController->performSelector("setIsBuyerRated:", fnd::Value(std::string()));
    m_selectedTradeStatus = ui::IndexPath::indexPathForRowInSection(row, m_selectedTradeStatus.section);
    // The table may be the list's view itself or a direct subview of it; both cases are scrolled
    // to the top, or the reused list would open at the previous status's offset.
    if (auto list = std::dynamic_pointer_cast<ui::TableView>(m_listController->view()))
        list->setContentOffset({0, 0});
    for (const auto& subview : m_listController->view()->subviews())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(subview))
            table->setContentOffset({0, 0});
    // The text shown in the row wins; the computed title serves when there is no table or no cell
    // for that row.
    std::string title = titleForRow(row);
    if (m_tableView)
        if (auto cell = m_tableView->cellForRowAtIndexPath(m_selectedTradeStatus))
            title = cell->textLabel()->text();
    m_listController->setTitle(title);
    auto* navigation = hostNavigationController();
    if (!navigation)
        return;
    // A list already on the stack has just been reconfigured in place; pushing the same instance
    // again would put it there twice.
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), m_listController) == stack.end())
        navigation->pushViewController(m_listController, true);
}

void TradeManageFrontController::viewWillAppear(bool animated) {
    if (m_tableView)
        if (auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, animated);
    // The flag is lowered first, so a request for another reload raised while this one runs is
    // kept for the next appearance.
    if (m_needsReload) {
        m_needsReload = false;
        reloadTableViewDataSource();
    }
}

void TradeManageFrontController::viewDidLoad() {
    m_selectedTradeStatus = ui::IndexPath::indexPathForRowInSection(0, 0);
    // Must precede loadData, because it clears the counts that the answers fill. It also lowers
    // m_needsReload, which spares the first appearance a second batch.
    setup();
    auto refresh = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Refresh);
    ui::Weak<TradeManageFrontController> weak = std::static_pointer_cast<TradeManageFrontController>(self());
    refresh->setAction([weak](ui::BarButtonItem&) {
        if (auto overview = weak.lock())
            overview->refreshButtonClicked();
    });
    navigationItem()->setRightBarButtonItem(refresh);
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_tableView);
    loadData();
}

// Lowering m_setUp lets the next viewDidLoad register and start afresh; the list controller is
// dropped too and made again on demand.
void TradeManageFrontController::viewDidUnload() {
    m_setUp = false;
    stopObserving();
    m_tableView.reset();
    m_tradesMap.clear();
    m_answered.clear();
    m_listController.reset();
}

ui::Ref<ui::TableViewCell> TradeManageFrontController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
        cell->textLabel()->setBackgroundColor(gfx::Color::clear());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->contentView()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        const gfx::Size content = cell->contentView()->bounds().size;
        // Sits at the right edge: in a 300 by 54 content view x is 240, leaving 10 free on the
        // right, and y is (54 - 24) / 2 = 15. The cast drops half points, which would blur the
        // text.
        auto count = ui::Label::create({content.width - 60, static_cast<double>(static_cast<int>((content.height - 24) / 2)), 50, 24});
        count->setTag(kCountLabelTag);
        count->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight);
        count->setTextAlignment(gfx::TextAlignment::Right);
        count->setFont(gfx::Font::boldSystemFont(18));
        count->setHighlightedTextColor(gfx::Color::white(1));
        count->setBackgroundColor(gfx::Color::clear());
        cell->contentView()->addSubview(count);
    }
    // A row past the end is drawn as the last one instead of reading outside the array.
    const std::size_t row = std::min(path.row, kStatuses.size() - 1);
    const std::string status = kStatuses[row];
    cell->textLabel()->setText(titleForRow(row));
    std::string picture = "trade_" + status;
    // Gives names such as "trade_wait_buyer_pay". The unsigned char parameter matters because
    // tolower is undefined for negative values.
    std::transform(picture.begin(), picture.end(), picture.begin(), [](unsigned char c) { return std::tolower(c); });
    cell->imageView()->setImage(imageWithName(picture));
    auto count = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kCountLabelTag));
    const int value = tradeCountOfStatus(status);
    if (count) {
        // Three states: -1 shows a grey "...", 0 a grey "0", and 3 an orange "3".
        count->setText(value < 0 ? "..." : std::to_string(value));
        count->setTextColor(value > 0 ? kCountColor : gfx::Color::gray());
    }
    // More than looks: tableViewDidSelectRowAtIndexPath opens the list just for rows whose style
    // is Blue, so changing the style changes what can be tapped.
    cell->setSelectionStyle(value > 0 ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
    return cell;
}

void TradeManageFrontController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The bounds check covers kTrackControls as well, which runs parallel to kStatuses. Tracking
    // follows at once, so a tap on a row with count zero is recorded too.
    if (m_reloading || path.row >= kStatuses.size())
        return;
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, kTrackControls[path.row]);
    auto cell = table.cellForRowAtIndexPath(path);
    if (cell && cell->selectionStyle() == ui::TableViewCellSelectionStyle::Blue)
        switchToTradeOfStatus(kStatuses[path.row]);
}

// These strings are what callers by selector use, so they must stay as they are when a C++ method
// is renamed.
void TradeManageFrontController::describeClass(rt::ClassDescription<TradeManageFrontController>& d) {
    d.method("setup", &TradeManageFrontController::setup)
        .method("loadData", &TradeManageFrontController::loadData)
        .method("refreshButtonClicked:", &TradeManageFrontController::refreshButtonClicked)
        .method("reloadTableViewDataSource", &TradeManageFrontController::reloadTableViewDataSource)
        .method("clearAndReloadData:", &TradeManageFrontController::clearAndReloadData)
        .method("setNeedsReloadData:", &TradeManageFrontController::setNeedsReloadData)
        .method("switchToTradeOfStatus:", &TradeManageFrontController::switchToTradeOfStatus);
}

}  // namespace zm
