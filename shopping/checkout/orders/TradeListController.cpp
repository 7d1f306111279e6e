#include "shopping/checkout/orders/TradeListController.h"

#include "shopping/checkout/orders/TradeActions.h"
#include "shopping/checkout/orders/TradeCells.h"

#include "core/RYXRequest.h"
#include "models/ZMTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>

namespace zm {
namespace {

constexpr const char* kSummaryCellId = "TradeSummaryCell";
constexpr const char* kOrderCellId = "TradeOrderCell";
constexpr const char* kOrderListCellId = "TradeOrderListCell";
constexpr double kStartInsetSeconds = 0.2;
constexpr double kEndInsetSeconds = 0.3;

void animateTopInset(const ui::Ref<ui::TableView>& table, double top, double seconds) {
    if (!table)
        return;
    ui::Animation::animateWithDuration(seconds, [table, top] { table->setContentInset({top, 0, 0, 0}); });
}

}  // namespace

ui::Ref<TradeListController> TradeListController::create() { return ui::makeRef<TradeListController>(); }

TradeListController::~TradeListController() {
    stopObserving();
    cancelRequests();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

void TradeListController::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    m_observer.reset();
}

void TradeListController::cancelRequests() {
    for (auto& [status, request] : m_requests) {
        request->cancel();
        pagerOf(status).pageCancelled();
    }
    m_requests.clear();
}

void TradeListController::cancelRequestOfCurrentStatus() {
    const auto running = m_requests.find(m_tradeStatus);
    if (running == m_requests.end())
        return;
    running->second->cancel();
    m_requests.erase(running);
}

ui::PageLoader& TradeListController::pagerOf(const std::string& status) {
    auto [found, added] = m_pagers.try_emplace(status);
    if (added) {
        ui::Weak<TradeListController> weak = std::static_pointer_cast<TradeListController>(self());
        found->second.setAskPage([weak, status](int) {
            if (auto list = weak.lock())
                list->sendPageRequest(status);
        });
        found->second.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, kFailedTitle, kFailedDetail);
    }
    return found->second;
}

std::vector<rt::Ref<ZMTrade>>& TradeListController::tradesOfStatus(const std::string& status) {
    auto [found, added] = m_trades.try_emplace(status);
    if (added)
        found->second.reserve(10);
    return found->second;
}

int TradeListController::tradeCountOfCurrentStatus() { return m_tradeCount.try_emplace(m_tradeStatus, -1).first->second; }

std::size_t TradeListController::nextPageNumberOfStatus(const std::string& status) {
    const auto count = m_tradeCount.try_emplace(status, -1).first->second;
    if (count < 1)
        return 1;
    return tradesOfStatus(status).size() / kPageSize + 1;
}

std::size_t TradeListController::nextPageNumber() { return nextPageNumberOfStatus(m_tradeStatus); }

void TradeListController::loadData() { (void)pagerOf(m_tradeStatus).askNow(); }

bool TradeListController::hasFailedStatus(const std::string& status) const {
    const auto found = m_pagers.find(status);
    return found != m_pagers.end() && found->second.state() == ui::PageLoader::State::Failed;
}

void TradeListController::sendPageRequest(const std::string& status) {
    if (isLoadingStatus(status))
        return;
    const std::size_t page = nextPageNumberOfStatus(status);
    auto request = RYXRequest::requestWithMethod(kMethod);
    request->addParamForKey(kFields, "fields");
    request->addParamForKey(std::to_string(kPageSize), "page_size");
    request->addParamForKey(kTradeTypes, "type");
    request->addParamForKey(status, "status");
    if (m_isBuyerRated.empty())
        request->removeParam("buyer_rate");
    else
        request->addParamForKey(m_isBuyerRated, "buyer_rate");
    request->addParamForKey(std::to_string(page), "page_no");
    ui::Weak<TradeListController> weak = std::static_pointer_cast<TradeListController>(self());
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto list = weak.lock())
            list->requestSucceeded(answered);
    });
    request->setFailBlock([weak](RYXRequest& answered) {
        if (auto list = weak.lock())
            list->requestFailed(answered);
    });
    m_requests[status] = request;
    request->sendRequest();
}

