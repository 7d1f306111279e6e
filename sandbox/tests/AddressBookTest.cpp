/*
 * Drives AddressBook directly, without a server, on the repository's fixtures. The tests go
 * through call(), which picks the API by name and the book by account, reduces the answer to its
 * code and leaves the full text in message. GoogleTest builds the fixture, and with it the book,
 * anew for each test, so a test starts from the fixtures' addresses and may change them freely.
 * Expected ids, names and counts come from those fixtures and have to change with them.
 */
#include "sandbox/AddressBook.h"

#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zm::sandbox::AddressBook;
using zm::sandbox::SandboxAccount;

// Only the first field is filled in, and it is enough to tell the books apart. The fixtures give
// the buyer three addresses, the traveller two and the newcomer none.
const SandboxAccount kBuyer{"sandbox_buyer", "", "", ""};
const SandboxAccount kTraveller{"sandbox_traveller", "", "", ""};
const SandboxAccount kNewcomer{"sandbox_newcomer", "", "", ""};

class AddressBookTest : public ::testing::Test {
protected:
    // The answer's code ("SUCCESS", "ADDRESS_EMPTY", ...) and its data.
    std::string call(const std::string& api, fnd::Value data, const SandboxAccount& account, fnd::Value* answered = nullptr) {
        // The book gives no answer at all to an API name it does not know. That becomes "none",
        // and message then still holds the text of the call before.
        auto answer = book.answer("com.zumaro.kgw.deliver." + api, data, account);
        if (!answer)
            return "none";
        if (answered)
            *answered = (*answer)["data"];
        // The first entry of "ret" reads "CODE::text", so "ERR_PARAM_INVALID::..." yields
        // "ERR_PARAM_INVALID". Without a "::" the whole text is returned.
        message = (*answer)["ret"].arrayValue().at(0).stringValue();
        return message.substr(0, message.find("::"));
    }
    // A refused call also gives an empty list, so a test that expects an empty book checks for the
    // code "ADDRESS_EMPTY" instead of the size.
    std::vector<fnd::Value> list(const SandboxAccount& account) {
        fnd::Value data;
        if (call("getAddressList", fnd::Value::dictionary(), account, &data) != "SUCCESS")
            return {};
        return data["addressList"].arrayValue();
    }
    std::vector<std::string> statuses(const SandboxAccount& account) {
        std::vector<std::string> out;
        for (const fnd::Value& address : list(account))
            out.push_back(address["status"].stringValue());
        return out;
    }
    static fnd::Value form(const char* fullName, const char* mobile, const char* post, const char* division, const char* detail) {
        return fnd::Value::dictionary(
            {{"fullName", fullName}, {"mobile", mobile}, {"post", post}, {"divisionCode", division}, {"addressDetail", detail}});
    }

    // Called while the fixture's members are still being constructed, so it is static and uses
    // none of them.
    static zm::sandbox::ServiceConfig repositoryFixtures() {
        zm::sandbox::ServiceConfig config;
        config.fixturesFolder = zm::sandbox::defaultFixturesFolder();
        return config;
    }

    AddressBook book{repositoryFixtures()};
    std::string message;
};

TEST_F(AddressBookTest, EachAccountStartsWithItsOwnBook) {
    const auto buyer = list(kBuyer);
    ASSERT_EQ(buyer.size(), 3u);
    EXPECT_EQ(statuses(kBuyer), (std::vector<std::string>{"0", "1", "0"})) << "the second is the default";
    EXPECT_EQ(buyer[0]["deliverId"].stringValue(), "30001");
    EXPECT_EQ(buyer[0]["province"].stringValue(), "浙江省");
    EXPECT_EQ(buyer[0]["city"].stringValue(), "杭州市");
    EXPECT_EQ(buyer[0]["area"].stringValue(), "null") << "filed under a city";
    EXPECT_EQ(buyer[1]["area"].stringValue(), "西湖区");
    EXPECT_EQ(buyer[1]["addressDetail"].stringValue(), "文二路2号");
    EXPECT_EQ(buyer[1]["post"].stringValue(), "310012");

    EXPECT_EQ(statuses(kTraveller), (std::vector<std::string>{"0", "0"})) << "no default";
    EXPECT_EQ(call("getAddressList", fnd::Value::dictionary(), kNewcomer), "ADDRESS_EMPTY");
    EXPECT_EQ(call("getAddress", fnd::Value::dictionary(), kBuyer), "none") << "not one of the seven";
}

