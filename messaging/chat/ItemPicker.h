#pragma once
// A list picker of the earlier messaging screens, which no screen makes now: one grouped section of
// strings with a checkmark on the chosen one; choosing a row moves the checkmark there and tells the
// delegate. Made with a title and a back button, it pops its navigation stack. Main thread only.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace zm::msg {

class ItemPicker;

class ItemPickerDelegate {
public:
    virtual ~ItemPickerDelegate() = default;
    virtual void itemPickerSelectedItem(ItemPicker& picker, const std::string& item) = 0;
};

class ItemPicker : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kCellIdentifier = "Cell";

    static ui::Ref<ItemPicker> create();
    // initWithTitle:buttonTitle:
    static ui::Ref<ItemPicker> createWithTitle(std::string title, std::string buttonTitle);

    std::vector<std::string>& items() { return m_items; }
    void setItems(std::vector<std::string> items) { m_items = std::move(items); }
    const std::string& selectedItem() const { return m_selectedItem; }
    void setSelectedItem(std::string item) { m_selectedItem = std::move(item); }
    void setDelegate(ui::Weak<ItemPickerDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void backButtonOnClick();
    void deselectAllCells();

    void loadView() override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    ItemPicker() = default;

private:
    std::vector<std::string> m_items;
    std::string m_selectedItem;
    std::string m_buttonTitle;
    ui::Weak<ItemPickerDelegate> m_delegate;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm::msg
