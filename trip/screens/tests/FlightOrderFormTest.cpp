// The order form: its checks in order, the receipt section and its address, the contact from the address
// book, the phone filter, the seat answers; and the passenger screens: choosing, deleting and adding.

#include "TripScreenTestSupport.h"

#include "core/IdentityChecks.h"
#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "shell/tabs/NamedScreens.h"
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "trip/screens/ZMFlightDetailViewController.h"
#include "trip/screens/ZMFlightFillOrderViewController.h"
#include "trip/screens/ZMFlightListViewController.h"
#include "trip/screens/ZMFlightOrderConfirmViewController.h"
#include "trip/screens/ZMFlightPassengerScreens.h"
#include "trip/screens/ZMInputCell.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightUtils.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

namespace tripscreentest {
namespace {

using zm::ZMFlight;
using zm::ZMFlightFillOrderViewController;
using zm::ZMFlightPassengerAddViewController;
using zm::ZMFlightPassenerListViewController;
using zm::ZMPassenger;

// Drives the order form and the passenger screens on a navigation stack and checks what they show:
// alerts, cell texts, the screen on top. The screens and the tests meet in shared objects: the
// search form's departure day, the order form's passenger list and the cached passengers. The
// fixture therefore sets these before a test and clears them after it. Tests that need answers
// start the sandbox and sign in first, then act, then wait with runUntil before they look. The day
// below fixes the ages: on it, someone born 1980-01-02 is 46, 2018-01-02 is 8 and 2026-01-02 is
// eleven months old.
constexpr const char* kDepartDay = "2026-12-18";

// The address selector's stand-in: answers the form with an address as soon as it is made.
class StandInAddressSelect : public ui::ViewController, public zm::PluginCategory {
  public:
    // The constructor is protected, so outside code has to come through create(); this friendship
    // lets ui::Access reach the constructor for it.
    friend struct ui::Access;
    static ui::Ref<StandInAddressSelect> create() { return ui::makeRef<StandInAddressSelect>(); }
    // Keeps the target weakly, so the selector does not hold the form that opened it alive. The
    // URL goes into a static member, where a test can read it without having the instance.
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        m_target = target;
        lastUrl = url.absoluteString();
    }
    // Plays the user's choice by sending the target the same selector name that the URL carries in
    // selectAddressSelector. The name is written out here, not parsed from the URL, so both must
    // change together. The address is cast to rt::Object first because the value passed on holds a
    // plain object reference. If the target is already gone, nothing happens.
    void choose(const rt::Ref<zm::ZMShippingAddress>& address) {
        if (auto target = m_target.lock())
            target->performSelector("selectAddressFinished:", fnd::Value(std::static_pointer_cast<rt::Object>(address)));
    }
    // Shared by all instances and not cleared between tests, so it means something only after the
    // test itself has opened the selector.
    static std::string lastUrl;

  protected:
    StandInAddressSelect() = default;

