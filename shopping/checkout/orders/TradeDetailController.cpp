/*
 * Turns a trade into a list of sections, shows them in a grouped table and offers the next step as
 * a bar button. setTrade stores the trade and rebuilds the sections; the row callbacks read those
 * sections and not the trade, so a changed trade reaches the screen through setTrade followed by
 * reload. Request answers, the reload notification and bar button taps arrive through closures
 * that hold a weak reference, so they do nothing once the controller is gone. A row may carry a
 * member function pointer: a tap runs it, or opens the copy menu when there is none.
 */
#include "shopping/checkout/orders/TradeDetailController.h"

#include "shopping/checkout/orders/TradeActions.h"
#include "shopping/checkout/orders/TradeCells.h"
#include "shopping/checkout/orders/TradeDetailViews.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/QuilloChatHandOff.h"
#include "core/RYXRequest.h"
#include "core/ZMUserTrack.h"
#include "models/ZMTrade.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>

namespace zm {
namespace {

// Item cells and info cells need separate reuse pools, because the info path relies on a value
// label that it adds when it makes a cell.
constexpr const char* kItemCellId = "TradeDetailItemCell";
constexpr const char* kInfoCellId = "TradeDetailInfoCell";
// Indexed by buyer_rate as 1 plus seller_rate as 2, so the order of the four texts must not
// change.
constexpr const char* kRateStates[] = {"还未评价", "我已评价", "对方已评", "双方已评"};

// A trade without an id yields "0", not an empty string.
std::string tidText(const ZMTrade& trade) { return std::to_string(trade.tid().value_or(0)); }

// Maps empty text to no value, which lets the height callback skip measuring and leaves the row
// with its title alone.
std::optional<std::string> present(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

ui::Ref<TradeDetailController> TradeDetailController::create() { return ui::makeRef<TradeDetailController>(); }

// The table view can be held elsewhere and a request can still be running, so both are cut off
// from this object before its members go.
TradeDetailController::~TradeDetailController() {
    stopObserving();
    if (m_request)
        m_request->cancel();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

// The token's address identifies the registration, so it has to be removed from the centre before
// it is reset. Calling this again without a token does nothing.
void TradeDetailController::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
    m_observer.reset();
}

// Rebuilds the sections even when the same trade object is passed again, which is how callers pick
// up fields changed in place. It touches neither the table nor the title, so callers reload and
// retitle themselves. A null trade is stored, but the sections stay as they were.
void TradeDetailController::setTrade(const rt::Ref<ZMTrade>& trade) {
    m_trade = trade;
    if (m_trade)
        m_tradeDataSource = makeDataSourceForTrade(m_trade);
}

// Works from the trade passed in and changes no member. The result runs in display order: state
// (when it has rows), order lines, numbers, receiver, seller. Rows get an action only where a tap
// should do more than offer to copy the value.
std::vector<TradeDetailController::Section> TradeDetailController::makeDataSourceForTrade(const rt::Ref<ZMTrade>& trade) const {
    if (!trade)
        return {};
    const ZMTrade& t = *trade;
    const std::string& status = t.status();
    std::vector<Section> sections;

    Section state;
    if (status == "TRADE_FINISHED") {
        // The expired text applies when the buyer has not rated and no longer can, whatever the
        // seller did. Otherwise the two flags form the index: a seller rating without a buyer
        // rating gives 0 + 2 = 2, "对方已评".
        const std::string rating = !t.can_rate() && !t.buyer_rate()
                                       ? "已过评价有效期"
                                       : kRateStates[(t.buyer_rate() ? 1 : 0) + (t.seller_rate() ? 2 : 0)];
        state.rows.push_back({"评价状态", rating});
    }
    // Logistics needs something shipped, so virtual goods are left out, as are statuses other than
    // awaiting receipt or finished. The consign time is added just while receipt is awaited.
    if (t.shipping_type() != "virtual" && (status == "WAIT_BUYER_CONFIRM_GOODS" || status == "TRADE_FINISHED")) {
        state.rows.push_back({"物流", "查看物流状态", &TradeDetailController::showWuliuDetail});
        if (status == "WAIT_BUYER_CONFIRM_GOODS")
            state.rows.push_back({"发货时间", present(t.consign_time())});
    }
    // The state section is dropped when empty, so the order lines sit at index 0 or 1. Code must
    // ask isItems() and not rely on a fixed section index.
    if (!state.rows.empty())
        sections.push_back(std::move(state));

    Section items;
    // Section::isItems() tests whether orders is filled, so a trade without lines gives a section
    // of zero rows here.
    items.orders = t.orders();
    sections.push_back(std::move(items));

    Section numbers;
    numbers.rows.push_back({"祖玛罗订单号", tidText(t)});
    // An empty payment number reads as still being fetched. tradeRequestFinished stores "无" when
    // the answer has none, which ends this text.
    numbers.rows.push_back({"欧思锐订单", t.ostrino_no().empty() ? std::string("正在获取") : t.ostrino_no()});
    numbers.rows.push_back({"成交时间", present(t.created())});
    sections.push_back(std::move(numbers));

    Section receiver;
    if (!t.receiver_name().empty())
        receiver.rows.push_back({"收货人姓名", t.receiver_name()});
    // The region parts are shown just when the street address is there, and are joined without
    // separators.
    if (!t.receiver_address().empty())
        receiver.rows.push_back(
            {"收货地址", t.receiver_state() + t.receiver_city() + t.receiver_district() + t.receiver_address()});
    // Added even without rows; the table then counts zero rows for it.
    sections.push_back(std::move(receiver));

    Section seller;
    seller.rows.push_back({"卖家昵称", present(t.seller_nick()), &TradeDetailController::sellerNickClicked});
    if (!t.seller_name().empty())
        seller.rows.push_back({"姓名", t.seller_name()});
    // Numbers of five characters or fewer are not shown. The row opens the contact sheet on the
    // one calling model; on other devices its action is null, so a tap offers to copy the number.
    if (t.seller_phone().size() > 5)
        seller.rows.push_back({"电话", t.seller_phone(),
                               fnd::Device::current().model() == kCallingModel ? &TradeDetailController::contactSeller
                                                                               : nullptr});
    sections.push_back(std::move(seller));
    return sections;
}

// --- loading ---

void TradeDetailController::retitle() {
    // A status without a known title gives an empty title.
    if (m_trade)
        setTitle(ZMTrade::titleForStatus(m_trade->status()).value_or(""));
}

void TradeDetailController::reload() {
    // There is no table before viewDidLoad or after viewDidUnload, yet an answer can arrive at
    // either time.
    if (m_tableView)
        m_tableView->reloadData();
}

// One loading view serves both the first load and the reminder, so its frame and text are set
// again on each use.
void TradeDetailController::showLoading(gfx::Rect frame, const std::string& text) {
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create(frame);
    m_loadingView->setFrame(frame);
    m_loadingView->textLabel()->setText(text);
    view()->addSubview(m_loadingView);
}

void TradeDetailController::hideLoading() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

// Only one trade request is kept at a time: a new one cancels the one before, so a late full
// answer cannot follow a status query. statusOnly picks the handler for the answer, while a
// failure takes the same path in both cases.
void TradeDetailController::sendTradeRequest(const std::string& fields, bool statusOnly) {
    if (m_request)
        m_request->cancel();
    m_request = RYXRequest::requestWithMethod(kMethod);
    // Once a trade is held its own id is used; the number given to initWithTradeNo serves just
    // until then.
    m_request->addParamForKey(m_trade ? tidText(*m_trade) : m_tradeNo, "tid");
    m_request->addParamForKey(fields, "fields");
    // The controller owns the request and the request holds these blocks, so a strong reference
    // here would form a cycle.
    ui::Weak<TradeDetailController> weak = std::static_pointer_cast<TradeDetailController>(self());
    m_request->setSuccessBlock([weak, statusOnly](RYXRequest& answered) {
        if (auto detail = weak.lock())
            statusOnly ? detail->tradeStatusRequestFinished(answered) : detail->tradeRequestFinished(answered);
    });
    m_request->setFailBlock([weak](RYXRequest&) {
        if (auto detail = weak.lock())
            detail->tradeRequestFailed();
    });
    m_request->sendRequest();
}

void TradeDetailController::tradeRequestFinished(RYXRequest& request) {
    auto answered = ZMModel::modelWithJSON<ZMTrade>(request.responseJSON()["trade"]);
    // With a trade already in hand the query asked for kSellerFields, so just those three fields
    // are copied over. Replacing the whole trade would lose its status, lines and receiver.
    if (m_trade && answered) {
        m_trade->setOstrino_no(answered->ostrino_no().empty() ? std::string("无") : answered->ostrino_no());
        m_trade->setSeller_name(answered->seller_name());
        m_trade->setSeller_phone(answered->seller_phone());
        // Passing the held trade back rebuilds the sections from the fields just changed.
        setTrade(m_trade);
    } else if (answered) {
        // Opened by number, there was no trade before, so the answer becomes the trade and the
        // title can replace the loading text.
        setTrade(answered);
        retitle();
    }
    // The steps from here on also run when the answer held no trade, so the loading view goes away
    // in that case too.
    setActionButton();
    reload();
    hideLoading();
}

void TradeDetailController::reloadTradeStatus() {
    if (m_trade)
        sendTradeRequest("status", true);
}

// Changes nothing when the status is missing or the same, which spares the table and bar button a
// needless refresh. A new status can alter the title, the button and the state section, so all
// three are renewed.
void TradeDetailController::tradeStatusRequestFinished(RYXRequest& request) {
    const std::string status = request.responseJSON()["trade"]["status"].stringValue();
    if (!m_trade || status.empty() || status == m_trade->status())
        return;
    m_trade->setStatus(status);
    setTrade(m_trade);
    retitle();
    setActionButton();
    reload();
}

void TradeDetailController::tradeRequestFailed() {
    hideLoading();
    auto alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网",
                                       selfAs<ui::AlertViewDelegate>(this), std::string("确定"));
    // The tag lets the delegate method recognise this alert and leave the screen when it is
    // answered.
    alert->setTag(kLoadFailedAlert);
    alert->show();
}

void TradeDetailController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    // The button index is not looked at, since the alert has a single button.
    if (alert.tag() == kLoadFailedAlert && navigationController())
        (void)navigationController()->popViewControllerAnimated(true);
}

// --- the bar button ---

void TradeDetailController::setActionButton() {
    // Without a trade the bar button stays as it is.
    if (!m_trade)
        return;
    const ZMTrade& t = *m_trade;
    const std::string& status = t.status();
    std::string title;
    // A null action means no button: statuses not listed below, or listed ones whose extra
    // condition fails, remove the button set earlier.
    Action action = nullptr;
    if (status == "WAIT_BUYER_PAY" || status == "TRADE_NO_CREATE_PAY") {
        title = "付款", action = &TradeDetailController::startPayment;
    } else if (status == "WAIT_BUYER_CONFIRM_GOODS") {
        // Confirming goes through handOff, which needs the payment number, so no button is offered
        // without one.
        if (hasPaymentNumber(t))
            title = "确认收货", action = &TradeDetailController::startConfirmGoods;
    } else if (status == "TRADE_FINISHED" && !t.buyer_rate() && t.can_rate() && t.ordersNeedBuyerRateCount() > 0) {
        // Offered while the buyer has not rated, rating is still open and at least one line waits
        // for it. viewWillAppear removes the button once that count is zero.
        title = "评价", action = &TradeDetailController::startRate;
    } else if (status == "WAIT_SELLER_SEND_GOODS") {
        title = "提醒卖家发货", action = &TradeDetailController::notifyDelivery;
    }
    // The bar item belongs to the navigation item of this controller, so its closure holds the
    // controller weakly.
    ui::Weak<TradeDetailController> weak = std::static_pointer_cast<TradeDetailController>(self());
    navigationItem()->setRightBarButtonItem(action ? ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
                                                         title, ui::BarButtonItemStyle::Bordered,
                                                         [weak, action] {
                                                             if (auto detail = weak.lock())
                                                                 ((*detail).*action)();
                                                         })
                                                   : nullptr,
                                            true);
}

