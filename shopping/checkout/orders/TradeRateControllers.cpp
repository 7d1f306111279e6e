/*
 * Collects a buyer's rating for one line of a trade and sends it. The list screen pushes the
 * rating screen with the chosen line and the trade; there m_selectedRate indexes kRatings, which
 * supplies the row texts, the footer, the confirmation question and the value sent. confirmRate
 * checks the input and may ask first, sendRateRequest sends, answered shows the outcome, and
 * closing that alert calls leave. Success marks the order as rated before the trade is asked how
 * many lines remain, and that count decides how far back to go.
 */
#include "shopping/checkout/orders/TradeRateControllers.h"

#include "shopping/checkout/orders/TradeCells.h"

#include "core/RYXRequest.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"
#include "models/ZMTrade.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMBarButtonItem.h"

#include <algorithm>
#include <array>

namespace zm {
namespace {

// One choice with all that depends on it. A null confirmation means the rating is sent without a
// question and without requiring a comment.
struct Rating {
    const char* title;
    const char* points;
    const char* result;
    const char* confirmation;
    const char* footer;
};

// The position is both the table row and the value of m_selectedRate, so reordering the entries
// reorders the rows; a further entry also needs the row count of section 0 raised.
constexpr std::array<Rating, 3> kRatings{{
    {"好评", "+1分", "good", nullptr, "写点评语吧，您的评价对其他买家有很大帮助。"},
    {"中评", "不加分", "neutral", "您确定要给出中评？", "咳咳，你给卖家打了中评，需要说明原因哦。"},
    {"差评", "-1分", "bad", "您确定要给出差评？", "咳，你给卖家打了差评，需要说明原因哦。"},
}};

}  // namespace

// The owner's view receives the table as a subview; setting the delegate and data source is left
// to the caller. The grey levels are scaled to 0..1, so 249 becomes about 0.976.
ui::Ref<ui::TableView> makeRatingTable(ui::ViewController& owner) {
    auto table = ui::TableView::create(owner.view()->bounds(), ui::TableViewStyle::Grouped);
    table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    table->setBackgroundColor(gfx::Color::white(249 / 255.0));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(gfx::Color::white(238 / 255.0));
    owner.view()->addSubview(table);
    return table;
}

// --- TradeRateListController ---

void TradeRateListController::initWithTrade(const rt::Ref<ZMTrade>& trade) {
    m_trade = trade;
    setTitle(kTitle);
}

void TradeRateListController::viewDidLoad() {
    m_tableView = makeRatingTable(*this);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
}

void TradeRateListController::viewWillAppear(bool) {
    // The user may come back from rating a line, so the rows are read from the trade again.
    if (m_tableView)
        m_tableView->reloadData();
    // With nothing left to rate, or no trade at all, the screen removes itself instead of showing
    // an empty list.
    if ((!m_trade || m_trade->ordersNeedBuyerRateCount() == 0) && navigationController())
        (void)navigationController()->popViewControllerAnimated(true);
}

// Asked of the trade each time, not cached, so it follows the ratings given. Without a trade it is
// 0, which is why the cell method can use m_trade unchecked.
std::size_t TradeRateListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return m_trade ? m_trade->ordersNeedBuyerRateCount() : 0;
}

ui::Ref<ui::TableViewCell> TradeRateListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
    constexpr const char* kId = "TradeRateLineCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kId);
    if (!cell)
        cell = makeOrderCell(kId);
    orderViewOfCell(*cell)->setOrder(m_trade->ordersNeedBuyerRate().at(path.row));
    return cell;
}

void TradeRateListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // One result serves the whole handler, so the bounds check and the later accesses see the same
    // lines.
    const auto lines = m_trade->ordersNeedBuyerRate();
    if (path.row >= lines.size())
        return;
    // Lines with this seller type are refused with an alert. The row is deselected by hand because
    // no other screen is opened.
    if (lines[path.row]->seller_type() == "B") {
        ui::AlertView::create(kMallRefusal, "", {}, std::string("确定"))->show();
        table.deselectRowAtIndexPath(path, true);
        return;
    }
    // Filled before the push, so the order, trade and title are in place when the rating screen
    // loads its view.
    auto rating = TradeRateController::create();
    rating->initWithOrderOfTrade(lines[path.row], m_trade);
    if (navigationController())
        navigationController()->pushViewController(rating, true);
}

void TradeRateListController::describeClass(rt::ClassDescription<TradeRateListController>& d) {
    d.method("initWithTrade:", &TradeRateListController::initWithTrade);
}

