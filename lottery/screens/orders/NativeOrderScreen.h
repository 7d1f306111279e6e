#pragma once
// The frame of the native order screens (order detail, pursue plan, co-buy detail): the bar with
// "订单详情" and "继续投注", the issue strip "<lottery> 第<issue>期", a grouped table of name-value rows, and
// one load at a time behind the loading overlay. Also the name-value row they all show.

#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/orders/LotteryOrderTableViewCell.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/OrderModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace zm::lottery {

// A name and its value with a divider between them, and a pay button that only a caller shows.
class OrderNormalCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr std::uint32_t kRed = 0xD81A1A;
    static rt::Ref<OrderNormalCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "OrderNormalCell"; }

    // Black value, pay button hidden.
    void setName(const std::optional<std::string>& name, const std::optional<std::string>& value);
    void setName(const std::optional<std::string>& name, const std::optional<std::string>& value, bool isValueRed);
    void setShowPayButton(bool show, rt::Weak<OrderPayer> father, const Ref<OrderInfo>& order);
    void userPressPurchaseBtn();

    const rt::Ref<ui::Label>& name() const { return m_name; }
    const rt::Ref<ui::Label>& value() const { return m_value; }
    const rt::Ref<DividerLine>& divider() const { return m_divider; }
    const rt::Ref<ui::Button>& purchaseBtn() const { return m_purchaseBtn; }
    const Ref<OrderInfo>& order() const { return m_order; }

protected:
    explicit OrderNormalCell(const std::string& reuseIdentifier);

private:
    void build();

    rt::Ref<ui::Label> m_name;
    rt::Ref<ui::Label> m_value;
    rt::Ref<DividerLine> m_divider;
    rt::Ref<ui::Button> m_purchaseBtn;
    rt::Weak<OrderPayer> m_father;
    Ref<OrderInfo> m_order;
};

class NativeOrderScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kNormalCellIdentifier = "OrderNormalCell";
    static constexpr double kHeaderHeight = 37;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void stopNetRequset();
    void gotoBet();

    const Ref<OrderInfo>& orderInfo() const { return m_orderInfo; }
    const Ref<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<OrderTitleBar>& titleBar() const { return m_titleBar; }
    bool reloading() const { return m_reloading; }

    // Header of every section that is there, with its text.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override;
    rt::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;

protected:
    explicit NativeOrderScreen(Ref<OrderInfo> order);
    // Starts the screen's one load.
    virtual void startLoad() = 0;
    virtual bool hasContent() const = 0;
    virtual std::string headerText(std::size_t section) const = 0;
    virtual bool rowsSelectable() const { return false; }

    // The order-detail request of the order given at creation; done gets the detail.
    void loadOrderDetail(std::function<void(const Ref<OrderInfo>&)> done);
    // False when a load runs; else marks it, shows the overlay and keeps the request.
    bool beginLoad();
    void keepOperation(Ref<LotteryOperation> operation) { m_currencyOperation = std::move(operation); }
    void endLoad();
    // The alert with the default text, unless the load was stopped.
    void loadFailed(const LotteryError& error, const char* defaultText);
    rt::Ref<OrderNormalCell> normalCell(ui::TableView& table);

    Ref<OrderInfo> m_orderInfo;

private:
    Ref<LotteryOperation> m_currencyOperation;
    rt::Ref<ui::TableView> m_tableView;
    rt::Ref<OrderTitleBar> m_titleBar;
    bool m_reloading = false;
};

}  // namespace zm::lottery
