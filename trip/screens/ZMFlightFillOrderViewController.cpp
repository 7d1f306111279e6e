/*
 * Collects and checks the data of a flight order, then goes through two service answers before the
 * confirmation opens. Passengers live in the shared order form, the receipt choice in the user
 * defaults, and the contact text and address in this screen; the table is redrawn from these after
 * a change. order() runs the local checks and asks for the seat count, handleGetTicketNum()
 * compares that with the passengers and asks for the fares, and handleGetTicketDetail() completes
 * the form and pushes the confirmation. viewDidLoad() has to run first, since it sets the form,
 * table and contact fields the other methods use.
 */
#include "trip/screens/ZMFlightFillOrderViewController.h"

#include "core/PlugInManager.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/screens/AlertHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightOrderConfirmViewController.h"
#include "trip/screens/ZMFlightPassengerScreens.h"
#include "trip/screens/ZMInputCell.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMUtility.h"

#include <algorithm>

namespace zm {
namespace {

// Must agree with the 50 that tableViewHeightForHeaderInSection returns in the class declaration,
// or the header views and their slots differ in height.
constexpr double kFormHeaderHeight = 50;
// order() lets 9 passengers through and refuses 10. The 9 is also written out in
// kMaxPassengersMessage, so change both together.
constexpr std::size_t kMaxPassengers = 9;

// Cuts in place and searches on from the spot of the last cut, so text to the left of it is not
// scanned again. The part must not be empty: an empty string is found at every position and the
// loop would not end.
void eraseAll(std::string& text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// With a count of 2, "剩余%d张机票，只支持%d位" becomes "剩余2张机票，只支持2位".
std::string passengerCountText(const char* format, int count) {
    // Both places of the message carry the same number.
    std::string text = format;
    // Searching from the front again still ends, because the digits put in cannot form a new "%d".
    for (auto at = text.find("%d"); at != std::string::npos; at = text.find("%d"))
        text.replace(at, 2, std::to_string(count));
    return text;
}

}  // namespace

// These strings are how the methods are reached by name at run time. "selectAddressFinished:" is
// also spelled out in the URL built by selectAddress(), so the two must stay the same.
void ZMFlightFillOrderViewController::describeClass(rt::ClassDescription<ZMFlightFillOrderViewController>& d) {
    d.method("setFlight:", &ZMFlightFillOrderViewController::setFlightValue);
    d.method("selectAddressFinished:", &ZMFlightFillOrderViewController::selectAddressFinished);
}

void ZMFlightFillOrderViewController::setFlightValue(const fnd::Value& flight) {
    // An object of another type casts to null here. viewDidLoad() replaces a null flight with an
    // empty one if it runs afterwards.
    setFlight(std::dynamic_pointer_cast<ZMFlight>(flight.objectValue()));
}

// Reads the stored flag at each call, so the row count, the switch and the checks in order() agree
// without a member to keep in step.
bool ZMFlightFillOrderViewController::receiptWanted() {
    return fnd::UserDefaults::standardUserDefaults().boolForKey(kReceiptWantedKey);
}

// Decides whether section 2 exists. The null test comes first so that a screen without a flight
// gives false instead of dereferencing it.
bool ZMFlightFillOrderViewController::hasReceiptSection() const {
    return m_flight && m_flight->isSupport_itinerary && !m_flight->isQijian;
}

// The flight and the form are set before the table gets its data source, because the row methods
// read m_form without a null check.
void ZMFlightFillOrderViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    (void)ZMUserTrack::trackPageEnter(ZMTrackPage(kTrackPage));
    setTitle("订购机票");
    // An empty flight stands in when none was set, since order() and the service answers
    // dereference m_flight directly.
    if (!m_flight)
        m_flight = std::make_shared<ZMFlight>();
    // This is the shared form, not a copy: deleting a passenger here changes it for whoever else
    // holds it.
    m_form = ZMFlightOrderForm::shareZMFlightOrderForm();
    // order() later measures each birthday against this date to find the passenger type.
    m_form->departDate = ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->departDates();

