#pragma once
// The people picker over the address book stand-in (contacts::AddressBook::shared()): a navigation
// controller whose first screen lists the people by name with a search field (names and phone numbers
// match), and whose second screen lists the chosen person's phones. The delegate decides whether a
// chosen person opens their phones and whether a chosen phone ends the picking; cancel tells it too.
// Access to the book is asked for when the picker is first shown; without it the list stays empty.

#include "platform/contacts/AddressBook.h"
#include "platform/ui/NavigationController.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class PeoplePickerController;

class PeoplePickerDelegate {
public:
    virtual ~PeoplePickerDelegate() = default;
    // Empty: go on (the person's phones are shown).
    virtual std::optional<bool> peoplePickerShouldContinueAfterSelectingPerson(PeoplePickerController&,
                                                                             const contacts::Person&) {
        return std::nullopt;
    }
    // Empty: stop (the phone is the choice). phoneIndex counts the person's phones in stored order.
    virtual std::optional<bool> peoplePickerShouldContinueAfterSelectingPhone(PeoplePickerController&,
                                                                            const contacts::Person&,
                                                                            std::size_t /*phoneIndex*/) {
        return std::nullopt;
    }
    virtual void peoplePickerDidCancel(PeoplePickerController&) {}
};

class PeoplePickerController : public NavigationController {
public:
    friend struct ui::Access;
    static Ref<PeoplePickerController> create();
    void setPickerDelegate(Weak<PeoplePickerDelegate> delegate) { m_pickerDelegate = std::move(delegate); }
    // A delegate made only for this picking, kept by the picker as long as the picker lives.
    void setRetainedPickerDelegate(Ref<PeoplePickerDelegate> delegate) {
        m_pickerDelegate = delegate;
        m_retainedDelegate = std::move(delegate);
    }

    // The people listed now (the search applied), in the book's name order.
    const std::vector<contacts::Person>& shownPeople() const { return m_shown; }
    // Filters by a name or number fragment ("" shows everyone).
    void search(const std::string& text);
    const std::string& searchText() const { return m_search; }

    // --- what a person does ---
    bool selectPersonAtIndex(std::size_t index);
    // On the phones screen of the chosen person.
    bool selectPhoneAtIndex(std::size_t index);
    const std::optional<contacts::Person>& chosenPerson() const { return m_person; }
    void cancel();

    void viewDidLoad() override;

protected:
    PeoplePickerController() = default;

private:
    friend class PeopleListController;
    friend class PersonPhonesController;
    void reload();

    Weak<PeoplePickerDelegate> m_pickerDelegate;
    Ref<PeoplePickerDelegate> m_retainedDelegate;
    std::vector<contacts::Person> m_shown;
    std::string m_search;
    std::optional<contacts::Person> m_person;
    bool m_asked = false;
};

}  // namespace ui
