/*
 * Offers the sort orders that suit the current request and stores the chosen code as "orderBy".
 * The request's class and the filter type pick one of five static tables, and rows, titles and the
 * check mark are all read from that table. Codes, not row numbers, are what is stored, so each
 * appearance has to turn the code back into a row.
 */
#include "shopping/search/screens/AuctionOrderFilterController.h"

#include "models/KGWSearchRequest.h"
#include "models/KGWShopItemsRequest.h"

#include "platform/ui/NavigationController.h"

namespace zm {

ui::Ref<AuctionOrderFilterController> AuctionOrderFilterController::initWithFilterType(int type, ui::TableViewStyle style) {
    auto page = ui::makeRef<AuctionOrderFilterController>(type, style);
    page->setTitle("排序");
    return page;
}

// Holds every code the other tables use, which is why titleForOrder searches this one.
const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypes() {
    static const OrderList list{{0, "人气从高到低"}, {1, "价格从低到高"}, {2, "价格从高到低"},
                                {3, "信用从高到低"}, {4, "销量从高到低"}, {5, "按新品排列"}};
    return list;
}

// The row is only a position: row 1 is code 5 here but code 1 in orderTypes.
const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypesForShopSearch() {
    static const OrderList list{
        {0, "人气从高到低"}, {5, "按新品排列"}, {1, "价格从低到高"}, {2, "价格从高到低"}, {4, "销量从高到低"}};
    return list;
}

const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypesForWapSearch() {
    static const OrderList list{
        {0, "人气从高到低"}, {3, "信用从高到低"}, {1, "价格从低到高"}, {2, "价格从高到低"}, {4, "销量从高到低"}};
    return list;
}

const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypesForWapShopSearch() {
    static const OrderList list{{0, "人气从高到低"}, {1, "价格从低到高"}, {2, "价格从高到低"}, {4, "销量从高到低"}};
    return list;
}

// Same codes and order as the shop search; only the title of code 5 differs, and titleForOrder
// still gives the one from orderTypes.
const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypesForKGWShopItemsSearch() {
    static const OrderList list{
        {0, "人气从高到低"}, {5, "按新品降序排列"}, {1, "价格从低到高"}, {2, "价格从高到低"}, {4, "销量从高到低"}};
    return list;
}

std::string AuctionOrderFilterController::titleForOrder(std::int64_t code) {
    for (const Order& order : orderTypes())
        if (order.code == code)
            return order.title;
    return "默认排序";
}

// The casts are tried in this order, so a request that passed both would get the shop items' list.
// A null request fails both and gets a list by filter type alone. A KGWSearchRequest that is not a
// KGWShopItemsRequest, with filter type 1, gets the four orders without codes 3 and 5.
const AuctionOrderFilterController::OrderList& AuctionOrderFilterController::orderTypesForRequest(
    const RYXSearchRequest* request) const {
    if (dynamic_cast<const KGWShopItemsRequest*>(request))
        return orderTypesForKGWShopItemsSearch();
    if (dynamic_cast<const KGWSearchRequest*>(request))
        return m_filterType != 0 ? orderTypesForWapShopSearch() : orderTypesForWapSearch();
    return m_filterType != 0 ? orderTypesForShopSearch() : orderTypes();
}

void AuctionOrderFilterController::viewDidLoad() {
    AuctionFilterBaseController::viewDidLoad();
    // The list does not scroll, so the popover must have room for all rows: up to six of 44
    // points, or 264.
    tableView()->setScrollEnabled(false);
    tableView()->setSeparatorColor(gfx::Color::rgb255(42, 42, 42));
}

void AuctionOrderFilterController::viewWillAppear(bool animated) {
    AuctionFilterBaseController::viewWillAppear(animated);
    // No value counts as code 0, the first row of each table. The null test is needed because
    // intValueForKey would answer -1, which matches no row.
    const std::int64_t code = objectForKey("orderBy").isNull() ? 0 : intValueForKey("orderBy");
    // Stays empty when the list lacks the code, such as 3 in the shop search, and then no row is
    // checked.
    m_curIndexPath.reset();
    const OrderList& list = orderTypesList();
    for (std::size_t row = 0; row < list.size(); ++row)
        if (list[row].code == code)
            m_curIndexPath = ui::IndexPath{0, row};
    tableView()->reloadData();
}

ui::Ref<ui::TableViewCell> AuctionOrderFilterController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    constexpr const char* kIdentifier = "AuctionOrderCell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    styleFilterCell(*cell, true);
    const OrderList& list = orderTypesList();
    cell->textLabel()->setText(path.row < list.size() ? list[path.row].title : "");
    setCellChecked(*cell, m_curIndexPath && *m_curIndexPath == path);
    return cell;
}

void AuctionOrderFilterController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Popping may release the last reference to this page, which still has to finish its setting
    // afterwards.
    auto protector = self();
    const OrderList& list = orderTypesList();
    // Worked out before m_curIndexPath moves to the tapped row, since the same test would fail
    // after that.
    const bool changed = path.row < list.size() && (!m_curIndexPath || *m_curIndexPath != path);
    if (changed) {
        m_curIndexPath = path;
        // In the shop search, for example, tapping row 2 stores code 1.
        filterSettings()->set("orderBy", fnd::Value(static_cast<std::int64_t>(list[path.row].code)));
    }
    // The page closes even when the checked row is tapped again. When pushed without an owner, the
    // finish below only marks the change, and the code waits in the shared settings.
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (changed)
        finishFilterSetting();
}

}  // namespace zm
