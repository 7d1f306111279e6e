/*
 * Turns the people of an address book into entries for matching friends, and offers lookups and
 * writers for single people. For the lists, each person's phones are tried in order until one
 * reduces to a canonical mobile number, which is then hashed together with a salt read from the
 * settings. People without such a number drop out, while a missing salt empties the whole list.
 * The writers change the book first and the caller's Person only after the book has accepted, so
 * the two agree on success. No state is kept between calls.
 */
#include "messaging/services/AddressBookUtils.h"

#include "messaging/services/KitHelpers.h"
#include "messaging/services/Utils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/ImageCropping.h"

#include <algorithm>

namespace zm::msg {

namespace {

constexpr fnd::Logger kAddressBookLog("msg.addressbook");

// Separators people type inside numbers: brackets (ASCII and full width), spaces (ASCII and
// ideographic), hyphens (ASCII and full width) and commas.
constexpr std::u32string_view kNumberSeparators = U"()\uFF08\uFF09 \u3000-\uFF0D,";

// Needs at least three characters, as it reads the second and third before any test. getRightNum()
// ensures this by passing only tails of 11 digits.
bool hasMobilePrefix(std::string_view number) {
    const char second = number[1];
    const char third = number[2];
    if (number[0] != '1')
        return false;
    switch (second) {
    case '3':
    case '8':
        return true;
    case '5':
        return third != '4';
    case '4':
        return third >= '5' && third <= '7';
    default:
        return false;
    }
}

// Reads the setting on every call, so a changed salt applies from the next hash on. Any byte
// outside 0x20 to 0x7e, including each byte of a multi-byte character, makes the salt unusable.
// The log line names the setting but not its value.
std::optional<std::string> phoneHashSalt() {
    const std::string salt = fnd::Settings::shared().stringValue("messaging.phoneHashSalt");
    const bool printable = std::all_of(salt.begin(), salt.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
    if (salt.size() != AddressBookUtils::kSaltLength || !printable) {
        kAddressBookLog.error("messaging.phoneHashSalt is not %d printable ASCII characters",
                              static_cast<int>(AddressBookUtils::kSaltLength));
        return std::nullopt;
    }
    return salt;
}

// "_$!<Mobile>!$_" becomes "Mobile"; a label without the markers comes back unchanged.
std::string withoutLabelMarkers(std::string label) {
    label = fnd::stringByReplacingOccurrencesOfString(label, "_$!<", "");
    return fnd::stringByReplacingOccurrencesOfString(label, ">!$_", "");
}

// Keeps the order, duplicates and empty values of the entries and drops only their labels.
std::vector<std::string> valuesOf(const std::vector<contacts::LabeledValue>& entries) {
    std::vector<std::string> values;
    for (const auto& entry : entries)
        values.push_back(entry.value);
    return values;
}

}  // namespace

// Builds all three public lists, so a change to the filter or the hash here reaches each of them.
fnd::Array AddressBookUtils::list(const AddressBook& book, ListForm form) {
    const std::vector<Person> people = form == ListForm::WithPhone ? SortAllContacts(book) : book.allPeople();
    fnd::Array entries;
    for (const Person& person : people) {
        const auto number = getFirstCellPhoneNum(person);
        if (!number)
            continue;
        // The salt is the same for everyone, so a bad one already stops the loop at the first
        // person with a number. Callers get the same empty list as for a book without mobile
        // numbers.
        const auto hash = getPhoneNumMD5(*number);
        if (!hash)
            return {};  // no salt: nothing can be matched
        fnd::Value entry = fnd::Value::dictionary();
        // The key "phone" changes meaning with the form: here it holds the readable number, in the
        // other two forms the hash.
        if (form == ListForm::Md5) {
            entry.set("phoneMD5", *hash).set("phone", *number);
        } else {
            entry.set("name", getFullName(person)).set("phone", *hash);
            if (form == ListForm::WithPhone)
                entry.set("rawphone", *number);
            entry.set("mail", getFirstEmail(person));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

fnd::Array AddressBookUtils::getAllContacts(const AddressBook& book) { return list(book, ListForm::Contacts); }

fnd::Array AddressBookUtils::getAllContactsWithPhone(const AddressBook& book) {
    return list(book, ListForm::WithPhone);
}

fnd::Array AddressBookUtils::getAllContactsMD5(const AddressBook& book) { return list(book, ListForm::Md5); }

// The sort is stable, so people who compare equal stay in book order and the list does not shuffle
// between calls. The ordering is read once, which keeps the comparison consistent for the whole
// sort.
std::vector<contacts::Person> AddressBookUtils::SortAllContacts(const AddressBook& book) {
    std::vector<Person> people = book.allPeople();
    const contacts::SortOrdering ordering = book.sortOrdering();
    std::stable_sort(people.begin(), people.end(), [ordering](const Person& a, const Person& b) {
        return contacts::comparePeopleByName(a, b, ordering) < 0;
    });
    return people;
}

// Starts from 1970-01-01 and moves forward only for people the lists would include. The result can
// go back between two calls, for example when the person changed last is deleted.
fnd::Date AddressBookUtils::getLastUpdateTime(const AddressBook& book) {
    fnd::Date latest(0);
    for (const Person& person : book.allPeople())
        if (hasCellPhones(person) && copyModificationDate(person) > latest)
            latest = copyModificationDate(person);
    return latest;
}

// Works on code points, so a full-width bracket or hyphen counts as one character. "+86
// 139-1234-5678" loses its space and hyphens and becomes "+8613912345678", 14 characters; the last
// 11, from index 3, are "13912345678". The plus sign is no separator, but here it falls outside
// the tail.
std::optional<std::string> AddressBookUtils::getRightNum(std::string_view number) {
    std::u32string characters = fnd::toUtf32(number);
    std::erase_if(characters, [](char32_t c) { return kNumberSeparators.find(c) != std::u32string_view::npos; });
    // Also protects the subtraction below, which would wrap around for a shorter number.
    if (characters.size() < kCanonicalLength)
        return std::nullopt;
    const std::string tail = fnd::fromUtf32(std::u32string_view(characters).substr(characters.size() - kCanonicalLength));
    // The digit test must come first: it guarantees one byte per character, which
    // hasMobilePrefix() relies on when it indexes.
    if (!isNumerics(tail) || !hasMobilePrefix(tail))
        return std::nullopt;
    return tail;
}

// The salt follows the number, so 11 digits and 9 salt characters hash as 20 bytes. The number is
// hashed as given; pass the result of getRightNum(), since another spelling of the same number
// gives another hash.
std::optional<std::string> AddressBookUtils::getPhoneNumMD5(std::string_view canonicalNumber) {
    const auto salt = phoneHashSalt();
    if (!salt)
        return std::nullopt;
    return Utils::generateHash(Utils::kHashMd5, std::string(canonicalNumber) + *salt);
}

// Compares with '0' and '9' directly, so the locale has no influence and full-width digits are
// refused. Empty text is refused too, although all_of alone would accept it.
bool AddressBookUtils::isNumerics(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> AddressBookUtils::getPhones(const Person& person) { return valuesOf(person.phones); }

std::optional<std::vector<std::string>> AddressBookUtils::getPhonesWithAddressBook(contacts::RecordId recordId,
                                                                                   const AddressBook& book) {
    // An unknown record gives no value, while a known person without phones gives an empty vector.
    const auto person = book.personWithRecordId(recordId);
    return person ? std::optional(getPhones(*person)) : std::nullopt;
}

// Takes the first phone that normalises, not simply the first one: a landline stored ahead of a
// mobile number is passed over. The result is the canonical form, not the text as stored.
std::optional<std::string> AddressBookUtils::getFirstCellPhoneNum(const Person& person) {
    for (const auto& phone : person.phones)
        if (auto number = getRightNum(phone.value))
            return number;
    return std::nullopt;
}

std::string AddressBookUtils::getPhoneLabel(const std::vector<contacts::LabeledValue>& phones, std::size_t index) {
    if (index >= phones.size())
        return {};
    // The markers are removed after localising, so the label lookup still gets the stored label
    // with its markers.
    return withoutLabelMarkers(contacts::localizedLabel(phones[index].label));
}

// An empty text finds nobody, even if some entry has an empty value. The result is a copy, so
// changing it does not change the book.
std::optional<contacts::Person> AddressBookUtils::getPersonByPhone(std::string_view phone, const AddressBook& book) {
    if (phone.empty())
        return std::nullopt;
    for (const Person& person : book.allPeople())
        for (const auto& entry : person.phones)
            if (entry.value == phone)
                return person;
    return std::nullopt;
}

// An empty result can mean either that no person was found or that the person found has no name to
// show.
std::string AddressBookUtils::getPersonNameByPhone(std::string_view phone, const AddressBook& book) {
    const auto person = getPersonByPhone(phone, book);
    return person ? getFullName(*person) : std::string();
}

std::optional<std::string> AddressBookUtils::getFullName(const AddressBook& book, contacts::RecordId recordId) {
    const auto person = book.personWithRecordId(recordId);
    return person ? std::optional(getFullName(*person)) : std::nullopt;
}

std::string AddressBookUtils::getShortName(const Person& person) {
    // The organisation stands in only when both names are absent; a name that is present but empty
    // does not lead here.
    if (!person.firstName && !person.lastName)
        return person.organization.value_or("");
    const std::string first = person.firstName.value_or("");
    const std::string last = person.lastName.value_or("");
    // With last name "Li" and first name "Wei", the country code CN gives "Li Wei" and US gives
    // "Wei".
    const std::string country = LocaleUtils::getCountryCode();
    if (country == "CN" || country == "TW" || country == "KR" || country == "JP")
        return last.empty() ? first : last + " " + first;
    return first.empty() ? last : first;
}

std::vector<std::string> AddressBookUtils::getEmails(const Person& person) {
    // Only the labels go to the log, not the addresses themselves.
    for (const auto& email : person.emails)
        kAddressBookLog.debug("email label (%s)", email.label);
    return valuesOf(person.emails);
}

std::string AddressBookUtils::getFirstEmail(const Person& person) {
    return person.emails.empty() ? std::string() : person.emails.front().value;
}

std::optional<std::vector<std::string>> AddressBookUtils::getEmailsWithAddressBook(contacts::RecordId recordId,
                                                                                   const AddressBook& book) {
    const auto person = book.personWithRecordId(recordId);
    return person ? std::optional(getEmails(*person)) : std::nullopt;
}

// Null stands both for a person without picture data and for data that cannot be decoded. The data
// is decoded anew on each call.
gfx::ImageRef AddressBookUtils::getImageByPerson(const Person& person) {
    if (!person.hasImageData())
        return nullptr;
    auto image = gfx::Image::decode(*person.imageData);
    return image ? *image : nullptr;
}

gfx::ImageRef AddressBookUtils::getSmallImage(const Person& person, gfx::Size size) {
    auto cropped = gfx::imageByScalingAndCroppingForSize(getImageByPerson(person), size);
    return cropped ? *cropped : nullptr;
}

bool AddressBookUtils::addPhone(AddressBook& book, Person& person, const std::string& number) {
    std::vector<contacts::LabeledValue> phones{{contacts::kLabelMain, number}};
    // The book comes first: if it refuses, the caller's person keeps its old phones and still
    // matches what is stored.
    if (!book.setPhones(person.recordId, phones))
        return false;
    person.phones = std::move(phones);
    return true;
}

bool AddressBookUtils::addAddress(AddressBook& book, Person& person, const std::string& street) {
    // The four address parts after the street are stored as empty strings.
    std::vector<contacts::PostalAddress> addresses{{contacts::kLabelHome, street, "", "", "", ""}};
    if (!book.setAddresses(person.recordId, addresses))
        return false;
    person.addresses = std::move(addresses);
    return true;
}

bool AddressBookUtils::addImage(AddressBook& book, Person& person, const gfx::ImageRef& image) {
    if (!image)
        return false;
    // The PNG is made before the stored picture is removed, so a picture that cannot be encoded
    // leaves the old one in place.
    auto png = image->pngRepresentation();
    if (!png || !book.removeImageData(person.recordId) || !book.setImageData(person.recordId, *png))
        return false;
    person.imageData = std::move(*png);
    return true;
}

}  // namespace zm::msg
