/*
 * Lists the trades that wait for the buyer's receipt, a section each with rows for the total, the
 * goods and the latest trace step. The page loader calls askPage, one reused request fetches the
 * page, and pageAnswered appends the trades, tells the loader how far the list has come and
 * reloads the table. Drawing a trace row for the first time starts a lookup, whose answer goes
 * into m_traces under the trade's id and redraws that row. Callbacks hold the screen weakly, and
 * the destructor cancels what is still running.
 */
#include "shopping/checkout/orders/ZMTradeWuliuQuickViewController.h"

#include "shopping/checkout/orders/TradeCells.h"
#include "shopping/checkout/orders/TradeDetailController.h"
#include "shopping/checkout/orders/TradeListController.h"
#include "shopping/checkout/orders/TradeWuliuDetailController.h"

#include "core/RYXRequest.h"
#include "core/ZMSession.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "models/ZMTrade.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace zm {
namespace {

// Each row layout has its own identifier, so a dequeued cell already has the style and subviews
// its branch expects. Sharing one between layouts would hand a branch the wrong kind of cell.
constexpr const char* kSummaryId = "WuliuQuickSummary";
constexpr const char* kOrderId = "WuliuQuickOrder";
constexpr const char* kOrdersId = "WuliuQuickOrders";
constexpr const char* kTraceId = "WuliuQuickTrace";
constexpr const char* kNoticeId = "WuliuQuickNotice";
// Sent as "page_size" and also used in pageAnswered to work out where a page belongs, so both must
// go on using this one constant.
constexpr int kPageSize = 5;

}  // namespace

// Creation takes two steps because init() makes weak pointers from self(), which needs an owning
// pointer to exist already; inside the constructor there is none.
ui::Ref<ZMTradeWuliuQuickViewController> ZMTradeWuliuQuickViewController::create() {
    auto screen = ui::makeRef<ZMTradeWuliuQuickViewController>();
    screen->init();
    return screen;
}

void ZMTradeWuliuQuickViewController::init() {
    setTitle(kTitle);
    // The number is of no interest: the object serves as an identity for the notification center,
    // and the destructor removes the observer by this same address.
    m_observer = std::make_shared<int>(0);
    ui::Weak<ZMTradeWuliuQuickViewController> weak = std::static_pointer_cast<ZMTradeWuliuQuickViewController>(self());
    // The loader is a member of the screen, so a strong pointer in its callback would make the
    // screen own itself and it would never be destroyed.
    m_pager.setAskPage([weak](int page) {
        if (auto screen = weak.lock())
            screen->askPage(page);
    });
    m_pager.setTexts(ui::LoadingPromptTableViewCell::kLoadingText, TradeListController::kFailedTitle,
                     TradeListController::kFailedDetail);
    fnd::NotificationCenter::defaultCenter().addObserver(m_observer, kUserLoggedOutNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             // The locked pointer also keeps the screen alive
                                                             // until the handler ends, even if popping removes
                                                             // the navigation stack's reference to it. A screen
                                                             // outside any navigation stack ignores the logout.
                                                             auto screen = weak.lock();
                                                             if (screen && screen->navigationController())
                                                                 (void)screen->navigationController()
                                                                     ->popToRootViewControllerAnimated(false);
                                                         });
}

// Cuts each tie that could call back into a dying screen: the logout observer, the page request,
// the trace lookups and the table's two delegates.
ZMTradeWuliuQuickViewController::~ZMTradeWuliuQuickViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    if (m_tradeRequest)
        m_tradeRequest->cancel();
    for (const auto& request : m_traceRequests)
        request->cancel();
    // The table exists only after viewDidLoad, and someone else may still hold it, so its
    // delegates are cleared rather than left pointing here.
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

// The trade id as text, used both as the key of m_traces and as the order number in the section
// header. A missing id becomes "0".
std::string ZMTradeWuliuQuickViewController::key(const ZMTrade& trade) { return std::to_string(trade.tid().value_or(0)); }

// Speaks of the page request alone; running trace lookups do not count as loading.
bool ZMTradeWuliuQuickViewController::isLoading() const { return m_tradeRequest && m_tradeRequest->isRequesting(); }

