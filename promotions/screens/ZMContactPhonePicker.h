#pragma once
// Fills a phone-number field from the address book: presents the people picker from a screen, takes the
// number the user points at (a person with exactly one number gives it at once), writes it cleaned into
// the field and tells the delegate ("selectPhonePickerOfNumber:" when it answers that) first. The picker
// keeps itself alive while the people picker shows. Numbers are never logged. Main thread only.
//
// Found by name ("ZMContactPhonePicker"): "phonePickerWithTextField:inViewController:andDelegate:" takes
// the field and the presenting screen, which is also the delegate; "show" starts the picking.
// The people picker keeps this picker while it lives, so the caller may let it go at once.

#include "platform/runtime/Object.h"
#include "platform/ui/PeoplePickerController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

inline constexpr const char* kPhonePickerNumberSelector = "selectPhonePickerOfNumber:";

// The bare number of an address-book entry: a leading "+86" dropped (not on numbers shorter than three
// characters), then every "(", ")", "-" and space removed. "0086" stays.
std::string plainPhoneNumber(const std::string& number);

class ZMContactPhonePicker : public rt::Object, public ui::PeoplePickerDelegate {
public:
    static constexpr const char* kClassName = "ZMContactPhonePicker";

    static rt::Ref<ZMContactPhonePicker> phonePickerWithTextField(const ui::Ref<ui::TextField>& field,
                                                                  const ui::Ref<ui::ViewController>& viewController,
                                                                  const rt::Ref<rt::Object>& delegate = nullptr);
    ZMContactPhonePicker() = default;
    void initWithTextField(const ui::Ref<ui::TextField>& field, const ui::Ref<ui::ViewController>& viewController,
                           const rt::Ref<rt::Object>& delegate = nullptr);

    ui::Ref<ui::TextField> textField() const { return m_textField.lock(); }
    ui::Ref<ui::ViewController> viewController() const { return m_viewController.lock(); }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }

    // Presents the people picker (numbers only) from the screen; nothing without a screen.
    void show();
    // The picker on screen while the picking runs.
    ui::Ref<ui::PeoplePickerController> peoplePicker() const { return m_peoplePicker.lock(); }
    // Cleans the number and tells the delegate; answers the cleaned number.
    std::string plainNumbersFromPhoneNum(const std::string& number);

    std::optional<bool> peoplePickerShouldContinueAfterSelectingPerson(ui::PeoplePickerController&,
                                                                     const contacts::Person& person) override;
    std::optional<bool> peoplePickerShouldContinueAfterSelectingPhone(ui::PeoplePickerController&,
                                                                    const contacts::Person& person,
                                                                    std::size_t phoneIndex) override;
    void peoplePickerDidCancel(ui::PeoplePickerController&) override;

    static void describeClass(rt::ClassDescription<ZMContactPhonePicker>& d);

private:
    void takeNumber(const std::string& number);
    void endPicking();
    // The selector form: the field and the screen (also the delegate).
    void initFromValues(const fnd::Value& field, const fnd::Value& viewController);

    ui::Weak<ui::TextField> m_textField;
    ui::Weak<ui::ViewController> m_viewController;
    rt::Weak<rt::Object> m_delegate;
    ui::Weak<ui::PeoplePickerController> m_peoplePicker;
};

}  // namespace zm
