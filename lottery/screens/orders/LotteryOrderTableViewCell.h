#pragma once
// One row of the user's lottery orders: the lottery's logo and name, the issue, the order's title line, the
// amount paid and won, the status and the purchase time, and for an unpaid order a pay button in the
// status's place. The row tells its list which row was pressed before it asks the list to pay the order.

#include "lottery/service/OrderModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>

namespace zm::lottery {

// The list screen as the pay buttons of its rows see it.
class OrderPayer {
public:
    virtual ~OrderPayer() = default;
    virtual void setPurchaseBtnContianer(const rt::Ref<ui::TableViewCell>&) {}
    virtual void payOrder(const Ref<OrderInfo>& order) = 0;
};

class LotteryOrderTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 79;
    static constexpr const char* kPayTitle = "付款";

    static rt::Ref<LotteryOrderTableViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "LotteryOrderTableViewCell"; }

    void setFatherViewController(rt::Weak<OrderPayer> father) { m_father = std::move(father); }
    // None changes nothing.
    void setData(const Ref<OrderInfo>& order);
    // "中奖%@元" with the amount in two decimals, cut to six characters and "..." when it has nine or more.
    static std::string resetWinMoney(float money);
    // The fee without decimals unless its fraction exceeds 0.01.
    static std::string feeText(double fee);
    void showButton(const std::string& title);
    void userPressPurchaseBtn();

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    const rt::Ref<ui::Label>& titleName() const { return m_titleName; }
    const rt::Ref<ui::Label>& orderDetail() const { return m_orderDetail; }
    const rt::Ref<ui::ImageView>& icon() const { return m_icon; }
    const rt::Ref<ui::ImageView>& triangle() const { return m_triangle; }
    const rt::Ref<ui::Label>& payMoney() const { return m_payMoney; }
    const rt::Ref<ui::Label>& winMoney() const { return m_winMoney; }
    const rt::Ref<ui::Label>& state() const { return m_state; }
    const rt::Ref<ui::Label>& issue() const { return m_issue; }
    const rt::Ref<ui::Label>& labelTime() const { return m_labelTime; }
    const rt::Ref<ui::Button>& purchaseBtn() const { return m_purchaseBtn; }
    const rt::Ref<ui::ImageView>& lineView() const { return m_lineView; }
    const std::optional<std::string>& tradeNum() const { return m_tradeNum; }
    const Ref<OrderInfo>& order() const { return m_order; }

protected:
    explicit LotteryOrderTableViewCell(const std::string& reuseIdentifier);

private:
    void build();
    void applyColours(bool focused);

    rt::Ref<ui::Label> m_titleName;
    rt::Ref<ui::Label> m_orderDetail;
    rt::Ref<ui::ImageView> m_icon;
    rt::Ref<ui::ImageView> m_triangle;
    rt::Ref<ui::Label> m_payMoney;
    rt::Ref<ui::Label> m_winMoney;
    rt::Ref<ui::Label> m_state;
    rt::Ref<ui::Label> m_issue;
    rt::Ref<ui::Button> m_purchaseBtn;
    std::optional<std::string> m_tradeNum;
    rt::Weak<OrderPayer> m_father;
    Ref<OrderInfo> m_order;
    rt::Ref<ui::Label> m_labelTime;
    rt::Ref<ui::ImageView> m_lineView;
};

}  // namespace zm::lottery
