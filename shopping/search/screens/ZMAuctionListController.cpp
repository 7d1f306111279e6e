/*
 * Lists items in a table, either handed over through setAuctions or fetched as a JSON array from
 * m_dataURL, and opens an item's detail screen on a tap. The table asks AuctionListDataSource for
 * its rows, which reads m_auctions straight from the screen, so a change to the list needs a
 * reloadData. The cells share one picture queue that is suspended while the list coasts and
 * resumed when it stops or is dragged. The queue lives from viewDidLoad to viewDidUnload, while
 * the items outlast the view. A failed fetch shows an alert, and dismissing it leaves the screen.
 */
#include "shopping/search/screens/ZMAuctionListController.h"

#include "shopping/search/screens/AuctionTableViewCell.h"

#include "models/ZMWapItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/tabs/NamedScreens.h"
#include "shopping/search/DroppableNetworkQueue.h"

#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"

namespace zm {

// Used both to look up a reusable cell and to create one; if the two differed, no cell would ever
// be reused.
constexpr const char* kAuctionCellIdentifier = "AuctionCell";

// The screen's rows: one AuctionTableViewCell per item, given the screen's picture queue.
class AuctionListDataSource : public ui::ListDataSource {
public:
    // The screen is held weakly, so the data source does not keep it alive; each method copes with
    // a screen that is gone by answering as an empty list.
    explicit AuctionListDataSource(const ui::Ref<ZMAuctionListController>& screen) : m_screen(screen) {}

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override {
        auto screen = m_screen.lock();
        return screen ? screen->m_auctions.size() : 0;
    }
    bool isEmpty() const override {
        auto screen = m_screen.lock();
        return !screen || screen->m_auctions.empty();
    }
    // There are no table item objects here: the rows are built directly from the screen's list in
    // tableViewCellForRowAtIndexPath.
    ui::Ref<ui::TableItem> itemAtIndexPath(const ui::IndexPath&) const override { return nullptr; }

    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        auto screen = m_screen.lock();
        auto cell = std::dynamic_pointer_cast<AuctionTableViewCell>(table.dequeueReusableCellWithIdentifier(kAuctionCellIdentifier));
        if (!cell) {
            cell = AuctionTableViewCell::create(ui::TableViewCellStyle::Default, kAuctionCellIdentifier);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            // Given once, when the cell is made; a reused cell already has it.
            if (screen)
                cell->setNetworkQueue(screen->m_auctionImageNetworkQueue);
        }
        // The table still needs a cell when the screen is gone or the row is past the end, so it
        // is returned without being given an item.
        if (!screen || path.row >= screen->m_auctions.size())
            return cell;
        // Set before the cell gets its item, so that a picture load it starts meets a queue
        // already in the right state: held while the list coasts, running otherwise.
        screen->setQueueSuspended(table.isDecelerating());
        cell->setAuction(std::dynamic_pointer_cast<ZMWapItem>(screen->m_auctions[path.row]));
        return cell;
    }

private:
    ui::Weak<ZMAuctionListController> m_screen;
};

ZMAuctionListController::ZMAuctionListController() : ZMLeftCancelTableViewController(ui::TableViewStyle::Plain) {
    setPullToRefreshEnabled(false);
}

ZMAuctionListController::~ZMAuctionListController() {
    // A queue still here means the view was not unloaded first, so its pending pictures are
    // cancelled now, along with any list request under way.
    if (m_auctionImageNetworkQueue)
        m_auctionImageNetworkQueue->cancelAllOperations();
    if (m_searchQueue && m_searchRequest)
        m_searchQueue->cancel(m_searchRequest);
}

void ZMAuctionListController::describeClass(rt::ClassDescription<ZMAuctionListController>& d) {
    // These strings are how the screen is driven by name; they have to stay as its callers spell
    // them.
    d.method("setDataURL:", &ZMAuctionListController::setDataURL)
        .method("setAuctions:", &ZMAuctionListController::setAuctions)
        .method("setTitle:", &ZMAuctionListController::setTitle)
        .method("loadData", &ZMAuctionListController::loadData)
        .method("dataForUserTrack", &ZMAuctionListController::dataForUserTrack);
}

ui::Ref<ui::TableItemDataSource> ZMAuctionListController::createDataSource() {
    return std::make_shared<AuctionListDataSource>(std::static_pointer_cast<ZMAuctionListController>(shared_from_this()));
}

// Before the view is loaded the items are only stored, and the table reads them when it first asks
// for rows. A list that is not empty also makes loadData return without a request.
void ZMAuctionListController::setAuctions(std::vector<rt::Ref<ZMItem>> auctions) {
    m_auctions = std::move(auctions);
    if (isViewLoaded())
        tableView()->reloadData();
}

fnd::Value ZMAuctionListController::dataForUserTrack() const {
    return fnd::Value::dictionary({{"dataURL", m_dataURL}});
}

