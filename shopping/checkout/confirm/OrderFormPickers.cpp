/*
 * Runs three pickers of the order form: a delivery-address chooser, a list where several choices
 * can be ticked, and a date or time picker. The address source fetches the list and turns it into
 * parallel arrays for the chooser, which hands the tapped address to a callback named in its
 * route. The multi-choice list collects ticked rows and hands them over once, when its screen
 * leaves the navigation stack. The date picker has no such final step and writes each change
 * straight into its form node.
 */
#include "shopping/checkout/confirm/OrderFormPickers.h"

#include "shopping/account/addresses/DeliverCalls.h"

#include "core/KGWRequest.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <array>

namespace zm {

namespace {

// The address callbacks a route may name.
constexpr std::array<const char*, 2> kAddressCallbacks{"selectAddressFinished:", "selectAddress:"};

}  // namespace

// --- address list ---

void ZMAddressDataSource::loadDataSource() {
    MultipleValueSelectorDataSource::loadDataSource();
    // The request holds itself until it answers; the answer reaches this source only while it lives.
    auto* self = this;
    // The callbacks capture a raw pointer that keeps nothing alive, so each must test the m_alive
    // token before touching the source. The test takes no lock, so it holds only if answers arrive
    // on the thread that destroys the source.
    m_request = deliver::send(
        deliver::kGetAddressList, {}, "addressList",
        [self, sent = std::weak_ptr<bool>(m_alive)](KGWRequest& request) {
            if (!sent.expired())
                self->addressListRequestSuccess(request);
        },
        [self, sent = std::weak_ptr<bool>(m_alive)](KGWRequest& request) {
            if (!sent.expired())
                self->addressListRequestFailed(request);
        });
}

// Row i of data, detailData and m_addressList must stay the same address, because the chooser uses
// the tapped row as an index into the list.
void ZMAddressDataSource::addressListRequestSuccess(KGWRequest& request) {
    m_request.reset();
    m_addressError.reset();
    m_addressList = ZMModel::modelArrayWithJSON<ZMShippingAddress>(request.responseJSON()["addressList"]);
    // An id that is already set wins over the selected address object. Once copied from the
    // object, the id is kept, so later loads no longer consult the object.
    if (m_selectedAddressId.empty()) {
        if (auto selected = m_selectedAddress.lock())
            m_selectedAddressId = selected->deliverId();
    }
    fnd::Value names = fnd::Value::array();
    fnd::Value addresses = fnd::Value::array();
    std::optional<std::size_t> marked;
    for (std::size_t row = 0; row < m_addressList.size(); ++row) {
        const auto& address = m_addressList[row];
        names.append(address->fullName());
        addresses.append(address->fullAddress());
        // An empty id marks nothing, so an address that has no id itself is not ticked by
        // accident. With ids 7, 9 and a selected id of 9, row 1 is marked; if an id occurs twice,
        // the later row wins.
        if (!m_selectedAddressId.empty() && address->deliverId() == m_selectedAddressId)
            marked = row;
    }
    // The arrays and the mark are replaced before success is reported, so anything that reads them
    // in response sees the new list.
    data = names;
    detailData = addresses;
    m_marked = marked;
    loadDataSourceSuccess();
}

// A failed load empties the rows and the mark as well as the list, so no old address can still be
// picked. The selected id is kept, and the next successful load can find its row again.
void ZMAddressDataSource::addressListRequestFailed(KGWRequest& request) {
    m_request.reset();
    m_addressError = deliver::errorMessage(request);
    m_addressList.clear();
    data = fnd::Value::array();
    detailData = fnd::Value::array();
    m_marked.reset();
    loadDataSourceFailed();
}

// --- address chooser ---

ZMAddressSelectViewController::ZMAddressSelectViewController()
    : MultipleValueSelectorController(ui::TableViewStyle::Grouped), m_addressSource(std::make_shared<ZMAddressDataSource>()) {}

// The constructor only makes the address source; it is attached here, together with the subtitle
// style that gives each row a second line.
ui::Ref<ZMAddressSelectViewController> ZMAddressSelectViewController::create() {
    auto chooser = ui::makeRef<ZMAddressSelectViewController>();
    chooser->setDataSource(chooser->m_addressSource);
    chooser->cellStyle = static_cast<int>(ui::TableViewCellStyle::Subtitle);
    chooser->rowHeight = 54;
    return chooser;
}

std::string ZMAddressSelectViewController::sampleURL() const {
    return "addressSelect://XXX?selectAddressSelector=selectAddress:&currentSelectedAddressId=1234556";
}

// The callback is cleared first, so configuring again cannot leave the previous one in force. The
// selected id is replaced only if the route carries one.
void ZMAddressSelectViewController::configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) {
    m_target = target;
    m_selector.clear();
    for (const auto& item : url.queryItems().value_or(std::vector<fnd::QueryItem>{})) {
        if (item.name == "currentSelectedAddressId") {
            m_currentSelectedAddressId = item.value;
            m_addressSource->setSelectedAddressId(item.value);
        } else if (item.name == "selectAddressSelector") {
            // The name comes from a route, so it is accepted only if it is in kAddressCallbacks
            // and the target responds to it. Any other name leaves m_selector as it was, and with
            // an empty m_selector a tap calls nothing.
            const bool known = std::find(kAddressCallbacks.begin(), kAddressCallbacks.end(), item.value) !=
                               kAddressCallbacks.end();
            if (known && target && target->respondsToSelector(item.value))
                m_selector = item.value;
        }
    }
}

