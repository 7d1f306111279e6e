/*
 * Loads people from a JSON book file and serves them to several threads behind one mutex and an
 * access status. Text goes through peopleFromJson(), personFromValue() and the list helpers, and
 * the first error rejects the whole book. Readers copy people out under the lock and see none
 * until the status is Authorized, so requestAccess() or setAuthorizationStatus() has to come
 * first. The writers share write(), which checks, applies the change and stamps the date.
 */
#include "platform/contacts/AddressBook.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Encoding.h"

#include <algorithm>
#include <set>

namespace contacts {

namespace {

constexpr fnd::Logger kContactsLog("contacts");

// Errors made here all carry code 1, so callers can tell the causes apart only by the message.
fnd::Error bookError(std::string message) {
    return fnd::makeError(kContactsErrorDomain, 1, std::move(message));
}

// A missing key and a value of another type both give nullopt: a number as "firstName" is dropped
// without an error, while a malformed list or id rejects the book.
std::optional<std::string> optionalText(const fnd::Value& person, std::string_view key) {
    const fnd::Value& value = person[key];
    return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

fnd::Result<std::vector<LabeledValue>> labeledValues(const fnd::Value& person, std::string_view key) {
    std::vector<LabeledValue> out;
    const fnd::Value& list = person[key];
    if (list.isNull())
        return out;
    if (!list.isArray())
        return bookError(std::string(key) + " is no list");
    for (const fnd::Value& item : list.arrayValue()) {
        // Only the value is required to be text; an entry without a label is kept with an empty
        // one.
        if (!item["value"].isString())
            return bookError(std::string(key) + " has an entry without a text value");
        out.push_back({item["label"].stringValue(), item["value"].string()});
    }
    return out;
}

fnd::Result<std::vector<PostalAddress>> postalAddresses(const fnd::Value& person) {
    std::vector<PostalAddress> out;
    const fnd::Value& list = person["addresses"];
    if (list.isNull())
        return out;
    if (!list.isArray())
        return bookError("addresses is no list");
    for (const fnd::Value& item : list.arrayValue()) {
        // The parts of an address are all optional, so being an object is the one condition; a
        // missing "zip" is stored as "".
        if (!item.isDictionary())
            return bookError("an address is no object");
        out.push_back({item["label"].stringValue(), item["street"].stringValue(), item["city"].stringValue(),
                       item["state"].stringValue(), item["zip"].stringValue(), item["country"].stringValue()});
    }
    return out;
}

// Returns at the first malformed part, so no half-filled person gets out. A person without an id
// leaves with kInvalidRecordId, which peopleFromJson() replaces.
fnd::Result<Person> personFromValue(const fnd::Value& value) {
    if (!value.isDictionary())
        return bookError("a person is no object");
    Person person;
    if (const fnd::Value& id = value["id"]; !id.isNull()) {
        // The range is checked before the cast, which would turn 4294967303 into 7. Refusing
        // negative ids also keeps kInvalidRecordId (-1) free to mean "none given".
        if (!id.isInteger() || id.intValue() < 0 || id.intValue() > INT32_MAX)
            return bookError("a record id is not a number of 0 or more");
        person.recordId = static_cast<RecordId>(id.intValue());
    }
    person.firstName = optionalText(value, "firstName");
    person.lastName = optionalText(value, "lastName");
    person.organization = optionalText(value, "organization");
    person.storedCompositeName = optionalText(value, "compositeName");
    auto phones = labeledValues(value, "phones");
    if (!phones)
        return phones.error();
    person.phones = std::move(*phones);
    auto emails = labeledValues(value, "emails");
    if (!emails)
        return emails.error();
    person.emails = std::move(*emails);
    auto addresses = postalAddresses(value);
    if (!addresses)
        return addresses.error();
    person.addresses = std::move(*addresses);
    person.modificationDate = value["modified"].realValue();
    if (const fnd::Value& picture = value["picture"]; !picture.isNull()) {
        auto bytes = sec::base64Decode(picture.stringValue());
        if (!bytes)
            return bookError("a picture is not Base64");
        person.imageData = std::move(*bytes);
    }
    return person;
}

}  // namespace

// Reads the file anew on each call. An empty setting gives an empty list silently; an unreadable
// or malformed file gives one too, with an error line in the log.
std::vector<Person> AddressBook::peopleFromSettings() {
    const std::string file = fnd::Settings::shared().stringValue("contacts.bookFile");
    // This has to come before file.front() below, which is undefined on an empty string.
    if (file.empty())
        return {};
    // A path of its own stands as it is; a relative one is inside the bundle folder.
    auto text = fnd::readFile(file.front() == '/' ? file : fnd::Paths::join(fnd::Paths::bundleFolder(), file));
    if (!text) {
        kContactsLog.error("the address book file cannot be read: %s", text.error().describe());
        return {};
    }
    auto people = peopleFromJson(*text);
    if (!people) {
        kContactsLog.error("the address book file is not a book: %s", people.error().describe());
        return {};
    }
    return std::move(*people);
}

// The static is initialised once, even when threads race for it, so later changes to the setting
// do not reach this book. It is never deleted and so stays usable while other statics are
// destroyed at exit.
AddressBook& AddressBook::shared() {
    static AddressBook* book = new AddressBook(peopleFromSettings());
    return *book;
}

// Works in two passes: the first reads people and collects the given ids, the second numbers the
// rest. One pass would not do, as a later person may give an id already handed out.
fnd::Result<std::vector<Person>> AddressBook::peopleFromJson(std::string_view text) {
    auto root = fnd::Json::parse(text);
    if (!root)
        return bookError("the book is not JSON");
    const fnd::Value& list = (*root)["people"];
    if (!list.isArray())
        return bookError("the book has no \"people\" list");
    std::vector<Person> people;
    std::set<RecordId> used;
    for (const fnd::Value& item : list.arrayValue()) {
        auto person = personFromValue(item);
        if (!person)
            return person.error();
        // insert().second is false for an id seen before. People without an id are skipped, since
        // they all hold the same kInvalidRecordId.
        if (person->recordId != kInvalidRecordId && !used.insert(person->recordId).second)
            return bookError("a record id is used twice");
        people.push_back(std::move(*person));
    }
    // The set is sorted, so rbegin() is the highest given id. With 7 given and two people without
    // an id, those get 8 and 9; with no ids given, numbering starts at 1.
    RecordId next = used.empty() ? 1 : *used.rbegin() + 1;
    for (Person& person : people)
        if (person.recordId == kInvalidRecordId)
            person.recordId = next++;
    return people;
}

// Works whatever the access status is and leaves it unchanged. Ids are taken as they come, neither
// checked nor assigned.
void AddressBook::replacePeople(std::vector<Person> people) {
    std::lock_guard lock(m_mutex);
    m_people = std::move(people);
}

AuthorizationStatus AddressBook::authorizationStatus() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

// Going back to NotDetermined makes the next requestAccess() take the prepared answer again.
void AddressBook::setAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

void AddressBook::setAccessAnswer(bool grants) {
    std::lock_guard lock(m_mutex);
    m_accessAnswer = grants;
}

// Settles the status before returning; only the report to the caller waits for the main loop.
void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    bool granted = false;
    {
        std::lock_guard lock(m_mutex);
        // Just the first request uses the prepared answer; after that Denied and Authorized both
        // stay as they are.
        if (m_status == AuthorizationStatus::NotDetermined)
            m_status = m_accessAnswer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        granted = m_status == AuthorizationStatus::Authorized;
    }
    // Posted after the lock is released, with the result captured by value: the completion may
    // call the book, and it reports the status as it was at the request.
    if (completion)
        fnd::MainLoop::main().post([completion = std::move(completion), granted] { completion(granted); });
}

// Returns a copy, so the caller can go on using it while other threads write. The people are in
// book order; m_ordering is not applied.
std::vector<Person> AddressBook::allPeople() const {
    std::lock_guard lock(m_mutex);
    return m_status == AuthorizationStatus::Authorized ? m_people : std::vector<Person>{};
}

std::optional<Person> AddressBook::personWithRecordId(RecordId recordId) const {
    std::lock_guard lock(m_mutex);
    if (m_status != AuthorizationStatus::Authorized)
        return std::nullopt;
    auto it = std::find_if(m_people.begin(), m_people.end(), [&](const Person& p) { return p.recordId == recordId; });
    return it == m_people.end() ? std::nullopt : std::optional<Person>(*it);
}

std::size_t AddressBook::peopleCount() const {
    std::lock_guard lock(m_mutex);
    return m_status == AuthorizationStatus::Authorized ? m_people.size() : 0;
}

// The ordering is a stored preference, readable and settable without access.
SortOrdering AddressBook::sortOrdering() const {
    std::lock_guard lock(m_mutex);
    return m_ordering;
}

void AddressBook::setSortOrdering(SortOrdering ordering) {
    std::lock_guard lock(m_mutex);
    m_ordering = ordering;
}

// Runs `change` on the stored person only after the kind, the access and the record have passed.
// `change` runs with the mutex held, so it must not call the book: the mutex is not recursive.
template <class Change>
bool AddressBook::write(RecordId recordId, WriteKind kind, Change&& change) {
    std::lock_guard lock(m_mutex);
    const bool refuses = kind == WriteKind::Phones    ? m_refusesPhones
                         : kind == WriteKind::Addresses ? m_refusesAddresses
                                                        : m_refusesImage;
    if (refuses || m_status != AuthorizationStatus::Authorized)
        return false;
    auto it = std::find_if(m_people.begin(), m_people.end(), [&](const Person& p) { return p.recordId == recordId; });
    if (it == m_people.end())
        return false;
    change(*it);
    // Stamped on each accepted write, even if the new value equals the old one.
    it->modificationDate = fnd::now();
    return true;
}

bool AddressBook::setPhones(RecordId recordId, std::vector<LabeledValue> phones) {
    return write(recordId, WriteKind::Phones, [&](Person& p) { p.phones = std::move(phones); });
}

bool AddressBook::setAddresses(RecordId recordId, std::vector<PostalAddress> addresses) {
    return write(recordId, WriteKind::Addresses, [&](Person& p) { p.addresses = std::move(addresses); });
}

bool AddressBook::setImageData(RecordId recordId, fnd::Bytes data) {
    return write(recordId, WriteKind::Image, [&](Person& p) { p.imageData = std::move(data); });
}

// Counts as an Image write, so refusing that kind blocks removal too. Removing a picture that is
// not there still returns true and updates the date.
bool AddressBook::removeImageData(RecordId recordId) {
    return write(recordId, WriteKind::Image, [](Person& p) { p.imageData.reset(); });
}

// The conditional below yields one of the three flags itself, not a copy, so the assignment
// changes just the flag of that kind.
void AddressBook::setRefusing(WriteKind kind, bool refuses) {
    std::lock_guard lock(m_mutex);
    (kind == WriteKind::Phones ? m_refusesPhones : kind == WriteKind::Addresses ? m_refusesAddresses : m_refusesImage) =
        refuses;
}

}  // namespace contacts