  private:
    rt::Weak<rt::Object> m_target;
};
std::string StandInAddressSelect::lastUrl;

// The plain offer that passes the form's own checks: nine seats left, children and receipts
// supported. A new object is made per call, so a test can change one property, such as isQijian or
// cabinId, without touching another test's offer.
rt::Ref<ZMFlight> bookedOffer() {
    auto f = std::make_shared<ZMFlight>();
    f->flightId = fnd::Value(5001);
    f->flightName = "CA1701";
    f->cabinId = fnd::Value(3102);
    f->supplyUserId = fnd::Value(7001);
    f->priceDiscount = fnd::Value(2400);
    f->leftNumber = fnd::Value(9);
    f->isSupport_children = true;
    f->isSupport_itinerary = true;
    return f;
}

// The id also makes the certificate number, so id 2 gives "E2" and two travellers with different
// ids differ in both. The passenger type is left unset on purpose of the checks below: the form
// has to work it out from the birthday.
rt::Ref<ZMPassenger> traveller(const std::string& name, const std::string& birthday, int id = 0) {
    auto p = std::make_shared<ZMPassenger>();
    p->passengerId = fnd::Value(id);
    p->passengerName = name;
    p->certificateId = "E" + std::to_string(id);
    p->certificateType = fnd::Value(1);
    p->birthday = birthday;
    return p;
}

// A valid 18-character identity card number of that birthday ("yyyyMMdd").
std::string idNumber(const std::string& birthday) {
    // Six region digits, eight birthday digits and three more make the 17 digits that the check
    // character is computed from; that character becomes the 18th. A birthday in any other length
    // would break the count.
    const std::string digits = "110105" + birthday + "123";
    return digits + zm::ZMIDCardUtils::caculateCheckBit(digits);
}

class FlightOrderFormTest : public TripScreenTest {
  protected:
    void SetUp() override {
        TripScreenTest::SetUp();
        rt::registerClass<StandInAddressSelect, ui::ViewController>("StandInAddressSelect");
        zm::PlugInManager::registerPluginForScheme("StandInAddressSelect", zm::kAddressSelectScheme);
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(kDepartDay);
        zm::ZMCacheEngine::removePasseners();
    }
    // The order form and search form outlive the test, so what a test wrote there is undone here.
    // The contact name and phone are reset by their own lines in addition to resetFlightOrderForm.
    // The base class is torn down last, after the work that may still need what it set up.
    void TearDown() override {
        zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(std::nullopt);
        auto form = zm::ZMFlightOrderForm::shareZMFlightOrderForm();
        form->resetFlightOrderForm();
        form->departContactName.reset();
        form->departContactPhone.reset();
        zm::ZMCacheEngine::removePasseners();
        signIn(false);
        TripScreenTest::TearDown();
    }
    // Makes the form from its class name and the text "setFlight:", so a renamed class or setter
    // shows up here at run time and not at compile time. The default offer is evaluated per call,
    // giving each form its own. A plain screen goes below the form so that there is something to
    // go back to.
    ui::Ref<ZMFlightFillOrderViewController> open(rt::Ref<ZMFlight> flight = bookedOffer()) {
        auto form = std::dynamic_pointer_cast<ZMFlightFillOrderViewController>(
            zm::makeNamedController(zm::kFlightFillOrderClass, "setFlight:",
                                    {fnd::Value(std::static_pointer_cast<rt::Object>(flight))}));
        EXPECT_TRUE(form) << "made by class name as the detail makes it";
        show(zm::ZMTripBaseViewController::create());
        show(form);
        return form;
    }
    // Returns the shared list itself, not a copy: what a test pushes, assigns or clears here is
    // what the form screen reads, and what the form removes is seen here.
    static std::vector<rt::Ref<ZMPassenger>>& onOrder() {
        return zm::ZMFlightOrderForm::shareZMFlightOrderForm()->departPassengers;
    }
    // Asks the form for the cell directly, as its table would, so the row need not be on screen.
    // Main and detail text are joined by a bar, as in "赵六|E2"; a cell without a detail label gives
    // an empty second half.
    static std::string cellText(ZMFlightFillOrderViewController& form, std::size_t section, std::size_t row) {
        auto cell = form.tableViewCellForRowAtIndexPath(*form.fillOrderTableView(), {section, row});
        return cell->textLabel()->text() + "|" + (cell->detailTextLabel() ? cell->detailTextLabel()->text() : "");
    }
    // With no alert on screen both strings are empty, so a comparison with an expected title fails
    // plainly instead of reading through a null alert.
    static std::pair<std::string, std::string> alertShown() {
        auto alert = ui::testing::currentAlert();
        return alert ? std::pair{alert->title(), alert->message()} : std::pair<std::string, std::string>{};
    }
    // Loops because closing one alert can bring up the next. The run loop is drained after each
    // dismissal so that its effects have happened before the condition is tested again.
    void closeAlerts() {
        while (ui::testing::currentAlert()) {
            auto alert = ui::testing::currentAlert();
            alert->dismissWithClickedButtonIndex(0, false);
            runUntilIdle();
        }
    }
};

// Each failing row satisfies the checks that come before the one it aims at, so the alert tells
// which check stopped the order. The order of the checks is part of what is tested: moving one in
// the form can make a row report another message.
TEST_F(FlightOrderFormTest, ChecksRunInOrderAndTheFirstFailureIsShown) {
    const std::string adult = "1980-01-02", child = "2018-01-02", infant = "2026-01-02";
    struct Case {
        const char* name;
        std::string contact, phone;
        std::vector<std::string> birthdays;
        bool sameNames = false, sellsChildren = true;
        int seats = 9;
        std::pair<std::string, std::string> alert;  // empty: passes to the seat check
    };
    // The rows sit on both sides of the limits: phones of 10 and 12 digits fail and 11 pass, ten
    // passengers fail and nine pass. The row of ten has 14 seats, so the passenger limit answers
    // and not the seat count. The refused infant with a childless seller travels with an adult,
    // which keeps the rule about children alone out of it.
    const Case cases[] = {
        {"no contact", "", "13900000000", {adult}, false, true, 9, {"信息输入不完整", "亲！请输入联系人姓名。"}},
        {"no phone", "张三", "", {adult}, false, true, 9, {"信息输入不完整", "亲！请输入联系方式。"}},
        {"phone of 10", "张三", "1390000000", {adult}, false, true, 9, {"信息错误", "亲！请输入正确的联系方式。"}},
        {"phone of 12", "张三", "139000000000", {adult}, false, true, 9, {"信息错误", "亲！请输入正确的联系方式。"}},
        {"no passenger", "张三", "13900000000", {}, false, true, 9, {"信息不完整", "亲！您还没有添加登机人信息。"}},
        {"same names", "张三", "13900000000", {adult, adult}, true, true, 9,
         {"无法购买", "亲！航空公司暂不支持有同名同姓的乘机人线上预定,请联系代理商。"}},
        {"infant with a seller without children", "张三", "13900000000", {adult, infant}, false, false, 9,
         {"此商家不售儿童票", "亲！此商家暂不支持儿童票在线购买，您可以选择其他商家购买。"}},
        {"infant alone", "张三", "13900000000", {infant}, false, true, 9,
         {"儿童票不能单独购买", "亲！儿童票必须跟成人票一起购买。"}},
        {"child alone", "张三", "13900000000", {child}, false, true, 9,
         {"儿童票不能单独购买", "亲！儿童票必须跟成人票一起购买。"}},
        {"ten passengers", "张三", "13900000000", std::vector<std::string>(10, adult), false, true, 14,
         {"购票张数限制", ZMFlightFillOrderViewController::kMaxPassengersMessage}},
        {"no seats at this price", "张三", "13900000000", {adult}, false, true, 0,
         {"票不够了", "亲，此价格剩余0张机票，只支持0位乘客购买"}},
        {"nine passengers, phone of 11", "张三", "13900000000", std::vector<std::string>(9, adult), false, true, 9, {}},
        {"a child with an adult", "张三", "13900000000", {adult, child}, false, true, 9, {}},
    };
    startSandbox();
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The passenger list is shared and survives the previous row's form, so it is emptied
        // before this row's travellers go in.
        onOrder().clear();
        // The first traveller becomes "乘客0" with id 1 and certificate "E1". With sameNames the
        // names agree while ids and certificates still differ, so the name alone has to trigger
        // the refusal.
        for (std::size_t i = 0; i < c.birthdays.size(); ++i)
            onOrder().push_back(traveller(c.sameNames ? "同名" : "乘客" + std::to_string(i), c.birthdays[i],
                                          static_cast<int>(i + 1)));
        auto f = bookedOffer();
        f->isSupport_children = c.sellsChildren;
        f->leftNumber = fnd::Value(c.seats);
        auto form = open(f);
        // The text is set even when it is empty: a form may open with the contact remembered from
        // an earlier order, and the row must not depend on that.
        form->contactNameField()->setText(c.contact);
        form->contactPhoneField()->setText(c.phone);
        form->order();
        runUntilIdle();
        // A refused order leaves the form on top with its alert. The alert is closed before moving
        // on, since the next row reads whichever alert is current.
        if (!c.alert.first.empty()) {
            EXPECT_EQ(alertShown(), c.alert);
            EXPECT_EQ(m_navigation->topViewController(), form) << "the form keeps its input";
            closeAlerts();
            continue;
        }
        EXPECT_FALSE(ui::testing::currentAlert());
        // Seats and fares asked for, then the confirmation with the form's contact.
        ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() != form; }));
        auto confirm = std::dynamic_pointer_cast<zm::ZMFlightOrderConfirmViewController>(m_navigation->topViewController());
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->form()->departContactPhone, c.phone);
        EXPECT_EQ(confirm->form()->flight, f);
        EXPECT_EQ(confirm->tickePriceInfo().size(), 2u) << "the cabin's own fares";
        EXPECT_EQ(zm::ZMContactPersonUtil::latestContactPerson(), "张三") << "kept for the next form";
        // Among the passing rows, the child with an adult is the one with two birthdays, so index
        // 1 is the child. Its type was not set by traveller(), so the 1 must come from the form.
        if (c.birthdays.size() == 2) {
            EXPECT_EQ(onOrder()[1]->passengerType.intValue(), 1) << "the type follows the birthday";
        }
    }
}

