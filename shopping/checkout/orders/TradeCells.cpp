/*
 * Builds and fills the rows of the order screens. A cell gets its fixed subviews when it is
 * created and takes its order or trade later through a setter, which writes texts and pictures;
 * helpers turn the model's decimal strings into display text. The action cell picks its buttons at
 * creation, and a tap looks up the table's delegate controller, which then serves for payment,
 * navigation or reminder progress. The section header has no labels and paints its text itself.
 */
#include "shopping/checkout/orders/TradeCells.h"

#include "shopping/checkout/orders/TradeActions.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/ZMUserTrack.h"
#include "models/ZMPostage.h"
#include "models/ZMTrade.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/SmallViews.h"
#include "shell/tabs/NamedScreens.h"

#include <cstdlib>

namespace zm {
namespace {

const gfx::Color kDarkText = gfx::Color::rgb255(34, 34, 34);
const gfx::Color kPriceOrange = gfx::Color::rgb255(255, 80, 0);

// strtod gives 0 for text that does not start with a number, so an empty amount counts as nothing
// in a sum.
double decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

ui::Ref<ui::Label> clearLabel(gfx::Rect frame, const gfx::Font& font, const gfx::Color& color,
                              gfx::TextAlignment alignment = gfx::TextAlignment::Left) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

std::string tradeShippingText(const ZMTrade& trade) {
    std::string text = trade.shippingFeeWithFormat(std::string("%@"));
    // The model's own text is kept only when it is empty or "卖家包邮"; other text just signals a paid
    // delivery and is replaced by the mode's name and the fee. A mode named "快递" with the fee
    // "10.00" becomes "快递 ¥ 10.00", and the brackets are added below.
    if (!text.empty() && text != "卖家包邮")
        text = fnd::stringWithFormat("%@ ¥ %@", ZMPostageMode::modeNameForType(trade.shipping_type()), trade.post_fee());
    if (trade.has_yfx())
        return fnd::stringWithFormat("(%@, 运费险¥ %@)", text, trade.yfx_fee());
    return text.empty() ? text : "(" + text + ")";
}

std::string tradePriceText(const ZMTrade& trade) {
    // The amounts arrive as text, so they are added as numbers and rounded only for display: a
    // payment of "99.50" with insurance of "0.50" gives " ¥ 100.00".
    double total = decimal(trade.payment());
    if (trade.has_yfx())
        total += decimal(trade.yfx_fee());
    return fnd::stringWithFormat(" ¥ %.2f", total);
}

std::string orderPictureUrl(const ZMOrder& order) {
    // Returning early keeps the size suffix from being taken for an address by itself.
    if (order.pic_path().empty())
        return {};
    return order.pic_path() + AppExecEnvHelper::picUrlSuffixForSize(80, 170);
}

// --- TradeOrderCellView ---

ui::Ref<TradeOrderCellView> TradeOrderCellView::create(gfx::Rect frame) {
    auto view = ui::makeRef<TradeOrderCellView>(frame);
    view->build();
    return view;
}

void TradeOrderCellView::build() {
    setOpaque(false);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_imageView = HTTPImageView::create({10, 10, 50, 50});
    m_imageView->setContentMode(gfx::ContentMode::ScaleAspectFill);
    m_imageView->layer().cornerRadius = 6;
    // ScaleAspectFill lets a picture that is not square run past its 50 by 50 frame; clipping
    // crops it and makes the rounded corners show.
    m_imageView->setClipsToBounds(true);
    addSubview(m_imageView);
    m_title = clearLabel({70, 10, 200, 14}, gfx::Font::systemFont(12), gfx::Color::white(0.4));
    addSubview(m_title);
    m_sku = clearLabel({70, 26, 200, 14}, gfx::Font::systemFont(12), gfx::Color::white(0.6));
    addSubview(m_sku);
    m_payment = clearLabel({190, 44, 100, 16}, gfx::Font::systemFont(14), kDarkText, gfx::TextAlignment::Right);
    addSubview(m_payment);
}

// A null order is stored, but the labels and picture stay as they were. There is no check for an
// unchanged order, so setting the same one again refreshes the texts.
void TradeOrderCellView::setOrder(rt::Ref<ZMOrder> order) {
    m_order = std::move(order);
    if (!m_order)
        return;
    m_title->setText(m_order->title());
    const std::string& sku = m_order->sku_properties_name();
    // The SKU text can be the literal word "null", which is shown as blank.
    m_sku->setText(sku == "null" ? std::string() : sku);
    m_payment->setText("￥" + m_order->payment());
    m_imageView->setUrl(orderPictureUrl(*m_order));
}

ui::Ref<ui::TableViewCell> makeOrderCell(const std::string& reuseIdentifier) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, reuseIdentifier);
    auto view = TradeOrderCellView::create(cell->contentView()->bounds());
    // The tag is how orderViewOfCell() finds this view again in a reused cell.
    view->setTag(TradeOrderCellView::kTag);
    cell->contentView()->addSubview(view);
    return cell;
}