    m_table = ui::TableView::create({0, 0, 320, view()->bounds().height() - 44}, ui::TableViewStyle::Grouped);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // The table stays in editing mode so that passenger rows offer their delete control. Selection
    // has to be allowed explicitly in that mode, or a tap on the address row would not be
    // reported.
    m_table->setEditing(true);
    m_table->setAllowsSelectionDuringEditing(true);
    // Title, type and selector are set ahead of loadFootView(), which takes no arguments of its
    // own. The selector makes the foot button call order().
    setFootTitle("下一步");
    setFootBtnType(3);
    setFootButtonClickSelector(selector(&ZMFlightFillOrderViewController::order));
    m_table->setTableFooterView(loadFootView());
    view()->addSubview(m_table);
    // The contact fields exist from the start: the checks read them before any row is drawn.
    (void)contactCell(0);
    (void)contactCell(1);

    // Each load starts with the receipt switched off, whatever value an earlier order left in the
    // defaults.
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setBoolForKey(false, kReceiptWantedKey);
    (void)defaults.synchronize();
}

void ZMFlightFillOrderViewController::viewWillAppear(bool animated) {
    ZMTripBaseViewController::viewWillAppear(animated);
    // Passengers chosen or added on the passenger screens show at once.
    if (m_table)
        m_table->reloadData();
}

// --- the table ---

std::optional<std::size_t> ZMFlightFillOrderViewController::numberOfSectionsInTableView(ui::TableView&) {
    // Sections are 0 for passengers, 1 for the contact and 2 for the receipt. The other table
    // methods test these numbers directly, so a new section must go after them or all the tests
    // must change.
    return hasReceiptSection() ? 3 : 2;
}

// With the receipt off, section 2 has no rows but keeps its header, so the switch that brings the
// address row back stays within reach.
std::size_t ZMFlightFillOrderViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section == 0)
        return m_form->departPassengers.size();
    if (section == 1)
        return 2;
    return receiptWanted() ? 1 : 0;
}

ui::Ref<ui::TableViewCell> ZMFlightFillOrderViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath& path) {
    // Contact rows come from the cached cells; the passenger and address rows below are built anew
    // on each call and take their text from the current data.
    if (path.section == 1)
        return contactCell(path.row);
    if (path.section == 0) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "passengerCell");
        // The row is the index into the shared passenger list, so the table must be reloaded
        // whenever that list changes; at() throws on an index past the end.
        const auto& passenger = m_form->departPassengers.at(path.row);
        cell->textLabel()->setFont(gfx::Font::boldSystemFont(16));
        cell->textLabel()->setText(passenger->passengerName.value_or(""));
        cell->detailTextLabel()->setText(passenger->certificateId.value_or(""));
        return cell;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "addressCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText("收货地址");
    cell->detailTextLabel()->setText(addressText());
    // Points to the label of the address cell built last, so it changes with each redraw of that
    // row.
    m_addressLabel = cell->detailTextLabel();
    return cell;
}

// Row 0 is the name and any other row the phone. The chosen member is bound by reference, so the
// assignment at the end is what fills the cache; viewDidLoad() relies on this to create both
// fields early.
ui::Ref<ui::TableViewCell> ZMFlightFillOrderViewController::contactCell(std::size_t row) {
    // Each contact cell is made once: its field keeps what was typed across reloads.
    auto& cell = row == 0 ? m_contactNameCell : m_contactPhoneCell;
    if (cell)
        return cell;
    auto input = ZMInputCell::create(ui::TableViewCellStyle::Default, row == 0 ? "contactNameCell" : "contactPhoneCell");
    auto field = input->textView();
    field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    if (row == 0) {
        input->textLabel()->setText("联系人姓名");
        field->setKeyboardType(ui::KeyboardType::NamePhonePad);
        field->setReturnKeyType(ui::ReturnKeyType::Next);
        // The field starts with the last contact known to ZMContactPersonUtil, the same place
        // storeContact() writes to, or empty if there is none.
        field->setText(ZMContactPersonUtil::latestContactPerson().value_or(""));
        m_contactNameField = field;
    } else {
        input->textLabel()->setText("联系人电话");
        field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setText(ZMContactPersonUtil::latestContactPhone().value_or(""));
        m_contactPhoneField = field;
    }
    cell = input;
    return cell;
}