// Compares two offers that differ in isQijian alone: two sections with it, three without. The
// second half follows one address from choosing it to losing it. No sandbox is started, because
// the final order is stopped by a check on the form before any request.
TEST_F(FlightOrderFormTest, ReceiptSectionOnlyForSellersThatPostAndItsSwitchForgetsTheAddress) {
    auto flagship = bookedOffer();
    flagship->isQijian = true;
    auto noReceipt = open(flagship);
    auto& table = *noReceipt->fillOrderTableView();
    EXPECT_EQ(noReceipt->numberOfSectionsInTableView(table), 2u) << "a flagship seller shows no receipt section";
    EXPECT_FALSE(ZMFlightFillOrderViewController::receiptWanted());

    auto form = open();
    auto& formTable = *form->fillOrderTableView();
    EXPECT_EQ(form->numberOfSectionsInTableView(formTable), 3u);
    EXPECT_EQ(form->title(), "订购机票");
    EXPECT_EQ(form->tableViewNumberOfRowsInSection(formTable, 2), 0u);
    (void)form->tableViewViewForHeaderInSection(formTable, 2);
    // The header of section 2 is requested just before this, with its result dropped, because the
    // switch belongs to that header. Keep the two in this order.
    ASSERT_TRUE(form->receiptSwitch());
    // Setting the switch and telling the form are two steps here: the test calls valueChanged
    // itself in place of a user's tap. The same pair is repeated for each change further down.
    form->receiptSwitch()->setOn(true);
    form->valueChanged(*form->receiptSwitch());
    EXPECT_TRUE(ZMFlightFillOrderViewController::receiptWanted());
    ASSERT_EQ(form->tableViewNumberOfRowsInSection(formTable, 2), 1u);
    EXPECT_EQ(cellText(*form, 2, 0), "收货地址|请选择收货地址");
    EXPECT_EQ(form->tableViewHeightForRowAtIndexPath(formTable, {2, 0}), 60);

    form->tableViewDidSelectRowAtIndexPath(formTable, {2, 0});
    runUntilIdle();
    auto selector = std::dynamic_pointer_cast<StandInAddressSelect>(m_navigation->topViewController());
    ASSERT_TRUE(selector);
    EXPECT_EQ(StandInAddressSelect::lastUrl,
              "addressSelect://xxx?selectAddressSelector=selectAddressFinished:&currentSelectedAddressId=");
    // The area is left unset. The row joins receiver, province, city, area and detail without
    // separators, so a missing part must leave no gap or placeholder.
    auto address = std::make_shared<zm::ZMShippingAddress>();
    address->setDeliverId("77");
    address->setFullName("张三");
    address->setProvince("浙江省");
    address->setCity("杭州市");
    address->setAddressDetail("文一路1号");
    selector->choose(address);
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), form) << "the selector is popped";
    EXPECT_EQ(cellText(*form, 2, 0), "收货地址|张三浙江省杭州市文一路1号") << "the empty area left out";

    // Off and on again: the address is forgotten and asked for again.
    form->receiptSwitch()->setOn(false);
    form->valueChanged(*form->receiptSwitch());
    form->receiptSwitch()->setOn(true);
    form->valueChanged(*form->receiptSwitch());
    EXPECT_FALSE(form->selectedAddress());
    // With a passenger, a contact and a phone in place, the forgotten address is the one thing
    // left that can stop the order.
    onOrder().push_back(traveller("王五", "1980-01-02", 1));
    form->contactNameField()->setText("张三");
    form->contactPhoneField()->setText("13900000000");
    form->order();
    EXPECT_EQ(alertShown(), (std::pair<std::string, std::string>{"信息不完整", "亲！请先选择收货地址"}));
}

