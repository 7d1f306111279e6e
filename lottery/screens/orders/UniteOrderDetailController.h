#pragma once
// One order placed in a co-buy plan: the order's own facts, the co-buy information and the plan's details
// as name-value rows.

#include "lottery/screens/orders/NativeOrderScreen.h"

namespace zm::lottery {

class UniteOrderDetailController : public NativeOrderScreen {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "UniteOrderDetailController";
    static constexpr const char* kPageName = "Page_LotteryOrderDetail";

    static rt::Ref<UniteOrderDetailController> createWithOrderInfo(Ref<OrderInfo> order);
    // "%.0f%%" when the fraction is below 0.01, else "%.1f%%".
    static std::string percentText(double percent);
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void getOrderDetail();
    const Ref<OrderInfo>& orderDetail() const { return m_orderDetail; }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }

protected:
    explicit UniteOrderDetailController(Ref<OrderInfo> order) : NativeOrderScreen(std::move(order)) {}
    void startLoad() override { getOrderDetail(); }
    bool hasContent() const override { return m_orderDetail != nullptr; }
    std::string headerText(std::size_t section) const override;

private:
    Ref<OrderInfo> m_orderDetail;
};

}  // namespace zm::lottery