std::optional<std::string> ZMTradeWuliuQuickViewController::traceText(const ZMTrade& trade) const {
    const auto found = m_traces.find(key(trade));
    return found == m_traces.end() ? std::nullopt : found->second;
}

bool ZMTradeWuliuQuickViewController::hasFailed() const { return m_pager.state() == ui::PageLoader::State::Failed; }

// The total is -1 until a page has been accepted, so 0 means the server really answered with none.
// The second test covers a total that promises trades while the page brings none: with total 7 and
// an empty first page the loader ends the list, and the notice shows.
bool ZMTradeWuliuQuickViewController::showsNoTrade() const {
    return m_tradesCount == 0 || (m_trades.empty() && m_pager.state() == ui::PageLoader::State::Ended);
}

void ZMTradeWuliuQuickViewController::loadData() { (void)m_pager.askNow(); }

void ZMTradeWuliuQuickViewController::askPage(int page) {
    // The request and its callbacks are made once and used for each page; what follows sets the
    // parameters again before every send.
    if (!m_tradeRequest) {
        m_tradeRequest = RYXRequest::requestWithMethod(TradeListController::kMethod);
        ui::Weak<ZMTradeWuliuQuickViewController> weak = std::static_pointer_cast<ZMTradeWuliuQuickViewController>(self());
        m_tradeRequest->setSuccessBlock([weak](RYXRequest& answered) {
            if (auto screen = weak.lock())
                screen->pageAnswered(answered);
        });
        m_tradeRequest->setFailBlock([weak](RYXRequest&) {
            if (auto screen = weak.lock())
                screen->pageFailed();
        });
    }
    // Set before sending, so page() already names the page under way; pageFailed takes the step
    // back.
    m_page = page;
    m_tradeRequest->addParamForKey(kFields, "fields");
    m_tradeRequest->addParamForKey(std::to_string(kPageSize), "page_size");
    m_tradeRequest->addParamForKey("WAIT_BUYER_CONFIRM_GOODS", "status");
    m_tradeRequest->addParamForKey(std::to_string(m_page), "page_no");
    m_tradeRequest->sendRequest();
}

// Reads the page number back from the answered request's own parameters. The "0" put in front lets
// std::stoll accept an empty text: "3" becomes "03" and gives 3, while "" gives 0 instead of
// throwing.
void ZMTradeWuliuQuickViewController::pageAnswered(RYXRequest& request) {
    // A page that does not continue the trades held (never asked twice, but kept safe) is not appended.
    const auto page = static_cast<std::size_t>(std::stoll("0" + request.params()["page_no"].stringValue()));
    const std::size_t before = m_trades.size();
    // Pages count from 1, so page 3 belongs after (3 - 1) * 5 = 10 trades and is appended only
    // when exactly 10 are held. Otherwise nothing is added, and the loader is told of 0 new
    // trades.
    if (before == (page - 1) * kPageSize) {
        for (auto& trade : ZMModel::modelArrayWithJSON<ZMTrade>(request.responseJSON()["trades"]["trade"]))
            m_trades.push_back(std::move(trade));
        // Taken only from an accepted page. If none has been accepted the total is still -1, which
        // is why it is raised to 0 before the cast below; cast directly, -1 would turn into a huge
        // count and promise more pages.
        m_tradesCount = static_cast<int>(request.responseJSON()["total_results"].intValue());
    }
    // A page without trades ends the list, whatever total it claims.
    m_pager.pageLoaded(m_trades.size() - before, m_trades.size() < static_cast<std::size_t>(std::max(m_tradesCount, 0)));
    // A page can arrive before the view is loaded, because loadData may be called from outside;
    // the trades are then kept until the table asks for them.
    if (m_tableView)
        m_tableView->reloadData();
}

// Steps back to the last page that arrived: if page 3 fails, page() gives 2 again. The loader has
// to learn of the failure before the reload, since the reload draws its row from that state.
void ZMTradeWuliuQuickViewController::pageFailed() {
    --m_page;
    m_pager.pageFailed();
    if (m_tableView)
        m_tableView->reloadData();
}