// Follows one person from the address book through the picker into the field, the shared order
// form and the remembered contact, all of which must hold the same stripped number.
TEST_F(FlightOrderFormTest, ContactFromTheAddressBookIsStrippedToElevenDigits) {
    contacts::Person person;
    person.recordId = 1;
    person.lastName = "赵";
    person.firstName = "六 六";
    // The country prefix, spaces, brackets and hyphen all have to go: "+86 (199) 0000-0000"
    // becomes 19900000000. The first name above holds a space for the same kind of check on the
    // name.
    person.phones = {{contacts::kLabelMobile, "+86 (199) 0000-0000"}};
    contacts::AddressBook::shared().replacePeople({person});
    // Access is granted before the form asks, so that showContact can go straight to the picker.
    contacts::AddressBook::shared().setAuthorizationStatus(contacts::AuthorizationStatus::Authorized);
    auto form = open();
    form->showContact(ZMFlightFillOrderViewController::kImportContactTag);
    runUntilIdle();
    // The picker is presented over the stack, not pushed onto it, so it is found as the presented
    // controller and topViewController would still give the form.
    auto picker = std::dynamic_pointer_cast<ui::PeoplePickerController>(m_navigation->presentedViewController());
    ASSERT_TRUE(picker);
    // Choosing takes two steps, the person and then one of that person's numbers, with the run
    // loop drained between them so that the numbers are ready for the second.
    ASSERT_TRUE(picker->selectPersonAtIndex(0));
    runUntilIdle();
    ASSERT_TRUE(picker->selectPhoneAtIndex(0));
    runUntilIdle();
    EXPECT_EQ(form->contactPhoneField()->text(), "19900000000");
    EXPECT_EQ(form->contactNameField()->text().find(' '), std::string::npos) << "no spaces in the name";
    EXPECT_EQ(form->form()->departContactPhone, "19900000000");
    EXPECT_EQ(zm::ZMContactPersonUtil::latestContactPhone(), "19900000000");
    EXPECT_FALSE(m_navigation->presentedViewController()) << "the picker is dismissed";
    // Here the prefix is followed by a hyphen instead of a space: "+86-138 (0000) 1111" loses
    // "+86", the hyphen, the spaces and the brackets, leaving 11 digits.
    EXPECT_EQ(ZMFlightFillOrderViewController::bareContactPhone("+86-138 (0000) 1111"), "13800001111");
}

