#pragma once
// The airline multiple-choice list of the filter: every airline with a check mark when chosen, "全部" as
// the first row ticking or unticking them all, and a confirm button on the bar while anything is ticked.
// Airline entries are dictionaries ("ALSN" short name, "ALC" code) compared by content.

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMTripBaseViewController.h"

namespace zm {

class ZMAirLineSelectDelegate {
  public:
    virtual ~ZMAirLineSelectDelegate() = default;
    virtual void didSelectedAirLine(const fnd::Array& airlines) = 0;
};

class ZMMultipSelectViewController : public ZMTripBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMMultipSelectViewController> create() { return ui::makeRef<ZMMultipSelectViewController>(); }

    const fnd::Array& airLineNameArray() const { return m_airLineNameArray; }
    void setAirLineNameArray(fnd::Array airlines) { m_airLineNameArray = std::move(airlines); }
    const fnd::Array& selectedArray() const { return m_selectedArray; }
    void setDelegate(ui::Weak<ZMAirLineSelectDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::TableView>& selectTableView() const { return m_selectTableView; }

    void viewDidLoad() override;
    // The confirm button: the ticked entries to the delegate, then back one screen.
    void filter();

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  protected:
    ZMMultipSelectViewController() = default;

  private:
    bool isSelected(const fnd::Value& entry) const;
    void removeSelected(const fnd::Value& entry);
    void showConfirmButton(bool shown);

    fnd::Array m_airLineNameArray;
    ui::Ref<ui::TableView> m_selectTableView;
    fnd::Array m_selectedArray;
    ui::Weak<ZMAirLineSelectDelegate> m_delegate;
    ui::Ref<ui::BarButtonItem> m_confirmItem;
};

}  // namespace zm
