#pragma once
// One order shown natively: its facts, the drawn numbers and its bet lines, the double colour ball's and
// the super lotto's lines coloured against the drawn numbers (front hits red, back hits blue).

#include "lottery/screens/common/CPAttributedLabel.h"
#include "lottery/screens/orders/NativeOrderScreen.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class OrderDetailController : public NativeOrderScreen, public OrderPayer {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "OrderDetailController";
    static constexpr const char* kPageName = "Page_LotteryOrderDetail";
    static constexpr const char* kUnsupported = "暂不支持";
    static constexpr const char* kNotDrawn = "未开奖";
    static constexpr std::uint32_t kFrontHit = 0xD81A1A;
    static constexpr std::uint32_t kBackHit = 0x0000FF;

    static rt::Ref<OrderDetailController> createWithOrderInfo(Ref<OrderInfo> order);
    static void describeClass(rt::ClassDescription<OrderDetailController>& d);

    void viewDidAppear(bool animated) override;
    void getOrderDetail();
    void payOrder(const Ref<OrderInfo>& order) override;
    // Marks the order paid only when the payment succeeded, then loads the detail again.
    void CPOstrinoTradeFinished(bool succeeded);

    // The types whose bet lines are listed one a row (for the row count; 22 counts for height and content).
    static bool isBetLineType(int lotteryType, bool withType22);
    static double lineHeightWithString(const std::string& text);
    static rt::Ref<CPAttributedLabel> labelSSQWithStr(const std::string& drawn, const std::string& betLine);
    static rt::Ref<CPAttributedLabel> labelDLTWithStr(const std::string& drawn, const std::string& betLine);
    static bool isPureInt(const std::string& text);

    const Ref<OrderInfo>& orderDetail() const { return m_orderDetail; }

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit OrderDetailController(Ref<OrderInfo> order) : NativeOrderScreen(std::move(order)) {}
    void startLoad() override { getOrderDetail(); }
    bool hasContent() const override { return m_orderDetail != nullptr; }
    std::string headerText(std::size_t section) const override;

private:
    static rt::Ref<CPAttributedLabel> colouredLine(const std::string& drawn, const std::string& betLine, bool joinedToken);
    std::string betLineText(std::size_t row) const;
    rt::Ref<ui::TableViewCell> plainCell(ui::TableView& table, const char* identifier);

    Ref<OrderInfo> m_orderDetail;
};

}  // namespace zm::lottery