// --- actions ---

void TradeDetailController::push(const ui::Ref<ui::ViewController>& screen) {
    // Screen factories may give null, and the controller may stand outside a navigation stack;
    // both cases are ignored here so that callers need no test.
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

// Shared end of paying and confirming, told apart by the action code. Nothing happens without a
// payment number.
void TradeDetailController::handOff(int action) {
    if (m_trade && hasPaymentNumber(*m_trade))
        (void)ZMSorvanUtility::gotoOstrinoForTrade(m_trade, std::static_pointer_cast<ui::ViewController>(self()), action);
}

void TradeDetailController::startPayment() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderDetail_Button-Pay");
    handOff(ZMSorvanUtility::kPayAction);
}

void TradeDetailController::startConfirmGoods() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderDetail_Button-ConfirmPay");
    handOff(ZMSorvanUtility::kConfirmAction);
}

void TradeDetailController::startRate() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderDetail_Button-Comments");
    push(rateControllerForTrade(m_trade));
}

void TradeDetailController::notifyDelivery() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderDetail_Button-NotifyDelivery");
    if (!m_trade)
        return;
    // The reminder's two closures can run after the screen has closed, hence the weak reference.
    // Each hides the loading view before it shows its result.
    ui::Weak<TradeDetailController> weak = std::static_pointer_cast<TradeDetailController>(self());
    (void)sendDeliveryReminder(
        *m_trade,
        [weak] {
            if (auto detail = weak.lock()) {
                detail->hideLoading();
                showReminderToast(detail->view());
            }
        },
        [weak](const std::string& message) {
            if (auto detail = weak.lock()) {
                detail->hideLoading();
                // Created without a delegate, so dismissing this alert does not reach the handler
                // that pops the screen.
                ui::AlertView::create(kReminderFailedTitle, message, {}, std::string("确定"))->show();
            }
        });
    showLoading(view()->frame(), kReminderSendingText);
}