bool TradeListController::endRequest(RYXRequest& request) {
    const std::string status = request.params()["status"].stringValue();
    const auto found = m_requests.find(status);
    if (found == m_requests.end() || found->second.get() != &request)
        return false;
    m_requests.erase(found);
    return true;
}

void TradeListController::requestSucceeded(RYXRequest& request) {
    if (!endRequest(request))
        return;
    const std::string status = request.params()["status"].stringValue();
    const long long page = std::stoll("0" + request.params()["page_no"].stringValue());
    auto& trades = tradesOfStatus(status);
    if (page == 1)
        trades.clear();
    // A page that does not continue the cache (the cache changed meanwhile) is not appended.
    std::size_t added = 0;
    if (trades.size() == static_cast<std::size_t>((page - 1) * kPageSize)) {
        for (auto& trade : ZMModel::modelArrayWithJSON<ZMTrade>(request.responseJSON()["trades"]["trade"])) {
            trades.push_back(std::move(trade));
            ++added;
        }
        setTradeCountForStatus(static_cast<int>(request.responseJSON()["total_results"].intValue()), status);
    }
    // A page that adds no trades ends the list, whatever total it names.
    pagerOf(status).pageLoaded(added, trades.size() < static_cast<std::size_t>(std::max(0, m_tradeCount[status])));
    if (m_tableView)
        m_tableView->reloadData();
    hidePullRefreshView();
}

void TradeListController::requestFailed(RYXRequest& request) {
    if (!endRequest(request))
        return;
    pagerOf(request.params()["status"].stringValue()).pageFailed();
    if (m_tableView)
        m_tableView->reloadData();
    hidePullRefreshView();
}

void TradeListController::reloadTableViewDataSource() {
    cancelRequestOfCurrentStatus();
    pagerOf(m_tradeStatus).restart();
    setTradeCountForCurrentStatus(-1);
    loadData();
}

void TradeListController::setNeedsReloadTrades(const fnd::Value&) { m_needsReload = true; }

void TradeListController::clearCachedTrades() {
    cancelRequests();
    m_trades.clear();
    m_tradeCount.clear();
    m_pagers.clear();
}

void TradeListController::clearTradeCounts() {
    m_tradeCount.clear();
    // Every status loads from its first page on its next visit.
    for (auto& [status, pager] : m_pagers)
        pager.restart();
}

void TradeListController::refreshTrades(const fnd::Value&) {
    cancelRequestOfCurrentStatus();
    tradesOfCurrentStatus().clear();
    setTradeCountForCurrentStatus(-1);
    pagerOf(m_tradeStatus).restart();
    if (m_tableView)
        m_tableView->reloadData();
}

void TradeListController::tradeTypeChanged(std::size_t selectedIndex) {
    static const char* const kTypes[] = {"ALL_WAIT_PAY", "ALL_CLOSED"};
    if (selectedIndex >= std::size(kTypes))
        return;
    m_tradeStatus = kTypes[selectedIndex];
    if (m_tableView)
        m_tableView->reloadData();
}

fnd::Value TradeListController::dataForUserTrack() const {
    return fnd::Value::dictionary({{"trade_status", m_tradeStatus.empty() ? std::string("Unknown") : m_tradeStatus}});
}

// --- reminder feedback ---

void TradeListController::showRemindLoading() {
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create(view()->frame());
    m_loadingView->textLabel()->setText("正在发送");
    view()->addSubview(m_loadingView);
}

void TradeListController::hideLoadingViewWitSucceed() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    showReminderToast(view());
}

void TradeListController::hideLoadingViewWithFailedMsg(const std::string& message) {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    ui::AlertView::create(kReminderFailedTitle, message, {}, std::string("确定"))->show();
}

// --- pull to refresh ---