std::optional<bool> ZMFlightFillOrderViewController::tableViewCanEditRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& path) {
    // Limits editing to passengers; without this the always-editing table would treat the contact
    // and address rows as editable too.
    return path.section == 0;
}

std::optional<ui::TableViewCellEditingStyle> ZMFlightFillOrderViewController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    return path.section == 0 ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

// Removes the passenger from the shared form and redraws. Any other style, another section or a
// row past the end is ignored, so a late call for a row already gone does no harm to the list.
void ZMFlightFillOrderViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                  ui::TableViewCellEditingStyle style,
                                                                                  const ui::IndexPath& path) {
    auto& passengers = m_form->departPassengers;
    if (style != ui::TableViewCellEditingStyle::Delete || path.section != 0 || path.row >= passengers.size())
        return;
    passengers.erase(passengers.begin() + static_cast<std::ptrdiff_t>(path.row));
    m_table->reloadData();
}

std::optional<double> ZMFlightFillOrderViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& path) {
    // The address row is taller because its Subtitle cell stacks two lines of text.
    return path.section == 2 ? 60 : 44;
}

ui::Ref<ui::View> ZMFlightFillOrderViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                  std::size_t section) {
    if (section == 0)
        return headerWithButton("登机人信息", "＋添加登机人", kAddPassengerTag);
    if (section == 1)
        return headerWithButton("联系人信息", "＋从通讯录导入", kImportContactTag);
    return receiptHeader();
}

// Builds the header for the passenger and contact sections. The tag is the only thing that tells
// the two buttons apart: the tap handler passes it to showContact(), which picks the action.
ui::Ref<ui::View> ZMFlightFillOrderViewController::headerWithButton(const std::string& title,
                                                                   const std::string& buttonTitle, int tag) {
    auto header = ui::View::create({0, 0, 320, kFormHeaderHeight});
    header->setBackgroundColor(gfx::Color::clear());
    auto label = triplook::label({20, 15, 150, 25}, gfx::Font::boldSystemFont(17), triplook::grey(76));
    label->setText(title);
    header->addSubview(label);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({180, 12, 130, 31});
    button->setTag(tag);
    button->setBackgroundImage(triplook::stretchedPicture("trip_btn_forbar_normal.png", 12), ui::ControlStateNormal);
    button->setBackgroundImage(triplook::stretchedPicture("trip_btn_gray_pressed.png", 12), ui::ControlStateHighlighted);
    button->setTitle(buttonTitle, ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    button->setTitleColor(triplook::grey(76), ui::ControlStateNormal);
    // The handler receives the screen as its base class, so it is cast back before showContact()
    // can be called.
    sendOnTap(*button, [](ZMTripBaseViewController& screen, ui::Button& tapped) {
        if (auto* form = dynamic_cast<ZMFlightFillOrderViewController*>(&screen))
            form->showContact(tapped.tag());
    });
    header->addSubview(button);
    return header;
}

// Makes a new switch each time the header is asked for. Its position is taken from the stored
// flag, which keeps it right after the reload that valueChanged() triggers.
ui::Ref<ui::View> ZMFlightFillOrderViewController::receiptHeader() {
    auto header = ui::View::create({0, 0, 320, kFormHeaderHeight});
    header->setBackgroundColor(gfx::Color::clear());
    auto label = triplook::label({20, 15, 200, 25}, gfx::Font::boldSystemFont(14), triplook::grey(76));
    label->setText("是否需要发票（快递费:10元）");
    header->addSubview(label);
    m_receiptSwitch = ui::Switch::create({220, 12, 79, 27});
    m_receiptSwitch->setOn(receiptWanted());
    // The action holds the screen weakly: the screen owns the switch and the switch its action, so
    // a strong reference would close a circle and keep the screen alive.
    m_receiptSwitch->addAction(
        [weak = rt::Weak<ui::ViewController>(self())](ui::Control& control) {
            auto screen = std::dynamic_pointer_cast<ZMFlightFillOrderViewController>(weak.lock());
            if (auto* receipt = dynamic_cast<ui::Switch*>(&control); screen && receipt)
                screen->valueChanged(*receipt);
        },
        ui::ControlEventValueChanged);
    header->addSubview(m_receiptSwitch);
    return header;
}

// Joins name, province, city, area and detail in that order with nothing between them; without a
// chosen address it returns the prompt to select one.
std::string ZMFlightFillOrderViewController::addressText() const {
    if (!m_selectedAddress)
        return "请选择收货地址";
    std::string text;
    for (const std::string& part : {m_selectedAddress->fullName(), m_selectedAddress->province(),
                                    m_selectedAddress->city(), m_selectedAddress->area(),
                                    m_selectedAddress->addressDetail()})
        text += part;
    return text;
}

void ZMFlightFillOrderViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) {
    // Clears the highlight for a tap in any section, though only the address row leads somewhere.
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 2)
        selectAddress();
}