// The filter works per change, not on the finished text. Typing "13a9" arrives as four changes, of
// which the "a" is refused, leaving "139".
TEST_F(FlightOrderFormTest, PhoneFieldTakesTypedDigitsOnlyButPastedTextAsItIs) {
    auto form = open();
    auto& phone = *form->contactPhoneField();
    phone.setText("");
    phone.becomeFirstResponder();
    ui::testing::typeText(phone, "13a9");
    EXPECT_EQ(phone.text(), "139");
    // Two characters at once count as pasted text and are let through, letters included. They are
    // cleared up by the length check when ordering, not here.
    EXPECT_EQ(form->textFieldShouldChangeCharactersInRangeReplacementString(phone, {0, 0}, "ab"), true);
    // An empty replacement is a deletion and must be allowed, or the user could not correct the
    // number.
    EXPECT_EQ(form->textFieldShouldChangeCharactersInRangeReplacementString(phone, {0, 1}, ""), true);
    // One character, though three bytes in UTF-8. The filter must count characters: counted in
    // bytes, this would look like pasted text and be let in.
    EXPECT_EQ(form->textFieldShouldChangeCharactersInRangeReplacementString(phone, {0, 0}, "号"), false);
    EXPECT_EQ(form->textFieldShouldChangeCharactersInRangeReplacementString(*form->contactNameField(), {0, 0}, "a"),
              true);
}

// Two answers to the same question: fewer seats than passengers keeps the form, so the user can
// remove someone, while none at all leads back to the result list, which is told to refresh.
TEST_F(FlightOrderFormTest, SeatAnswersLeadBackToTheListOrKeepTheForm) {
    startSandbox();
    signIn();
    auto list = zm::ZMFlightListViewController::create();
    show(list);
    onOrder() = {traveller("王五", "1980-01-02", 1), traveller("赵六", "1981-01-02", 2)};
    auto few = bookedOffer();
    // For this cabin the sandbox answers with one seat, although the offer itself still says nine.
    // The form's own seat check therefore passes, and the alert comes from the service's answer
    // for two passengers.
    few->cabinId = fnd::Value(3902);
    auto form = open(few);
    form->contactNameField()->setText("张三");
    form->contactPhoneField()->setText("13900000000");
    form->order();
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    EXPECT_EQ(alertShown().second, "亲，此价格剩余1张机票，只支持1位乘客购买。");
    EXPECT_EQ(ui::testing::currentAlert()->tag(), ZMFlightFillOrderViewController::kFewSeatsAlertTag);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), form);

    int refreshes = 0;
    // The block refers to the local counter, so the observer has to be removed before the test
    // returns; a later notification would otherwise write to a dead variable.
    auto observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
        zm::kRefreshFlightListNotification, nullptr, [&](const fnd::Notification&) { ++refreshes; });
    // The answer is handed straight to the handler, as the text "0", so no request is involved.
    // The stack holds the list, a plain screen and the form, and the return must skip the plain
    // one.
    form->handleGetTicketNum(fnd::Value("0"));
    EXPECT_EQ(ui::testing::currentAlert()->tag(), ZMFlightFillOrderViewController::kSoldOutAlertTag);
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(m_navigation->topViewController(), list) << "back to the result list, past the detail";
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);
}

// No sandbox is running, so taking a passenger off the order has to work without the service: it
// changes the shared list and does not delete the passenger there.
TEST_F(FlightOrderFormTest, BackToRootAsksFirstAndDeletingARowOnlyLeavesTheOrder) {
    onOrder() = {traveller("王五", "1980-01-02", 1), traveller("赵六", "1981-01-02", 2)};
    auto form = open();
    auto& table = *form->fillOrderTableView();
    EXPECT_EQ(cellText(*form, 0, 1), "赵六|E2");
    // Section 1 is not made of passengers, so its rows offer no deletion.
    EXPECT_EQ(form->tableViewCanEditRowAtIndexPath(table, {1, 0}), false);
    form->tableViewCommitEditingStyleForRowAtIndexPath(table, ui::TableViewCellEditingStyle::Delete, {0, 0});
    ASSERT_EQ(onOrder().size(), 1u);
    EXPECT_EQ(onOrder()[0]->passengerName, "赵六");

    // Asked twice: "取消" must leave the form where it is and still allow the question to be put
    // again, and "确定" then empties the stack down to its root.
    form->backToRoot();
    EXPECT_EQ(alertShown(), (std::pair<std::string, std::string>{"返回首页", "亲！您确定要放弃购买返回首页吗?"}));
    ASSERT_TRUE(ui::testing::tapAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), form);
    form->backToRoot();
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "popped to the root";
}

// --- the passenger screens ---