void TradeDetailController::showWuliuDetail() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderDetail_Button-Logistics");
    // The values are matched to the selector by position: trade id first, then seller nick.
    if (m_trade)
        push(makeNamedController("TradeWuliuDetailController", "initWithTradeId:sellerNick:",
                                 {fnd::Value(tidText(*m_trade)), fnd::Value(m_trade->seller_nick())}));
}

void TradeDetailController::sellerNickClicked() {
    // The order of these titles is a contract with actionSheetClickedButtonAtIndex: 0 opens the
    // chat, 1 opens the shop.
    auto sheet = ui::ActionSheet::create("", selfAs<ui::ActionSheetDelegate>(this), std::string("取消"), std::nullopt,
                                         {"奎洛联系卖家", "查看卖家店铺"});
    sheet->setTag(kSellerSheet);
    sheet->setActionSheetStyle(ui::ActionSheetStyle::Default);
    // Shown in the window when the view is in one, otherwise in the view itself.
    sheet->showInView(view()->window() ? view()->window()->shared_from_this() : view());
}

void TradeDetailController::contactSeller() {
    if (!m_trade)
        return;
    const ZMTrade& t = *m_trade;
    // Buttons and m_contactActions are filled in step, so that entry n is the URL for button n.
    // Clearing first keeps URLs from an earlier sheet from shifting the match.
    m_contactActions.clear();
    std::vector<std::string> buttons;
    if (!t.seller_phone().empty()) {
        buttons.push_back(fnd::stringWithFormat("电话 %@", t.seller_phone()));
        m_contactActions.push_back(fnd::stringWithFormat("tel://%@", t.seller_phone()));
    }
    // The name goes in brackets after the nick, and an empty name leaves no empty brackets.
    const std::string name = t.seller_name().empty() ? std::string() : "(" + t.seller_name() + ")";
    auto sheet = ui::ActionSheet::create(fnd::stringWithFormat("联系卖家 %@%@", t.seller_nick(), name),
                                         selfAs<ui::ActionSheetDelegate>(this), std::string("取消"), std::nullopt, buttons);
    sheet->setTag(kContactSheet);
    sheet->showInView(view()->window() ? view()->window()->shared_from_this() : view());
}