// Sends a lookup on every call without checking for one already running; the check that keeps it
// to one per trade is in the cell method.
void ZMTradeWuliuQuickViewController::loadWuliuInfoForTrade(const rt::Ref<ZMTrade>& trade) {
    if (!trade)
        return;
    ++m_traceLookups;
    ui::Weak<ZMTradeWuliuQuickViewController> weak = std::static_pointer_cast<ZMTradeWuliuQuickViewController>(self());
    // The callback holds the trade strongly, so it is still there when the answer comes, but the
    // screen weakly, so an open lookup does not keep a closed screen alive.
    auto request = sendTraceRequest(key(*trade), trade->seller_nick(),
                                    [weak, trade](rt::Ref<ZMLogisticsTraceSearchResult> result) {
                                        if (auto screen = weak.lock())
                                            screen->refreshWuliuStatusForTrade(trade, result);
                                    });
    request->setUserInfo(fnd::Value::dictionary({{"trade", fnd::Value(trade)}}));
    // Kept so that the destructor can cancel it; refreshWuliuStatusForTrade clears out the
    // finished ones.
    m_traceRequests.push_back(request);
}

// Turns a lookup's result into the row's text. A null result or an empty company name gives
// kNoTraceText alone; a company without steps gives "company: " followed by kNoTraceText;
// otherwise the last entry of the list supplies the status, so the list has to run from oldest to
// newest.
void ZMTradeWuliuQuickViewController::refreshWuliuStatusForTrade(const rt::Ref<ZMTrade>& trade,
                                                                 const rt::Ref<ZMLogisticsTraceSearchResult>& result) {
    if (!trade)
        return;
    std::string text = kNoTraceText;
    if (result && !result->company_name().empty()) {
        const auto& steps = result->trace_list();
        text = fnd::stringWithFormat("%@: %@", result->company_name(),
                                     steps.empty() ? std::string(kNoTraceText) : steps.back()->status_desc());
    }
    // Stored before the table is looked at, so the text is not lost when the view has not been
    // loaded yet.
    m_traces[key(*trade)] = text;
    // Sweeps out lookups that are no longer running, so the list does not grow with each trade
    // scrolled past.
    std::erase_if(m_traceRequests, [](const rt::Ref<RYXRequest>& request) { return !request->isRequesting(); });
    if (!m_tableView)
        return;
    const auto found = std::find(m_trades.begin(), m_trades.end(), trade);
    // A trade's index is also its section, and row 2 is its trace row: the fourth trade redraws
    // section 3, row 2. When the trade has no section of its own there is no such row to name, so
    // the whole table is reloaded.
    if (found == m_trades.end() || !isTradeSection(static_cast<std::size_t>(found - m_trades.begin())))
        m_tableView->reloadData();
    else
        m_tableView->reloadRowsAtIndexPaths({{static_cast<std::size_t>(found - m_trades.begin()), 2}},
                                            ui::TableViewRowAnimation::None);
}

// Asks for no page itself: the empty table has one section, and drawing its loading row sets the
// page loader going. The frame is only a starting size, which the flexible mask lets the table
// follow.
void ZMTradeWuliuQuickViewController::viewDidLoad() {
    view()->setFrame({0, 0, 320, 480});
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    view()->addSubview(m_tableView);
}

std::optional<std::size_t> ZMTradeWuliuQuickViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (m_trades.empty())
        return 1;  // the loading row, its failure or the notice of no trade
    // The loader's row gets a section of its own after the trades: five trades with more to come
    // make 6 sections, and 5 once the list has ended.
    return m_trades.size() + (m_pager.hasRow() ? 1 : 0);
}

std::size_t ZMTradeWuliuQuickViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return isTradeSection(section) ? 3 : 1;
}

std::optional<double> ZMTradeWuliuQuickViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    // The section here is either the one-line notice or the loader's row, which needs more height
    // for its failure text.
    if (!isTradeSection(path.section))
        return showsNoTrade() ? 44 : 90;
    return path.row == 1 ? 90 : 44;
}

std::optional<double> ZMTradeWuliuQuickViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                        std::size_t section) {
    return isTradeSection(section) ? std::optional<double>(36) : std::nullopt;
}

ui::Ref<ui::View> ZMTradeWuliuQuickViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                   std::size_t section) {
    if (!isTradeSection(section))
        return nullptr;
    // The label is as wide as the table and has no inset of its own, so the spaces at the start of
    // its text do the indenting.
    auto label = ui::Label::create({0, 0, table.bounds().width(), 36});
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(16));
    label->setText(fnd::stringWithFormat("    订单编号: %@", key(*m_trades[section])));
    return label;
}

