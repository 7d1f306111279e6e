#pragma once
// A one-choice list: the "text" of each entry of an array of dictionaries, a check mark on the chosen one;
// a tap reports a new choice to the delegate and goes back. Without entries it shows the protection
// questions of the bundle.

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace zm::lottery {

class SelectionListDelegate {
public:
    virtual ~SelectionListDelegate() = default;
    virtual void didSelectFinished(int index) = 0;
};

class SelectionListController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "SelectionListController";
    static constexpr const char* kTitle = "选择问题";
    static constexpr const char* kCellIdentifier = "Cell";
    static rt::Ref<SelectionListController> create(ui::TableViewStyle style = ui::TableViewStyle::Grouped);

    const std::optional<fnd::Array>& dataSource() const { return m_dataSource; }
    void setDataSource(std::optional<fnd::Array> entries) { m_dataSource = std::move(entries); }
    int selectedIndex() const { return m_selectIndex; }
    void setSelectedIndex(int index) { m_selectIndex = index; }
    // The form that pushed the list is its delegate; the form outlives the list on the stack.
    rt::Ref<SelectionListDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<SelectionListDelegate> delegate) { m_delegate = std::move(delegate); }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewWillDisplayCellForRowAtIndexPath(ui::TableView& table, ui::TableViewCell& cell,
                                                   const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit SelectionListController(ui::TableViewStyle style) : m_style(style) {}

private:
    ui::TableViewStyle m_style;
    rt::Ref<ui::TableView> m_tableView;
    std::optional<fnd::Array> m_dataSource;
    int m_selectIndex = 0;
    rt::Weak<SelectionListDelegate> m_delegate;
};

}  // namespace zm::lottery