void TradeDetailController::chatWithSeller() {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_Trade_Sheet_Button-GroQuillo");
    // The earlier helper is dropped first, so it is gone even when no new chat can start.
    m_chatHelper.reset();
    const auto& chat = quilloChatHandOff();
    if (!chat || !m_trade) {
        fnd::logText(fnd::LogLevel::Warning, "orders.detail", "no messaging in this program: no chat opens");
        return;
    }
    // The chat is opened from the navigation controller if there is one, otherwise from this
    // screen.
    ui::Ref<ui::ViewController> parent = navigationController()
                                             ? std::static_pointer_cast<ui::ViewController>(navigationController()->shared_from_this())
                                             : std::static_pointer_cast<ui::ViewController>(self());
    // Kept in a member so the returned helper outlives this call.
    m_chatHelper = chat->startChat(m_trade->seller_nick(), nullptr, parent, {});
}

void TradeDetailController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Cancel and negative indexes, which stand for no button, end here.
    if (index < 0 || index == sheet.cancelButtonIndex())
        return;
    // Counts from the first button that is neither cancel nor destructive: if that button has
    // index 1, index 2 gives 1, the shop. An index below it wraps to a huge value and matches no
    // case below.
    const auto other = static_cast<std::size_t>(index - sheet.firstOtherButtonIndex());
    if (sheet.tag() == kSellerSheet) {
        if (other == 0) {
            chatWithSeller();
        } else if (other == 1 && m_trade) {
            auto shop = makeNamedController("NewShopController", "initWithSellerNick:", {fnd::Value(m_trade->seller_nick())});
            // The shop screen is reached by name alone, so the selector is tested before it is
            // called.
            if (shop && shop->respondsToSelector("setSearchKeyword:"))
                (void)shop->performSelector("setSearchKeyword:", fnd::Value(std::string()));
            push(shop);
        }
    } else if (sheet.tag() == kContactSheet && other < m_contactActions.size()) {
        (void)ui::Application::sharedApplication().openURL(m_contactActions[other]);
    }
}

