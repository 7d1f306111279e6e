#pragma once
// One person of the address book, as a value: a copy taken from the book. Changes go back through the
// book's writers (AddressBook.h), which answer whether the book took them.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contacts {

using RecordId = std::int32_t;
inline constexpr RecordId kInvalidRecordId = -1;

// The book's standard labels. A label of this "_$!<Name>!$_" form is shown through localizedLabel(); any
// other text is a label the user typed and is shown as it is.
inline constexpr const char* kLabelMobile = "_$!<Mobile>!$_";
inline constexpr const char* kLabelMain = "_$!<Main>!$_";
inline constexpr const char* kLabelHome = "_$!<Home>!$_";
inline constexpr const char* kLabelWork = "_$!<Work>!$_";
inline constexpr const char* kLabelHomeFax = "_$!<HomeFAX>!$_";
inline constexpr const char* kLabelWorkFax = "_$!<WorkFAX>!$_";
inline constexpr const char* kLabelPager = "_$!<Pager>!$_";
inline constexpr const char* kLabelOther = "_$!<Other>!$_";

// The text of a standard label in the current locale's language (Chinese for "zh...", else English);
// every other label unchanged.
std::string localizedLabel(std::string_view label);

struct LabeledValue {
    std::string label;
    std::string value;
    bool operator==(const LabeledValue&) const = default;
};

struct PostalAddress {
    std::string label;
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
    std::string country;
    bool operator==(const PostalAddress&) const = default;
};

// Which name a list is ordered by first.
enum class SortOrdering { ByFirstName, ByLastName };

struct Person {
    RecordId recordId = kInvalidRecordId;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> organization;
    // Set when the book gives one; otherwise compositeName() builds it.
    std::optional<std::string> storedCompositeName;
    std::vector<LabeledValue> phones;  // stored order
    std::vector<LabeledValue> emails;
    std::vector<PostalAddress> addresses;
    fnd::TimeInterval modificationDate = 0;  // seconds since 1970
    std::optional<fnd::Bytes> imageData;

    // The stored composite name, else the names (last name first when both are written in Han
    // characters, with no space between them; otherwise first name, a space, last name), else the
    // organisation, else "".
    std::string compositeName() const;
    bool hasImageData() const { return imageData.has_value() && !imageData->empty(); }
    bool operator==(const Person&) const = default;
};

// <0, 0 or >0: by first then last name (ByFirstName) or last then first, in the current locale's
// collation; a person without either name is ordered by the composite name.
int comparePeopleByName(const Person& a, const Person& b, SortOrdering ordering);

}  // namespace contacts
