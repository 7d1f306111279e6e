/*
 * Draws native order pages: a title bar over a grouped table of name and value rows, some with a
 * pay button. viewDidLoad builds the views and then calls startLoad; a load is bracketed by
 * beginLoad and endLoad, which share m_reloading and the loading overlay. loadOrderDetail hands
 * the answer to its caller's function and then reloads the table, so headers and rows are asked
 * for again with the new data. A tap on a row's pay button goes through the row to its OrderPayer,
 * which it holds weakly.
 */
#include "lottery/screens/orders/NativeOrderScreen.h"

#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "lottery/service/LotteryTypes.h"
#include "shell/screens/Colors.h"

#include "platform/ui/NavigationController.h"

namespace zm::lottery {

// Rows must be made here: the constructor alone leaves the labels and the button null, and setName
// uses them unchecked.
rt::Ref<OrderNormalCell> OrderNormalCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<OrderNormalCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

OrderNormalCell::OrderNormalCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void OrderNormalCell::build() {
    m_name = ui::Label::create({20, 10, 70, 24});
    m_name->setFont(gfx::Font::systemFont(17));
    m_name->setTextColor(colorFromRGB(0x476999));
    m_name->setBackgroundColor(gfx::Color::clear());
    m_value = ui::Label::create({110, 10, 180, 24});
    m_value->setFont(gfx::Font::systemFont(17));
    m_value->setTextAlignment(gfx::TextAlignment::Left);
    m_value->setBackgroundColor(gfx::Color::clear());
    // The line at x 100 lies midway between the name, which ends at 20 + 70 = 90, and the value,
    // which starts at 110.
    m_divider = DividerLine::create({100, 0, 1, 44});
    m_purchaseBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Covers x 200 to 245, inside the value label's 110 to 290, so the button must be added after
    // the label to lie on top; a long value runs beneath it.
    m_purchaseBtn->setFrame({200, 7, 45, 30});
    m_purchaseBtn->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_normal", 7, 20), ui::ControlStateNormal);
    m_purchaseBtn->setBackgroundImage(lotteryStretchableImage("lottery_button_pay_highlight", 7, 20), ui::ControlStateHighlighted);
    m_purchaseBtn->setTitle(LotteryOrderTableViewCell::kPayTitle, ui::ControlStateNormal);
    m_purchaseBtn->setTitle(LotteryOrderTableViewCell::kPayTitle, ui::ControlStateHighlighted);
    m_purchaseBtn->setTitleColor(gfx::Color::whiteColor());
    m_purchaseBtn->titleLabel()->setFont(gfx::Font::systemFont(17));
    m_purchaseBtn->setTitleShadowColor(colorFromRGB(0x62110A));
    m_purchaseBtn->titleLabel()->setShadowOffset({0, 1});
    m_purchaseBtn->setTitleEdgeInsets({1, 1, 1, 1});
    m_purchaseBtn->setHidden(true);
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_name, m_value, m_divider, m_purchaseBtn})
        contentView()->addSubview(view);
}

// Returns a reused row to its plain state, black value and no pay button, so call this before
// setShowPayButton, never after it. A missing name or value shows as empty text.
void OrderNormalCell::setName(const std::optional<std::string>& name, const std::optional<std::string>& value) {
    m_name->setText(name.value_or(""));
    m_value->setText(value.value_or(""));
    m_value->setTextColor(gfx::Color::black());
    m_purchaseBtn->setHidden(true);
}

void OrderNormalCell::setName(const std::optional<std::string>& name, const std::optional<std::string>& value, bool isValueRed) {
    setName(name, value);
    if (isValueRed)
        m_value->setTextColor(colorFromRGB(kRed));
}

// With show false, father and order are ignored and the earlier ones stay held behind the hidden
// button.
void OrderNormalCell::setShowPayButton(bool show, rt::Weak<OrderPayer> father, const Ref<OrderInfo>& order) {
    if (!show) {
        m_purchaseBtn->setHidden(true);
        return;
    }
    // A reused row may still carry the action of its last use; left in place, one tap could call
    // payOrder twice.
    m_purchaseBtn->removeTarget(nullptr, ui::ControlEventTouchUpInside);
    m_purchaseBtn->addAction(
        [w = rt::Weak<OrderNormalCell>(std::static_pointer_cast<OrderNormalCell>(shared_from_this()))](ui::Control&) {
            if (auto row = w.lock())
                row->userPressPurchaseBtn();
        },
        ui::ControlEventTouchUpInside);
    m_father = std::move(father);
    m_order = order;
    m_purchaseBtn->setHidden(false);
}