ui::Ref<TradeOrderCellView> orderViewOfCell(ui::TableViewCell& cell) {
    // The result is null when the cell has no view with the tag or that view is of another class,
    // so a cell not made by makeOrderCell() needs a check.
    return std::dynamic_pointer_cast<TradeOrderCellView>(cell.contentView()->viewWithTag(TradeOrderCellView::kTag));
}

// --- TradeOrderListCellView ---

ui::Ref<TradeOrderListCellView> TradeOrderListCellView::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<TradeOrderListCellView>(style, std::move(reuseIdentifier));
    cell->setUp();
    return cell;
}

void TradeOrderListCellView::setOrders(std::vector<rt::Ref<ZMOrder>> orders) {
    // m_shown tells "never set" from "set to an empty list": on a first call with no orders the
    // two lists are already equal, and only the flag lets the call go on.
    if (m_shown && orders == m_orders)
        return;
    m_shown = true;
    m_orders = std::move(orders);
    // All pictures are detached, then the needed ones are put back. The views stay in
    // m_pictureViews for reuse, so going from four orders to two leaves two views waiting off
    // screen.
    for (const auto& picture : m_pictureViews)
        picture->removeFromSuperview();
    for (std::size_t i = 0; i < m_orders.size() && i < kMaxPictures; ++i) {
        // The index rises by one from 0, so the pool is at most one view short here and
        // m_pictureViews[i] exists below. Pictures are 50 wide with a gap of 4: x is 10, 64, 118
        // and 172 for the four.
        if (i == m_pictureViews.size()) {
            auto picture = HTTPImageView::create({10 + 54.0 * static_cast<double>(i), 10, 50, 50});
            picture->layer().borderWidth = 1;
            picture->layer().borderColor = gfx::Color::rgb255(221, 221, 221);
            picture->layer().cornerRadius = 6;
            picture->setClipsToBounds(true);
            picture->setContentMode(gfx::ContentMode::ScaleAspectFill);
            m_pictureViews.push_back(picture);
        }
        const auto& picture = m_pictureViews[i];
        picture->setUrl(orderPictureUrl(*m_orders[i]));
        contentView()->addSubview(picture);
    }
}

// --- ZMTradeSummaryCell ---

ui::Ref<ZMTradeSummaryCell> ZMTradeSummaryCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMTradeSummaryCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMTradeSummaryCell::build() {
    setBackgroundColor(gfx::Color::whiteColor());
    detailTextLabel()->setFont(gfx::Font::systemFont(14));
    detailTextLabel()->setTextColor(gfx::Color::white(0.4));
    m_caption = clearLabel({0, 0, 0, 20}, gfx::Font::systemFont(14), kDarkText);
    m_caption->setText("总价: ");
    m_price = clearLabel({0, 0, 0, 20}, gfx::Font::boldSystemFont(14), kPriceOrange);
    m_shipping = clearLabel({0, 0, 0, 20}, gfx::Font::systemFont(12), kDarkText);
    m_layout = ZMSegmentLabelsLayout::create({m_caption, m_price, m_shipping});
    // Only the origin moves; the size is the one the layout already has.
    m_layout->setFrame({10, 10, m_layout->frame().width(), m_layout->frame().height()});
    contentView()->addSubview(m_layout);
}

void ZMTradeSummaryCell::setTrade(rt::Ref<ZMTrade> trade) {
    // A trade the cell already holds is skipped, so changes made inside that same object do not
    // reach the labels through this call.
    if (trade == m_trade)
        return;
    m_trade = std::move(trade);
    if (!m_trade)
        return;
    m_price->setText(tradePriceText(*m_trade));
    m_shipping->setText(tradeShippingText(*m_trade));
    // The labels were created with zero width, so the layout must run again once the new texts are
    // in.
    m_layout->layoutSubviews();
}

// --- ZMTradeActionCell ---