TEST_F(FlightOrderFormTest, AddingPassengersOpensTheServiceListAndTappingAddsEachOnce) {
    startSandbox();
    signIn();
    auto form = open();
    // showContact serves several buttons and tells them apart by tag; this tag leads to the
    // passengers, the import tag to the address book.
    form->showContact(ZMFlightFillOrderViewController::kAddPassengerTag);
    // With nothing cached, the list appears after the service has answered, hence the wait. In the
    // second round below, draining the run loop is enough because the cache supplies the list.
    ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() != form; }));
    auto list = std::dynamic_pointer_cast<ZMFlightPassenerListViewController>(m_navigation->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->passenerArray().size(), 2u);
    EXPECT_EQ(zm::ZMCacheEngine::loadPasseners().value_or(zm::TripList<ZMPassenger>{}).size(), 2u) << "cached";
    EXPECT_EQ(list->tableViewCellForRowAtIndexPath(*list->passenerListTabelView(), {0, 0})->textLabel()->text(),
              "李四(E123)");
    EXPECT_EQ(list->tableViewTitleForFooterInSection(*list->passenerListTabelView(), 0),
              ZMFlightPassenerListViewController::kFooterText);

    // Round 0 uses the list already open, round 1 opens it anew. Both tap row 0, the same
    // passenger, so the order must still count one after the second tap.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            form->showContact(ZMFlightFillOrderViewController::kAddPassengerTag);
            runUntilIdle();
            list = std::dynamic_pointer_cast<ZMFlightPassenerListViewController>(m_navigation->topViewController());
            ASSERT_TRUE(list) << "from the cache this time";
        }
        list->tableViewDidSelectRowAtIndexPath(*list->passenerListTabelView(), {0, 0});
        runUntilIdle();
        EXPECT_EQ(m_navigation->topViewController(), form);
        EXPECT_EQ(onOrder().size(), 1u) << "no duplicate by id";
    }
    EXPECT_EQ(cellText(*form, 0, 0), "李四|E123") << "shown when the form reappears";
}

TEST_F(FlightOrderFormTest, APassengerLeavesTheListOnlyWhenTheServiceSaysOk) {
    startSandbox();
    signIn();
    auto list = ZMFlightPassenerListViewController::create();
    // The service knows id 11 but not 99. The list is filled by hand, so it can hold a passenger
    // the service would not have returned.
    list->setPassenerArray({traveller("李四", "1980-01-02", 11), traveller("无此人", "1980-01-02", 99)});
    show(list);
    // An id the service does not know: refused, the row stays.
    list->tableViewCommitEditingStyleForRowAtIndexPath(*list->passenerListTabelView(),
                                                      ui::TableViewCellEditingStyle::Delete, {0, 1});
    // The request has to end before the list is checked: the row would also still be there while
    // the answer was on its way.
    ASSERT_TRUE(runUntil([] { return zm::ZMHttpEngine::sharedInstance().runningCount() == 0; }));
    runUntilIdle();
    EXPECT_EQ(list->passenerArray().size(), 2u);
    closeAlerts();
    // The flight service's refusal of a deletion asks for a login.
    if (m_navigation->presentedViewController())
        m_navigation->dismissViewControllerAnimated(false);
    runUntilIdle();

    list->deletePassengerRequest(0);
    // A refresh meanwhile moves the row: the passenger is still found by id.
    list->setPassenerArray({traveller("无此人", "1980-01-02", 99), traveller("李四", "1980-01-02", 11)});
    ASSERT_TRUE(runUntil([&] { return list->passenerArray().size() == 1; }));
    // When the answer arrived, index 0 held this passenger. Removal by the index passed earlier
    // would have dropped 无此人 and kept 李四.
    EXPECT_EQ(list->passenerArray()[0]->passengerName, "无此人");
    EXPECT_EQ(zm::ZMCacheEngine::loadPasseners().value_or(zm::TripList<ZMPassenger>{}).size(), 1u);

    auto header = list->refreshHeadView();
    list->pulrRefreshTableHeaderDidTriggerRefresh(*header);
    EXPECT_TRUE(list->reloading()) << "a second pull waits for the first";
    ASSERT_TRUE(runUntil([&] { return !list->reloading(); }));
    // The refresh replaces the list instead of merging into it: 无此人 was known to the screen alone
    // and disappears, while the service still has one of its two passengers.
    EXPECT_EQ(list->passenerArray().size(), 1u) << "the service's list: 李小四 is left";
    EXPECT_EQ(list->passenerArray()[0]->passengerName, "李小四");
}

// Adds the helpers for the add screen on top of the order form's fixture, so the same setup and
// clean-up apply to these tests.
class PassengerAddTest : public FlightOrderFormTest {
  protected:
    ui::Ref<ZMFlightPassengerAddViewController> openAdd() {
        // One order form in the stack: the add screen goes back to the first.
        auto form = ZMFlightFillOrderViewController::create();
        form->setFlight(bookedOffer());
        m_navigation->setViewControllers({form}, false);
        runUntilIdle();
        auto add = ZMFlightPassengerAddViewController::create();
        // The screen is shown and its first cell requested before it is returned, so that the text
        // fields exist when fill() writes to them.
        show(add);
        (void)add->tableViewCellForRowAtIndexPath(*add->addTableView(), {0, 0});
        m_form = form;
        return add;
    }
    // The second argument of the selection names the list chosen from; 1 is the certificate types.
    // The texts are set directly, without the handlers a user's typing would run, so whatever
    // those derive, such as the passenger type label, is not filled in here.
    void fill(ZMFlightPassengerAddViewController& add, const std::string& name, std::size_t type,
              const std::string& number, const std::string& birthday) {
        add.didSelectedWithIndexParentIndex(static_cast<std::int64_t>(type), 1);
        add.userNameTextField()->setText(name);
        add.cardIdTextField()->setText(number);
        add.birthdayDateTextField()->setText(birthday);
    }
    // Keeps the form of the latest openAdd() for comparison with the top of the stack after the
    // add screen has closed.
    ui::Ref<ZMFlightFillOrderViewController> m_form;
};