// Runs for whichever button closed the sheet, cancel included, and clears the highlight of the row
// that opened it.
void TradeDetailController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int) {
    if (m_tableView)
        if (auto selected = m_tableView->indexPathForSelectedRow())
            m_tableView->deselectRowAtIndexPath(*selected, true);
}

// --- life cycle ---

void TradeDetailController::viewDidLoad() {
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    view()->addSubview(m_tableView);

    // Three ways to start: a trade with payment number and seller name is shown without a request;
    // no trade means a full query behind the loading view; a trade lacking either value is shown
    // at once while the seller fields are fetched.
    if (m_trade && !m_trade->ostrino_no().empty() && !m_trade->seller_name().empty()) {
        setTrade(m_trade);
        setActionButton();
        reload();
        retitle();
    } else if (!m_trade) {
        setTitle(kLoadingTitle);
        showLoading({0, 0, view()->bounds().width(), 300}, "");
        // showLoading has just created the view if it was missing, so the pointer is set here.
        m_loadingView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        sendTradeRequest(kAllFields, false);
    } else {
        retitle();
        // The bar button is set when the answer arrives, through tradeRequestFinished.
        sendTradeRequest(kSellerFields, false);
    }

    // The view can be loaded again after an unload, so an old registration is removed before a new
    // one is made.
    stopObserving();
    m_observer = std::make_shared<int>(0);
    ui::Weak<TradeDetailController> weak = std::static_pointer_cast<TradeDetailController>(self());
    fnd::NotificationCenter::defaultCenter().addObserver(m_observer, ZMSorvanUtility::kTradesNeedReloadNotification,
                                                         nullptr, [weak](const fnd::Notification&) {
                                                             // Just raises m_needsReload; the status query waits
                                                             // until the screen appears again.
                                                             if (auto detail = weak.lock())
                                                                 detail->needsReloadTradeStatus();
                                                         });
}

void TradeDetailController::viewWillAppear(bool) {
    // Ratings may have been given on a pushed screen, so a finished trade with no line left to
    // rate loses its button.
    if (m_trade && m_trade->status() == "TRADE_FINISHED" && m_trade->ordersNeedBuyerRateCount() == 0)
        navigationItem()->setRightBarButtonItem(nullptr, true);
    // Rebuilds the sections from the held trade, which also refills them after viewDidUnload has
    // cleared them.
    setTrade(m_trade);
    reload();
    if (m_needsReload) {
        // Lowered before the request goes out, so one notification leads to one query.
        m_needsReload = false;
        reloadTradeStatus();
    }
}

// Drops what belongs to the view but keeps m_trade, from which the next load and appearance
// restore the screen. A running request is left alone, which is why reload and hideLoading test
// their pointers.
void TradeDetailController::viewDidUnload() {
    stopObserving();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
    m_tableView.reset();
    m_tradeDataSource.clear();
    m_contactActions.clear();
    m_loadingView.reset();
}

// --- table ---

