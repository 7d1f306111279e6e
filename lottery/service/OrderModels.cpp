/*
 * Reads the order list, order detail and pursue plan answers into order records, and shows the
 * list in a table. ordersPareser fills an Orders with one page, and addOrders appends the records
 * of further pages. The table maps each section to the order at the same index, so list order is
 * display order. The reader leaves father and cellMaker unset; both have to be supplied before
 * rows can show their orders.
 */
#include "lottery/service/OrderModels.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/LotteryParser.h"

#include "platform/ui/TableViewCell.h"

namespace zm::lottery {

using namespace reading;

namespace {

// The bet lines of "sub_orders": every text of an entry's "numbers" with the entry's multiple.
std::vector<Ref<SubOrderInfo>> subOrderLines(const fnd::Value& payload) {
    std::vector<Ref<SubOrderInfo>> lines;
    for (const fnd::Value& entry : arrayOf(payload, "sub_orders")) {
        // An entry without a "numbers" array adds no line and does not stop the others. An entry
        // with two texts and multi 3 becomes two lines, each with multiple 3.
        if (!entry["numbers"].isArray())
            continue;
        const int multi = intOf(entry, "multi");
        for (const fnd::Value& numbers : arrayOf(entry, "numbers"))
            lines.push_back(std::make_shared<SubOrderInfo>(SubOrderInfo{numbers.stringValue(), multi}));
    }
    return lines;
}

// Leaves orderId, issue and subOrders untouched, since a co-buy detail is described by its unite
// fields. Unlike the plain reader it takes the lottery type from the answer.
void readCoBuyDetail(const fnd::Value& p, OrderInfo& order) {
    order.uniteTitle = textOf(p, "unite_title");
    order.uniteDes = textOf(p, "unite_description");
    order.uniteProgress = doubleOf(p, "unite_process");
    order.uniteStatus = intOf(p, "unite_status");
    order.uniteStatusStr = textOf(p, "unite_status_str");
    order.awardStatusStr = textOf(p, "arard_status_str");
    order.uniteCreatorNick = textOf(p, "unite_creator_nick");
    order.uniteCreateTime = timeTextOf(p, "unite_creat_time");
    order.uniteTotalFee = doubleOf(p, "unite_total_fee");
    order.uniteSerial = textOf(p, "unite_serial");
    order.uniteShare = intOf(p, "unite_share");
    order.uniteFeePerShare = doubleOf(p, "unite_fee_per_share");
    order.uniteProfitPct = doubleOf(p, "unite_profit_pct");
    order.uniteIsWin = intOf(p, "unite_is_win");
    order.tradeNum = textOf(p, "trade_number");
    order.lotteryType = intOf(p, "lottery_type");
    order.serverTime = timeTextOf(p, "server_time");
}

// Does not set lotteryType, so it stays 0 in the record; a caller needing it has to take it from
// elsewhere.
void readPlainDetail(const fnd::Value& p, OrderInfo& order, bool pursue) {
    order.orderId = textOf(p, "order_id");
    order.orderStatus = intOf(p, "order_status");
    order.isOpenAward = intOf(p, "is_open_award");
    if (pursue)
        order.hasLuckyNumber = intOf(p, "has_lucky_number");
    order.issueName = textOf(p, "issue");
    order.issueId = textOf(p, "issue_id");
    order.totalFee = doubleOf(p, "total_fee");
    order.createTime = timeTextOf(p, "buy_time");
    order.winStatus = intOf(p, "win_status");
    order.winMoney = doubleOf(p, "win_fee");
    order.stackNum = intOf(p, "total_stake");
    order.multiNum = intOf(p, "multi");
    order.tradeNum = textOf(p, "trade_number");
    // Only the value 1 marks a present; a missing key or another number gives false.
    order.isPresent = has(p, "is_present") && intOf(p, "is_present") == 1;
    order.luckyNumber = textOf(p, "lucky_number");

    std::vector<Ref<SubOrderInfo>> lines;
    // A "sub_orders" array wins even when it yields no lines. Only a pursue order without that
    // array falls back to the top-level "numbers", whose lines all take the order's own multiple,
    // so multiNum has to be read before this point.
    if (p["sub_orders"].isArray()) {
        lines = subOrderLines(p);
    } else if (pursue) {
        for (const fnd::Value& numbers : arrayOf(p, "numbers"))
            lines.push_back(std::make_shared<SubOrderInfo>(SubOrderInfo{numbers.stringValue(), order.multiNum}));
    }
    // Keeps the rule that subOrders is either unset or holds at least one line, so a reader that
    // finds it set may take the first line without checking for emptiness.
    if (!lines.empty())
        order.subOrders = std::move(lines);
}

}  // namespace

// Works on an unset list too, which then counts as empty. The vector is copied but the order
// records are shared with the old list. orderSum is left as it was, and duplicates are not
// filtered out.
void Orders::addOrders(const std::vector<Ref<OrderInfo>>& more) {
    std::vector<Ref<OrderInfo>> list = orderList.value_or(std::vector<Ref<OrderInfo>>());
    list.insert(list.end(), more.begin(), more.end());
    orderList = std::move(list);
}

// An unset list gives zero sections, the same as an empty one.
std::optional<std::size_t> Orders::numberOfSectionsInTableView(ui::TableView&) {
    return orderList ? orderList->size() : 0;
}

std::size_t Orders::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return 1; }