ui::Ref<ZMTradeActionCell> ZMTradeActionCell::create(const std::string& tradeType, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMTradeActionCell>(tradeType, std::move(reuseIdentifier));
    cell->setUp();
    // build() has to follow makeRef: addButton() calls shared_from_this(), which works only once a
    // shared pointer owns the cell, not inside the constructor.
    cell->build();
    return cell;
}

ui::Ref<ui::Button> ZMTradeActionCell::addButton(const std::string& title, double x, double width,
                                                 void (ZMTradeActionCell::*handler)(ui::Control&)) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, 10, width, 30});
    button->setTitle(title);
    button->setTitleColor(kDarkText);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->addTarget(std::static_pointer_cast<ZMTradeActionCell>(shared_from_this()), handler, ui::ControlEventTouchUpInside);
    // The pay button is left out because build() gives it an image of its own.
    if (handler != &ZMTradeActionCell::payOrder)
        button->setBackgroundImage(zmResizableImageWithCapInsets(imageWithName("myZumaro_trade_actionBtn"), {0, 6, 30, 6}));
    contentView()->addSubview(button);
    m_buttons.push_back(button);
    return button;
}

void ZMTradeActionCell::build() {
    setBackgroundColor(gfx::Color::whiteColor());
    textLabel()->setTextColor(gfx::Color::gray());
    textLabel()->setFont(gfx::Font::systemFont(14));
    // The type given at creation fixes the buttons, and setTrade() neither adds nor drops one, so
    // a cell should be reused only for trades of the same type. Other types get no button, just
    // the goods count. The rightmost button ends at x = 290 in each case, for example 185 + 105 or
    // 215 + 75, and "查看物流" ends at 205, 10 short of its neighbour.
    if (m_tradeType == "WAIT_BUYER_PAY") {
        addButton("付款", 230, 60, &ZMTradeActionCell::payOrder)->setBackgroundImage(imageWithName("tradeItemCellPayBtn"));
    } else if (m_tradeType == "WAIT_SELLER_SEND_GOODS") {
        addButton("提醒卖家发货", 185, 105, &ZMTradeActionCell::remindSeller);
    } else if (m_tradeType == "WAIT_BUYER_CONFIRM_GOODS") {
        addButton("查看物流", 130, 75, &ZMTradeActionCell::checkPoststatus);
        addButton("确认收货", 215, 75, &ZMTradeActionCell::confirmOrder);
    } else if (m_tradeType == "TRADE_FINISHED") {
        m_rateButton = addButton("评价", 230, 60, &ZMTradeActionCell::evaluateSeller);
        m_rateButton->setBackgroundColor(gfx::Color::clear());
        detailTextLabel()->setBackgroundColor(gfx::Color::clear());
        detailTextLabel()->setFont(gfx::Font::systemFont(14));
        detailTextLabel()->setTextColor(gfx::Color::white(0.6));
    }
}

void ZMTradeActionCell::setTrade(rt::Ref<ZMTrade> trade) {
    if (trade == m_trade)
        return;
    m_trade = std::move(trade);
    if (!m_trade)
        return;
    textLabel()->setText(fnd::stringWithFormat("共 %d 件商品", static_cast<int>(m_trade->totalGoodsCount())));
    // The trade's status and the cell's type are set separately, so both are checked before the
    // button is used. If rating is allowed and not yet done, the button shows and the text is
    // empty. If the buyer has rated, the button hides behind "已评价"; if neither holds, "已过评价时间" is
    // shown.
    if (m_trade->status() == "TRADE_FINISHED" && m_rateButton) {
        const bool rateable = m_trade->can_rate() && !m_trade->buyer_rate();
        m_rateButton->setHidden(!rateable);
        detailTextLabel()->setText(rateable ? "" : m_trade->buyer_rate() ? "已评价" : "已过评价时间");
    }
    setNeedsLayout();
}

ui::Ref<ui::ViewController> ZMTradeActionCell::listController() const {
    // The walk stops at the nearest table. The result is null when the cell is in no table or the
    // delegate is not a view controller. Looking it up on each tap means the cell stores no
    // reference to the controller.
    for (auto view = superview(); view; view = view->superview())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(view))
            return std::dynamic_pointer_cast<ui::ViewController>(table->tableDelegate());
    return nullptr;
}

void ZMTradeActionCell::handOff(int action) {
    auto list = listController();
    // m_trade is tested first because the next test dereferences it. Without a trade, a payment
    // number or a controller the tap has no further effect, though the callers have already
    // tracked the click.
    if (!m_trade || !hasPaymentNumber(*m_trade) || !list)
        return;
    (void)ZMSorvanUtility::gotoOstrinoForTrade(m_trade, list, action);
}