TEST_F(AddressBookTest, ChangesStayInTheAccountsBook) {
    // The default moves from the second address to the third: "0", "1", "0" becomes "0", "0", "1".
    // Setting the new one has to clear the old one.
    EXPECT_EQ(call("editAddressStatus", fnd::Value::dictionary({{"deliverId", "30003"}}), kBuyer), "SUCCESS");
    EXPECT_EQ(statuses(kBuyer), (std::vector<std::string>{"0", "0", "1"})) << "one default only";

    // The form carries just a division code; the book finds the three names itself, here 330203 as
    // province, city and area.
    EXPECT_EQ(call("createAddress", form("陈新", "13700000000", "315000", "330203", "中山路5号"), kNewcomer), "SUCCESS");
    auto created = list(kNewcomer);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["province"].stringValue() + created[0]["city"].stringValue() + created[0]["area"].stringValue(),
              "浙江省宁波市海曙区");
    EXPECT_EQ(created[0]["status"].stringValue(), "0");
    const std::string id = created[0]["deliverId"].stringValue();
    EXPECT_FALSE(id.empty());

    // An edit replaces the whole form. The empty mobile clears the stored number instead of
    // leaving it, while the id stays the same.
    fnd::Value edit = form("陈新", "", "100020", "110105", "建国路6号");
    edit.set("deliverId", id);
    EXPECT_EQ(call("editAddress", edit, kNewcomer), "SUCCESS");
    created = list(kNewcomer);
    EXPECT_EQ(created[0]["city"].stringValue(), "北京市");
    EXPECT_EQ(created[0]["area"].stringValue(), "朝阳区");
    EXPECT_EQ(created[0]["mobile"].stringValue(), "");
    EXPECT_EQ(created[0]["deliverId"].stringValue(), id);

    EXPECT_EQ(call("deleteAddress", fnd::Value::dictionary({{"deliverId", id}}), kNewcomer), "SUCCESS");
    EXPECT_EQ(call("getAddressList", fnd::Value::dictionary(), kNewcomer), "ADDRESS_EMPTY");
    EXPECT_EQ(list(kBuyer).size(), 3u) << "another account's book is untouched";
    // A refused deletion must leave the address where it is, hence the count of three again below.
    EXPECT_EQ(call("deleteAddress", fnd::Value::dictionary({{"deliverId", "30003"}}), kBuyer), "ADDRESS_IN_USE")
        << "the fixture refuses this one";
    EXPECT_EQ(list(kBuyer).size(), 3u);

    // An id of another book, or gone, is unknown.
    for (const char* api : {"deleteAddress", "editAddressStatus", "editAddress"})
        for (const char* unknown : {"30001", "", "9"}) {
            // The form is a valid one, so editAddress can fail on the id alone. 30001 does exist,
            // but in the buyer's book, and must not be found from the traveller's.
            fnd::Value data = form("陈新", "", "", "110105", "建国路6号");
            data.set("deliverId", unknown);
            EXPECT_EQ(call(api, data, kTraveller), "ADDRESS_NOT_EXIST") << api << " " << unknown;
        }
    EXPECT_EQ(list(kTraveller).size(), 2u);
}