void ZMAddressSelectViewController::viewDidLoad() {
    MultipleValueSelectorController::viewDidLoad();
    setTitle(kTitle);
    // The button belongs to this screen's navigation item, so its action holds the screen weakly;
    // a strong reference would keep both alive in a cycle.
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        kManageTitle, ui::BarButtonItemStyle::Bordered, [weak = ui::Weak<ui::ViewController>(self())] {
            auto me = weak.lock();
            auto list = makeNamedController("ZMDeliveryViewController");
            if (me && list && me->navigationController())
                me->navigationController()->pushViewController(list, true);
        }));
}

void ZMAddressSelectViewController::viewWillAppear(bool animated) {
    // Every appearance loads the list again: an address added in the address book shows at once.
    needReloadData = true;
    MultipleValueSelectorController::viewWillAppear(animated);
}

ui::Ref<ui::TableViewCell> ZMAddressSelectViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    auto cell = MultipleValueSelectorController::tableViewCellForRowAtIndexPath(table, path);
    const auto marked = m_addressSource->markedRow();
    // An unset mark compares unequal to every row. The accessory is set in both cases because a
    // reused cell would otherwise keep an old tick.
    cell->setAccessoryType(path.section == 0 && marked == path.row ? ui::TableViewCellAccessoryType::Checkmark
                                                                   : ui::TableViewCellAccessoryType::None);
    return cell;
}

// Passes the address to the callback, and itself neither moves the checkmark nor closes the
// screen. The target is held weakly and may be gone by now, in which case the tap only deselects
// the row.
void ZMAddressSelectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto& list = m_addressSource->addressList();
    auto target = m_target.lock();
    if (!target || m_selector.empty() || path.row >= list.size())
        return;
    target->performSelector(m_selector, fnd::Value::object(list[path.row]));
}

// --- multi-choice picker ---

ui::Ref<MultipleValueMultiSelectorController> MultipleValueMultiSelectorController::create(ui::TableViewStyle style) {
    return ui::makeRef<MultipleValueMultiSelectorController>(style);
}

void MultipleValueMultiSelectorController::viewDidLoad() {
    MultipleValueSelectorController::viewDidLoad();
    tableView().setBackgroundColor(gfx::Color::white(249 / 255.0));
}

// Gives null for a row beyond nodeArray, an empty node or a feature of another type. Callers treat
// null as an enabled choice without a group.
const ZMCreateTradeFeatureCell* MultipleValueMultiSelectorController::featureOfRow(std::size_t row) const {
    if (row >= nodeArray.size() || !nodeArray[row])
        return nullptr;
    return dynamic_cast<const ZMCreateTradeFeatureCell*>(nodeArray[row]->feature().get());
}

ui::Ref<ui::TableViewCell> MultipleValueMultiSelectorController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = MultipleValueSelectorController::tableViewCellForRowAtIndexPath(table, path);
    const bool ticked = std::find(m_selectedRows.begin(), m_selectedRows.end(), path) != m_selectedRows.end();
    cell->setAccessoryType(ticked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    const auto* feature = featureOfRow(path.row);
    cell->setUserInteractionEnabled(!(feature && feature->disabled() == "disabled"));
    return cell;
}

void MultipleValueMultiSelectorController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto* feature = featureOfRow(path.row);
    if (feature && feature->disabled() == "disabled")
        return;
    std::vector<ui::IndexPath> redraw{path};
    // With rows 1 and 2 in one group, tapping 1 selects it, tapping 2 replaces it, and tapping 2
    // again leaves the group empty.
    if (feature && !feature->group().empty()) {
        // Choices of one group act as one choice that can also be cleared.
        const auto sameGroup = std::find_if(m_selectedRows.rbegin(), m_selectedRows.rend(), [&](const ui::IndexPath& row) {
            const auto* other = featureOfRow(row.row);
            return other && other->group() == feature->group();
        });
        if (sameGroup != m_selectedRows.rend()) {
            // The path is copied before the erase, which invalidates the iterator. A reverse
            // iterator's base() lies one past its element, so the next one's base() is the element
            // itself: for rows 4, 7 with a match on 7, it points at 7 and not at the end.
            const ui::IndexPath previous = *sameGroup;
            m_selectedRows.erase(std::next(sameGroup).base());
            redraw.push_back(previous);
            if (previous != path)
                m_selectedRows.push_back(path);
        } else {
            m_selectedRows.push_back(path);
        }
    } else if (auto found = std::find(m_selectedRows.begin(), m_selectedRows.end(), path); found != m_selectedRows.end()) {
        m_selectedRows.erase(found);
    } else {
        m_selectedRows.push_back(path);
    }
    // Must follow the changes to m_selectedRows, since the redrawn cells take their ticks from it.
    table.reloadRowsAtIndexPaths(redraw, ui::TableViewRowAnimation::None);
}