void ZMTradeActionCell::payOrder(ui::Control&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderList_Button-Pay");
    handOff(ZMSorvanUtility::kPayAction);
}

void ZMTradeActionCell::confirmOrder(ui::Control&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderList_Button-ConfirmPay");
    handOff(ZMSorvanUtility::kConfirmAction);
}

void ZMTradeActionCell::checkPoststatus(ui::Control&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderList_Button-Logistics");
    auto list = listController();
    if (!m_trade || !list || !list->navigationController())
        return;
    // The arguments follow the order of the selector's parts: the trade number as text, "0" when
    // it is missing, then the seller's nick. A null result means that nothing is pushed.
    auto logistics = makeNamedController("TradeWuliuDetailController", "initWithTradeId:sellerNick:",
                                         {fnd::Value(std::to_string(m_trade->tid().value_or(0))),
                                          fnd::Value(m_trade->seller_nick())});
    if (logistics)
        list->navigationController()->pushViewController(logistics, true);
}

void ZMTradeActionCell::remindSeller(ui::Control&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderList_Button-NotifyDelivery");
    auto list = listController();
    if (!m_trade || !list)
        return;
    // The callbacks hold the controller weakly, so a request still under way does not keep a
    // closed list alive, and a late answer is dropped.
    const ui::Weak<ui::ViewController> weak = list;
    (void)sendDeliveryReminder(
        *m_trade,
        [weak] {
            // The selector is matched by its text, so it must be spelled exactly as the controller
            // answers to it; a mismatch raises no error, the call is just skipped.
            if (auto shown = weak.lock(); shown && shown->respondsToSelector("hideLoadingViewWitSucceed"))
                (void)shown->performSelector("hideLoadingViewWitSucceed");
        },
        [weak](const std::string& message) {
            if (auto shown = weak.lock(); shown && shown->respondsToSelector("hideLoadingViewWithFailedMsg:"))
                (void)shown->performSelector("hideLoadingViewWithFailedMsg:", fnd::Value(message));
        });
    if (list->respondsToSelector("showRemindLoading"))
        (void)list->performSelector("showRemindLoading");
}

void ZMTradeActionCell::evaluateSeller(ui::Control&) {
    (void)ZMUserTrack::trackPageControlClicked(kTrackPage, "Page_OrderList_Button-Comments");
    auto list = listController();
    if (!list || !list->navigationController())
        return;
    // A missing trade or one with no waiting line needs no check here, since
    // rateControllerForTrade() returns null for both.
    if (auto rating = rateControllerForTrade(m_trade))
        list->navigationController()->pushViewController(rating, true);
}

// --- TradeSectionHeaderView ---

ui::Ref<TradeSectionHeaderView> TradeSectionHeaderView::create(gfx::Rect frame) {
    auto view = ui::makeRef<TradeSectionHeaderView>(frame);
    view->setOpaque(false);
    view->setBackgroundColor(gfx::Color::clear());
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    return view;
}

void TradeSectionHeaderView::setTrade(rt::Ref<ZMTrade> trade) {
    m_trade = std::move(trade);
    // The count restarts at 0 for each trade and adds up the quantities, not the lines: two lines
    // of 2 and 3 pieces give 5.
    m_goodsCount = 0;
    if (m_trade)
        for (const auto& order : m_trade->orders())
            m_goodsCount += order->num();
    // The texts are painted in drawRect(), so a new trade shows only after a redraw is requested.
    setNeedsDisplay();
}

void TradeSectionHeaderView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Font font = gfx::Font::systemFont(12);
    ctx.setFillColor(kDarkText);
    if (!m_trade) {
        ctx.drawText("正在加载...", {10, 14, 160, 20}, font, gfx::LineBreakMode::TailTruncation, gfx::TextAlignment::Left);
        return;
    }
    ctx.drawText(fnd::stringWithFormat("订单编号：%@", std::to_string(m_trade->tid().value_or(0))), {10, 14, 160, 20}, font,
                 gfx::LineBreakMode::TailTruncation, gfx::TextAlignment::Left);
    // The box starts 100 from the right edge and is 90 wide, which leaves a margin of 10: in a
    // view 320 wide it spans 220 to 310, clear of the number's box, which ends at 170.
    ctx.drawText(fnd::stringWithFormat("共%d件商品", static_cast<int>(m_goodsCount)), {bounds().width() - 100, 14, 90, 20},
                 font, gfx::LineBreakMode::TailTruncation, gfx::TextAlignment::Right);
}

}  // namespace zm