void ZMAuctionListController::viewDidLoad() {
    ZMLeftCancelTableViewController::viewDidLoad();
    // Created before loadData, because cells take the queue when they are made, and a new one is
    // needed each time since viewDidUnload drops it.
    m_auctionImageNetworkQueue = std::make_shared<DroppableNetworkQueue>("AuctionListPictures");
    m_auctionImageNetworkQueue->setMaxQueuedOperationCount(kMaxQueuedPictures);
    if (!m_dataURL.empty())
        loadData();
}

void ZMAuctionListController::viewDidUnload() {
    if (m_searchQueue && m_searchRequest)
        m_searchQueue->cancel(m_searchRequest);
    // Zero means no request is under way. The items are kept, so a view loaded again shows them at
    // once; if the fetch was cut short the list is still empty and viewDidLoad starts it again.
    m_searchRequest = 0;
    removeLoadingView();
    if (m_auctionImageNetworkQueue)
        m_auctionImageNetworkQueue->cancelAllOperations();
    m_auctionImageNetworkQueue = nullptr;
}

void ZMAuctionListController::loadData() {
    // Loads only into an empty list and only with an address, so calling it again once items are
    // there does nothing.
    if (!m_auctions.empty() || m_dataURL.empty())
        return;
    // A call made during a running load replaces the overlay, so two are never stacked.
    removeLoadingView();
    m_loadingView = HUDActivityView::create({0, 0, 320, 350});
    view()->addSubview(m_loadingView);
    if (!m_searchQueue)
        m_searchQueue = net::HttpQueue::create("AuctionList");
    // At most one list request runs at a time; the older one is cancelled before its number is
    // overwritten.
    if (m_searchRequest)
        m_searchQueue->cancel(m_searchRequest);
    // The handlers hold the screen weakly, so a slow answer neither keeps it alive nor reaches it
    // after it is gone.
    const ui::Weak<ZMAuctionListController> weak = std::static_pointer_cast<ZMAuctionListController>(shared_from_this());
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto screen = weak.lock())
            screen->requestFinished(response);
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto screen = weak.lock())
            screen->requestFailed();
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(shared_from_this());
    m_searchRequest = m_searchQueue->send(net::HttpRequest(m_dataURL), std::move(handlers), caller);
}

void ZMAuctionListController::requestFinished(const net::HttpResponse& response) {
    m_searchRequest = 0;
    // An answer from the server with a status outside 200 to 299 is handled like a lost
    // connection: 404 ends in the same alert.
    if (response.statusCode < 200 || response.statusCode >= 300) {
        requestFailed();
        return;
    }
    // The view reads the body's bytes in place by pointer and length, so no terminating zero is
    // needed.
    const fnd::Value answer = fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    m_auctions.clear();
    // Anything but an array leaves the list empty and raises no alert; the overlay still goes
    // away.
    if (answer.isArray()) {
        for (const auto& item : ZMModel::modelArrayWithJSON<ZMWapItem>(answer))
            m_auctions.push_back(item);
    }
    tableView()->reloadData();
    removeLoadingView();
}

void ZMAuctionListController::requestFailed() {
    // Needed here too, since the queue's failed handler comes straight to this method without
    // passing requestFinished.
    m_searchRequest = 0;
    m_auctions.clear();
    tableView()->reloadData();
    removeLoadingView();
    // The screen is the alert's delegate, and the tag set below is how the dismissal is
    // recognised.
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    alert->setTag(kFailureAlertTag);
    alert->show();
}

void ZMAuctionListController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int) {
    // The button index does not matter: dismissing the failure alert goes back one screen,
    // provided there is a navigation controller.
    if (alert.tag() == kFailureAlertTag && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void ZMAuctionListController::removeLoadingView() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    m_loadingView = nullptr;
}

void ZMAuctionListController::setQueueSuspended(bool suspended) {
    // The data source and the scroll callbacks can call this at any time; without a queue, before
    // viewDidLoad or after viewDidUnload, it does nothing.
    if (m_auctionImageNetworkQueue)
        m_auctionImageNetworkQueue->setSuspended(suspended);
}

void ZMAuctionListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // The highlight is cleared first, so it does not stick when the tap leads nowhere.
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= m_auctions.size() || !navigationController())
        return;
    const auto& item = m_auctions[path.row];
    // An item without a number cannot be opened, because the detail screen is built from it.
    if (!item || !item->num_iid())
        return;
    if (auto detail = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*item->num_iid())}))
        navigationController()->pushViewController(detail, true);
}

void ZMAuctionListController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    ZMLeftCancelTableViewController::scrollViewDidScroll(scrollView);
    // A finger that catches the coasting list ends the coasting, so pictures may load again while
    // it drags.
    if (scrollView.isDragging() && !scrollView.isDecelerating())
        setQueueSuspended(false);
}

// The list has come to rest, so the pictures held back during the coasting can load for the rows
// now in view.
void ZMAuctionListController::scrollViewDidEndDecelerating(ui::ScrollView&) { setQueueSuspended(false); }

}  // namespace zm
