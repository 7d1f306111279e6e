/*
 * Shows a co-buy order from two records: the order handed in fills the first section, and the
 * detail loaded for it fills the other two. Loading goes through loadOrderDetail, which passes the
 * detail back to be kept in m_orderDetail; while that is null the table has no sections. Appearing
 * and disappearing are reported to the page tracking under one page name.
 */
#include "lottery/screens/orders/UniteOrderDetailController.h"

#include "lottery/screens/support/LotteryTracking.h"

#include "platform/foundation/StringFormat.h"

#include <cmath>

namespace zm::lottery {

rt::Ref<UniteOrderDetailController> UniteOrderDetailController::createWithOrderInfo(Ref<OrderInfo> order) {
    return ui::makeRef<UniteOrderDetailController>(std::move(order));
}

// 45.5 gives "45.5%", while 8.004 has a fraction of only 0.004 and gives "8%".
std::string UniteOrderDetailController::percentText(double percent) {
    return percent - std::trunc(percent) < 0.01 ? fnd::stringWithFormat("%.0f%%", percent)
                                                : fnd::stringWithFormat("%.1f%%", percent);
}

void UniteOrderDetailController::viewDidAppear(bool) { (void)CPTrackPageEnter(kPageName); }

void UniteOrderDetailController::viewDidDisappear(bool) { (void)CPTrackPageLeave(kPageName); }

void UniteOrderDetailController::getOrderDetail() {
    auto w = rt::Weak<UniteOrderDetailController>(std::static_pointer_cast<UniteOrderDetailController>(self()));
    loadOrderDetail([w](const Ref<OrderInfo>& detail) {
        if (auto s = w.lock())
            s->m_orderDetail = detail;
    });
}

std::string UniteOrderDetailController::headerText(std::size_t section) const {
    switch (section) {
        case 0: return "订单详情";
        case 1: return "合买信息";
        default: return "方案详情";
    }
}

std::optional<std::size_t> UniteOrderDetailController::numberOfSectionsInTableView(ui::TableView&) {
    return m_orderDetail ? 3 : 0;
}

std::size_t UniteOrderDetailController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (!m_orderDetail)
        return 0;
    // These counts must agree with the cases of tableViewCellForRowAtIndexPath: 0 to 4, 10 to 13
    // and 20 to 26.
    switch (section) {
        case 0: return 5;
        case 1: return 4;
        default: return 7;
    }
}

rt::Ref<ui::TableViewCell> UniteOrderDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    auto cell = normalCell(table);
    const OrderInfo& order = *m_orderInfo;
    // Dereferenced without a check: this relies on numberOfSectionsInTableView giving 0 until the
    // detail is there.
    const OrderInfo& plan = *m_orderDetail;
    // Section and row become one number, so section 2, row 6 is case 26. This holds as long as no
    // section has more than ten rows.
    switch (path.section * 10 + path.row) {
        case 0: cell->setName("订单号", order.orderId); break;
        case 1: cell->setName("下单时间", order.createTime); break;
        case 2:
            // The isWin flag decides, not the amount: an order with win money but without the flag
            // shows "--". For a won order 12.5 gives "12.50 元" and 12.005 gives "12 元", as 0.005
            // is not above 0.01.
            if (order.isWin == 1) {
                const double money = order.winMoney;
                cell->setName("中奖金额", money - std::trunc(money) > 0.01 ? fnd::stringWithFormat("%.2f 元", money)
                                                                          : fnd::stringWithFormat("%.0f 元", money),
                              true);
            } else {
                cell->setName("中奖金额", "--");
            }
            break;
        case 3: cell->setName("投注金额", fnd::stringWithFormat("%.2f 元", order.fee)); break;
        case 4: cell->setName("订单状态", order.orderStatusStr); break;
        case 10: cell->setName("方案标题", plan.uniteTitle); break;
        case 11: cell->setName("合买宣言", plan.uniteDes); break;
        case 12: cell->setName("方案进度", percentText(plan.uniteProgress)); break;
        case 13: cell->setName("方案状态", plan.uniteStatusStr); break;
        case 20: cell->setName("发起人", plan.uniteCreatorNick); break;
        case 21: cell->setName("发布时间", plan.uniteCreateTime); break;
        case 22: cell->setName("方案金额", fnd::stringWithFormat("%.2f", plan.uniteTotalFee)); break;
        case 23: cell->setName("方案编号", plan.uniteSerial); break;
        case 24: cell->setName("方案分割", fnd::stringWithFormat("此方案共%d份", plan.uniteShare)); break;
        case 25: cell->setName("中奖佣金", percentText(plan.uniteProfitPct)); break;
        // Highlighted by the plan's own win flag, which is separate from the order's flag used in
        // case 2.
        case 26: cell->setName("中奖情况", plan.awardStatusStr, plan.uniteIsWin == 1); break;
        default: cell->setName("", ""); break;
    }
    return cell;
}

}  // namespace zm::lottery
