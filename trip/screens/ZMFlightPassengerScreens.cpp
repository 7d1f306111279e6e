/*
 * Runs the two screens that put passengers on a flight order, one listing stored passengers and
 * one taking a new passenger's details. Requests go to ZMFlightManager with flightDelegate(), and
 * the handle methods finish the work: a deleted row goes and a saved passenger joins the order
 * only once the answer is in. Both screens append to departPassengers of the shared
 * ZMFlightOrderForm and rewrite the ZMCacheEngine list after a successful change. On the entry
 * form the birthday decides the passenger type, and it comes either from the date picker or from
 * the identity card number. The save choice travels through UserDefaults, not through a member.
 */
#include "trip/screens/ZMFlightPassengerScreens.h"

#include "core/IdentityChecks.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/screens/ScreenHelpers.h"
#include "trip/screens/TripLook.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightManager.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMUtility.h"

#include <algorithm>

namespace zm {
namespace {

// Tag handed to the selection screen and checked when its choice comes back; an answer with
// another parent index is ignored.
constexpr std::int64_t kCertificateTypeParent = 1;
// The earliest birthday the picker offers: 60 x 365 days before 1970-01-01.
constexpr double kEarliestBirthday = -1892160000;
// Used when a date from the picker is turned down; the next text serves the same purpose for a
// birthday read from a card number.
constexpr const char* kPickerInfantMessage =
    "亲！婴儿票需到航空公司柜台或机场登机时办理，票价为成人票价10%，带婴儿飞行要注意起飞下降时喂奶喂水，平飞或降落后让宝宝叫几下，确定耳朵没被闷住。";
constexpr const char* kNumberInfantMessage =
    "亲！婴儿票要到航空公司柜台或机场登机时办理，票价为成人票价10%，带婴儿飞行要注意起飞下降时喂奶喂水，平飞或降落后让宝宝叫几下，确定耳朵没被闷住。";

// Compares the text forms of two ids. A null id matches nothing, not even another null, so
// passengers without an id are never taken for one another.
bool sameNumber(const TripNumber& a, const TripNumber& b) {
    return !a.isNull() && !b.isNull() && a.stringValue() == b.stringValue();
}

// Goes back to the first order form of the stack, passing over the frequent-passenger list.
void backToOrderForm(ui::ViewController& screen) {
    auto navigation = screen.navigationController();
    if (!navigation)
        return;
    // Popping to the form removes every screen above it in one step, whether the list lies in
    // between or not.
    for (const auto& candidate : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<ZMFlightFillOrderViewController>(candidate)) {
            navigation->popToViewController(candidate, true);
            return;
        }
    }
    // With no order form on the stack, going back a single screen is the fallback.
    navigation->popViewControllerAnimated(true);
}

// The birth date of a valid 15- or 18-character identity card number, "yyyy-MM-dd".
std::string birthdayOfIdNumber(const std::string& number) {
    // The date sits at offsets 6 to 13 with a four-digit year: "19900307" there gives
    // "1990-03-07".
    if (number.size() == 18)
        return number.substr(6, 4) + "-" + number.substr(10, 2) + "-" + number.substr(12, 2);
    // Any other length is read as the 15-character form, whose year has two digits: "900307" at
    // offset 6 gives "1990-03-07". Callers must check the length first, since substr throws when
    // the start lies past the end.
    return "19" + number.substr(6, 2) + "-" + number.substr(8, 2) + "-" + number.substr(10, 2);
}

}  // namespace

// --- the frequent passengers ---

void ZMFlightPassenerListViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    setTitle("选择登机人");
    auto self = std::static_pointer_cast<ZMFlightPassenerListViewController>(this->self());
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_icon_add.png"),
        ZMBarButtonItem::weakAction(self, &ZMFlightPassenerListViewController::addPassenger))));
    m_table = makeTripListTable(*this);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // Placed 50 points above the table's origin, the header stays out of sight until the list is
    // pulled down.
    m_refreshHeadView = TripPulrRefreshTableHeaderView::create({0, -50, view()->bounds().width(), 50});
    m_refreshHeadView->setDelegate(selfAs<PulrRefreshTableHeaderDelegate>(this));
    m_refreshHeadView->setBackgroundColor(gfx::Color::clear());
    m_table->addSubview(m_refreshHeadView);
}

void ZMFlightPassenerListViewController::addPassenger() {
    if (navigationController())
        navigationController()->pushViewController(ZMFlightPassengerAddViewController::create(), true);
}