// --- actions ---

void ZMFlightFillOrderViewController::showContact(int tag) {
    if (tag == kAddPassengerTag) {
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), "Button-AddName");
        // A cached passenger list opens at once with no request. A missing or empty cache asks the
        // service, whose answer arrives in handleGetPassener().
        const auto cached = ZMCacheEngine::loadPasseners();
        if (cached && !cached->empty())
            openPassengerList(*cached);
        else
            ZMFlightManager::getPassenerListwithDelegate(flightDelegate());
        return;
    }
    // Tags other than the two known ones are ignored.
    if (tag != kImportContactTag)
        return;
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), "Button-AddFromMaillist");
    auto picker = ui::PeoplePickerController::create();
    picker->setPickerDelegate(selfAs<ui::PeoplePickerDelegate>(this));
    presentViewController(picker, true);
}

// Caches the answer, then opens the list, or goes straight to the add screen when there is nobody
// to list. An empty answer is saved too, but showContact() treats an empty cache like none and
// asks again.
bool ZMFlightFillOrderViewController::handleGetPassener(const TripList<ZMPassenger>& passengers) {
    (void)ZMCacheEngine::savePasseners(passengers);
    if (!passengers.empty()) {
        openPassengerList(passengers);
    } else if (navigationController()) {
        navigationController()->pushViewController(ZMFlightPassengerAddViewController::create(), true);
    }
    return true;
}

void ZMFlightFillOrderViewController::openPassengerList(const TripList<ZMPassenger>& passengers) {
    auto list = ZMFlightPassenerListViewController::create();
    list->setPassenerArray(passengers);
    if (navigationController())
        navigationController()->pushViewController(list, true);
}

// "+86" goes last so that it is found even when other marks split it. For example "+8-6 (123)
// 4567-8901" loses its dashes, brackets and spaces first, giving "+8612345678901", and then
// becomes "12345678901", the 11 characters order() expects. A leading "86" without the plus stays.
std::string ZMFlightFillOrderViewController::bareContactPhone(std::string phone) {
    for (const char* part : {"-", "(", ")", " ", "+86"})
        eraseAll(phone, part);
    return phone;
}