void OrderNormalCell::userPressPurchaseBtn() {
    // If the payer has gone by the time of the tap, nothing happens.
    auto father = m_father.lock();
    if (father && m_order)
        father->payOrder(m_order);
}

// The order must not be null: viewDidLoad and loadOrderDetail read its fields without a check.
NativeOrderScreen::NativeOrderScreen(Ref<OrderInfo> order) : m_orderInfo(std::move(order)) {
    setHidesBottomBarWhenPushed(true);
}

void NativeOrderScreen::viewDidLoad() {
    orderDetailNavigationBar(*this);
    m_titleBar = OrderTitleBar::create({0, 0, 320, 25});
    // An issueName of "12034" gives the lottery's name followed by " 第12034期".
    m_titleBar->issueName()->setText(LotteryGlobalMethod::LotteryNameByType(m_orderInfo->lotteryType) + " 第" +
                                     m_orderInfo->issueName + "期");
    view()->addSubview(m_titleBar);
    m_tableView = ui::TableView::create({0, 25, 320, 389}, ui::TableViewStyle::Grouped);
    m_tableView->setBackgroundColor(gfx::Color::clear());
    m_tableView->setAllowsSelection(rowsSelectable());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
    // Comes last, since a load may reload the table and shows its overlay on this screen.
    startLoad();
}

void NativeOrderScreen::viewDidUnload() {
    stopNetRequset();
    m_tableView.reset();
    m_titleBar.reset();
}

// Can be called with no request running. Clearing m_reloading lets a later beginLoad succeed.
void NativeOrderScreen::stopNetRequset() {
    if (m_currencyOperation)
        m_currencyOperation->cancel();
    m_currencyOperation.reset();
    m_reloading = false;
    hideLoadingView();
}

void NativeOrderScreen::gotoBet() {
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(false);
}

std::optional<double> NativeOrderScreen::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) {
    return hasContent() ? kHeaderHeight : 0;
}

rt::Ref<ui::View> NativeOrderScreen::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    // Until there is content the header has neither height nor view, so no empty headings show
    // while loading.
    if (!hasContent())
        return nullptr;
    return orderSectionHeader(table.bounds().width(), headerText(section));
}

// False means a load is already running and the caller must not send its request. After true,
// endLoad or stopNetRequset has to follow, or each later load is refused.
bool NativeOrderScreen::beginLoad() {
    if (m_reloading)
        return false;
    m_reloading = true;
    showLoadingViewWithText(*this, kOrderLoadingText);
    return true;
}

void NativeOrderScreen::endLoad() {
    m_currencyOperation.reset();
    hideLoadingView();
    m_reloading = false;
}

void NativeOrderScreen::loadFailed(const LotteryError& error, const char* defaultText) {
    endLoad();
    error.showAlertWithDefMsg(std::string(defaultText));
}

// done runs only on success: not when another load is running, the request fails or the screen has
// gone.
void NativeOrderScreen::loadOrderDetail(std::function<void(const Ref<OrderInfo>&)> done) {
    if (!beginLoad())
        return;
    OrderDetailReq req;
    req.orderId = m_orderInfo->orderId;
    req.orderType = m_orderInfo->orderType;
    req.payId = m_orderInfo->payId;
    req.issueId = m_orderInfo->issueId;
    req.lotteryType = m_orderInfo->lotteryType;
    // The request may outlive the screen, so the callbacks hold it weakly.
    auto w = rt::Weak<NativeOrderScreen>(std::static_pointer_cast<NativeOrderScreen>(self()));
    keepOperation(HttpEngine::httpEnging()->GetLotteryOrderDetail(
        req,
        [w, done](Ref<OrderInfo> detail) {
            if (auto s = w.lock()) {
                // Ends the load before done runs, so that done may itself begin another one.
                s->endLoad();
                done(detail);
                // The reload follows done so that the table reads what done stored; the table is
                // null after viewDidUnload.
                if (s->m_tableView)
                    s->m_tableView->reloadData();
            }
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock())
                s->loadFailed(error, kDetailLoadFailed);
        }));
}

// A dequeued row still shows its former order's text and button, so the caller must set both anew.
rt::Ref<OrderNormalCell> NativeOrderScreen::normalCell(ui::TableView& table) {
    auto cell = std::dynamic_pointer_cast<OrderNormalCell>(table.dequeueReusableCellWithIdentifier(kNormalCellIdentifier));
    if (!cell)
        cell = OrderNormalCell::create(kNormalCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace zm::lottery
