/*
 * Lets the user tick several airlines in a list and hands the ticked entries to a delegate. The
 * ticks live in m_selectedArray, which is filled from the shared filter form on loading, changed
 * by taps and read again whenever a cell is built. Row 0 stands for the whole list. Nothing goes
 * back to the delegate until the confirm button runs filter.
 */
#include "trip/screens/ZMMultipSelectViewController.h"

#include "platform/ui/NavigationController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMSelectViewController.h"
#include "trip/service/ZMFlightForms.h"

#include <algorithm>

namespace zm {

namespace {

// Airline entries are the same entry when their short name and code are.
bool sameAirline(const fnd::Value& a, const fnd::Value& b) { return a["ALSN"] == b["ALSN"] && a["ALC"] == b["ALC"]; }

}  // namespace

void ZMMultipSelectViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    auto confirm = ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_icon_confirm.png"),
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMMultipSelectViewController>(self()),
                                    &ZMMultipSelectViewController::filter));
    m_confirmItem = ui::BarButtonItem::createWithCustomView(confirm);
    navigationItem()->setRightBarButtonItem(m_confirmItem);

    m_selectTableView = makeTripListTable(*this);
    m_selectTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_selectTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));

    m_selectedArray.clear();
    for (const fnd::Value& chosen : ZMFlightFilterForm::shareZMFLFilterFrom()->airNameArray()) {
        // The stored entry for all airlines is expanded into every entry of the list, row 0
        // included, so that each row shows its tick.
        if (chosen["ALC"].stringValue() == "ALL") {
            m_selectedArray.clear();
            for (const fnd::Value& entry : m_airLineNameArray)
                if (!isSelected(entry))
                    m_selectedArray.push_back(entry);
        } else if (!isSelected(chosen)) {
            // An airline that is not in the present list is kept too, and goes back to the
            // delegate on confirming.
            m_selectedArray.push_back(chosen);
        }
    }
}

// Compares by name and code, because entries from the filter form are separate from those in the
// list.
bool ZMMultipSelectViewController::isSelected(const fnd::Value& entry) const {
    return std::any_of(m_selectedArray.begin(), m_selectedArray.end(),
                       [&](const fnd::Value& chosen) { return sameAirline(chosen, entry); });
}

void ZMMultipSelectViewController::removeSelected(const fnd::Value& entry) {
    std::erase_if(m_selectedArray, [&](const fnd::Value& chosen) { return sameAirline(chosen, entry); });
}

// Touches the navigation item just when the state changes. m_confirmItem keeps the button so that
// it can be put back.
void ZMMultipSelectViewController::showConfirmButton(bool shown) {
    const bool present = navigationItem()->rightBarButtonItem() != nullptr;
    if (shown && !present)
        navigationItem()->setRightBarButtonItem(m_confirmItem);
    else if (!shown && present)
        navigationItem()->setRightBarButtonItem(nullptr);
}

// The local reference keeps this controller alive until the end, as the delegate or the pop may
// release the last other one. The screen closes even when the delegate is gone.
void ZMMultipSelectViewController::filter() {
    auto protector = self();
    if (auto delegate = m_delegate.lock())
        delegate->didSelectedAirLine(m_selectedArray);
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

std::size_t ZMMultipSelectViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return m_airLineNameArray.size();
}

ui::Ref<ui::TableViewCell> ZMMultipSelectViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& path) {
    const fnd::Value& entry = m_airLineNameArray[path.row];
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "AirlineCell");
    cell->textLabel()->setText(entry["ALSN"].stringValue());
    cell->setAccessoryType(isSelected(entry) ? ui::TableViewCellAccessoryType::Checkmark
                                             : ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

// With row 0, A and B all ticked, unticking B also unticks row 0 and leaves A. Ticking B again
// gives A and B, while row 0 stays unticked until it is tapped itself.
void ZMMultipSelectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const fnd::Value entry = m_airLineNameArray[path.row];
    const bool wasTicked = isSelected(entry);
    if (path.row != 0) {
        if (!wasTicked) {
            m_selectedArray.push_back(entry);
        } else {
            removeSelected(entry);
            removeSelected(m_airLineNameArray[0]);
        }
    } else {
        // Clearing first covers both cases: a ticked row 0 ends with nothing selected, an unticked
        // one with a copy of the whole list.
        m_selectedArray.clear();
        if (!wasTicked)
            m_selectedArray = m_airLineNameArray;
    }
    // With nothing ticked the confirm button goes away, so an empty selection made here cannot be
    // confirmed.
    showConfirmButton(!m_selectedArray.empty());
    table.reloadData();
}

}  // namespace zm
