#pragma once
// Friend matching by phone number over the address book: each person's first mobile number in its
// canonical 11-digit form, hashed with the registered salt ("messaging.phoneHashSalt") so that the server
// can match numbers it never sees in the clear, and the small readers and writers around it. Entry lists
// have the dictionary form the address-book snapshot (BuddyBizLogic) keeps.
//
// The book is read only while its access is granted; otherwise every list is empty. Numbers and hashes
// never reach a log. Stateless; any thread.

#include "platform/contacts/AddressBook.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

class AddressBookUtils {
public:
    using Person = contacts::Person;
    using AddressBook = contacts::AddressBook;

    // Length of a canonical number and of the salt.
    static constexpr std::size_t kCanonicalLength = 11;
    static constexpr std::size_t kSaltLength = 9;

    // --- lists (people without a canonical mobile number are left out) ---
    // {"name", "phone" (hash), "mail" (first e-mail or "")}, in book order.
    static fnd::Array getAllContacts(const AddressBook& book = AddressBook::shared());
    // The same with "rawphone" (the canonical number), sorted by name.
    static fnd::Array getAllContactsWithPhone(const AddressBook& book = AddressBook::shared());
    // {"phoneMD5", "phone" (the canonical number)}, in book order.
    static fnd::Array getAllContactsMD5(const AddressBook& book = AddressBook::shared());
    // Every person, by name in the book's sort ordering.
    static std::vector<Person> SortAllContacts(const AddressBook& book);
    // The latest modification among people with a canonical mobile number; 1970-01-01 without any.
    static fnd::Date getLastUpdateTime(const AddressBook& book = AddressBook::shared());

    // --- numbers ---
    // The last 11 characters of the number without its separators, when they are ASCII digits beginning
    // with a mobile prefix (13x, 15x but 154, 18x, 145-147); none otherwise.
    static std::optional<std::string> getRightNum(std::string_view number);
    // "<xxxxxxxx xxxxxxxx xxxxxxxx xxxxxxxx>" of MD5(number + salt); none when the salt setting is not 9
    // printable ASCII characters.
    static std::optional<std::string> getPhoneNumMD5(std::string_view canonicalNumber);
    // Whether the text is one or more ASCII digits.
    static bool isNumerics(std::string_view text);
    static std::vector<std::string> getPhones(const Person& person);
    static bool hasPhones(const Person& person) { return !person.phones.empty(); }
    static std::optional<std::vector<std::string>> getPhonesWithAddressBook(contacts::RecordId recordId,
                                                                             const AddressBook& book);
    static bool isCellPhoneNum(const std::optional<std::string>& text) { return text && !text->empty(); }
    static bool hasCellPhones(const Person& person) { return getFirstCellPhoneNum(person).has_value(); }
    static std::optional<std::string> getFirstCellPhoneNum(const Person& person);
    // The localised label of a phone entry without the "_$!<" and ">!$_" markers; "" outside the list.
    static std::string getPhoneLabel(const std::vector<contacts::LabeledValue>& phones, std::size_t index);
    // The first person with a phone exactly equal to the text (no normalising).
    static std::optional<Person> getPersonByPhone(std::string_view phone, const AddressBook& book);
    static std::string getPersonNameByPhone(std::string_view phone, const AddressBook& book);

    // --- names, e-mails, pictures ---
    static std::string getFullName(const Person& person) { return person.compositeName(); }
    static std::optional<std::string> getFullName(const AddressBook& book, contacts::RecordId recordId);
    // The organisation without names; else "last first" for CN, TW, KR and JP, the first name elsewhere
    // (the other name when that one is empty).
    static std::string getShortName(const Person& person);
    static std::vector<std::string> getEmails(const Person& person);
    static bool hasEmails(const Person& person) { return !person.emails.empty(); }
    static std::string getFirstEmail(const Person& person);
    static std::optional<std::vector<std::string>> getEmailsWithAddressBook(contacts::RecordId recordId,
                                                                             const AddressBook& book);
    // None without picture data or when it does not decode.
    static gfx::ImageRef getImageByPerson(const Person& person);
    static bool hasImageByPerson(const Person& person) { return person.hasImageData(); }
    // The picture covering `size`, cropped in the middle; none without a picture.
    static gfx::ImageRef getSmallImage(const Person& person, gfx::Size size);
    static fnd::Date copyModificationDate(const Person& person) { return fnd::Date(person.modificationDate); }

    // --- writers: whether the book took the change (the person is updated with it) ---
    // The person's phones become this one number under the main label.
    static bool addPhone(AddressBook& book, Person& person, const std::string& number);
    // The person's addresses become one home address with this street.
    static bool addAddress(AddressBook& book, Person& person, const std::string& street);
    // The stored picture is replaced by the PNG form of `image`.
    static bool addImage(AddressBook& book, Person& person, const gfx::ImageRef& image);

private:
    enum class ListForm { Contacts, WithPhone, Md5 };
    static fnd::Array list(const AddressBook& book, ListForm form);
};

}  // namespace zm::msg
