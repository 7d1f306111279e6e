/*
 * Checks how address book entries become the phone numbers, hashes, names and lists used for
 * matching contacts. Each test gets its own in-memory book with three people, and the book's
 * authorization, sort order and refused writes are switched within a test to reach the other
 * branches. The hash tests also depend on the salt in the settings file, and the name and label
 * tests on the current locale, which TearDown puts back.
 */
#include "messaging/services/AddressBookUtils.h"

#include "platform/foundation/Locale.h"
#include "platform/graphics/Image.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <set>

namespace zm::msg {
namespace {

using contacts::AddressBook;
using contacts::Person;

// Each number gets the mobile label, landlines included. Where a test expects a landline to be
// skipped, the digits must have decided it and not the label.
Person personWith(contacts::RecordId id, std::optional<std::string> first, std::optional<std::string> last,
                  std::vector<std::string> phones, double modified = 0) {
    Person p;
    p.recordId = id;
    p.firstName = std::move(first);
    p.lastName = std::move(last);
    for (auto& phone : phones)
        p.phones.push_back({contacts::kLabelMobile, std::move(phone)});
    p.modificationDate = modified;
    return p;
}

class AddressBookUtilsTest : public zmtest::AppTest {
protected:
    // The three people differ in what the lists must handle. Record 1 has a landline before its
    // mobile number, record 2 has only a landline but the latest change, and record 3 has a mobile
    // number in brackets and no mail.
    void SetUp() override {
        AppTest::SetUp();
        Person wang = personWith(1, "小明", "王", {"010-6552 9988", "+86 138 0013 8000"}, 1300000000);
        wang.emails = {{contacts::kLabelWork, "xm@example.com"}, {contacts::kLabelHome, "home@example.com"}};
        Person landline = personWith(2, "Fixed", "Line", {"0571-8888 1234"}, 1400000000);
        Person adams = personWith(3, "Zoe", "Adams", {"(150)1234-5678"}, 1350000000);
        book.replacePeople({wang, landline, adams});
        book.setAuthorizationStatus(contacts::AuthorizationStatus::Authorized);
    }
    void TearDown() override {
        fnd::Locale::resetCurrentLocale();
        AppTest::TearDown();
    }

    AddressBook book;
};

TEST_F(AddressBookUtilsTest, CanonicalNumbers) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"+86 138-0013-8000", "13800138000"},
        {"0086 (150) 1234 5678", "15012345678"},
        {"（139）１2", std::nullopt},
        {"138－0013－8000", "13800138000"},
        {"138\u30000013,8000", "13800138000"},
        {"15412345678", std::nullopt},  // 154 is no mobile prefix
        {"14512345678", "14512345678"},
        {"14812345678", std::nullopt},
        {"18912345678", "18912345678"},
        {"0571-8888 1234", std::nullopt},  // a landline
        {"1380013800", std::nullopt},  // 10 characters
        {"1380013800a", std::nullopt},  // the last 11 must be digits
        {"+86.13800138000", "13800138000"},
        {"", std::nullopt},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(AddressBookUtils::getRightNum(number), expected) << number;
    EXPECT_TRUE(AddressBookUtils::isNumerics("0123"));
    EXPECT_FALSE(AddressBookUtils::isNumerics(""));
    EXPECT_FALSE(AddressBookUtils::isNumerics("12a"));
}

// The set merges equal hashes, so a size of 1 shows that the three spellings agree.
TEST_F(AddressBookUtilsTest, ThreeSpellingsOfOneNumberGiveOneHashInTheDataDescriptionLayout) {
    std::set<std::string> hashes;
    for (const char* spelling : {"+86 138 0013 8000", "138-0013-8000", "(138)00138000"}) {
        const auto number = AddressBookUtils::getRightNum(spelling);
        ASSERT_TRUE(number) << spelling;
        hashes.insert(*AddressBookUtils::getPhoneNumMD5(*number));
    }
    ASSERT_EQ(hashes.size(), 1u);
    const std::string hash = *hashes.begin();
    // The length is 1 + 32 + 3 + 1: a bracket, four groups of 8 hex digits with a space between
    // them, and the closing bracket. The spaces therefore stand at 9, 18 and 27.
    ASSERT_EQ(hash.size(), 37u);
    EXPECT_EQ(hash.front(), '<');
    EXPECT_EQ(hash.back(), '>');
    for (std::size_t i : {9u, 18u, 27u})
        EXPECT_EQ(hash[i], ' ') << i;
    // MD5 of the number followed by the salt setting.
    std::string digits = hash.substr(1, 35);
    std::erase(digits, ' ');
    EXPECT_EQ(digits, sec::md5Hex(std::string("13800138000") + "Zm7#qL2!x"));

    // With this setting no hash can be made, and getAllContacts leaves out people without a hash,
    // so the whole list is empty.
    writeBundleFile("settings.json", R"({"messaging": {"phoneHashSalt": "short"}})");
    EXPECT_FALSE(AddressBookUtils::getPhoneNumMD5("13800138000"));
    EXPECT_TRUE(AddressBookUtils::getAllContacts(book).empty()) << "without a salt nothing is matched";
}

