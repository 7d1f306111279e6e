#pragma once
// The pursue plan of one order (a bet repeated over several issues): its progress, status, creation time
// and total fee, then one row per pursued issue; a row opens that issue's native order detail.

#include "lottery/screens/orders/NativeOrderScreen.h"

namespace zm::lottery {

class PursuePlanItemCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<PursuePlanItemCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "PursuePlanItemCell"; }

    // None leaves the row as it is.
    void setData(const Ref<OrderInfo>& issue);
    // "%d元" of the whole part when the fraction is below 0.01, else "%.2f元".
    static std::string moneyText(double fee);
    void layoutSubviews() override;

    const rt::Ref<ui::Label>& issueName() const { return m_issueName; }
    const rt::Ref<ui::Label>& winStatus() const { return m_winStatus; }
    const rt::Ref<ui::Label>& money() const { return m_money; }
    const rt::Ref<DividerLine>& divider() const { return m_divider; }

protected:
    explicit PursuePlanItemCell(const std::string& reuseIdentifier);

private:
    void build();

    rt::Ref<ui::Label> m_issueName;
    rt::Ref<ui::Label> m_winStatus;
    rt::Ref<ui::Label> m_money;
    rt::Ref<DividerLine> m_divider;
};

class PursuePlanController : public NativeOrderScreen {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "PursuePlanController";
    static constexpr const char* kItemIdentifier = "PursuePlanItemCell";

    static rt::Ref<PursuePlanController> createWithOrderInfo(Ref<OrderInfo> order);
    void getPursuePlan();
    const Ref<PursueOrderInfo>& pursueOrderPlan() const { return m_pursueOrderPlan; }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit PursuePlanController(Ref<OrderInfo> order) : NativeOrderScreen(std::move(order)) {}
    void startLoad() override { getPursuePlan(); }
    bool hasContent() const override { return m_pursueOrderPlan != nullptr; }
    std::string headerText(std::size_t section) const override { return section == 0 ? "订单详情" : "订单明细"; }
    bool rowsSelectable() const override { return true; }

private:
    Ref<PursueOrderInfo> m_pursueOrderPlan;
};

}  // namespace zm::lottery
