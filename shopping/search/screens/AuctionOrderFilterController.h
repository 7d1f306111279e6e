#pragma once
// The sort order page the filter page pushes from its "排序" row: a single-choice list of the orders the
// request's kind offers (the WAP item search, a shop's items, ...), the chosen code pending as "orderBy" in
// the shared settings until the filter page's "完成". Also the order tables and their titles.

#include "shopping/search/screens/AuctionFilterBaseController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class AuctionOrderFilterController : public AuctionFilterBaseController {
public:
    friend struct ui::Access;
    // Code and title, in display order.
    struct Order {
        std::int32_t code;
        std::string title;
    };
    using OrderList = std::vector<Order>;

    static ui::Ref<AuctionOrderFilterController> initWithFilterType(int type, ui::TableViewStyle style);

    static const OrderList& orderTypes();
    static const OrderList& orderTypesForShopSearch();
    static const OrderList& orderTypesForWapSearch();
    static const OrderList& orderTypesForWapShopSearch();
    static const OrderList& orderTypesForKGWShopItemsSearch();
    // The title of the code in orderTypes, "默认排序" for another.
    static std::string titleForOrder(std::int64_t code);

    const OrderList& orderTypesForRequest(const RYXSearchRequest* request) const;
    const OrderList& orderTypesList() const { return orderTypesForRequest(searchRequest().get()); }
    int filterType() const { return m_filterType; }
    const std::optional<ui::IndexPath>& curIndexPath() const { return m_curIndexPath; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return orderTypesList().size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    AuctionOrderFilterController(int type, ui::TableViewStyle style) : AuctionFilterBaseController(style), m_filterType(type) {}

private:
    int m_filterType = 0;
    std::optional<ui::IndexPath> m_curIndexPath;
};

}  // namespace zm