// Record 2 is in none of the lists because it has no mobile number, which leaves two entries out
// of three people.
TEST_F(AddressBookUtilsTest, ListsTakeEachPersonsFirstMobileNumber) {
    const fnd::Array all = AddressBookUtils::getAllContacts(book);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["name"].stringValue(), "王小明");
    EXPECT_EQ(all[0]["phone"].stringValue(), *AddressBookUtils::getPhoneNumMD5("13800138000"))
        << "the landline before it is passed over";
    EXPECT_EQ(all[0]["mail"].stringValue(), "xm@example.com");
    EXPECT_EQ(all[1]["mail"].stringValue(), "");

    book.setSortOrdering(contacts::SortOrdering::ByLastName);
    const fnd::Array sorted = AddressBookUtils::getAllContactsWithPhone(book);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0]["rawphone"].stringValue(), "15012345678") << "Adams before 王";
    EXPECT_EQ(sorted[1]["rawphone"].stringValue(), "13800138000");

    // This list keeps the stored order although sorting by last name is still set: index 1 is
    // record 3, which came first in the sorted list above.
    const fnd::Array md5 = AddressBookUtils::getAllContactsMD5(book);
    ASSERT_EQ(md5.size(), 2u);
    EXPECT_EQ(md5[1]["phone"].stringValue(), "15012345678");
    EXPECT_EQ(md5[1]["phoneMD5"].stringValue(), *AddressBookUtils::getPhoneNumMD5("15012345678"));

    // The candidates are 1300000000 and 1350000000. The 1400000000 of record 2 is ignored, since a
    // person outside the lists can't change them.
    EXPECT_DOUBLE_EQ(AddressBookUtils::getLastUpdateTime(book).timeIntervalSince1970(), 1350000000)
        << "the landline's later change does not count";

    // A refused permission looks like an empty book: empty lists and time 0, with no separate
    // error.
    book.setAuthorizationStatus(contacts::AuthorizationStatus::Denied);
    EXPECT_TRUE(AddressBookUtils::getAllContacts(book).empty());
    EXPECT_TRUE(AddressBookUtils::getAllContactsMD5(book).empty());
    EXPECT_DOUBLE_EQ(AddressBookUtils::getLastUpdateTime(book).timeIntervalSince1970(), 0);
}

// These lookups compare the text as stored and don't normalise it, so the canonical digits of
// record 3 find nobody while its bracketed spelling does. An unknown record id gives no value at
// all, whereas a name lookup with an empty number gives an empty string.
TEST_F(AddressBookUtilsTest, LookupsByPhoneNeedTheExactStoredText) {
    EXPECT_FALSE(AddressBookUtils::getPersonByPhone("15012345678", book));
    ASSERT_TRUE(AddressBookUtils::getPersonByPhone("(150)1234-5678", book));
    EXPECT_EQ(AddressBookUtils::getPersonNameByPhone("(150)1234-5678", book), "Zoe Adams");
    EXPECT_EQ(AddressBookUtils::getPersonNameByPhone("", book), "");
    EXPECT_EQ(AddressBookUtils::getPhonesWithAddressBook(2, book), (std::vector<std::string>{"0571-8888 1234"}));
    EXPECT_FALSE(AddressBookUtils::getPhonesWithAddressBook(9, book));
    EXPECT_EQ(AddressBookUtils::getFullName(book, 3), "Zoe Adams");
    EXPECT_FALSE(AddressBookUtils::getFullName(book, 9));
    const Person wang = *book.personWithRecordId(1);
    EXPECT_EQ(AddressBookUtils::getEmails(wang).size(), 2u);
    EXPECT_EQ(AddressBookUtils::getEmailsWithAddressBook(1, book)->at(1), "home@example.com");
    EXPECT_TRUE(AddressBookUtils::hasCellPhones(wang));
    // The number of record 2 carries the mobile label, so the answer follows the digits.
    EXPECT_FALSE(AddressBookUtils::hasCellPhones(*book.personWithRecordId(2)));
    // Here it only matters that some text is present: a single digit passes, while empty and
    // absent text fail.
    EXPECT_TRUE(AddressBookUtils::isCellPhoneNum(std::string("1")));
    EXPECT_FALSE(AddressBookUtils::isCellPhoneNum(std::string()));
    EXPECT_FALSE(AddressBookUtils::isCellPhoneNum(std::nullopt));

    // The mobile label is translated, so the locale must be fixed before its text is compared. The
    // wrapped label loses its _$!< and >!$_ marks, a custom label is returned as it is, and index
    // 3, one past the end, gives an empty string.
    fnd::Locale::setCurrentLocale(fnd::Locale("en_US"));
    std::vector<contacts::LabeledValue> phones{{contacts::kLabelMobile, "1"}, {"_$!<Cottage>!$_", "2"}, {"Boat", "3"}};
    EXPECT_EQ(AddressBookUtils::getPhoneLabel(phones, 0), "mobile");
    EXPECT_EQ(AddressBookUtils::getPhoneLabel(phones, 1), "Cottage");
    EXPECT_EQ(AddressBookUtils::getPhoneLabel(phones, 2), "Boat");
    EXPECT_EQ(AddressBookUtils::getPhoneLabel(phones, 3), "");
}

