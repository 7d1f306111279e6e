/*
 * Builds address, postage, item and shipping models from JSON text and checks the values they
 * derive. Most cases concern postage: a ZMPostage template picks the modes for a destination from
 * its special prices and defaults, and a ZMItem uses its template or else its own fees. The other
 * cases cover how an address is put together and how long numbers are read.
 */
#include "models/tests/ModelTest.h"

#include "models/ZMItem.h"
#include "models/ZMPostage.h"
#include "models/ZMShipping.h"
#include "models/ZMShippingAddress.h"
#include "models/ZMWapItem.h"

namespace {

using namespace modeltest;
using namespace zm;

TEST_F(ModelTest, AddressDivisionSkipsTheNullDistrict) {
    auto address = build<ZMShippingAddress>(R"({"deliverId": "88", "province": "浙江省", "city": "杭州市",
        "area": "西湖区", "addressDetail": "文三路1号", "status": "1", "mobile": "13812345678"})");
    EXPECT_EQ(address->division(), "浙江省杭州市西湖区");
    EXPECT_EQ(address->fullAddress(), "浙江省杭州市西湖区文三路1号");
    EXPECT_TRUE(address->isDefault());

    // This is the text "null", not a missing value; it must not be printed as part of the address.
    // An empty district is skipped in the same way.
    address->setArea("null");
    EXPECT_EQ(address->division(), "浙江省杭州市");
    EXPECT_EQ(address->fullAddress(), "浙江省杭州市文三路1号");
    address->setArea("");
    EXPECT_EQ(address->division(), "浙江省杭州市");

    for (const char* status : {"0", ""}) {
        address->setStatus(status);
        EXPECT_FALSE(address->isDefault()) << status;
    }
}

// Express and post defaults, one special express price for two provinces.
constexpr const char* kTemplate = R"({
    "postage_id": "7001", "name": "标准", "express_price": "10.00", "express_increase": "5",
    "post_price": "6.00",
    "postage_modes": {"postage_mode": [
        {"postage_id": "7001", "id": "1", "type": "ems", "dests": "330000", "price": "30"},
        {"postage_id": "7001", "id": "2", "type": "express", "dests": "330000,310000", "price": "8.00",
         "increase": "0.00"},
        {"postage_id": "7001", "id": "3", "type": "express", "dests": "330000", "price": "99"}
    ]}
})";

TEST_F(ModelTest, TemplateModesForADestination) {
    auto postage = build<ZMPostage>(kTemplate);
    ASSERT_EQ(postage->postage_modes().size(), 3u);
    EXPECT_EQ(postage->postage_id(), "7001");

    // A district of a listed province: the first special express mode, then the default post mode. The ems
    // special is skipped, the template having no ems default.
    auto listed = postage->postageModesForDivision("330106");
    // District 330106 is matched through its province, 330000. Modes 2 and 3 both list that
    // province, but the first match wins, so the price of 99 is not offered.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->id(), "2");
    // An increase of "0.00" is treated like a missing one: the text gives just the price, without
    // a part for further items.
    EXPECT_EQ(listed[0]->postageString(), "8.00元");
    EXPECT_EQ(listed[1]->type(), "post");
    EXPECT_EQ(listed[1]->price(), "6.00");
    EXPECT_EQ(listed[1]->increase(), "");
    EXPECT_EQ(listed[1]->postageString(), "6.00元");

    // Any other province: the two defaults.
    auto other = postage->postageModesForDivision("110105");
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0]->type(), "express");
    // Here the increase is 5, so the text names the price of the first item and that of each
    // further one.
    EXPECT_EQ(other[0]->postageString(), "首件10.00元, 加件5元");
    EXPECT_EQ(other[1]->type(), "post");

    // A code too short to name a province gives no modes, not even the defaults.
    EXPECT_TRUE(postage->postageModesForDivision("3").empty());
    EXPECT_TRUE(postage->postageModesForDivision("").empty());
}

TEST_F(ModelTest, ModeNamesAndCodes) {
    // The mode is reused for every case, so both the type and the postage id have to be set each
    // time, the empty id included.
    auto mode = ZMModel::model<ZMPostageMode>();
    struct Case {
        const char* type;
        const char* postageId;
        const char* wapModeId;
        std::optional<std::string> modeName;
        const char* modeNameForType;
    } const cases[] = {
        {"express", "7001", "4", "快递", "快递"},
        {"express", "", "2", "快递", "快递"},
        {"ems", "", "7", "EMS", "EMS"},
        {"post", "", "1", "平邮", "平邮"},
        {"seller", "", "0", std::nullopt, "运费"},
    };
    for (const Case& c : cases) {
        mode->setType(c.type);
        mode->setPostage_id(c.postageId);
        // The code for express depends on the postage id: "4" with one, "2" without.
        EXPECT_EQ(mode->wapModeId(), c.wapModeId) << c.type;
        // An unknown type has no mode name, while the lookup by type falls back to a general word
        // for freight.
        EXPECT_EQ(mode->modeName(), c.modeName) << c.type;
        EXPECT_EQ(ZMPostageMode::modeNameForType(c.type), c.modeNameForType) << c.type;
    }

    // Numbers outside the known types, here 7 and -1, fall back to "2", the code of express
    // without a template.
    const std::pair<int, const char*> numbers[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "7"}, {4, "3"},
                                                   {5, "4"}, {6, "5"}, {7, "2"}, {-1, "2"}};
    for (const auto& [number, code] : numbers)
        EXPECT_EQ(ZMPostageMode::wapModeIdForType(number), code) << number;
}

TEST_F(ModelTest, ItemModesFromTemplateOrOwnFees) {
    // With a template id and template the template decides.
    auto templated = build<ZMItem>((std::string(R"({"postage_id": 7001, "express_fee": "1", "postage": )") +
                                    kTemplate + "}")
                                       .c_str());
    ASSERT_TRUE(templated->postage());
    // 310101 belongs to 310000, which mode 2 lists. The item's own express fee of "1" is not used.
    auto modes = templated->postageModesForDivision("310101");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]->id(), "2");

    // Without a template id the item's own fees give the modes, express, ems, then post.
    auto own = build<ZMItem>(R"({"post_fee": "5.00", "express_fee": "12.00"})");
    modes = own->postageModesForDivision("310101");
    // The item has no ems fee, so that mode is left out and not offered at a price of nothing.
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]->type(), "express");
    EXPECT_EQ(modes[0]->price(), "12.00");
    EXPECT_EQ(modes[1]->type(), "post");
    EXPECT_EQ(modes[1]->price(), "5.00");

    EXPECT_TRUE(ZMPostage::postageModesForAuction(*build<ZMItem>("{}")).empty());
}

// The phone is a JSON number too large for 32 bits and must come out as text with all its digits;
// the trade id goes the other way, from text to a 64-bit integer.
TEST_F(ModelTest, ShippingRecordKeepsLongPhoneNumbers) {
    auto shipping = build<ZMShipping>(R"({"tid": "1234567890123", "out_sid": "SF100",
        "receiver_mobile": "13812345678", "receiver_phone": 57188886666,
        "location": {"city": "杭州市", "state": "浙江省"}})");
    EXPECT_EQ(shipping->tid(), 1234567890123);
    EXPECT_EQ(shipping->receiver_mobile(), "13812345678");
    EXPECT_EQ(shipping->receiver_phone(), "57188886666");
    ASSERT_TRUE(shipping->location());
    EXPECT_EQ(shipping->location()->state(), "浙江省");
}

}  // namespace