void MultipleValueMultiSelectorController::viewWillDisappear(bool animated) {
    MultipleValueSelectorController::viewWillDisappear(animated);
    auto* navigation = navigationController();
    // Being covered by a pushed screen also makes this view disappear, but the controller is then
    // still in the stack and nothing is reported. Without a navigation controller, any
    // disappearance counts as leaving.
    const bool leaving = !navigation || std::find(navigation->viewControllers().begin(), navigation->viewControllers().end(),
                                                  self()) == navigation->viewControllers().end();
    if (!leaving || m_reported)
        return;
    // Set before the callback runs, so a further disappearance caused by it cannot report twice.
    // The rows go out in the order they were ticked, and may be none.
    m_reported = true;
    if (m_finish)
        m_finish(m_selectedRows);
}

// --- date picker ---

ZMDateSelectorController::Type ZMDateSelectorController::typeForInput(const ZMCreateTradeNodeTypeInput& input) {
    // A missing format becomes an empty string and, like "yyyy-MM-dd HH:mm", ends up as
    // DateAndTime.
    const auto format = input.dateFormatString().value_or("");
    if (format == "yyyy-MM-dd")
        return DateOnly;
    return format == "HH:mm" ? TimeOnly : DateAndTime;
}

ui::Ref<ZMDateSelectorController> ZMDateSelectorController::initWithDateSelectorType(
    Type type, rt::Ref<ZMCreateTradeNodeTypeInput> input) {
    auto picker = ui::makeRef<ZMDateSelectorController>();
    picker->m_type = type;
    picker->m_input = std::move(input);
    // The node's date is used only if its text is not empty and yields a date; otherwise the
    // current time replaces it. Without a node the picker still works, but nothing is stored.
    const auto date = picker->m_input ? picker->m_input->inputDate() : std::nullopt;
    if (picker->m_input && !picker->m_input->value().empty() && date) {
        picker->m_selectedDate = *date;
    } else {
        // Opening fills the field with now, even when the shopper only looks.
        picker->m_selectedDate = fnd::Date::now();
        picker->writeIntoNode();
    }
    return picker;
}

void ZMDateSelectorController::writeIntoNode() {
    // A node without a time validator has no format: nothing is written.
    if (!m_input)
        return;
    // The stored text follows the node's own format, not the fixed formats of the table rows.
    if (auto formatter = m_input->currentDateFormatter())
        m_input->setValue(formatter->stringFromDate(m_selectedDate));
}

void ZMDateSelectorController::loadView() {
    // The size is only a starting frame; the flexible masks let the root and the table follow the
    // real screen.
    auto root = ui::View::create({0, 0, 320, 416});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    root->addSubview(m_tableView);
    setView(root);
}

std::size_t ZMDateSelectorController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    return m_type == DateAndTime ? 2 : 1;
}

ui::Ref<ui::TableViewCell> ZMDateSelectorController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    // Both rows format the same m_selectedDate, so date and time are two views of one value.
    const fnd::DateFormatter formatter(showsDate(path.row) ? "yyyy-MM-dd" : "HH:mm");
    cell->textLabel()->setText(formatter.stringFromDate(m_selectedDate));
    return cell;
}

void ZMDateSelectorController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // One wheel is made on the first tap and then serves both rows. In a view 416 high it starts
    // at y 200, and the flexible top margin keeps it at the bottom when the height changes.
    if (!m_wheel) {
        const gfx::Rect b = view()->bounds();
        m_wheel = ui::DatePicker::create({0, b.height() - 216, b.width(), 216});
        m_wheel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
        // The screen keeps the wheel, so the wheel's action holds the screen weakly to avoid a
        // cycle.
        m_wheel->addAction(
            [weak = ui::Weak<ui::ViewController>(self())](ui::Control& control) {
                if (auto me = std::static_pointer_cast<ZMDateSelectorController>(weak.lock()))
                    me->dateChanged(fnd::Date(static_cast<ui::DatePicker&>(control).date()));
            },
            ui::ControlEventValueChanged);
    }
    // Mode and date are set again on each tap, because the wheel may last have served the other
    // row.
    m_wheel->setDatePickerMode(showsDate(path.row) ? ui::DatePickerMode::Date : ui::DatePickerMode::Time);
    m_wheel->setDate(m_selectedDate.timeIntervalSince1970());
    view()->addSubview(m_wheel);
    view()->bringSubviewToFront(m_wheel);
}

// Each wheel change reaches the node at once, so leaving the screen needs no saving step. The
// table is reloaded last, after m_selectedDate holds the new value its rows show.
void ZMDateSelectorController::dateChanged(fnd::Date date) {
    m_selectedDate = date;
    writeIntoNode();
    if (m_tableView)
        m_tableView->reloadData();
}

}  // namespace zm