// Copies the picked person into the two fields, then from the fields into the order form and the
// remembered contact. Returning false tells the picker to do nothing further with the phone number
// itself.
std::optional<bool> ZMFlightFillOrderViewController::peoplePickerShouldContinueAfterSelectingPhone(
    ui::PeoplePickerController& picker, const contacts::Person& person, std::size_t phoneIndex) {
    std::string name = person.compositeName();
    eraseAll(name, " ");
    if (m_contactNameField)
        m_contactNameField->setText(name);
    // An index past the person's phones leaves the phone field as it was, while the name is still
    // replaced.
    if (phoneIndex < person.phones.size() && m_contactPhoneField)
        m_contactPhoneField->setText(bareContactPhone(person.phones[phoneIndex].value));
    takeContactFromFields();
    picker.dismissViewControllerAnimated(true);
    storeContact();
    return false;
}

void ZMFlightFillOrderViewController::peoplePickerDidCancel(ui::PeoplePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

// Each flip drops the chosen address, so switching the receipt off and on again means choosing
// anew. The flag is stored before the reload because both the row count and the new switch read
// it.
void ZMFlightFillOrderViewController::valueChanged(ui::Switch& receipt) {
    (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(kTrackPage), "Button-IfInvoice");
    m_selectedAddress.reset();
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setBoolForKey(receipt.isOn(), kReceiptWantedKey);
    (void)defaults.synchronize();
    m_table->reloadData();
}

void ZMFlightFillOrderViewController::selectAddress() {
    // An empty id marks that no address is chosen yet.
    const std::string id = m_selectedAddress ? m_selectedAddress->deliverId() : "";
    // The URL names the method to call back and the address to mark as current. The selector gets
    // this screen as its target, so the answer returns through selectAddressFinished().
    const auto url = fnd::Url::urlWithString(std::string(kAddressSelectScheme) +
                                             "://xxx?selectAddressSelector=selectAddressFinished:&"
                                             "currentSelectedAddressId=" +
                                             id);
    auto selector = PlugInManager::getPluginFromURLTarget(url, self());
    if (selector && navigationController())
        navigationController()->pushViewController(selector, true);
}

// An answer that is not a shipping address is ignored and keeps the earlier choice.
void ZMFlightFillOrderViewController::selectAddressFinished(const fnd::Value& address) {
    auto chosen = std::dynamic_pointer_cast<ZMShippingAddress>(address.objectValue());
    if (!chosen)
        return;
    m_selectedAddress = std::move(chosen);
    m_table->reloadData();
    // Pops only while another screen is on top; if the selector has already gone, a pop would take
    // this form away instead.
    if (navigationController() && navigationController()->topViewController().get() != this)
        navigationController()->popViewControllerAnimated(true);
}

void ZMFlightFillOrderViewController::backToRoot() {
    // With a cancel title given, the OK button has index 1, which is the index
    // alertViewClickedButtonAtIndex() waits for.
    showAlertWithTitle("返回首页", selfAs<ui::AlertViewDelegate>(this), "亲！您确定要放弃购买返回首页吗?",
                       std::string("取消"), std::string(kAlertOkTitle), kBackToRootAlertTag);
}

// Compares each pair once, with j starting after i. Names are compared exactly as stored, and two
// passengers without a name count as equal.
bool ZMFlightFillOrderViewController::hasPassengersWithSameName() const {
    const auto& passengers = m_form->departPassengers;
    for (std::size_t i = 0; i < passengers.size(); ++i)
        for (std::size_t j = i + 1; j < passengers.size(); ++j)
            if (passengers[i]->passengerName == passengers[j]->passengerName)
                return true;
    return false;
}

// Remembers the contact for filling the fields next time; it does not touch the order form, which
// is the task of takeContactFromFields().
void ZMFlightFillOrderViewController::storeContact() {
    ZMContactPersonUtil::update(m_contactNameField ? m_contactNameField->text() : "",
                                m_contactPhoneField ? m_contactPhoneField->text() : "");
}

void ZMFlightFillOrderViewController::takeContactFromFields() {
    m_form->departContactName = m_contactNameField ? m_contactNameField->text() : "";
    m_form->departContactPhone = m_contactPhoneField ? m_contactPhoneField->text() : "";
}

// Checks run in a fixed order and the first failure shows its alert and ends the method, so the
// user sees one message per tap. The contact is stored before the checks and survives a refused
// order.
void ZMFlightFillOrderViewController::order() {
    storeContact();
    m_contactNameField->resignFirstResponder();
    m_contactPhoneField->resignFirstResponder();
    const std::string name = m_contactNameField->text(), phone = m_contactPhoneField->text();
    auto refuse = [](const char* title, const std::string& message) { showAlertWithTitle(title, message); };
    auto& passengers = m_form->departPassengers;
    if (name.empty())
        return refuse("信息输入不完整", "亲！请输入联系人姓名。");
    if (phone.empty())
        return refuse("信息输入不完整", "亲！请输入联系方式。");
    // Only the length is tested: 10 or 12 characters are refused, and the content of an
    // 11-character text is not looked at.
    if (fnd::utf16Length(phone) != 11)
        return refuse("信息错误", "亲！请输入正确的联系方式。");
    if (passengers.empty())
        return refuse("信息不完整", "亲！您还没有添加登机人信息。");
    if (hasPassengersWithSameName())
        return refuse("无法购买", "亲！航空公司暂不支持有同名同姓的乘机人线上预定,请联系代理商。");
    // The flag was cleared at load and this class sets it only from the switch, so an address is
    // asked for only after the user turned the receipt on.
    if (receiptWanted() && !m_selectedAddress)
        return refuse("信息不完整", "亲！请先选择收货地址");
    // Type 0 counts as adult and any other value as minor. The type worked out here is also
    // written back to the passenger, so the confirmation gets the updated value through the shared
    // form.
    bool adult = false, minor = false;
    for (const auto& passenger : passengers) {
        // An unreadable birthday keeps the type the passenger came with.
        if (auto type = ZMUtility::passengerType(passenger->birthday.value_or(""), m_form->departDate.value_or("")))
            passenger->passengerType = fnd::Value(*type);
        (passenger->passengerType.intValue() == 0 ? adult : minor) = true;
    }
    // The seller's rule is tested before the rule about children travelling alone, so a lone child
    // at a seller without child tickets gets this message.
    if (minor && !m_flight->isSupport_children)
        return refuse("此商家不售儿童票", "亲！此商家暂不支持儿童票在线购买，您可以选择其他商家购买。");
    if (minor && !adult)
        return refuse("儿童票不能单独购买", "亲！儿童票必须跟成人票一起购买。");
    if (passengers.size() > kMaxPassengers)
        return refuse("购票张数限制", kMaxPassengersMessage);
    // A first test against the number that came with the flight, which needs no request. With 2
    // left and 3 passengers the order stops here; with 3 left it goes on to ask the service for
    // the current count.
    const int left = static_cast<int>(m_flight->leftNumber.intValue());
    if (left < static_cast<int>(passengers.size()))
        return refuse("票不够了", passengerCountText("亲，此价格剩余%d张机票，只支持%d位乘客购买", left));
    ZMFlightManager::getTicketNumwithFlight(*m_flight, flightDelegate());
}

// For 3 passengers, 0 seats shows the sold-out alert, 2 seats the alert with the number left, and
// 3 seats moves on to the fares. The tags let the alert callback tell the first two apart.
bool ZMFlightFillOrderViewController::handleGetTicketNum(const fnd::Value& cabinNumber) {
    const auto seats = cabinNumber.intValue();
    if (seats <= 0) {
        showAlertWithTitle(kAlertDefaultTitle, selfAs<ui::AlertViewDelegate>(this), "亲，该航班座位已经售完，请重新选择",
                           std::nullopt, std::string(kAlertOkTitle), kSoldOutAlertTag);
    } else if (seats < static_cast<std::int64_t>(m_form->departPassengers.size())) {
        showAlertWithTitle(kAlertDefaultTitle, selfAs<ui::AlertViewDelegate>(this),
                           passengerCountText("亲，此价格剩余%d张机票，只支持%d位乘客购买。", static_cast<int>(seats)),
                           std::nullopt, std::string(kAlertOkTitle), kFewSeatsAlertTag);
    } else {
        ZMFlightManager::getTicketDetail(*m_flight, flightDelegate());
    }
    return true;
}

// Reads the fields once more, so text changed while the requests were running still reaches the
// form. The address passed on is null if none was chosen.
bool ZMFlightFillOrderViewController::handleGetTicketDetail(const TripList<ZMTicketPrice>& prices) {
    takeContactFromFields();
    m_form->flight = m_flight;
    auto confirm = ZMFlightOrderConfirmViewController::create();
    confirm->setForm(m_form);
    confirm->setTickePriceInfo(prices);
    confirm->setSelectedAddress(m_selectedAddress);
    if (navigationController())
        navigationController()->pushViewController(confirm, true);
    return true;
}

// Handles the answers of this screen's alerts. The few-seats alert has no branch, so closing it
// leaves the user on the form, where passengers can be deleted.
void ZMFlightFillOrderViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (alert.tag() == kBackToRootAlertTag && index == 1) {
        navigation->popToRootViewControllerAnimated(true);
    } else if (alert.tag() == kSoldOutAlertTag) {
        // Looks for the flight list from the bottom of the stack. If it is found, the refresh
        // notice is posted before returning to it; if not, the user stays here.
        const auto& stack = navigation->viewControllers();
        auto list = std::find_if(stack.begin(), stack.end(), [](const auto& screen) {
            return std::dynamic_pointer_cast<ZMFlightListViewController>(screen) != nullptr;
        });
        if (list == stack.end())
            return;
        fnd::NotificationCenter::defaultCenter().postNotificationName(kRefreshFlightListNotification);
        navigation->popToViewController(*list, true);
    }
}