TEST_F(AddressBookTest, ABadFormIsRefusedWithAMessageAndChangesNothing) {
    // 363 bytes, as many as 121 Chinese characters take in UTF-8.
    const std::string longStreet(121 * 3, 'x');
    // Each form departs in one field from the one that the test above creates with success: no
    // name, no street, a street too long, an unknown division, no division, letters in the mobile,
    // a space in the postcode. A refusal therefore points to that field.
    const std::vector<fnd::Value> forms = {
        form("", "13700000000", "315000", "330203", "中山路5号"),
        form("陈新", "13700000000", "315000", "330203", ""),
        form("陈新", "13700000000", "315000", "330203", longStreet.c_str()),
        form("陈新", "13700000000", "315000", "999999", "中山路5号"),
        form("陈新", "13700000000", "315000", "", "中山路5号"),
        form("陈新", "1370000abc", "315000", "330203", "中山路5号"),
        form("陈新", "13700000000", "31 000", "330203", "中山路5号"),
    };
    for (const fnd::Value& bad : forms) {
        EXPECT_EQ(call("createAddress", bad, kBuyer), "ERR_PARAM_INVALID") << fnd::Json::write(bad);
        EXPECT_GT(message.size(), std::string("ERR_PARAM_INVALID::").size()) << "a message for the user";
        fnd::Value edit = bad;
        // Aimed at an address the buyer really has, so that the form is the reason for the refusal
        // and not the id.
        edit.set("deliverId", "30002");
        EXPECT_EQ(call("editAddress", edit, kBuyer), "ERR_PARAM_INVALID");
    }
    const auto buyer = list(kBuyer);
    ASSERT_EQ(buyer.size(), 3u);
    EXPECT_EQ(buyer[1]["addressDetail"].stringValue(), "文二路2号");

    // A full book takes no more.
    std::size_t added = 0;
    // Three addresses are there already, so kMaxAddresses - 3 more fit. The loop ends at the first
    // refusal; without a limit in the book it would not end. The form also shows that mobile and
    // postcode may be empty.
    while (call("createAddress", form("陈新", "", "", "330203", "中山路5号"), kBuyer) == "SUCCESS")
        ++added;
    EXPECT_EQ(added, AddressBook::kMaxAddresses - 3);
    EXPECT_EQ(call("createAddress", form("陈新", "", "", "330203", "中山路5号"), kBuyer), "ADDRESS_FULL");
}

TEST_F(AddressBookTest, DivisionsComeProvinceByProvince) {
    // Joins the names in the order of the answer with a space after each, which is why the
    // expected texts end in a space.
    auto names = [](const fnd::Value& divisions) {
        std::string out;
        for (const fnd::Value& d : divisions.arrayValue())
            out += d["divisionName"].stringValue() + " ";
        return out;
    };
    fnd::Value data;
    EXPECT_EQ(call("getProvince", fnd::Value::dictionary(), kNewcomer, &data), "SUCCESS");
    EXPECT_EQ(names(data["province"]), "北京市 上海市 浙江省 广东省 ");
    // One level per call: 330000 gives the cities of a province, and 330100 gives the areas of its
    // first city.
    EXPECT_EQ(call("getDivisionChild", fnd::Value::dictionary({{"divisionCode", "330000"}}), kNewcomer, &data), "SUCCESS");
    EXPECT_EQ(names(data["childDivision"]), "杭州市 宁波市 ");
    EXPECT_EQ(call("getDivisionChild", fnd::Value::dictionary({{"divisionCode", "330100"}}), kNewcomer, &data), "SUCCESS");
    EXPECT_EQ(names(data["childDivision"]), "上城区 西湖区 ");
    // Codes with nothing below them, an empty code and a text that is no code at all get the same
    // answer, not an error of another kind.
    for (const char* leaf : {"440300", "330106", "", "../x"})
        EXPECT_EQ(call("getDivisionChild", fnd::Value::dictionary({{"divisionCode", leaf}}), kNewcomer), "NO_CHILDDIVISION")
            << leaf;
}

}  // namespace