// One screen serves all rows, since fill() overwrites every field. The sandbox is not started, so
// neither a refusal nor the accepted entry at the end may depend on an answer.
TEST_F(PassengerAddTest, ConfirmRefusesWhatTheServiceCouldNotTake) {
    auto add = openAdd();
    struct Case {
        std::string name;
        std::size_t type;
        std::string number, birthday;
        const char* message;  // null: accepted
    };
    const std::string valid = idNumber("19800102");
    // The name limit is tried at 30 characters here and at 29 below. Semicolon and comma are
    // refused inside a name and a number. The last identity number has a changed check character:
    // one ending in 1 gets 2, any other gets 1, so it is wrong whatever the right one is.
    const Case cases[] = {
        {"", 1, "E1", "1980-01-02", ZMFlightPassengerAddViewController::kWrongContact},
        {std::string(30, 'a'), 1, "E1", "1980-01-02", ZMFlightPassengerAddViewController::kWrongContact},
        {"李;四", 1, "E1", "1980-01-02", ZMFlightPassengerAddViewController::kWrongContact},
        {"李四", 1, "E1,2", "1980-01-02", ZMFlightPassengerAddViewController::kWrongNumber},
        {"李四", 1, "", "1980-01-02", ZMFlightPassengerAddViewController::kWrongNumber},
        {"李四", 0, "1234567890", "1980-01-02", ZMFlightPassengerAddViewController::kWrongNumber},
        {"李四", 0, valid.substr(0, 17) + (valid[17] == '1' ? "2" : "1"), "1980-01-02",
         ZMFlightPassengerAddViewController::kWrongNumber},
        {"李四", 1, "E1", "", ZMFlightPassengerAddViewController::kWrongBirthday},
    };
    // Emptied here so that the check for a missing cache further down speaks of this test alone.
    zm::ZMCacheEngine::removePasseners();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.number);
        fill(*add, c.name, c.type, c.number, c.birthday);
        add->confirmAdd();
        EXPECT_EQ(alertShown(), (std::pair<std::string, std::string>{"信息错误", c.message}));
        closeAlerts();
        EXPECT_FALSE(add->pass()) << "nothing sent";
    }
    // 29 characters are accepted (saving off: the order only, nothing sent or cached).
    auto save = ui::Switch::create();
    save->setOn(false);
    // The screen takes the setting from the switch it is handed, so a loose one, never placed in a
    // view, will do.
    add->switchSave(*save);
    fill(*add, std::string(29, 'a'), 1, "E1", "1980-01-02");
    add->confirmAdd();
    EXPECT_FALSE(ui::testing::currentAlert());
    runUntilIdle();
    ASSERT_EQ(onOrder().size(), 1u);
    EXPECT_EQ(onOrder()[0]->passengerName, std::string(29, 'a'));
    EXPECT_FALSE(zm::ZMCacheEngine::loadPasseners()) << "the cached list is not touched";
    EXPECT_EQ(m_navigation->topViewController(), m_form);
}

