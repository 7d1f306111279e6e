#pragma once
// The location page of the results' popover ("所在地"): all locations, four regions (several places each),
// 31 cities and 30 provinces; a choice takes effect at once (the request's location, then the owner is
// told). The checked row follows the location on every appearance.

#include "shopping/search/screens/AuctionFilterBaseController.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class AuctionLocationFilterController : public AuctionFilterBaseController {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 40;
    struct Section {
        std::string title;
        // Region rows carry a value of their own; other rows write their title.
        std::vector<std::pair<std::string, std::string>> rows;
    };
    static ui::Ref<AuctionLocationFilterController> initWithStyle(ui::TableViewStyle style);
    static const std::vector<Section>& areas();

    // The pending location, else the request's; "" without one.
    std::string locationSetting() const;
    void getCurIndexPath();
    const std::optional<ui::IndexPath>& curIndexPath() const { return m_curIndexPath; }
    bool isDefaultSetting() const override;
    void resetFilterOptions() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return areas().size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, std::size_t) override { return 0.00001; }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    ui::Ref<ui::View> tableViewViewForFooterInSection(ui::TableView&, std::size_t) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit AuctionLocationFilterController(ui::TableViewStyle style) : AuctionFilterBaseController(style) {}

private:
    std::optional<ui::IndexPath> m_curIndexPath;
};

}  // namespace zm
