#pragma once
// A table screen whose every row is plain data: a title, then either a detail text or a detail maker
// (called with the row's index path; a text it answers becomes the detail, a view the accessory view),
// and an optional action called with the index path when the row is selected. A row with an action shows
// the blue selection and a disclosure indicator; every row of section 2 selects blue with no accessory.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace zm {

struct DataRow {
    using Detail = std::variant<std::string, ui::Ref<ui::View>>;
    std::string title;
    std::string detail;
    std::function<Detail(const ui::IndexPath&)> detailMaker;
    std::function<void(const ui::IndexPath&)> action;
};
using DataSection = std::vector<DataRow>;

class UIDataTableViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kBackgroundWhite = 249 / 255.0;
    static constexpr double kSeparatorWhite = 238 / 255.0;

    const ui::Ref<ui::TableView>& tableView();
    const std::vector<DataSection>& tableData() const { return m_tableData; }
    void setTableData(std::vector<DataSection> data) { m_tableData = std::move(data); }
    // The row at the path; null outside the data.
    const DataRow* itemAtIndexAtIndexPath(const ui::IndexPath& path) const;

    void loadView() override;
    void viewDidLoad() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_tableData.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit UIDataTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain) : m_style(style) {}

    // An action or maker that calls the method while this screen lives.
    template <class T, class R>
    std::function<R(const ui::IndexPath&)> bound(R (T::*method)(const ui::IndexPath&)) {
        return [weak = ui::Weak<T>(std::static_pointer_cast<T>(self())), method](const ui::IndexPath& path) -> R {
            if (auto screen = weak.lock())
                return ((*screen).*method)(path);
            return R();
        };
    }

private:
    ui::TableViewStyle m_style;
    ui::Ref<ui::TableView> m_tableView;
    std::vector<DataSection> m_tableData;
};

}  // namespace zm
