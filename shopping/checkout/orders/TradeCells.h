#pragma once
// The cells of the bought-order screens: one bought line (picture, title, SKU, payment), the pictures of
// several lines, a trade's total and shipping, the status's action buttons, and a section header with
// the trade number and goods count. The list, the detail, the logistics views and the ratings share them.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <string>
#include <vector>

namespace zm {

class HTTPImageView;
class ZMOrder;
class ZMSegmentLabelsLayout;
class ZMTrade;

// The shipping text of a trade's price row: "(卖家包邮)", "(快递 ¥ 10.00)", "(…, 运费险¥ 0.50)" or "".
std::string tradeShippingText(const ZMTrade& trade);
// " ¥ %.2f" of the payment, plus the freight insurance when the trade has it.
std::string tradePriceText(const ZMTrade& trade);
// The picture address of a line: its pic_path with the size suffix for 80 (170 on retina); "" without one.
std::string orderPictureUrl(const ZMOrder& order);

class TradeOrderCellView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr int kTag = 1001;
    static ui::Ref<TradeOrderCellView> create(gfx::Rect frame);
    std::string className() const override { return "TradeOrderCellView"; }

    const rt::Ref<ZMOrder>& order() const { return m_order; }
    void setOrder(rt::Ref<ZMOrder> order);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_title; }
    const ui::Ref<ui::Label>& skuLabel() const { return m_sku; }
    const ui::Ref<ui::Label>& paymentLabel() const { return m_payment; }

protected:
    explicit TradeOrderCellView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();

    rt::Ref<ZMOrder> m_order;
    bool m_highlighted = false;
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_title;
    ui::Ref<ui::Label> m_sku;
    ui::Ref<ui::Label> m_payment;
};

// A plain cell holding a TradeOrderCellView as big as its content (tag 1001).
ui::Ref<ui::TableViewCell> makeOrderCell(const std::string& reuseIdentifier);
// The order view of such a cell.
ui::Ref<TradeOrderCellView> orderViewOfCell(ui::TableViewCell& cell);

class TradeOrderListCellView : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr std::size_t kMaxPictures = 4;
    static ui::Ref<TradeOrderListCellView> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TradeOrderListCellView"; }

    const std::vector<rt::Ref<ZMOrder>>& orders() const { return m_orders; }
    void setOrders(std::vector<rt::Ref<ZMOrder>> orders);
    const std::vector<ui::Ref<HTTPImageView>>& pictureViews() const { return m_pictureViews; }

protected:
    TradeOrderListCellView(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    std::vector<rt::Ref<ZMOrder>> m_orders;
    bool m_shown = false;
    std::vector<ui::Ref<HTTPImageView>> m_pictureViews;
};

class ZMTradeSummaryCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMTradeSummaryCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMTradeSummaryCell"; }

    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    void setTrade(rt::Ref<ZMTrade> trade);
    const ui::Ref<ui::Label>& priceLabel() const { return m_price; }
    const ui::Ref<ui::Label>& shippingLabel() const { return m_shipping; }

protected:
    explicit ZMTradeSummaryCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {}

private:
    void build();

    rt::Ref<ZMTrade> m_trade;
    ui::Ref<ui::Label> m_caption;
    ui::Ref<ui::Label> m_price;
    ui::Ref<ui::Label> m_shipping;
    ui::Ref<ZMSegmentLabelsLayout> m_layout;
};

// The buttons of one status. They act for the controller that is the delegate of the table showing the
// cell: pay and confirm hand the trade to the payment, logistics and rating push on its navigation
// controller, a reminder reports to it through "showRemindLoading", "hideLoadingViewWitSucceed" and
// "hideLoadingViewWithFailedMsg:" when it answers them.
class ZMTradeActionCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kTrackPage = "Page_OrderList";
    static ui::Ref<ZMTradeActionCell> create(const std::string& tradeType, std::string reuseIdentifier);
    std::string className() const override { return "ZMTradeActionCell"; }

    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    void setTrade(rt::Ref<ZMTrade> trade);
    const std::string& tradeType() const { return m_tradeType; }
    // The buttons of the status, in their order left to right; the rate button when it is one of them.
    const std::vector<ui::Ref<ui::Button>>& buttons() const { return m_buttons; }
    const ui::Ref<ui::Button>& rateButton() const { return m_rateButton; }

    void payOrder(ui::Control&);
    void confirmOrder(ui::Control&);
    void remindSeller(ui::Control&);
    void checkPoststatus(ui::Control&);
    void evaluateSeller(ui::Control&);

protected:
    ZMTradeActionCell(std::string tradeType, std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)), m_tradeType(std::move(tradeType)) {}

private:
    void build();
    ui::Ref<ui::Button> addButton(const std::string& title, double x, double width,
                                  void (ZMTradeActionCell::*handler)(ui::Control&));
    // The controller that is the delegate of the table showing the cell.
    ui::Ref<ui::ViewController> listController() const;
    void handOff(int action);

    std::string m_tradeType;
    rt::Ref<ZMTrade> m_trade;
    std::vector<ui::Ref<ui::Button>> m_buttons;
    ui::Ref<ui::Button> m_rateButton;
};

// "订单编号：<tid>" on the left and "共<n>件商品" on the right; "正在加载..." without a trade.
class TradeSectionHeaderView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<TradeSectionHeaderView> create(gfx::Rect frame);
    std::string className() const override { return "TradeSectionHeaderView"; }

    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    void setTrade(rt::Ref<ZMTrade> trade);
    std::uint32_t goodsCount() const { return m_goodsCount; }
    void detailButtonTocuhed(ui::Control&) {}
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit TradeSectionHeaderView(gfx::Rect frame) : ui::View(frame) {}

private:
    rt::Ref<ZMTrade> m_trade;
    std::uint32_t m_goodsCount = 0;
};

}  // namespace zm