TEST_F(AddressBookUtilsTest, ShortNames) {
    struct Case {
        const char* locale;
        std::optional<std::string> first, last, organization;
        std::string expected;
    };
    // In the Chinese and Japanese cases the last name comes first and brings the space with it, so
    // a last name alone keeps a trailing space and a first name alone has none. The English cases
    // take the first name and fall back to the last. The organization is used when both names are
    // absent.
    const Case cases[] = {
        {"zh_CN", "小明", "王", {}, "王 小明"},
        {"zh_CN", "小明", "", {}, "小明"},
        {"ja_JP", "", "Sato", {}, "Sato "},
        {"en_US", "John", "Smith", {}, "John"},
        {"en_US", "", "Smith", {}, "Smith"},
        {"en", "John", "Smith", {}, "John"},
        {"zh_CN", {}, {}, "零售部", "零售部"},
        {"en_US", {}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        fnd::Locale::setCurrentLocale(fnd::Locale(c.locale));
        Person p;
        p.firstName = c.first;
        p.lastName = c.last;
        p.organization = c.organization;
        EXPECT_EQ(AddressBookUtils::getShortName(p), c.expected) << c.locale << " " << c.expected;
    }
}

TEST_F(AddressBookUtilsTest, PicturesAndWriters) {
    // This is a copy of the record. The checks below fetch the person again, which shows that a
    // write reached the book and not just the copy.
    Person adams = *book.personWithRecordId(3);
    EXPECT_FALSE(AddressBookUtils::getImageByPerson(adams));
    EXPECT_FALSE(AddressBookUtils::getSmallImage(adams, {10, 10}));
    // The buffer is 4 by 2 pixels at 4 bytes each, so 32 bytes. Asked for 2 by 2, the small image
    // has exactly that size although the original is twice as wide as high.
    auto picture = gfx::Image::create(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200));
    ASSERT_TRUE(AddressBookUtils::addImage(book, adams, picture));
    EXPECT_TRUE(AddressBookUtils::hasImageByPerson(*book.personWithRecordId(3)));
    const auto small = AddressBookUtils::getSmallImage(*book.personWithRecordId(3), {2, 2});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 2);
    EXPECT_EQ(small->pixelHeight(), 2);

    ASSERT_TRUE(AddressBookUtils::addPhone(book, adams, "13912345678"));
    // The old number is gone: addPhone replaces the list with one entry under the main label and
    // doesn't append.
    EXPECT_EQ(book.personWithRecordId(3)->phones,
              (std::vector<contacts::LabeledValue>{{contacts::kLabelMain, "13912345678"}}));
    ASSERT_TRUE(AddressBookUtils::addAddress(book, adams, "1 Loop Road"));
    EXPECT_EQ(book.personWithRecordId(3)->addresses.at(0).street, "1 Loop Road");
    EXPECT_EQ(book.personWithRecordId(3)->addresses.at(0).city, "");

    book.setRefusing(contacts::WriteKind::Phones, true);
    book.setRefusing(contacts::WriteKind::Image, true);
    EXPECT_FALSE(AddressBookUtils::addPhone(book, adams, "1"));
    // A refused write leaves the caller's copy as it was, so it still shows the number from the
    // successful call.
    EXPECT_EQ(adams.phones.at(0).value, "13912345678");
    EXPECT_FALSE(AddressBookUtils::addImage(book, adams, picture));
    EXPECT_FALSE(AddressBookUtils::addImage(book, adams, nullptr));
}

}  // namespace
}  // namespace zm::msg