void TradeListController::hidePullRefreshView() {
    animateTopInset(m_tableView, 0, kEndInsetSeconds);
    m_reloading = false;
    if (m_refreshHeaderView) {
        m_refreshHeaderView->setState(ui::PullRefreshHeaderView::kStateNormal);
        m_refreshHeaderView->refreshLastUpdatedDate();
    }
}

void TradeListController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!m_refreshHeaderView || !scrollView.isDragging() || m_reloading)
        return;
    const double y = scrollView.contentOffset().y;
    const int state = m_refreshHeaderView->state();
    if (state == ui::PullRefreshHeaderView::kStatePulling && y > -kPullDistance && y < 0)
        m_refreshHeaderView->setState(ui::PullRefreshHeaderView::kStateNormal);
    else if (state == ui::PullRefreshHeaderView::kStateNormal && y < -kPullDistance)
        m_refreshHeaderView->setState(ui::PullRefreshHeaderView::kStatePulling);
}

void TradeListController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (scrollView.contentOffset().y > -kPullDistance || m_reloading)
        return;
    m_reloading = true;
    reloadTableViewDataSource();
    if (m_refreshHeaderView)
        m_refreshHeaderView->setState(ui::PullRefreshHeaderView::kStateLoading);
    animateTopInset(m_tableView, kLoadingInset, kStartInsetSeconds);
}

// --- life cycle ---

void TradeListController::viewDidLoad() {
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setRowHeight(96);
    view()->addSubview(m_tableView);
    navigationItem()->setBackBarButtonItem(ui::BarButtonItem::createWithTitle("返回", ui::BarButtonItemStyle::Bordered));

    stopObserving();
    m_observer = std::make_shared<int>(0);
    ui::Weak<TradeListController> weak = std::static_pointer_cast<TradeListController>(self());
    fnd::NotificationCenter::defaultCenter().addObserver(m_observer, kReloadNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto list = weak.lock())
                                                                 list->setNeedsReloadTrades();
                                                         });
    if (!m_refreshHeaderView) {
        const gfx::Rect bounds = m_tableView->bounds();
        m_refreshHeaderView = ui::PullRefreshHeaderView::create({0, -bounds.height(), bounds.width(), bounds.height()});
        m_refreshHeaderView->setBackgroundColor(gfx::Color::rgb255(226, 231, 237));
    }
    m_tableView->addSubview(m_refreshHeaderView);
    m_tableView->setShowsVerticalScrollIndicator(true);
}

void TradeListController::viewWillAppear(bool animated) {
    if (m_tableView) {
        // A redraw forgets the row that opened the detail.
        if (auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, animated);
        m_tableView->reloadData();
    }
    if (m_needsReload) {
        m_needsReload = false;
        reloadTableViewDataSource();
    }
}

void TradeListController::viewDidUnload() {
    stopObserving();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
    m_tableView.reset();
    m_loadingView.reset();
    m_refreshHeaderView.reset();
}

// --- table ---

bool TradeListController::isTradeSection(std::size_t section) const {
    const auto found = m_trades.find(m_tradeStatus);
    return found != m_trades.end() && section < found->second.size();
}

bool TradeListController::showsNoTradesRow() {
    // A count of 0 is a table without sections; a count the answer did not list is said.
    return !pagerOf(m_tradeStatus).hasRow() && tradesOfCurrentStatus().empty() && tradeCountOfCurrentStatus() > 0;
}

std::optional<std::size_t> TradeListController::numberOfSectionsInTableView(ui::TableView&) {
    // The trades, then the loading row while the paging goes on (or the row of a list without trades).
    return tradesOfCurrentStatus().size() + (pagerOf(m_tradeStatus).hasRow() || showsNoTradesRow() ? 1 : 0);
}

std::size_t TradeListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return isTradeSection(section) ? 3 : 1;
}

std::optional<double> TradeListController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (!isTradeSection(path.section) || path.row == 1)
        return 70;
    return path.row == 2 ? 50 : 40;
}

