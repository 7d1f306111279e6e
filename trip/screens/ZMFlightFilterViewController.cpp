/*
 * Lets the user narrow a flight list by departure time and airline. Both choices live in the
 * shared filter form, and the two table rows are drawn from it. A tap on a row pushes a selection
 * screen, whose delegate call writes the choice into the form and reloads the table. The foot
 * button runs filter(), which tells the delegate that the conditions are ready and goes back.
 * Choices are written when made, not when the button is tapped.
 */
#include "trip/screens/ZMFlightFilterViewController.h"

#include "core/ZMUserTrack.h"
#include "platform/ui/NavigationController.h"
#include "trip/screens/ZMSelectCell.h"

namespace zm {

namespace {

constexpr const char* kFilterTrackPage = "Page_FlightList";

// Stands for no airline restriction; updateAirLineResult() recognises it by its "ALSN" text, so
// both must use the same word.
fnd::Value allAirlinesEntry() { return fnd::Value(fnd::Dictionary{{"ALSN", "全部"}, {"ALC", "ALL"}}); }

}  // namespace

void ZMFlightFilterViewController::viewDidLoad() {
    setTitle("筛选");
    ZMTripBaseViewController::viewDidLoad();
    m_form = ZMFlightFilterForm::shareZMFLFilterFrom();
    // The position in this list is what the form stores as time index, so reordering the entries
    // changes the meaning of a stored choice.
    m_timeArray = {"全天", "0:00-6:00", "6:00-12:00", "12:00-18:00", "18:00-24:00"};

    m_filterTableView = makeTripListTable(*this);
    m_filterTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_filterTableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_filterTableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setFootTitle("筛选");
    setFootBtnType(3);
    setFootButtonClickSelector(selector(&ZMFlightFilterViewController::filter));
    m_filterTableView->setTableFooterView(loadFootView());

    // An empty choice is turned into the entry for all airlines before the row text is built, so
    // the row does not start out blank.
    if (m_form->airNameArray().empty())
        m_form->airNameArray().push_back(allAirlinesEntry());
    updateAirLineResult();
}

// Builds the airline row's text: names "A" and "B" give "A,B". An entry "全部" anywhere in the list
// replaces the whole text, whatever was joined before it.
void ZMFlightFilterViewController::updateAirLineResult() {
    m_airLineResult.clear();
    for (const fnd::Value& chosen : m_form->airNameArray()) {
        const std::string name = chosen["ALSN"].stringValue();
        if (name == "全部") {
            m_airLineResult = "全部";
            return;
        }
        m_airLineResult += m_airLineResult.empty() ? name : "," + name;
    }
}

void ZMFlightFilterViewController::filter() {
    // Holds the screen until the method ends, in case the delegate's callback drops the last other
    // reference. If the delegate is gone, the screen just goes back.
    auto protector = self();
    if (auto delegate = m_delegate.lock())
        delegate->flightFilterWithCondition();
    popBack();
}

// The parent index is ignored, as there is only one list of times.
void ZMFlightFilterViewController::didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t) {
    m_form->setTimeIndex(index);
    m_filterTableView->reloadData();
}

// The summary has to be rebuilt before the reload, because the row shows the cached text and not
// the form's array.
void ZMFlightFilterViewController::didSelectedAirLine(const fnd::Array& airlines) {
    m_form->setAirNameArray(airlines);
    updateAirLineResult();
    m_filterTableView->reloadData();
}

std::size_t ZMFlightFilterViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) { return 2; }

ui::Ref<ui::TableViewCell> ZMFlightFilterViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMSelectCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = ZMSelectCell::create(ui::TableViewCellStyle::Default, "Cell");
        cell->setBackgroundColor(gfx::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    if (path.row == 0) {
        // A negative index turns into a very large number in this cast, so one bounds test covers
        // both ends: 2 shows "6:00-12:00", while -1 or 5 shows an empty text.
        const auto index = static_cast<std::size_t>(m_form->timeIndex());
        cell->textLabel()->setText("起飞时段");
        cell->label()->setText(index < m_timeArray.size() ? m_timeArray[index] : std::string());
    } else {
        cell->textLabel()->setText("航空公司");
        cell->label()->setText(m_airLineResult);
    }
    return cell;
}

void ZMFlightFilterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    if (path.row == 0) {
        auto list = ZMSelectViewController::create();
        list->setTitle("起飞时段");
        list->setData(m_timeArray);
        // Hands over the current choice so the list can start from it; the new one comes back
        // through didSelectedWithIndexParentIndex().
        list->setOldSelectedIndex(m_form->timeIndex());
        list->setParentSelectedIndex(0);
        list->setDelegate(selfAs<ZMSelectDelegate>(this));
        navigation->pushViewController(list, true);
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kFilterTrackPage), "Button-FlightTime");
    } else {
        auto list = ZMMultipSelectViewController::create();
        list->setTitle("航空公司");
        // Passes the airlines on offer, not the chosen ones; the choice comes back through
        // didSelectedAirLine().
        list->setAirLineNameArray(m_airlineArray);
        list->setDelegate(selfAs<ZMAirLineSelectDelegate>(this));
        navigation->pushViewController(list, true);
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kFilterTrackPage), "Button-Airlines");
    }
}

}  // namespace zm