std::size_t TradeDetailController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_tradeDataSource.size() ? m_tradeDataSource[section].size() : 0;
}

ui::Ref<ui::View> TradeDetailController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    // The price header belongs to the first section, whichever that is. Its height of 46 must
    // agree with tableViewHeightForHeaderInSection.
    if (section != 0 || !m_trade)
        return nullptr;
    auto header = TradeDetailPriceView::create({0, 0, table.bounds().width(), 46});
    header->setTrade(m_trade);
    return header;
}

std::optional<double> TradeDetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section >= m_tradeDataSource.size())
        return 40;
    const Section& section = m_tradeDataSource[path.section];
    if (section.isItems())
        return 70;
    const InfoRow& row = section.rows.at(path.row);
    if (!row.value)
        return 40;
    // Measured with the font and width of the value label made in the cell callback; change them
    // together or long text will be cut off.
    const double height =
        gfx::sizeWithFontConstrainedToSize(*row.value, gfx::Font::systemFont(16), {kValueWidth, 999}).height;
    // The 16 is the label's margin of 8 above and below. Text 40 high gives 56, while text 20 high
    // gives 36 and is raised to 40.
    return std::max(height + 16, 40.0);
}

ui::Ref<ui::TableViewCell> TradeDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    const Section& section = m_tradeDataSource.at(path.section);
    if (section.isItems()) {
        auto cell = table.dequeueReusableCellWithIdentifier(kItemCellId);
        if (!cell) {
            cell = makeOrderCell(kItemCellId);
            cell->setBackgroundColor(gfx::Color::whiteColor());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        }
        // Set on each pass, since a reused cell still shows its former order.
        orderViewOfCell(*cell)->setOrder(section.orders.at(path.row));
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kInfoCellId);
    if (!cell) {
        cell = ZMSupportCopyTableViewCell::create(ui::TableViewCellStyle::Value2, kInfoCellId);
        cell->setBackgroundColor(gfx::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        const gfx::Rect content = cell->contentView()->bounds();
        // The value has its own label instead of the built-in detail label, so it can wrap over
        // several lines and grow with the cell.
        auto value = ui::Label::create({85, 8, kValueWidth, content.height() - 16});
        value->setTag(kValueLabelTag);
        value->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
        value->setNumberOfLines(0);
        value->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        value->setFont(gfx::Font::systemFont(16));
        value->setTextColor(gfx::Color::black());
        value->setHighlightedTextColor(gfx::Color::whiteColor());
        value->setBackgroundColor(gfx::Color::clear());
        cell->contentView()->addSubview(value);
    }
    const InfoRow& row = section.rows.at(path.row);
    cell->textLabel()->setText(row.title);
    // Blank on purpose: the copy code takes the first filled label other than the title, and that
    // has to be the value label.
    cell->detailTextLabel()->setText("");
    // The label is found again by its tag, as a reused cell skips the set-up above. A row without
    // a value must clear the old text.
    if (auto value = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kValueLabelTag)))
        value->setText(row.value.value_or(""));
    cell->setAccessoryType(row.action ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                      : ui::TableViewCellAccessoryType::None);
    return cell;
}

void TradeDetailController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.section >= m_tradeDataSource.size())
        return;
    const Section& section = m_tradeDataSource[path.section];
    if (section.isItems()) {
        const auto& order = section.orders.at(path.row);
        // The item screen gets 0 when the line has no item id.
        push(makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(order->num_iid().value_or(0))}));
        return;
    }
    const InfoRow& row = section.rows.at(path.row);
    // The pointer is the one makeDataSourceForTrade put in the row. Rows without one are plain
    // text and offer copying instead.
    if (row.action)
        (this->*row.action)();
    else
        showCopyMenuForRow(table, path);
}

// Registers these methods under selector strings, so that code knowing just the name can call
// them.
void TradeDetailController::describeClass(rt::ClassDescription<TradeDetailController>& d) {
    d.method("initWithTradeNo:", &TradeDetailController::initWithTradeNo)
        .method("setTrade:", &TradeDetailController::setTrade)
        .method("setActionButton", &TradeDetailController::setActionButton)
        .method("reloadTradeStatus", &TradeDetailController::reloadTradeStatus)
        .method("needsReloadTradeStatus:", &TradeDetailController::needsReloadTradeStatus);
}

}  // namespace zm
