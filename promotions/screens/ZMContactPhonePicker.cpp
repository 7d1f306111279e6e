/*
 * Turns an address-book choice into a cleaned phone number. show presents the people picker; a
 * chosen person or number then runs through takeNumber, which cleans it, tells the delegate,
 * writes the field and closes the picker, in that order. Field, screen, delegate and people picker
 * are held weakly, so a part that has gone is skipped, and the people picker's hold on this object
 * makes no cycle.
 */
#include "promotions/screens/ZMContactPhonePicker.h"

#include "platform/contacts/AddressBook.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {

std::string plainPhoneNumber(const std::string& number) {
    std::string_view rest = number;
    if (rest.size() >= 3 && rest.starts_with("+86"))
        rest.remove_prefix(3);
    std::string plain;
    // "+86 (123) 45-67" loses its first three characters, then the brackets, spaces and dash, and
    // ends as "1234567". Other characters stay, so a "+86" after a leading space is kept.
    for (char c : rest)
        if (c != '(' && c != ')' && c != '-' && c != ' ')
            plain += c;
    return plain;
}

rt::Ref<ZMContactPhonePicker> ZMContactPhonePicker::phonePickerWithTextField(
    const ui::Ref<ui::TextField>& field, const ui::Ref<ui::ViewController>& viewController,
    const rt::Ref<rt::Object>& delegate) {
    auto picker = std::make_shared<ZMContactPhonePicker>();
    picker->initWithTextField(field, viewController, delegate);
    return picker;
}

void ZMContactPhonePicker::initWithTextField(const ui::Ref<ui::TextField>& field,
                                             const ui::Ref<ui::ViewController>& viewController,
                                             const rt::Ref<rt::Object>& delegate) {
    m_textField = field;
    m_viewController = viewController;
    m_delegate = delegate;
}

void ZMContactPhonePicker::initFromValues(const fnd::Value& field, const fnd::Value& viewController) {
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(viewController.objectValue());
    initWithTextField(std::dynamic_pointer_cast<ui::TextField>(field.objectValue()), screen, screen);
}

void ZMContactPhonePicker::show() {
    auto screen = viewController();
    if (!screen || peoplePicker())
        return;
    auto picker = ui::PeoplePickerController::create();
    picker->setRetainedPickerDelegate(
        std::static_pointer_cast<ZMContactPhonePicker>(shared_from_this()));
    m_peoplePicker = picker;
    screen->presentViewController(picker, true);
}

std::string ZMContactPhonePicker::plainNumbersFromPhoneNum(const std::string& number) {
    const std::string plain = plainPhoneNumber(number);
    if (auto target = delegate(); target && target->respondsToSelector(kPhonePickerNumberSelector))
        (void)target->performSelector(kPhonePickerNumberSelector, fnd::Value(plain));
    return plain;
}

void ZMContactPhonePicker::takeNumber(const std::string& number) {
    const std::string plain = plainNumbersFromPhoneNum(number);
    if (auto field = textField())
        field->setText(plain);
    endPicking();
}

void ZMContactPhonePicker::endPicking() {
    // Dismissing may release the people picker and with it the last owner of this object, yet
    // m_peoplePicker is still reset afterwards. The reset lets show run again.
    auto protector = shared_from_this();
    if (auto picker = peoplePicker())
        picker->dismissViewControllerAnimated(true);
    m_peoplePicker.reset();
}

std::optional<bool> ZMContactPhonePicker::peoplePickerShouldContinueAfterSelectingPerson(
    ui::PeoplePickerController&, const contacts::Person& person) {
    // The book as it stands now, not the copy the list was built from.
    const auto fresh = contacts::AddressBook::shared().personWithRecordId(person.recordId);
    // With no number or several, the answer is true and the choice is left to
    // peoplePickerShouldContinueAfterSelectingPhone. A person no longer in the book is judged by
    // the copy passed in.
    const auto& phones = fresh ? fresh->phones : person.phones;
    if (phones.size() != 1)
        return true;
    takeNumber(phones.front().value);
    return false;
}

std::optional<bool> ZMContactPhonePicker::peoplePickerShouldContinueAfterSelectingPhone(
    ui::PeoplePickerController&, const contacts::Person& person, std::size_t phoneIndex) {
    if (phoneIndex < person.phones.size())
        takeNumber(person.phones[phoneIndex].value);
    return false;
}

void ZMContactPhonePicker::peoplePickerDidCancel(ui::PeoplePickerController&) { endPicking(); }

void ZMContactPhonePicker::describeClass(rt::ClassDescription<ZMContactPhonePicker>& d) {
    d.method("phonePickerWithTextField:inViewController:andDelegate:", &ZMContactPhonePicker::initFromValues)
        .method("show", &ZMContactPhonePicker::show);
}

}  // namespace zm