ui::Ref<ui::View> TradeListController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    auto label = ui::Label::create({0, 0, table.bounds().width(), 35});
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(gfx::Color::white(0.4));
    if (isTradeSection(section)) {
        const std::string& created = tradesOfCurrentStatus()[section]->created();
        label->setText(created.empty() ? "      成交时间" : fnd::stringWithFormat("      成交时间: %@", created));
    }
    return label;
}

ui::Ref<ui::TableViewCell> TradeListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    if (!isTradeSection(path.section) && showsNoTradesRow()) {
        auto row = dequeueReusableLoadingPromptCell(table);
        row->showFailure(kNoTradesTitle, kNoTradesDetail);
        return row;
    }
    if (!isTradeSection(path.section))
        return pagerOf(m_tradeStatus).rowForTable(table);
    const rt::Ref<ZMTrade>& trade = tradesOfCurrentStatus()[path.section];
    ui::Ref<ui::TableViewCell> cell;
    if (path.row == 0) {
        auto summary = std::dynamic_pointer_cast<ZMTradeSummaryCell>(table.dequeueReusableCellWithIdentifier(kSummaryCellId));
        if (!summary)
            summary = ZMTradeSummaryCell::create(kSummaryCellId);
        summary->setTrade(trade);
        cell = summary;
    } else if (path.row == 1 && trade->orders().size() == 1) {
        cell = table.dequeueReusableCellWithIdentifier(kOrderCellId);
        if (!cell)
            cell = makeOrderCell(kOrderCellId);
        orderViewOfCell(*cell)->setOrder(trade->orders().front());
    } else if (path.row == 1) {
        auto pictures = std::dynamic_pointer_cast<TradeOrderListCellView>(table.dequeueReusableCellWithIdentifier(kOrderListCellId));
        if (!pictures)
            pictures = TradeOrderListCellView::create(ui::TableViewCellStyle::Default, kOrderListCellId);
        pictures->setOrders(trade->orders());
        cell = pictures;
    } else {
        const std::string identifier = "TradeActionCell_" + m_tradeStatus;
        auto actions = std::dynamic_pointer_cast<ZMTradeActionCell>(table.dequeueReusableCellWithIdentifier(identifier));
        if (!actions) {
            actions = ZMTradeActionCell::create(m_tradeStatus, identifier);
            actions->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        actions->setTrade(trade);
        cell = actions;
    }
    cell->setBackgroundColor(gfx::Color::whiteColor());
    return cell;
}

void TradeListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (!isTradeSection(path.section)) {
        table.deselectRowAtIndexPath(path, true);
        if (pagerOf(m_tradeStatus).retry())
            table.reloadData();
        return;
    }
    if (path.row == 2) {
        table.deselectRowAtIndexPath(path, true);
        return;
    }
    auto detail = makeNamedController("TradeDetailController");
    if (!detail || !navigationController())
        return;
    (void)detail->performSelector("setTrade:", fnd::Value(tradesOfCurrentStatus()[path.section]));
    navigationController()->pushViewController(detail, true);
}

void TradeListController::describeClass(rt::ClassDescription<TradeListController>& d) {
    d.method("setTradeStatus:", &TradeListController::setTradeStatus)
        .method("setIsBuyerRated:", &TradeListController::setIsBuyerRated)
        .method("loadData", &TradeListController::loadData)
        .method("reloadTableViewDataSource", &TradeListController::reloadTableViewDataSource)
        .method("setNeedsReloadTrades:", &TradeListController::setNeedsReloadTrades)
        .method("showRemindLoading", &TradeListController::showRemindLoading)
        .method("hideLoadingViewWitSucceed", &TradeListController::hideLoadingViewWitSucceed)
        .method("hideLoadingViewWithFailedMsg:", &TradeListController::hideLoadingViewWithFailedMsg)
        .method("hidePullRefreshView", &TradeListController::hidePullRefreshView)
        .method("clearCachedTrades", &TradeListController::clearCachedTrades)
        .method("clearTradeCounts", &TradeListController::clearTradeCounts)
        .method("refreshTrades:", &TradeListController::refreshTrades)
        .method("tradeTypeChanged:", &TradeListController::tradeTypeChanged);
}

}  // namespace zm