ui::Ref<ui::TableViewCell> ZMFlightPassenerListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                             const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
    const auto& passenger = m_passengers.at(path.row);
    cell->textLabel()->setFont(gfx::Font::systemFont(16));
    // A missing name or number shows as empty text, so the brackets are always there: a passenger
    // without a number reads "name()".
    cell->textLabel()->setText(passenger->passengerName.value_or("") + "(" + passenger->certificateId.value_or("") + ")");
    return cell;
}

void ZMFlightPassenerListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row >= m_passengers.size())
        return;
    const auto& tapped = m_passengers[path.row];
    auto& onOrder = ZMFlightOrderForm::shareZMFlightOrderForm()->departPassengers;
    // Looks for the tapped id among the passengers already on the order, so a stored passenger is
    // not added twice. The list and the order then share one passenger object rather than two
    // copies.
    const bool already = std::any_of(onOrder.begin(), onOrder.end(), [&](const auto& passenger) {
        return sameNumber(passenger->passengerId, tapped->passengerId);
    });
    if (!already)
        onOrder.push_back(tapped);
    // The screen closes even when the passenger was already on the order.
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void ZMFlightPassenerListViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                     ui::TableViewCellEditingStyle style,
                                                                                     const ui::IndexPath& path) {
    if (style == ui::TableViewCellEditingStyle::Delete)
        deletePassengerRequest(path.row);
}

void ZMFlightPassenerListViewController::deletePassengerRequest(std::size_t row) {
    if (row >= m_passengers.size())
        return;
    // Only the id is kept and sent here; the row stays until handleDeletePassenger runs, so a
    // failed request leaves the list as it was.
    m_willDeleteId = m_passengers[row]->passengerId;
    ZMFlightManager::deletePassenerList(fnd::Value(m_willDeleteId.stringValue()), flightDelegate());
}

bool ZMFlightPassenerListViewController::handleDeletePassenger() {
    // Found by id: a refresh meanwhile may have moved or dropped the row.
    std::erase_if(m_passengers, [&](const auto& passenger) { return sameNumber(passenger->passengerId, m_willDeleteId); });
    // Forgotten once used, then the shortened list is cached before the table is redrawn from it.
    m_willDeleteId = {};
    (void)ZMCacheEngine::savePasseners(m_passengers);
    m_table->reloadData();
    return true;
}

void ZMFlightPassenerListViewController::pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) {
    // Set before the request goes out, so the handlers that clear it always run after it. The
    // header reads this flag through pulrRefreshTableHeaderDataSourceIsLoading.
    m_reloading = true;
    ZMFlightManager::getPassenerListwithDelegate(flightDelegate());
}

bool ZMFlightPassenerListViewController::handleGetPassener(const TripList<ZMPassenger>& passengers) {
    (void)ZMCacheEngine::savePasseners(passengers);
    // The answer replaces the whole list instead of being merged, so passengers the service no
    // longer returns disappear.
    m_passengers = passengers;
    m_table->reloadData();
    // Cleared before the header is told that loading ended, so a header that asks again sees the
    // finished state.
    m_reloading = false;
    m_refreshHeadView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
    return true;
}

bool ZMFlightPassenerListViewController::requestError(const std::string& text) {
    // A failed refresh lets the header pull again.
    if (m_reloading) {
        // Done only for a refresh under way; an error from a deletion goes straight to the base
        // class.
        m_reloading = false;
        m_refreshHeadView->pulrRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
    }
    return ZMTripBaseViewController::requestError(text);
}

void ZMFlightPassenerListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // viewDidLoad sets the table's delegate before it creates the header, so a scroll call can
    // arrive while there is none yet.
    if (m_refreshHeadView)
        m_refreshHeadView->pulrRefreshScrollViewDidScroll(scrollView);
}

void ZMFlightPassenerListViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (m_refreshHeadView)
        m_refreshHeadView->pulrRefreshScrollViewDidEndDragging(scrollView);
}

// --- the new passenger ---

const std::vector<std::pair<std::string, int>>& ZMFlightPassengerAddViewController::identityTypes() {
    // Position and code are different things: the third entry, at position 2, carries code 3, and
    // the last, at position 8, carries 9. m_cardTypeId holds the position and confirmAdd looks up
    // the code. The identity card must stay first, because position 0 is tested throughout as the
    // identity card.
    static const std::vector<std::pair<std::string, int>> types = {
        {"身份证", 0}, {"护照", 1},   {"军人证", 3},           {"回乡证", 4}, {"台胞证", 5},
        {"港澳通行证", 6}, {"国际海员证", 7}, {"外国人永久居留证", 8}, {"其他", 9}};
    return types;
}

