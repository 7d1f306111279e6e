// The group buys in the rest of the sandbox's world: a city's group buy carries its group figures in its item
// detail, and an item bought with the key of its joined group buy costs the group price.

#include "sandbox/GroupBuyService.h"
#include "sandbox/ServiceConfig.h"
#include "sandbox/ShoppingApis.h"
#include "sandbox/TradeApis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fnd::Value;

class GroupBuyServiceTest : public ::testing::Test {
protected:
    GroupBuyServiceTest() {
        config.fixturesFolder = zm::sandbox::defaultFixturesFolder();
        config.clock = [] { return 1.8e9; };
    }
    Value detail(const std::string& itemId) {
        const auto answer = zm::sandbox::answerShoppingApi(config, "kgw.wdetail.getItemDetail",
                                                          Value::dictionary({{"itemNumId", itemId}}), "3.0");
        EXPECT_TRUE(answer) << itemId;
        return answer ? (*answer)["data"] : Value();
    }
    // The price of the one line of a buy-now order of the item (in that unit) with that group-buy key.
    std::string boughtAt(const std::string& itemId, const std::string& skuId, const std::string& key) {
        Value data = Value::dictionary({{"buyNow", "true"}, {"itemId", itemId}, {"skuId", skuId}, {"quantity", "1"}});
        if (!key.empty())
            data.set("tgKey", key);
        const auto answer = zm::sandbox::answerTradeApi(config, zm::sandbox::kBuildOrderApi, data);
        EXPECT_TRUE(answer) << itemId;
        if (!answer)
            return {};
        const Value& line = (*answer)["data"]["realData"]["tradeGroup"].at(0)["orderGroup"].at(0)["itemCell"].at(0);
        return line["sPrice"].stringValue();
    }

    zm::sandbox::ServiceConfig config;
};

TEST_F(GroupBuyServiceTest, ACityGroupBuysDetailCarriesItsGroupFigures) {
    const Value facts = detail("2040")["mrfItemInfo"];
    ASSERT_TRUE(facts.isDictionary()) << "Hangzhou's first group buy";
    EXPECT_EQ(facts["activityPrice"].stringValue(), "24000");
    EXPECT_EQ(facts["mrfItemStatus"].stringValue(), "AVAIL_BUY");
    EXPECT_EQ(facts["onlineStartTime"].stringValue(), std::to_string(static_cast<long long>((1.8e9 - 3600) * 1000)));
    EXPECT_EQ(detail("2040")["item"]["price"].stringValue(), "30000") << "the listing's own price stays";
    // A shop's listing that a national category shows, and an item of no group buy, stay plain.
    for (const char* plain : {"2001", "2060"})
        EXPECT_FALSE(detail(plain).contains("mrfItemInfo")) << plain;
}

TEST_F(GroupBuyServiceTest, OnlyTheKeyOfTheItemsJoinedGroupBuyBuysAtTheGroupPrice) {
    struct Case {
        const char* itemId;
        const char* skuId;
        const char* key;
        const char* price;
    };
    // 204002 is a unit at 310.00: the group buy has one price for every unit.
    for (const Case& c : {Case{"2040", "204002", "mrf:2040", "240.00"}, Case{"2001", "", "mrf:2001", "45.60"},
                          Case{"2040", "204002", "", "310.00"}, Case{"2040", "204002", "mrf:2041", "310.00"},
                          Case{"2040", "204002", "2040", "310.00"}, Case{"2060", "206001", "mrf:2060", "140.00"}}) {
        SCOPED_TRACE(std::string(c.itemId) + " " + c.key);
        EXPECT_EQ(boughtAt(c.itemId, c.skuId, c.key), c.price);
    }
}

}  // namespace