Ref<ui::TableViewCell> Orders::tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) {
    // Reuse comes first; a new cell is made only when the table has none to give back. Without a
    // cellMaker a default cell is created, and it stays without order content.
    Ref<ui::TableViewCell> cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = cellMaker ? cellMaker->makeOrderCell(kCellIdentifier)
                         : ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    }
    // Runs for reused cells as well as new ones, because a reused cell still carries the order of
    // its former section. The bounds check covers a section index that no longer fits the list.
    if (cellMaker && orderList && path.section < orderList->size())
        cellMaker->configureOrderCell(*cell, father, (*orderList)[path.section]);
    return cell;
}

LotteryResult<Ref<Orders>> LotteryParser::ordersPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Array& entries = arrayOf(*results, "orders");
    // An answer without orders is a success holding a null Ref, not an error and not an empty
    // Orders. Callers have to test the Ref after testing the result; "total_item" is not passed on
    // in this case.
    if (entries.empty())
        return Ref<Orders>();
    auto orders = std::make_shared<Orders>();
    orders->orderSum = intOf(*results, "total_item");
    std::vector<Ref<OrderInfo>> list;
    for (const fnd::Value& e : entries) {
        auto order = std::make_shared<OrderInfo>();
        order->orderId = textOf(e, "order_id");
        order->payId = textOf(e, "pay_id");
        order->orderType = intOf(e, "order_type");
        order->lotteryType = intOf(e, "lottery_type");
        order->orderStatusStr = textOf(e, "order_status_str");
        order->orderSubStatusStr = textOf(e, "order_sub_status_str");
        order->issueName = textOf(e, "issue");
        order->issueId = textOf(e, "issue_id");
        order->fee = doubleOf(e, "fee");
        order->createTime = timeTextOf(e, "buy_time");
        order->winMoney = doubleOf(e, "win_fee");
        order->isWin = intOf(e, "is_win");
        order->isNeedPay = intOf(e, "is_need_pay");
        order->creatorNick = textOf(e, "creator_nick");
        order->process = textOf(e, "process");
        order->playType = intOf(e, "play_type");
        order->dbType = intOf(e, "db_type");
        order->showTitle = textOf(e, "show_title");
        order->issueIdHelper = textOf(e, "issue_id_helper");
        order->orderIdHelper = textOf(e, "order_id_helper");
        list.push_back(std::move(order));
    }
    orders->orderList = std::move(list);
    return orders;
}

// The answer does not decide its own layout: the caller passes the order type it asked for, and
// that value is also stored in the record. Types 1 and 2 are read as co-buy, 3 as plain with the
// pursue extras, and the rest as plain.
LotteryResult<Ref<OrderInfo>> LotteryParser::orderDetailPareser(std::string_view answer, int orderType) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    auto order = std::make_shared<OrderInfo>();
    order->orderType = orderType;
    if (orderType == 1 || orderType == 2)
        readCoBuyDetail(*results, *order);
    else
        readPlainDetail(*results, *order, orderType == 3);
    return order;
}

// In contrast to ordersPareser, a plan without orders still comes back as a non-null record with
// an empty orderList.
LotteryResult<Ref<PursueOrderInfo>> LotteryParser::pursuePlanPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Value& p = *results;
    auto plan = std::make_shared<PursueOrderInfo>();
    plan->issueCount = intOf(p, "issue_count");
    plan->finishedCount = intOf(p, "finished_count");
    plan->pursueStatus = intOf(p, "pursue_status");
    plan->lotteryType = intOf(p, "lottery_type");
    plan->totalFee = doubleOf(p, "total_fee");
    plan->winMoney = doubleOf(p, "win_fee");
    plan->awardStatus = intOf(p, "award_status");
    plan->isCanPay = intOf(p, "is_can_pay");
    plan->tradeNum = textOf(p, "trade_number");
    plan->createTime = timeTextOf(p, "buy_time");
    for (const fnd::Value& e : arrayOf(p, "orders")) {
        auto order = std::make_shared<OrderInfo>();
        order->orderId = textOf(e, "order_id");
        order->awardStatus = intOf(e, "award_status");
        order->hasLuckyNumber = intOf(e, "has_lucky_number");
        order->isOpenAward = intOf(e, "is_open_award");
        order->issueName = textOf(e, "issue");
        order->issueId = textOf(e, "issue_id");
        order->winMoney = doubleOf(e, "win_fee");
        order->fee = doubleOf(e, "fee");
        // The pursue and award status texts go into the general status fields, so an issue of a
        // plan carries its texts in the same two members as an order of the list.
        order->orderStatusStr = textOf(e, "pursue_status_str");
        order->orderSubStatusStr = textOf(e, "award_status_str");
        order->isWin = intOf(e, "is_win");
        plan->orderList.push_back(std::move(order));
    }
    return plan;
}

}  // namespace zm::lottery