// Sections beyond the trades show the notice or the loader's row. Within a trade, row 0 is the
// total, row 1 the goods and row 2 the trace. Fonts and colours are set when a cell is made, but
// texts are set every time, because a reused cell still shows another trade's.
ui::Ref<ui::TableViewCell> ZMTradeWuliuQuickViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    if (!isTradeSection(path.section)) {
        if (showsNoTrade()) {
            auto cell = table.dequeueReusableCellWithIdentifier(kNoticeId);
            if (!cell)
                cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kNoticeId);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->textLabel()->setText(kNoTradeText);
            return cell;
        }
        // Fetching this row is more than drawing: its appearance is what makes the loader ask for
        // the next page.
        return m_pager.rowForTable(table);
    }
    const rt::Ref<ZMTrade>& trade = m_trades[path.section];
    ui::Ref<ui::TableViewCell> cell;
    if (path.row == 0) {
        cell = table.dequeueReusableCellWithIdentifier(kSummaryId);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kSummaryId);
            cell->textLabel()->setFont(gfx::Font::systemFont(14));
            cell->detailTextLabel()->setFont(gfx::Font::systemFont(14));
        }
        cell->textLabel()->setText(
            fnd::stringWithFormat("总价: %@元%@", trade->payment(), trade->shippingFeeWithFormat(std::string("(%@)"))));
        cell->detailTextLabel()->setText(fnd::stringWithFormat("共%d件商品", static_cast<int>(trade->totalGoodsCount())));
    } else if (path.row == 1 && trade->orders().size() == 1) {
        // Exactly one order gets the full order view. A trade with several orders, or with none,
        // goes to the picture row instead, so front() is not called on an empty list.
        cell = table.dequeueReusableCellWithIdentifier(kOrderId);
        if (!cell)
            cell = makeOrderCell(kOrderId);
        orderViewOfCell(*cell)->setOrder(trade->orders().front());
    } else if (path.row == 1) {
        // The cast gives null both when nothing could be reused and when the cell is of another
        // class; either way a new one is made.
        auto pictures = std::dynamic_pointer_cast<TradeOrderListCellView>(table.dequeueReusableCellWithIdentifier(kOrdersId));
        if (!pictures)
            pictures = TradeOrderListCellView::create(ui::TableViewCellStyle::Default, kOrdersId);
        pictures->setOrders(trade->orders());
        cell = pictures;
    } else {
        cell = table.dequeueReusableCellWithIdentifier(kTraceId);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kTraceId);
            cell->textLabel()->setTextColor(gfx::Color::rgba(1.0, 0.314, 0));
            cell->textLabel()->setFont(gfx::Font::systemFont(14));
            cell->textLabel()->setNumberOfLines(0);
        }
        const auto found = m_traces.find(key(*trade));
        if (found == m_traces.end()) {
            // The empty entry marks the lookup as started and must be written before the call. A
            // redraw then finds it and sends no second lookup, and an answer that arrives during
            // the call is not overwritten afterwards.
            m_traces[key(*trade)] = std::nullopt;
            loadWuliuInfoForTrade(trade);
        }
        // Looks in the map again because `found` may still be the end iterator from before the
        // entry was made. An entry without text shows kLookingUpText.
        cell->textLabel()->setText(m_traces[key(*trade)].value_or(kLookingUpText));
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Outside the trades a tap offers the loader a retry, and the table is reloaded only if it
// accepts, so that the failure row changes. On a trade, any of its three rows opens the same
// detail screen, although the rows show no selection.
void ZMTradeWuliuQuickViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (!isTradeSection(path.section)) {
        if (m_pager.retry())
            table.reloadData();
        return;
    }
    auto detail = TradeDetailController::create();
    detail->setTrade(m_trades[path.section]);
    if (navigationController())
        navigationController()->pushViewController(detail, true);
}

// Registers loadData under its text name, so renaming the method means deciding whether that text
// stays the same for callers that use it.
void ZMTradeWuliuQuickViewController::describeClass(rt::ClassDescription<ZMTradeWuliuQuickViewController>& d) {
    d.method("loadData", &ZMTradeWuliuQuickViewController::loadData);
}

}  // namespace zm
