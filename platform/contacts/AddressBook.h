#pragma once
// The address book stand-in. The process has one book (shared()): its people come from the JSON book file
// named by the setting "contacts.bookFile" (absolute, or relative to the bundle folder; "" is an empty book, which is
// the application's default). Tests and tools load their own people with replacePeople().
//
// Book file: {"people": [{"id": 1, "firstName": "小明", "lastName": "王", "organization": "...",
//   "compositeName": "...", "phones": [{"label": "_$!<Mobile>!$_", "value": "138 0013 8000"}],
//   "emails": [{"label": "_$!<Work>!$_", "value": "..."}], "addresses": [{"label": "_$!<Home>!$_",
//   "street": "...", "city": "...", "state": "...", "zip": "...", "country": "..."}],
//   "modified": <seconds since 1970>, "picture": "<Base64 of the image file>"}]}
// Every key but "people" may be missing; a person without "id" gets the next free one. Book order is
// the file's order.
//
// Access: nothing is read or written until access is granted. The status starts not determined;
// requestAccess() asks (the answer is what setAccessAnswer() chose, granting by default) and reports on the
// main loop. Reads while access is not granted see an empty book; writes are refused.
//
// The book may be used from any thread.

#include "platform/contacts/Person.h"
#include "platform/foundation/Result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace contacts {

inline constexpr const char* kContactsErrorDomain = "contacts";

enum class AuthorizationStatus { NotDetermined, Denied, Authorized };

// The writers that setRefusing() can turn off one by one.
enum class WriteKind { Phones, Addresses, Image };

class AddressBook {
public:
    AddressBook() = default;
    explicit AddressBook(std::vector<Person> people) : m_people(std::move(people)) {}
    AddressBook(const AddressBook&) = delete;
    AddressBook& operator=(const AddressBook&) = delete;

    // The process's book, loaded from the settings on first use (a book file that cannot be read gives an
    // empty book and one error line).
    static AddressBook& shared();
    // People of a book file; an error for text that is not such a file (or repeats a record id).
    static fnd::Result<std::vector<Person>> peopleFromJson(std::string_view text);
    // The people of the settings' book file (none when it names none or cannot be read).
    static std::vector<Person> peopleFromSettings();

    void replacePeople(std::vector<Person> people);

    // --- access ---
    AuthorizationStatus authorizationStatus() const;
    // Sets the status directly (a test, or a user who changed it in the system's settings).
    void setAuthorizationStatus(AuthorizationStatus status);
    // What the user answers the next time access is asked for.
    void setAccessAnswer(bool grants);
    // Asks when not determined yet (the status becomes the answer); `completion(granted)` runs on the
    // main loop.
    void requestAccess(std::function<void(bool granted)> completion);
    bool isAccessGranted() const { return authorizationStatus() == AuthorizationStatus::Authorized; }

    // --- reading (empty while access is not granted) ---
    std::vector<Person> allPeople() const;
    std::optional<Person> personWithRecordId(RecordId recordId) const;
    std::size_t peopleCount() const;
    SortOrdering sortOrdering() const;
    void setSortOrdering(SortOrdering ordering);

    // --- writing: false when access is not granted, the record is unknown or the kind refuses ---
    bool setPhones(RecordId recordId, std::vector<LabeledValue> phones);
    bool setAddresses(RecordId recordId, std::vector<PostalAddress> addresses);
    bool setImageData(RecordId recordId, fnd::Bytes data);
    bool removeImageData(RecordId recordId);
    void setRefusing(WriteKind kind, bool refuses);

private:
    template <class Change>
    bool write(RecordId recordId, WriteKind kind, Change&& change);

    mutable std::mutex m_mutex;
    std::vector<Person> m_people;
    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    bool m_accessAnswer = true;
    SortOrdering m_ordering = SortOrdering::ByLastName;
    bool m_refusesPhones = false;
    bool m_refusesAddresses = false;
    bool m_refusesImage = false;
};

}  // namespace contacts
