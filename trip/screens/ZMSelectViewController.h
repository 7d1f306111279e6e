#pragma once
// The single-choice list of the flight screens: one row per choice, the current choice ticked; the first
// tap hands the row and the opener's parent index to the delegate and closes the list.

#include "platform/ui/TableView.h"
#include "trip/screens/ZMTripBaseViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMSelectDelegate {
  public:
    virtual ~ZMSelectDelegate() = default;
    virtual void didSelectedWithIndexParentIndex(std::int64_t /*index*/, std::int64_t /*parentIndex*/) {}
};

class ZMSelectViewController : public ZMTripBaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMSelectViewController> create() { return ui::makeRef<ZMSelectViewController>(); }

    const std::vector<std::string>& data() const { return m_data; }
    void setData(std::vector<std::string> data) { m_data = std::move(data); }
    std::int64_t selectedIndex() const { return m_selectedIndex; }
    std::int64_t oldSelectedIndex() const { return m_oldSelectedIndex; }
    void setOldSelectedIndex(std::int64_t index) { m_oldSelectedIndex = index; }
    std::int64_t parentSelectedIndex() const { return m_parentSelectedIndex; }
    void setParentSelectedIndex(std::int64_t index) { m_parentSelectedIndex = index; }
    void setDelegate(ui::Weak<ZMSelectDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::TableView>& selectTableView() const { return m_selectTableView; }

    void viewDidLoad() override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  protected:
    ZMSelectViewController() = default;

  private:
    std::vector<std::string> m_data;
    ui::Ref<ui::TableView> m_selectTableView;
    std::int64_t m_selectedIndex = -1;
    std::int64_t m_oldSelectedIndex = -1;
    std::int64_t m_parentSelectedIndex = 0;
    ui::Weak<ZMSelectDelegate> m_delegate;
};

// A grouped table under the navigation bar: full width, the view's height less 44, no background view.
ui::Ref<ui::TableView> makeTripListTable(ui::ViewController& screen);

}  // namespace zm