// --- the contact fields ---

void ZMFlightFillOrderViewController::textFieldDidBeginEditing(ui::TextField& field) { scrollViewToCenterOfScreen(field); }

// Moves the table up past the passenger rows so the contact fields clear the keyboard. With 2
// passengers, a view 416 high and an application frame 460 high, rows is 88, the centre 208 and
// the second part 208 - 190 = 18, so the offset is 106. max() keeps that part from turning
// negative. The enlarged content size leaves room to scroll that far.
void ZMFlightFillOrderViewController::scrollViewToCenterOfScreen(ui::TextField&) {
    const gfx::Rect app = ui::Screen::applicationFrame();
    const double rows = 44.0 * static_cast<double>(m_form->departPassengers.size());
    m_table->setFrame({0, 0, 320, view()->bounds().height()});
    m_table->setContentSize({app.width(), app.height() + 80 + rows});
    const double centre = m_table->frame().midY();
    m_table->setContentOffset({0, rows + std::max(0.0, centre - (app.height() - 80) / 2)}, false);
}

std::optional<bool> ZMFlightFillOrderViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField& field, ui::TextRange, const std::string& text) {
    // Typed characters of the phone are digits; deletions and pasted text pass as they are.
    if (&field != m_contactPhoneField.get() || fnd::utf16Length(text) != 1)
        return true;
    // A single non-ASCII character is refused as well, since the first byte of its UTF-8 form lies
    // outside '0' to '9'.
    return text[0] >= '0' && text[0] <= '9';
}

// Return on the name moves to the phone; return on the phone ends the input, scrolls the table
// back to the top and remembers the contact.
std::optional<bool> ZMFlightFillOrderViewController::textFieldShouldReturn(ui::TextField& field) {
    if (&field == m_contactNameField.get()) {
        m_contactPhoneField->becomeFirstResponder();
        return true;
    }
    m_table->setFrame({0, 0, 320, view()->bounds().height()});
    m_table->setContentOffset({0, 0}, true);
    field.resignFirstResponder();
    storeContact();
    return true;
}

}  // namespace zm