// --- TradeRateController ---

void TradeRateController::initWithOrderOfTrade(const rt::Ref<ZMOrder>& order, const rt::Ref<ZMTrade>& trade) {
    m_order = order;
    m_trade = trade;
    // -1 means nothing chosen: no checkmark, no footer, and confirmRate refuses to go on.
    m_selectedRate = -1;
    // The order's title replaces %@; a null order leaves the quotation marks empty.
    setTitle(fnd::stringWithFormat("对“%@”进行评价", order ? order->title() : std::string()));
}

void TradeRateController::viewDidLoad() {
    m_tableView = makeRatingTable(*this);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    // The comment field and the switch belong to the controller, not to the cells. Cells are built
    // anew on each request, so the typed text and the switch position would otherwise be lost.
    m_commentField = ui::TextView::create();
    m_commentField->setFont(gfx::Font::systemFont(14));
    m_commentField->setEditable(true);
    m_commentField->setBackgroundColor(gfx::Color::clear());
    m_commentField->setDelegate(selfAs<ui::TextViewDelegate>(this));
    m_anonySwitch = ui::Switch::create();
    ui::Weak<TradeRateController> weak = std::static_pointer_cast<TradeRateController>(self());
    auto confirm = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "确认评价", ui::BarButtonItemStyle::Done, ZMBarButtonItem::weakAction(weak.lock(), &TradeRateController::confirmRate));
    navigationItem()->setRightBarButtonItem(confirm);
}

std::optional<std::string> TradeRateController::tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) {
    if (section == 0)
        return "选择评价";
    if (section == 2)
        return "您的评语";
    return std::nullopt;
}

// Appears under the choices once one is made: with m_selectedRate 1 it is the neutral entry's
// request for a reason.
std::optional<std::string> TradeRateController::tableViewTitleForFooterInSection(ui::TableView&, std::size_t section) {
    if (section != 0 || m_selectedRate < 0)
        return std::nullopt;
    return kRatings[static_cast<std::size_t>(m_selectedRate)].footer;
}

// Section 0 holds the choices, 1 the anonymity switch and 2 the comment. Nothing is dequeued; each
// call makes a new cell.
ui::Ref<ui::TableViewCell> TradeRateController::tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == 0) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "");
        const Rating& rating = kRatings.at(path.row);
        cell->textLabel()->setText(rating.title);
        cell->detailTextLabel()->setText(rating.points);
        cell->setAccessoryType(static_cast<int>(path.row) == m_selectedRate ? ui::TableViewCellAccessoryType::Checkmark
                                                                           : ui::TableViewCellAccessoryType::None);
        return cell;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.section == 1) {
        cell->textLabel()->setText("匿名评价？");
        cell->setAccessoryView(m_anonySwitch);
    } else {
        const gfx::Rect content = cell->contentView()->bounds();
        // An inset of 6 on each side: the row is 100 high, so the field gets 88, and a 300 wide
        // cell gives it 288.
        m_commentField->setFrame({6, 6, content.width() - 12, 100 - 12});
        m_commentField->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        cell->contentView()->addSubview(m_commentField);
    }
    return cell;
}

std::optional<std::optional<ui::IndexPath>> TradeRateController::tableViewWillSelectRowAtIndexPath(ui::TableView&,
                                                                                                  const ui::IndexPath& path) {
    // The two optionals differ: the outer one is filled, meaning the delegate has an answer, and
    // the empty inner one refuses the selection. Returning std::nullopt would leave the outer one
    // empty instead.
    if (path.section != 0)
        return std::optional<ui::IndexPath>();
    return std::optional<ui::IndexPath>(path);
}

void TradeRateController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.section != 0)
        return;
    (void)m_commentField->resignFirstResponder();
    m_selectedRate = static_cast<int>(path.row);
    // Redraws the checkmark and the footer. The other sections are left out, so the cell holding
    // the comment field is not rebuilt.
    table.reloadSections({0}, ui::TableViewRowAnimation::None);
}

void TradeRateController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (m_commentField)
        (void)m_commentField->resignFirstResponder();
}

