#pragma once
// The filter of the flight result list (title "筛选"): one departure-time slot and a set of airlines, kept in
// the shared filter form as soon as they are chosen; its "筛选" button asks the result list to apply them.

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMMultipSelectViewController.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <string>
#include <vector>

namespace zm {

// The result list, which rebuilds its list from the filter form.
class ZMFilterDelegate {
  public:
    virtual ~ZMFilterDelegate() = default;
    virtual void flightFilterWithCondition() {}
};

class ZMFlightFilterViewController : public ZMTripBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ZMSelectDelegate,
                                     public ZMAirLineSelectDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMFlightFilterViewController> create() { return ui::makeRef<ZMFlightFilterViewController>(); }

    // The time slots by number: 0 "全天", then the four six-hour slots.
    const std::vector<std::string>& timeArray() const { return m_timeArray; }
    // The airlines to choose from; entry 0 is {"ALSN": "全部", "ALC": "ALL"}.
    const fnd::Array& airlineArray() const { return m_airlineArray; }
    void setAirlineArray(fnd::Array airlines) { m_airlineArray = std::move(airlines); }
    const std::string& airLineResult() const { return m_airLineResult; }
    void setDelegate(ui::Weak<ZMFilterDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::TableView>& filterTableView() const { return m_filterTableView; }

    void viewDidLoad() override;
    // The foot button "筛选": the result list applies the form, then the screen leaves.
    void filter();
    void didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) override;
    void didSelectedAirLine(const fnd::Array& airlines) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  protected:
    ZMFlightFilterViewController() = default;

  private:
    void updateAirLineResult();

    ui::Ref<ui::TableView> m_filterTableView;
    std::vector<std::string> m_timeArray;
    fnd::Array m_airlineArray;
    rt::Ref<ZMFlightFilterForm> m_form;
    std::string m_airLineResult;
    ui::Weak<ZMFilterDelegate> m_delegate;
};

}  // namespace zm