std::vector<std::string> ZMFlightPassengerAddViewController::identityTypeArray() {
    std::vector<std::string> names;
    // Keeps the order of identityTypes, so the index picked on the selection screen is valid there
    // too.
    for (const auto& type : identityTypes())
        names.push_back(type.first);
    return names;
}

const std::vector<std::string>& ZMFlightPassengerAddViewController::passengerTypeArray() {
    // The positions must match the numbers passengerType returns: showType turns a number into a
    // text and confirmAdd turns the text back into a number.
    static const std::vector<std::string> types = {"成人", "儿童", "婴儿"};
    return types;
}

std::optional<int> ZMFlightPassengerAddViewController::passengerType(const std::string& birthday) {
    return ZMUtility::passengerType(birthday, ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->departDates());
}

void ZMFlightPassengerAddViewController::viewDidLoad() {
    ZMTripBaseViewController::viewDidLoad();
    setTitle("添加登机人");
    auto self = std::static_pointer_cast<ZMFlightPassengerAddViewController>(this->self());
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(ZMBarButtonItem::buttonWithImageTargetAction(
        triplook::picture("trip_icon_confirm.png"),
        ZMBarButtonItem::weakAction(self, &ZMFlightPassengerAddViewController::confirmAdd))));
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Each opening starts with saving switched on, in step with the switch that buildControls sets
    // to on. confirmAdd reads this stored value and not the switch, so a choice left from an
    // earlier visit would otherwise still count.
    defaults.setBoolForKey(true, kSaveKey);
    (void)defaults.synchronize();
    m_table = makeTripListTable(*this);
    m_table->setContentSize({320, 260});
    buildControls();
    // Connected only after buildControls, since the cells take in the fields and labels made
    // there.
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
}

void ZMFlightPassengerAddViewController::buildControls() {
    auto field = [&](const std::string& placeholder) {
        auto f = ui::TextField::create({110, 10, 180, 24});
        f->setPlaceholder(placeholder);
        f->setTextAlignment(ui::TextAlignment::Right);
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setFont(gfx::Font::systemFont(16));
        f->setDelegate(selfAs<ui::TextFieldDelegate>(this));
        return f;
    };
    auto rightLabel = [] {
        return triplook::label({120, 10, 150, 24}, gfx::Font::systemFont(16), triplook::grey(76));
    };
    m_nameField = field("请输入真实姓名");
    m_cardField = field("请输入证件号码");
    m_birthdayField = field("");
    // The form opens with the identity card chosen, whose number supplies the birthday, so typing
    // one is blocked until another certificate type is picked.
    m_birthdayField->setEnabled(false);
    m_cardTypeLabel = rightLabel();
    m_cardTypeLabel->setTextAlignment(ui::TextAlignment::Right);
    m_typeLabel = rightLabel();
    m_typeLabel->setTextAlignment(ui::TextAlignment::Right);
    m_saveSwitch = ui::Switch::create({200, 8, 79, 27});
    m_saveSwitch->setOn(true);
    // The screen owns the switch, so the handler holds the screen weakly; a strong reference would
    // make a cycle and keep both alive. The toolbar button below does the same.
    m_saveSwitch->addAction(
        [weak = rt::Weak<ui::ViewController>(self())](ui::Control& control) {
            auto screen = std::dynamic_pointer_cast<ZMFlightPassengerAddViewController>(weak.lock());
            if (auto* save = dynamic_cast<ui::Switch*>(&control); screen && save)
                screen->switchSave(*save);
        },
        ui::ControlEventValueChanged);

    m_datePicker = ui::DatePicker::create({0, 0, 320, 216});
    m_datePicker->setDatePickerMode(ui::DatePickerMode::Date);
    m_datePicker->setMinimumDate(kEarliestBirthday);
    // Fixed when the controls are built, this keeps future dates from being picked.
    m_datePicker->setMaximumDate(fnd::Date::now().timeIntervalSince1970());
    m_birthdayField->setInputView(m_datePicker);
    auto bar = ui::Toolbar::create({0, 0, 320, 44});
    auto space = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FixedSpace);
    // Takes 260 of the bar's 320 points, which pushes the button to the right end.
    space->setWidth(260);
    auto done = ui::BarButtonItem::createWithTitle("确定", ui::BarButtonItemStyle::Bordered);
    done->setAction([weak = rt::Weak<ui::ViewController>(self())](ui::BarButtonItem&) {
        if (auto screen = std::dynamic_pointer_cast<ZMFlightPassengerAddViewController>(weak.lock()))
            screen->dateSelected();
    });
    bar->setItems({space, done});
    m_birthdayField->setInputAccessoryView(bar);
}

