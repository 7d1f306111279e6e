/*
 * Checks the address book from book file to writers, along with the name and label functions for
 * its people. Each test gets a fresh fixture whose book holds the three people of kBookJson but
 * has no access yet, so tests that read or write call grant() or set the status first. Completions
 * arrive only when runUntilIdle() runs the main loop. The settings test goes through files in the
 * bundle folder instead of the fixture's book.
 */
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/Files.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace contacts {
namespace {

// The three people cover different cases: one with a given id and most fields, one without an id
// and with a label of its own, and one with no names but a stored composite name.
constexpr const char* kBookJson = R"js({"people": [
  {"id": 7, "firstName": "小明", "lastName": "王", "organization": "零售部",
   "phones": [{"label": "_$!<Home>!$_", "value": "010-6552 9988"},
              {"label": "_$!<Mobile>!$_", "value": "+86 138-0013-8000"}],
   "emails": [{"label": "_$!<Work>!$_", "value": "xm@example.com"}],
   "addresses": [{"label": "_$!<Home>!$_", "street": "长安街 1 号", "city": "北京"}],
   "modified": 1339000000, "picture": "iVBORw0K"},
  {"firstName": "John", "lastName": "Appleseed", "phones": [{"label": "iPhone", "value": "15012345678"}]},
  {"organization": "Zumaro Store", "compositeName": "Zumaro Store (main)"}
]})js";

class AddressBookTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Loading needs no access, so the status is still NotDetermined when a test starts. A
        // failed assertion here keeps the test body from running.
        auto people = AddressBook::peopleFromJson(kBookJson);
        ASSERT_TRUE(people.ok()) << people.error().describe();
        book.replacePeople(std::move(*people));
    }
    void TearDown() override {
        // The current locale is shared by the whole process, so one set by a test would otherwise
        // carry over to the next.
        fnd::Locale::resetCurrentLocale();
        AppTest::TearDown();
    }
    // The completion writes to a local by reference, which holds because runUntilIdle() runs it
    // before this returns. A failed ASSERT leaves only this helper, not the test that called it.
    void grant() {
        bool answered = false;
        book.requestAccess([&](bool granted) { answered = granted; });
        runUntilIdle();
        ASSERT_TRUE(answered);
    }

    AddressBook book;
};

TEST_F(AddressBookTest, ReadsEveryFieldOfTheBookFileAndNumbersPeopleWithoutAnId) {
    grant();
    const auto people = book.allPeople();
    // Fatal on purpose: the indexing below needs three people.
    ASSERT_EQ(people.size(), 3u);
    const Person& wang = people[0];
    EXPECT_EQ(wang.recordId, 7);
    EXPECT_EQ(wang.firstName, "小明");
    EXPECT_EQ(wang.lastName, "王");
    EXPECT_EQ(wang.organization, "零售部");
    ASSERT_EQ(wang.phones.size(), 2u);
    EXPECT_EQ(wang.phones[1], (LabeledValue{kLabelMobile, "+86 138-0013-8000"}));
    ASSERT_EQ(wang.emails.size(), 1u);
    EXPECT_EQ(wang.emails[0].value, "xm@example.com");
    ASSERT_EQ(wang.addresses.size(), 1u);
    EXPECT_EQ(wang.addresses[0].city, "北京");
    // The book's address has no "zip", which reads as empty text and not as an error.
    EXPECT_EQ(wang.addresses[0].zip, "");
    EXPECT_DOUBLE_EQ(wang.modificationDate, 1339000000);
    ASSERT_TRUE(wang.hasImageData());
    // Shows that the picture is kept as decoded bytes, not as its Base64 text.
    EXPECT_EQ((*wang.imageData)[0], 0x89);
    // Ids continue after the highest given one, in book order.
    EXPECT_EQ(people[1].recordId, 8);
    // The highest given id is 7, so the two people without one get 8 and 9; other tests use 8 for
    // John.
    EXPECT_EQ(people[2].recordId, 9);
    // An absent organization stays nullopt, unlike the absent parts of an address, which become
    // "".
    EXPECT_FALSE(people[1].organization.has_value());
    EXPECT_FALSE(people[2].hasImageData());
    EXPECT_EQ(book.personWithRecordId(8)->firstName, "John");
    EXPECT_FALSE(book.personWithRecordId(99).has_value());
}