TEST_F(PassengerAddTest, IdentityNumbersGiveTheBirthdayAndInfantsAreRefused) {
    auto add = openAdd();
    EXPECT_FALSE(add->birthdayDateTextField()->isEnabled()) << "the identity card gives the birthday";
    struct Case {
        std::string number, birthday, type;
        bool infant;
    };
    // The fifteen-digit form has a two-digit year and no check character, so the century has to be
    // added: 850102 is read as 1985-01-02.
    std::string fifteen = "110105850102123";  // born 1985-01-02
    // On the fixture's departure day the first is 46, the second 8 and the third 41. The last is
    // not yet one, so the screen clears both fields and gives no type.
    const Case cases[] = {
        {idNumber("19800102"), "1980-01-02", "成人", false},
        {idNumber("20180305"), "2018-03-05", "儿童", false},
        {fifteen, "1985-01-02", "成人", false},
        {idNumber("20260101"), "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Emptied per row, so a type seen afterwards was set by this number and not left over from
        // the row before.
        add->userTypelbl()->setText("");
        add->cardIdTextField()->setText(c.number);
        // Setting the text does not evaluate the number; finishing the field does, so the return
        // key's handler is called by hand.
        add->textFieldShouldReturn(*add->cardIdTextField());
        EXPECT_EQ(add->birthdayDateTextField()->text(), c.birthday);
        EXPECT_EQ(add->userTypelbl()->text(), c.type);
        if (c.infant) {
            EXPECT_EQ(alertShown().first, ZMFlightPassengerAddViewController::kInfantTitle);
            EXPECT_EQ(add->cardIdTextField()->text(), "") << "the number emptied";
            closeAlerts();
        } else {
            EXPECT_FALSE(ui::testing::currentAlert());
        }
    }
    // A passport enables the birthday; the identity card again disables it without clearing it.
    add->birthdayDateTextField()->setText("1990-01-01");
    add->didSelectedWithIndexParentIndex(1, 1);
    EXPECT_TRUE(add->birthdayDateTextField()->isEnabled());
    add->didSelectedWithIndexParentIndex(0, 1);
    EXPECT_FALSE(add->birthdayDateTextField()->isEnabled());
    EXPECT_EQ(add->birthdayDateTextField()->text(), "1990-01-01");
    // Index 5 would be a valid change in the certificate list, so the unchanged 0 shows that the
    // parent index is looked at first.
    add->didSelectedWithIndexParentIndex(5, 2);
    EXPECT_EQ(add->cardTypeId(), 0u) << "another list's choice is ignored";

    // A birthday picked for an infant is refused too (the picker ends today).
    const double now = fnd::Date::now().timeIntervalSince1970();
    // The age is judged against the departure day, but the picker works with the real clock.
    // Departure is moved to tomorrow so that a birthday thirty days back is about a month before
    // it, whenever the test runs. TearDown clears the day again.
    zm::ZMFLTicketSearchForm::shareZMFLTicketSearchForm()->setDepartDates(
        fnd::DateFormatter("yyyy-MM-dd").stringFromDate(fnd::Date(now + 86400)));
    add->didSelectedWithIndexParentIndex(1, 1);
    // The picker takes seconds since 1970, and 86400 of them make a day. The passport type is
    // chosen first because with the identity card the birthday field is disabled.
    add->datePicker()->setDate(now - 86400 * 30);
    add->dateSelected();
    EXPECT_EQ(alertShown().first, ZMFlightPassengerAddViewController::kInfantTitle);
    EXPECT_EQ(add->birthdayDateTextField()->text(), "");
    EXPECT_EQ(add->userTypelbl()->text(), "");
}

TEST_F(PassengerAddTest, SavedPassengersCarryTheCertificateCodeAndReachOrderAndCache) {
    startSandbox();
    signIn();
    // Pairs of the row in the certificate list and the code sent to the service. In both the code
    // is one more than the row: 2 gives 3, 8 gives 9.
    const std::pair<std::size_t, int> types[] = {{2, 3}, {8, 9}};
    int n = 0;
    for (const auto& [index, code] : types) {
        SCOPED_TRACE(code);
        // A new add screen and form per round, while the shared order keeps its passengers, which
        // is why the expected count grows with n.
        auto add = openAdd();
        fill(*add, "军人" + std::to_string(n), index, "J" + std::to_string(n), "1980-01-02");
        // fill() does not run the handlers that derive the type, so the label is given its text
        // here.
        add->userTypelbl()->setText("成人");
        add->confirmAdd();
        ASSERT_TRUE(add->pass());
        EXPECT_EQ(add->pass()->certificateType.intValue(), code);
        // The requests must finish and their answers be handled before the alert is looked for;
        // the alert's text is printed if there is one.
        runUntil([] { return zm::ZMHttpEngine::sharedInstance().runningCount() == 0; });
        runUntilIdle();
        ASSERT_FALSE(ui::testing::currentAlert()) << alertShown().first << alertShown().second;
        ASSERT_TRUE(runUntil([&] { return m_navigation->topViewController() == m_form; }));
        ++n;
        EXPECT_EQ(onOrder().size(), static_cast<std::size_t>(n));
        EXPECT_FALSE(onOrder().back()->passengerId.isNull()) << "the service's id";
    }
    EXPECT_EQ(zm::ZMCacheEngine::loadPasseners().value_or(zm::TripList<ZMPassenger>{}).size(), 2u);

    // The service refuses a number it knows already: the passenger stays off the order; a second confirm
    // sends the same code.
    auto add = openAdd();
    // "J0" is the number saved in the first round, now under another name, so the number is what
    // the service recognises.
    fill(*add, "重复", 2, "J0", "1980-01-02");
    // A code worked out by raising the stored value in place would read 4 on the second confirm;
    // it has to start from the chosen row each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        add->confirmAdd();
        EXPECT_EQ(add->pass()->certificateType.intValue(), 3);
        ASSERT_TRUE(runUntil([] { return zm::ZMHttpEngine::sharedInstance().runningCount() == 0; }));
        runUntilIdle();
        closeAlerts();
    }
    EXPECT_EQ(onOrder().size(), 2u);
    EXPECT_EQ(m_navigation->topViewController(), add);
}

}  // namespace
}  // namespace tripscreentest
