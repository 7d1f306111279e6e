#pragma once
// A plain list of name and value pairs, one per row: an item's standard-product attributes, or a book's
// facts from the picture search. Registered as "SpuListController" ("initWithStyle:", "setSpuNames:",
// "setSpuValues:", "setTitle:"). A row is as high as the taller of its name (85 points wide) and value
// (205 wide), at most 999 each, plus 16.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class SpuListController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "SpuListController";
    static constexpr int kNameTag = 100;
    static constexpr int kValueTag = 101;

    static ui::Ref<SpuListController> initWithStyle(ui::TableViewStyle style);
    static ui::Ref<SpuListController> create() { return initWithStyle(ui::TableViewStyle::Plain); }
    static void describeClass(rt::ClassDescription<SpuListController>& d);

    const std::vector<std::string>& spuNames() const { return m_spuNames; }
    void setSpuNames(std::vector<std::string> names) { m_spuNames = std::move(names); }
    const std::vector<std::string>& spuValues() const { return m_spuValues; }
    void setSpuValues(std::vector<std::string> values) { m_spuValues = std::move(values); }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    // The row height for a name and value.
    static double heightForPair(const std::string& name, const std::string& value);

    void viewDidLoad() override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_spuNames.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<std::optional<ui::IndexPath>> tableViewWillSelectRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath&) override {
        return std::optional<ui::IndexPath>{};
    }

protected:
    SpuListController() = default;

private:
    void initWithStyleValue(const fnd::Value& style);
    void setSpuNamesValue(const fnd::Value& names);
    void setSpuValuesValue(const fnd::Value& values);
    void setTitleValue(const fnd::Value& title);
    const std::string& valueAt(std::size_t row) const;

    ui::TableViewStyle m_style = ui::TableViewStyle::Plain;
    ui::Ref<ui::TableView> m_tableView;
    std::vector<std::string> m_spuNames;
    std::vector<std::string> m_spuValues;
};

}  // namespace zm