void TradeRateController::confirmRate() {
    (void)ZMUserTrack::trackPageControlClicked("Page_OrderComments", "Page_OrderComments_Button-ConfirmComments");
    // Passing this check is what makes the index into kRatings below valid.
    if (m_selectedRate < 0) {
        ui::AlertView::create("请选择一个评价", "", {}, std::string("确定"))->show();
        return;
    }
    const Rating& rating = kRatings[static_cast<std::size_t>(m_selectedRate)];
    // A good rating goes out at once, even with an empty comment. The other two need a comment
    // first and then a yes to their question.
    if (!rating.confirmation) {
        sendRateRequest();
        return;
    }
    if (m_commentField->text().empty()) {
        ui::AlertView::create("请输入评价内容", "", {}, std::string("确定"))->show();
        return;
    }
    auto alert = ui::AlertView::create(rating.confirmation, "", selfAs<ui::AlertViewDelegate>(this), std::string("取消"),
                                       {"确定"});
    // This controller is the delegate of both the question and the outcome alert; the tag tells
    // them apart.
    alert->setTag(kConfirmAlert);
    alert->show();
}

void TradeRateController::sendRateRequest() {
    // The checks are repeated because this method can also be called directly, by selector or from
    // other code.
    if (!m_trade || !m_order || m_selectedRate < 0)
        return;
    m_rateRequest = RYXRequest::requestWithMethod(kMethod);
    m_rateRequest->addParamForKey(kRatings[static_cast<std::size_t>(m_selectedRate)].result, "result");
    m_rateRequest->addParamForKey("buyer", "role");
    m_rateRequest->addParamForKey(m_commentField->text(), "content");
    m_rateRequest->addParamForKey(m_anonySwitch->isOn() ? "true" : "false", "anony");
    m_rateRequest->addParamForKey(std::to_string(m_trade->tid().value_or(0)), "tid");
    m_rateRequest->addParamForKey(std::to_string(m_order->oid().value_or(0)), "oid");
    // The screen owns the request and the request owns these blocks; a strong reference here would
    // close a cycle and keep both alive.
    ui::Weak<TradeRateController> weak = std::static_pointer_cast<TradeRateController>(self());
    m_rateRequest->setSuccessBlock([weak](RYXRequest&) {
        if (auto screen = weak.lock()) {
            // Has to come before answered: leave later asks the trade how many lines are unrated,
            // and this one should no longer count.
            screen->m_order->setBuyer_rate(true);
            screen->answered(kDoneTitle);
        }
    });
    m_rateRequest->setFailBlock([weak](RYXRequest& request) {
        // Without an error object the alert appears with an empty title.
        if (auto screen = weak.lock())
            screen->answered(request.responseError() ? request.responseError()->userSubMessage() : std::string());
    });
    // The overlay is made once and reused for later sends. It is added before sending, so that
    // even an immediate answer finds it in place to remove.
    if (!m_hudLoadingView)
        m_hudLoadingView = HUDActivityView::create(view()->bounds());
    view()->addSubview(m_hudLoadingView);
    m_rateRequest->sendRequest();
}

// Success and failure both end here with the same tag, so closing the alert leaves the screen in
// either case.
void TradeRateController::answered(const std::string& title) {
    if (m_hudLoadingView)
        m_hudLoadingView->removeFromSuperview();
    auto alert = ui::AlertView::create(title, "", selfAs<ui::AlertViewDelegate>(this), std::string("确定"));
    alert->setTag(kAnswerAlert);
    alert->show();
}

// Cancelling the question changes nothing and keeps the input; on the outcome alert any button
// leads to leave.
void TradeRateController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kConfirmAlert && index != alert.cancelButtonIndex())
        sendRateRequest();
    else if (alert.tag() == kAnswerAlert)
        leave();
}

// Runs once an answer has come in, so sendRateRequest has already checked m_trade. For a stack of
// home, list and rating, it returns to the list while lines remain, else to home.
void TradeRateController::leave() {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    const auto stack = navigation->viewControllers();
    const auto here = std::find(stack.begin(), stack.end(), self());
    // Nothing lies beneath a first screen, and stepping back from begin() would be invalid.
    if (here == stack.end() || here == stack.begin())
        return;
    auto below = here - 1;
    // With no line left, the line list beneath is passed over as well.
    if (m_trade->ordersNeedBuyerRateCount() == 0 && std::dynamic_pointer_cast<TradeRateListController>(*below) &&
        below != stack.begin())
        (void)navigation->popToViewController(*(below - 1), true);
    else
        (void)navigation->popToViewController(*below, true);
}

void TradeRateController::describeClass(rt::ClassDescription<TradeRateController>& d) {
    d.method("initWithOrder:ofTrade:", &TradeRateController::initWithOrderOfTrade)
        .method("confirmRate:", &TradeRateController::confirmRate)
        .method("sendRateRequest", &TradeRateController::sendRateRequest);
}

}  // namespace zm
