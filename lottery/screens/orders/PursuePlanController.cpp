/*
 * Loads the plan behind one order and shows it as a table of two sections, a summary and the
 * pursued issues. The answer to getPursuePlan is kept in m_pursueOrderPlan and the table is
 * reloaded; until then the table reports no sections, which is what lets the row code read the
 * plan without a check. Progress and creation time come from the plan, status and total fee from
 * the order the screen was made with. A tapped issue first takes over that order's types and is
 * then pushed as a detail screen of its own.
 */
#include "lottery/screens/orders/PursuePlanController.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/orders/OrderDetailController.h"
#include "lottery/screens/orders/OrderScreenSupport.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

namespace zm::lottery {
namespace {

// The font must stay the one PursuePlanItemCell::layoutSubviews measures with, or the columns
// shift by the wrong amount.
rt::Ref<ui::Label> itemLabel(const gfx::Rect& frame, gfx::TextAlignment alignment, const gfx::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(17));
    label->setTextAlignment(alignment);
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

// The labels exist only after build, and setData and layoutSubviews use them unchecked, so a cell
// has to be made here and not by the constructor alone.
rt::Ref<PursuePlanItemCell> PursuePlanItemCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<PursuePlanItemCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

PursuePlanItemCell::PursuePlanItemCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

// The columns leave 10 points on both sides of the divider: issue 20 to 122, divider at 132,
// status 142 to 222, money 232 to 282. layoutSubviews moves them relative to these frames.
void PursuePlanItemCell::build() {
    m_issueName = itemLabel({20, 10, 102, 24}, gfx::TextAlignment::Left, colorFromRGB(0x476999));
    m_winStatus = itemLabel({142, 10, 80, 24}, gfx::TextAlignment::Left, gfx::Color::black());
    // A won issue's "中奖: 5.00元" is wider than the column: the text shrinks rather than losing the amount.
    m_winStatus->setAdjustsFontSizeToFitWidth(true);
    m_winStatus->setMinimumFontSize(11);
    m_money = itemLabel({232, 10, 50, 24}, gfx::TextAlignment::Right, gfx::Color::black());
    m_divider = DividerLine::create({132, 0, 1, 44});
    auto arrow = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_tablecell"));
    // The arrow is 9 wide and starts 29 before the right edge, which leaves 20 points; the
    // flexible left margin keeps that distance when the cell widens.
    arrow->setFrame({bounds().width() - 29, 16, 9, 13});
    arrow->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_issueName, m_winStatus, m_money, m_divider, arrow})
        contentView()->addSubview(view);
}

// 2.004 leaves a fraction of 0.004 and gives "2元"; 2.5 leaves 0.5 and gives "2.50元".
std::string PursuePlanItemCell::moneyText(double fee) {
    const double whole = std::trunc(fee);
    return fee - whole < 0.01 ? fnd::stringWithFormat("%d元", static_cast<long long>(whole)) : fnd::stringWithFormat("%.2f元", fee);
}

void PursuePlanItemCell::setData(const Ref<OrderInfo>& issue) {
    if (!issue)
        return;
    m_issueName->setText("第" + issue->issueName + "期");
    m_money->setText(moneyText(issue->fee));
    // Both branches set the colour as well as the text, because a reused cell may still be red
    // from a won issue.
    if (issue->isWin == 1) {
        m_winStatus->setTextColor(colorFromRGB(OrderNormalCell::kRed));
        m_winStatus->setText(fnd::stringWithFormat("中奖: %.2f元", issue->winMoney));
    } else {
        m_winStatus->setTextColor(gfx::Color::black());
        m_winStatus->setText(issue->orderStatusStr);
    }
    setNeedsLayout();
}