ui::Ref<ui::TableViewCell> ZMFlightPassengerAddViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath& path) {
    static const char* titles[] = {"登机人姓名", "证件类型", "证件号码", "登机人生日", "登机人类型", "保存为常用登机人"};
    // Each row and its control are made once.
    if (m_cells.empty()) {
        // The titles and the controls are matched by row number, so both arrays must keep the same
        // order and length. The cells are kept in m_cells and not reused by the table, because
        // each one holds its own control.
        for (std::size_t row = 0; row < 6; ++row) {
            auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->textLabel()->setText(titles[row]);
            cell->textLabel()->setFont(gfx::Font::boldSystemFont(18));
            const ui::Ref<ui::View> controls[] = {m_nameField, m_cardTypeLabel, m_cardField,
                                                  m_birthdayField, m_typeLabel, m_saveSwitch};
            cell->contentView()->addSubview(controls[row]);
            if (row == 1)
                cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            m_cells.push_back(cell);
        }
    }
    // Runs on every call, not only on the first, so a reloadData brings the chosen type and the
    // row colours up to date.
    m_cardTypeLabel->setText(identityTypes().at(m_cardTypeId).first);
    // While the identity card gives the birthday, its two rows are greyed.
    const bool derived = m_cardTypeId == 0 && m_birthdayField->text().empty();
    // Rows 3 and 4 are the birthday and the passenger type. They return to the normal colour as
    // soon as a birthday is filled in, even for an identity card.
    for (std::size_t row : {3u, 4u})
        m_cells[row]->textLabel()->setTextColor(derived ? gfx::Color::gray() : triplook::grey(76));
    return m_cells.at(path.row);
}

void ZMFlightPassengerAddViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Only the certificate type row opens another screen; the other rows are edited in place or
    // just show a result.
    if (path.row != 1 || !navigationController())
        return;
    auto choice = ZMSelectViewController::create();
    choice->setTitle("证件类型");
    choice->setData(identityTypeArray());
    choice->setParentSelectedIndex(kCertificateTypeParent);
    choice->setOldSelectedIndex(static_cast<std::int64_t>(m_cardTypeId));
    choice->setDelegate(selfAs<ZMSelectDelegate>(this));
    navigationController()->pushViewController(choice, true);
}

void ZMFlightPassengerAddViewController::didSelectedWithIndexParentIndex(std::int64_t index, std::int64_t parentIndex) {
    // The range check protects the later identityTypes().at(m_cardTypeId) calls, which throw on a
    // bad position.
    if (parentIndex != kCertificateTypeParent || index < 0 ||
        static_cast<std::size_t>(index) >= identityTypes().size())
        return;
    m_cardTypeId = static_cast<std::size_t>(index);
    // Going back to position 0 locks the field again, as the card number then provides the date.
    m_birthdayField->setEnabled(index != 0);
    m_table->reloadData();
}

void ZMFlightPassengerAddViewController::showType(int type) {
    // Accepts 0 to 2 only; at() throws for anything else, so callers test for an empty result
    // first.
    m_typeLabel->setText(passengerTypeArray().at(static_cast<std::size_t>(type)));
}

void ZMFlightPassengerAddViewController::showInfantAlert(const char* message) {
    showAlertWithTitle(kInfantTitle, {}, message, std::nullopt, std::string("我知道了"), 0);
}

void ZMFlightPassengerAddViewController::dateSelected() {
    m_birthdayField->resignFirstResponder();
    fnd::DateFormatter formatter("yyyy-MM-dd");
    m_birthdayField->setText(formatter.stringFromDate(fnd::Date(m_datePicker->date())));
    const auto type = passengerType(m_birthdayField->text());
    // Adult (0) and child (1) are accepted. An infant, or a date that yields no type, empties both
    // birthday and type, and confirmAdd then refuses the empty birthday.
    if (type && *type < 2) {
        showType(*type);
    } else {
        showInfantAlert(kPickerInfantMessage);
        m_typeLabel->setText("");
        m_birthdayField->setText("");
    }
    m_table->reloadData();
}

std::optional<bool> ZMFlightPassengerAddViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    m_table->setFrame({0, 0, 320, view()->bounds().height() - 44});
    const std::string number = field.text();
    // Only a finished identity card number is examined here. Other lengths pass without a message
    // and are refused later by confirmAdd. For an identity card this is where the birthday gets
    // filled in, and confirmAdd relies on it.
    if (&field == m_cardField.get() && m_cardTypeId == 0 && (number.size() == 15 || number.size() == 18)) {
        if (!ZMIDCardUtils::verify(number)) {
            showAlertWithTitle("信息错误", "亲！请正确填写证件号码。");
        } else {
            // Runs only after verify has accepted the number, so the slices taken from it form a
            // date. The type is then worked out from the field's new text.
            m_birthdayField->setText(birthdayOfIdNumber(number));
            const auto type = passengerType(m_birthdayField->text());
            // For an infant the number goes as well as the birthday, so the same card cannot be
            // confirmed as it stands.
            if (type && *type == 2) {
                showInfantAlert(kNumberInfantMessage);
                m_cardField->setText("");
                m_birthdayField->setText("");
                return true;
            }
            if (type)
                showType(*type);
        }
    }
    m_table->reloadData();
    return true;
}

void ZMFlightPassengerAddViewController::switchSave(ui::Switch& save) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Stored at once, as confirmAdd looks only at the saved value.
    defaults.setBoolForKey(save.isOn(), kSaveKey);
    (void)defaults.synchronize();
}

void ZMFlightPassengerAddViewController::confirmAdd() {
    // The checks run in field order and stop at the first failure, so one message shows at a time.
    // Name length is counted in UTF-16 units: 29 pass, 30 are refused.
    const std::string name = m_nameField->text(), number = m_cardField->text(), birthday = m_birthdayField->text();
    auto refuse = [](const char* message) { showAlertWithTitle("信息错误", message); };
    // A name or number the order's passenger text cannot carry is refused before anything is sent.
    if (name.empty() || fnd::utf16Length(name) > kMaxNameLength || !ZMPassenger::isDescribableText(name))
        return refuse(kWrongContact);
    if (number.empty() || !ZMPassenger::isDescribableText(number))
        return refuse(kWrongNumber);
    // The length is tested before verify, so that check only ever sees 15 or 18 characters. Other
    // certificate types need just a non-empty number the order text can carry.
    if (m_cardTypeId == 0 && number.size() != 15 && number.size() != 18)
        return refuse(kWrongNumber);
    if (m_cardTypeId == 0 && !ZMIDCardUtils::verify(number))
        return refuse(kWrongNumber);
    if (birthday.empty())
        return refuse(kWrongBirthday);
    auto pass = std::make_shared<ZMPassenger>();
    pass->passengerName = name;
    pass->certificateId = number;
    pass->birthday = birthday;
    pass->certificateType = fnd::Value(identityTypes().at(m_cardTypeId).second);
    const auto& types = passengerTypeArray();
    // Reads the type back from the label: "儿童" is at position 1 and gives 1. A text that is not in
    // the list, such as an empty one, gives 0, adult.
    const auto type = std::find(types.begin(), types.end(), m_typeLabel->text());
    pass->passengerType = fnd::Value(static_cast<std::int64_t>(type == types.end() ? 0 : type - types.begin()));
    // Kept for handlePassengerAdd, which needs the same object when the answer arrives. With
    // saving on, the form stays open until then; with saving off, the passenger joins the order at
    // once and has no service id.
    m_pass = pass;
    if (fnd::UserDefaults::standardUserDefaults().boolForKey(kSaveKey))
        ZMFlightManager::addPassenerList(*pass, flightDelegate());
    else
        addToOrderAndLeave(pass);
}

bool ZMFlightPassengerAddViewController::handlePassengerAdd(const fnd::Value& answer) {
    removeProgressingView(*this);
    // On any status other than "ok" the form stays open with its entries, and neither the cache
    // nor the order changes.
    if (answer["status"].stringValue() != "ok" || !m_pass)
        return true;
    // The id must be set before the passenger is cached and put on the order, because duplicates
    // and deletions are later recognised by it alone.
    m_pass->passengerId = answer["results"]["id"];
    // Without a cached list a new one is started, holding just this passenger.
    auto cached = ZMCacheEngine::loadPasseners().value_or(TripList<ZMPassenger>{});
    cached.push_back(m_pass);
    (void)ZMCacheEngine::savePasseners(cached);
    addToOrderAndLeave(m_pass);
    return true;
}

void ZMFlightPassengerAddViewController::addToOrderAndLeave(const rt::Ref<ZMPassenger>& passenger) {
    // Appends without looking for a duplicate, unlike the list screen, as the passenger was just
    // created on this form.
    ZMFlightOrderForm::shareZMFlightOrderForm()->departPassengers.push_back(passenger);
    backToOrderForm(*this);
}

}  // namespace zm
