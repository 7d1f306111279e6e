/*
 * Declares the order form screen, which acts as its own table data source, table delegate, text
 * field delegate, address book delegate and alert delegate. Callbacks therefore meet in one object
 * and share its members: the flight, the form, the chosen address and the two contact fields. The
 * tag constants link buttons and alerts to the methods that handle them. The handleGet...
 * overrides receive the answers to requests started by showContact(), order() and
 * handleGetTicketNum().
 */
#pragma once
// The order form of one flight offer: the passengers of the shared order form, the contact person (typed or
// taken from the address book) and, where the seller posts receipts, the receipt switch and its delivery
// address. "下一步" checks everything, asks for the seats left and the fares, then opens the confirmation.

#include "models/ZMShippingAddress.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PeoplePickerController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightModels.h"

#include <optional>
#include <string>

namespace zm {

// Key of the stored receipt choice. The value outlives the screen, which is why viewDidLoad()
// resets it.
inline constexpr const char* kReceiptWantedKey = "isXingchengdan";
inline constexpr const char* kAddressSelectScheme = "addressSelect";

// Set the flight before the view loads, because the title, the receipt section and the checks in
// order() depend on it. The form and the table are null until viewDidLoad() has run.
class ZMFlightFillOrderViewController : public ZMTripBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextFieldDelegate,
                                        public ui::PeoplePickerDelegate,
                                        public ui::AlertViewDelegate {
  public:
    friend struct ui::Access;
    // Alert tags must differ from one another, since one callback serves the alerts of this screen
    // and tells them apart by tag alone.
    static constexpr int kBackToRootAlertTag = 1001;
    static constexpr int kSoldOutAlertTag = 1002;
    static constexpr int kFewSeatsAlertTag = 1003;
    // Button tags are compared only in showContact(), so they form a range separate from the alert
    // tags.
    static constexpr int kAddPassengerTag = 0;
    static constexpr int kImportContactTag = 1;
    static constexpr const char* kTrackPage = "Page_FlightFillOrder";
    // The 9 repeats kMaxPassengers in the implementation and has to change with it.
    static constexpr const char* kMaxPassengersMessage = "亲！每个用户最多购买9张票";

    static ui::Ref<ZMFlightFillOrderViewController> create() {
        return ui::makeRef<ZMFlightFillOrderViewController>();
    }
    // "setFlight:" (the detail's opener) and "selectAddressFinished:" (the address selector's answer).
    static void describeClass(rt::ClassDescription<ZMFlightFillOrderViewController>& d);

    // --- fields ---
    const rt::Ref<ZMFlight>& flight() const { return m_flight; }
    // Only stores the flight and redraws nothing; a table already on screen shows the change after
    // its next reload.
    void setFlight(rt::Ref<ZMFlight> flight) { m_flight = std::move(flight); }
    void setFlightValue(const fnd::Value& flight);
    // The shared order form, null before viewDidLoad().
    const rt::Ref<ZMFlightOrderForm>& form() const { return m_form; }
    const ui::Ref<ui::TableView>& fillOrderTableView() const { return m_table; }
    const ui::Ref<ui::TextField>& contactNameField() const { return m_contactNameField; }
    const ui::Ref<ui::TextField>& contactPhoneField() const { return m_contactPhoneField; }
    // Null until an address is chosen, and null again after each flip of the receipt switch.
    const rt::Ref<ZMShippingAddress>& selectedAddress() const { return m_selectedAddress; }
    // Null until the address row has been drawn once.
    const ui::Ref<ui::Label>& reciveAdressLabel() const { return m_addressLabel; }
    const ui::Ref<ui::Switch>& receiptSwitch() const { return m_receiptSwitch; }
    bool hasReceiptSection() const;
    // Static because the choice lives in the user defaults and not in an instance.
    static bool receiptWanted();

    // --- life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- actions ---
    void order();
    // Takes one of the two button tags above; other values do nothing.
    void showContact(int tag);
    void valueChanged(ui::Switch& receipt);
    void selectAddress();
    // Takes the chosen address wrapped in a Value, because the caller reaches it by its registered
    // name.
    void selectAddressFinished(const fnd::Value& address);
    void backToRoot();
    bool hasPassengersWithSameName() const;
    // The field is not looked at: both contact fields scroll the table to the same place.
    void scrollViewToCenterOfScreen(ui::TextField& field);
    // The phone text of the address book without "-", "(", ")", " " and "+86".
    static std::string bareContactPhone(std::string phone);

    // --- the flight service's answers ---
    bool requestStart() override { return true; }
    bool handleGetPassener(const TripList<ZMPassenger>& passengers) override;
    // The seat count decides between an alert and the request for the fares.
    bool handleGetTicketNum(const fnd::Value& cabinNumber) override;
    bool handleGetTicketDetail(const TripList<ZMTicketPrice>& prices) override;

    // --- the table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle,
                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // Has to equal kFormHeaderHeight, the height the header views are built with.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return 50; }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override {
        return "删除";
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    // --- the contact fields ---
    void textFieldDidBeginEditing(ui::TextField& field) override;
    // Returning false rejects the typed character; the name field accepts everything.
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& field, ui::TextRange,
                                                                               const std::string& text) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    // --- the address book ---
    std::optional<bool> peoplePickerShouldContinueAfterSelectingPhone(ui::PeoplePickerController& picker,
                                                                     const contacts::Person& person,
                                                                     std::size_t phoneIndex) override;
    void peoplePickerDidCancel(ui::PeoplePickerController& picker) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

  protected:
    // Protected, so that outside code makes the screen through create() and holds it by Ref.
    ZMFlightFillOrderViewController() = default;

  private:
    void openPassengerList(const TripList<ZMPassenger>& passengers);
    // Remembers the contact beyond this order, while the next method copies it into the order
    // itself.
    void storeContact();
    void takeContactFromFields();
    ui::Ref<ui::View> headerWithButton(const std::string& title, const std::string& buttonTitle, int tag);
    ui::Ref<ui::View> receiptHeader();
    // Returns the cached cell for the row and makes it on first use.
    ui::Ref<ui::TableViewCell> contactCell(std::size_t row);
    ui::Ref<ui::View> footer();
    std::string addressText() const;

    rt::Ref<ZMFlight> m_flight;
    // Shared with other screens, so edits to its passengers are visible outside this class.
    rt::Ref<ZMFlightOrderForm> m_form;
    rt::Ref<ZMShippingAddress> m_selectedAddress;
    ui::Ref<ui::TableView> m_table;
    // The same fields that sit inside the cached cells below; set when contactCell() first makes
    // each cell.
    ui::Ref<ui::TextField> m_contactNameField, m_contactPhoneField;
    // Kept for the life of the screen, because a rebuilt cell would lose the text typed into it.
    ui::Ref<ui::TableViewCell> m_contactNameCell, m_contactPhoneCell;
    ui::Ref<ui::Label> m_addressLabel;
    // The switch of the header built last; a table reload may replace it.
    ui::Ref<ui::Switch> m_receiptSwitch;
};

}  // namespace zm