// Closes the gap after a short issue name. If the text measures 90 of the 102 points, d is 12: the
// name narrows to 90, the divider moves to 120 and the status to 130. A second pass over the same
// text finds no gap left and changes nothing.
void PursuePlanItemCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double text = gfx::widthOfText(m_issueName->text(), gfx::Font::systemFont(17));
    const double d = m_issueName->frame().width() - text;
    if (d <= 0)
        return;
    gfx::Rect name = m_issueName->frame();
    name.size.width -= d;
    m_issueName->setFrame(name);
    gfx::Rect divider = m_divider->frame();
    divider.origin.x -= d;
    m_divider->setFrame(divider);
    gfx::Rect status = m_winStatus->frame();
    status.origin.x -= d;
    // Widened by the same d, so the right edge stays where it was, just before the money column.
    status.size.width += d;
    m_winStatus->setFrame(status);
}

rt::Ref<PursuePlanController> PursuePlanController::createWithOrderInfo(Ref<OrderInfo> order) {
    return ui::makeRef<PursuePlanController>(std::move(order));
}

void PursuePlanController::getPursuePlan() {
    if (!beginLoad())
        return;
    // The callbacks hold the screen weakly: an answer that comes after the screen is gone is
    // dropped, and the request does not keep the screen alive.
    auto w = rt::Weak<PursuePlanController>(std::static_pointer_cast<PursuePlanController>(self()));
    keepOperation(HttpEngine::httpEnging()->GetLotteryPursuePlan(
        m_orderInfo->orderId,
        [w](Ref<PursueOrderInfo> plan) {
            if (auto s = w.lock()) {
                s->endLoad();
                s->m_pursueOrderPlan = plan;
                if (s->tableView())
                    s->tableView()->reloadData();
            }
        },
        [w](const LotteryError& error) {
            if (auto s = w.lock())
                s->loadFailed(error, kDetailLoadFailed);
        }));
}

std::optional<std::size_t> PursuePlanController::numberOfSectionsInTableView(ui::TableView&) {
    return m_pursueOrderPlan ? 2 : 0;
}

std::size_t PursuePlanController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (!m_pursueOrderPlan)
        return 0;
    // The 4 must match the rows handled in tableViewCellForRowAtIndexPath; a further row would
    // come out blank through its default case.
    return section == 0 ? 4 : m_pursueOrderPlan->orderList.size();
}

rt::Ref<ui::TableViewCell> PursuePlanController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (path.section == 0) {
        auto cell = normalCell(table);
        switch (path.row) {
            case 0:
                cell->setName("追号进度", fnd::stringWithFormat("已追%d期/共%d期", m_pursueOrderPlan->finishedCount,
                                                               m_pursueOrderPlan->issueCount));
                break;
            case 1: cell->setName("订单状态", m_orderInfo->orderStatusStr); break;
            case 2: cell->setName("创建时间", m_pursueOrderPlan->createTime); break;
            case 3: cell->setName("总投注额", fnd::stringWithFormat("%.2f 元", m_orderInfo->fee)); break;
            default: cell->setName("", ""); break;
        }
        return cell;
    }
    // The cast gives null both for an empty reuse queue and for a cell of another class; either
    // way a new cell is made.
    auto cell = std::dynamic_pointer_cast<PursuePlanItemCell>(table.dequeueReusableCellWithIdentifier(kItemIdentifier));
    if (!cell)
        cell = PursuePlanItemCell::create(kItemIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.row < m_pursueOrderPlan->orderList.size())
        cell->setData(m_pursueOrderPlan->orderList[path.row]);
    return cell;
}

void PursuePlanController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section != 1 || !m_pursueOrderPlan || path.row >= m_pursueOrderPlan->orderList.size())
        return;
    const auto& issue = m_pursueOrderPlan->orderList[path.row];
    if (!issue)
        return;
    // The detail screen gets nothing but the issue, so the types are copied from the order. The
    // issue is shared with the plan's list, which therefore sees the change too.
    issue->lotteryType = m_orderInfo->lotteryType;
    issue->orderType = m_orderInfo->orderType;
    if (auto* navigation = navigationController())
        navigation->pushViewController(OrderDetailController::createWithOrderInfo(issue), true);
}

}  // namespace zm::lottery