TEST_F(AddressBookTest, RefusesTextThatIsNoBook) {
    // Each text breaks one rule, in this order: JSON syntax, a "people" key, its being a list, a
    // person being an object, unique ids, ids of 0 or more, a phone with a value, Base64 pictures,
    // and addresses as a list.
    for (const char* text : {"not json", "[]", R"({"people": {}})", R"({"people": [1]})",
                             R"({"people": [{"id": 1}, {"id": 1}]})", R"({"people": [{"id": -4}]})",
                             R"({"people": [{"phones": [{"label": "x"}]}]})",
                             R"({"people": [{"picture": "@@@"}]})", R"({"people": [{"addresses": "home"}]})"}) {
        auto people = AddressBook::peopleFromJson(text);
        EXPECT_FALSE(people.ok()) << text;
        if (!people.ok()) {
            EXPECT_EQ(people.error().domain, kContactsErrorDomain);
        }
    }
    // An empty list is still a book, so what is refused above is the shape and not the lack of
    // people.
    EXPECT_TRUE(AddressBook::peopleFromJson(R"({"people": []})").ok());
}

// Follows the status from NotDetermined to Denied by a request, then to Authorized by a direct
// change.
TEST_F(AddressBookTest, NothingIsReadOrWrittenUntilAccessIsGranted) {
    EXPECT_EQ(book.authorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_TRUE(book.allPeople().empty());
    EXPECT_EQ(book.peopleCount(), 0u);
    EXPECT_FALSE(book.personWithRecordId(7).has_value());
    // Person 7 exists and no kind is refusing, so the status alone makes this write fail.
    EXPECT_FALSE(book.setPhones(7, {}));

    // Has to be set before the request, which reads the prepared answer at once.
    book.setAccessAnswer(false);
    std::optional<bool> answer;
    book.requestAccess([&](bool granted) { answer = granted; });
    // The completion is posted and not called inside requestAccess(), so nothing has arrived yet.
    EXPECT_FALSE(answer.has_value()) << "reported on the main loop";
    runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(book.authorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_TRUE(book.allPeople().empty());

    // Once answered, asking again does not ask the user again.
    book.setAccessAnswer(true);
    // The status is already Denied, so the prepared "yes" is not looked at.
    book.requestAccess([&](bool granted) { answer = granted; });
    runUntilIdle();
    EXPECT_EQ(answer, false);

    book.setAuthorizationStatus(AuthorizationStatus::Authorized);
    // The people were in the book all along; reads merely hid them.
    EXPECT_EQ(book.peopleCount(), 3u);
}

TEST_F(AddressBookTest, WritersChangeThePersonUnlessTheirKindRefuses) {
    grant();
    // Moves the test clock 60 seconds on, so that the date stamped by the write differs from the
    // starting time.
    advance(60);
    ASSERT_TRUE(book.setPhones(8, {{kLabelMain, "13912345678"}}));
    auto john = book.personWithRecordId(8);
    EXPECT_EQ(john->phones, (std::vector<LabeledValue>{{kLabelMain, "13912345678"}}));
    EXPECT_DOUBLE_EQ(john->modificationDate, zmtest::kTestEpoch + 60);

    ASSERT_TRUE(book.setAddresses(8, {{kLabelHome, "1 Loop Road", "", "", "", ""}}));
    EXPECT_EQ(book.personWithRecordId(8)->addresses[0].street, "1 Loop Road");
    ASSERT_TRUE(book.setImageData(8, {1, 2, 3}));
    EXPECT_TRUE(book.personWithRecordId(8)->hasImageData());
    ASSERT_TRUE(book.removeImageData(8));
    EXPECT_FALSE(book.personWithRecordId(8)->hasImageData());
    // Access is granted and phones are not refused, so this fails only because there is no record
    // 99.
    EXPECT_FALSE(book.setPhones(99, {}));

    book.setRefusing(WriteKind::Image, true);
    EXPECT_FALSE(book.setImageData(8, {1}));
    // Person 7 still has the picture from the book file, so the next line can show that the
    // refused removal left it alone.
    EXPECT_FALSE(book.removeImageData(7));
    EXPECT_TRUE(book.personWithRecordId(7)->hasImageData());
    // Refusing one kind leaves the others working. This write also empties the list, so the check
    // after the refused write below can tell whether "1" got in.
    EXPECT_TRUE(book.setPhones(8, {}));
    book.setRefusing(WriteKind::Phones, true);
    book.setRefusing(WriteKind::Addresses, true);
    EXPECT_FALSE(book.setPhones(8, {{kLabelMain, "1"}}));
    EXPECT_FALSE(book.setAddresses(8, {}));
    EXPECT_TRUE(book.personWithRecordId(8)->phones.empty());
    // The address set earlier in the test is still there, so the refused empty list did not
    // replace it.
    EXPECT_EQ(book.personWithRecordId(8)->addresses.size(), 1u);
}

TEST_F(AddressBookTest, CompositeNames) {
    struct Case {
        std::optional<std::string> first, last, organization, stored;
        std::string expected;
    };
    // Rows give first name, last name, organization and stored name. Between them they reach each
    // branch of compositeName(), with empty strings and missing names giving the same result.
    const Case cases[] = {
        {"小明", "王", "零售部", {}, "王小明"},
        {"John", "Appleseed", {}, {}, "John Appleseed"},
        {"小明", "Wang", {}, {}, "小明 Wang"},
        {{}, "王", "零售部", {}, "王"},
        {"", "", "零售部", {}, "零售部"},
        {{}, {}, {}, {}, ""},
        {"John", {}, {}, "Mr J.", "Mr J."},
    };
    for (const auto& c : cases) {
        Person p;
        p.firstName = c.first;
        p.lastName = c.last;
        p.organization = c.organization;
        p.storedCompositeName = c.stored;
        EXPECT_EQ(p.compositeName(), c.expected);
    }
}

// The names are chosen so that the two orderings disagree: "Ann" comes before "bob", but "Zeller"
// comes after "Adams".
TEST_F(AddressBookTest, ComparesByTheChosenNameFirst) {
    Person ann;
    ann.firstName = "Ann";
    ann.lastName = "Zeller";
    Person bob;
    bob.firstName = "bob";
    bob.lastName = "Adams";
    EXPECT_LT(comparePeopleByName(ann, bob, SortOrdering::ByFirstName), 0);
    EXPECT_GT(comparePeopleByName(ann, bob, SortOrdering::ByLastName), 0);
    Person bob2 = bob;
    bob2.firstName = "Bob";
    // The last names are equal here, so only the case of the first letter is left to tell the two
    // apart.
    EXPECT_NE(comparePeopleByName(bob, bob2, SortOrdering::ByFirstName), 0);
    EXPECT_EQ(comparePeopleByName(bob, bob, SortOrdering::ByLastName), 0);
    Person store;
    store.organization = "Ace Shop";
    // The shop has no names, so its organization stands in as the key: "Ace Shop" comes before
    // "Ann" here, and before "Adams" by last name below.
    EXPECT_LT(comparePeopleByName(store, ann, SortOrdering::ByFirstName), 0);
    EXPECT_GT(comparePeopleByName(bob, store, SortOrdering::ByLastName), 0);

    grant();
    EXPECT_EQ(book.sortOrdering(), SortOrdering::ByLastName);
    book.setSortOrdering(SortOrdering::ByFirstName);
    EXPECT_EQ(book.sortOrdering(), SortOrdering::ByFirstName);
}

TEST_F(AddressBookTest, StandardLabelsAreLocalisedAndOthersKept) {
    fnd::Locale::setCurrentLocale(fnd::Locale("en_US"));
    EXPECT_EQ(localizedLabel(kLabelMobile), "mobile");
    EXPECT_EQ(localizedLabel(kLabelWorkFax), "work fax");
    EXPECT_EQ(localizedLabel("iPhone"), "iPhone");
    // Having the form of a standard label is not enough: one that is not in the table comes back
    // unchanged, markers included.
    EXPECT_EQ(localizedLabel("_$!<Cottage>!$_"), "_$!<Cottage>!$_");
    fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    EXPECT_EQ(localizedLabel(kLabelMobile), "手机");
    EXPECT_EQ(localizedLabel(kLabelHome), "住宅");
}

// Calls peopleFromSettings() and not shared(), which loads once per process and would not notice
// the changes made here.
TEST_F(AddressBookTest, TheSettingsNameTheBookFile) {
    EXPECT_TRUE(AddressBook::peopleFromSettings().empty()) << "the application's book is empty";
    writeBundleFile("book.json", kBookJson);
    writeBundleFile("settings.json", R"({"contacts": {"bookFile": "book.json"}})");
    // The new settings file counts only after a reload.
    ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    EXPECT_EQ(AddressBook::peopleFromSettings().size(), 3u);
    // A path of its own, outside the bundle folder, is read where it is.
    const std::string elsewhere = temporaryFolder() + "/elsewhere.json";
    ASSERT_TRUE(fnd::writeFileAtomically(elsewhere, kBookJson).ok());
    // The path is spliced between two raw strings without escaping, so it must not contain quotes
    // or backslashes.
    writeBundleFile("settings.json", R"({"contacts": {"bookFile": ")" + elsewhere + R"("}})");
    ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    EXPECT_EQ(AddressBook::peopleFromSettings().size(), 3u);
    writeBundleFile("settings.json", R"({"contacts": {"bookFile": "book.json"}})");
    ASSERT_TRUE(fnd::Settings::shared().reload().ok());
    // The setting still names this file, so no reload is needed: the book is read again on each
    // call, and the broken text gives an empty list instead of the three people read before.
    writeBundleFile("book.json", "{");
    EXPECT_TRUE(AddressBook::peopleFromSettings().empty());
}

}  // namespace
}  // namespace contacts
