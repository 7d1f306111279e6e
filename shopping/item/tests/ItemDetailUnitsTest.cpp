/*
 * Reads small JSON answers into the item page's unit classes and checks what their accessors make
 * of them. SetUp registers the classes before unit() builds one. Fields hold the texts of the
 * answer, and numbers, flags and prices are worked out from them; the tests pin what happens with
 * missing keys, entries of the wrong kind and flags spelled differently.
 */
#include "models/tests/RequestTestSupport.h"

#include "shopping/item/ItemClasses.h"
#include "shopping/item/ZMKgwItemDetailUnits.h"

namespace {

using zm::ZMModel;

class ItemDetailUnitsTest : public modeltest::ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::item::registerClasses();
    }
    template <class T>
    static rt::Ref<T> unit(std::string_view json) {
        return ZMModel::modelWithJSON<T>(fnd::Json::read(json));
    }
};

TEST_F(ItemDetailUnitsTest, AnswerReadsIntoNestedUnitsAsTexts) {
    auto item = unit<zm::ZMKgwItem>(R"({"itemNumId": 2006, "price": "24200", "sku": "true", "quantity": "21",
        "picsPath": ["a.png", "b.png"], "tag": {"value": "68", "params": {"seckillstart": "2012-06-12 09:01:01"}},
        "unknownKey": {"x": 1}})");
    EXPECT_EQ(item->itemNumId(), "2006") << "a number is kept as its text";
    EXPECT_EQ(item->picsPath(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(item->tagValue(), 68);
    EXPECT_EQ(item->quantityValue(), 21);
    EXPECT_TRUE(item->isSkuItem());
    EXPECT_TRUE(item->title().empty()) << "a missing key leaves the field unset";

    // The 3 between the two fees is not an object and is skipped, so y moves up to index 1.
    auto delivery = unit<zm::ZMKgwItemDelivery>(R"({"deliveryFeeType": "1", "deliveryFees": [{"title": "x"}, 3, {"title": "y"}]})");
    ASSERT_EQ(delivery->deliveryFees().size(), 2u);
    EXPECT_EQ(delivery->deliveryFees()[1]->title(), "y");

    // An empty alias counts as none, so 蓝 keeps its name. The key "self" and the key "selff" both
    // fill the same field, and a missing quantity counts as 0.
    auto sku = unit<zm::ZMKgwItemSkuInfo>(R"({"props": [{"propId": "10", "propName": "颜色",
        "values": [{"valueId": "1", "name": "红", "valueAlias": "大红"}, {"valueId": "2", "name": "蓝", "valueAlias": ""}]}],
        "skus": [{"skuId": "s1", "ppath": "10:1", "self": "yes", "quantity": "3"}, {"skuId": "s2", "selff": "also"}]})");
    ASSERT_EQ(sku->props().size(), 1u);
    EXPECT_EQ(sku->props()[0]->values()[0]->displayName(), "大红");
    EXPECT_EQ(sku->props()[0]->values()[1]->displayName(), "蓝");
    ASSERT_EQ(sku->skus().size(), 2u);
    EXPECT_EQ(sku->skus()[0]->selff(), "yes") << "\"self\" lands in selff";
    EXPECT_EQ(sku->skus()[1]->selff(), "also");
    EXPECT_EQ(sku->skus()[0]->quantityCount(), 3);
    EXPECT_EQ(sku->skus()[1]->quantityCount(), 0);
}

TEST_F(ItemDetailUnitsTest, ServiceUnitsAreGroupsOfOptions) {
    // Two of the four outer entries are lists and become groups. Inside a group it is the other
    // way round: the list nested beside option 21 is skipped, which leaves that group with one
    // option.
    auto facts = unit<zm::ZMKgwDetailUnit>(R"({"serviceUnits": [[{"serId": "1", "uniqId": "11", "free": "true"},
        {"serId": "1", "uniqId": "12"}], 7, "text", [{"serId": "2", "uniqId": "21"}, [{"serId": "x"}]]]})");
    const auto& groups = facts->serviceUnits();
    ASSERT_EQ(groups.size(), 2u) << "a number or text in the outer list is skipped";
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_TRUE(groups[0][0]->isServiceFree());
    EXPECT_FALSE(groups[0][1]->isServiceFree());
    ASSERT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0]->uniqId(), "21");

    auto sku = unit<zm::ZMKgwItemSku_v3>(R"({"serviceUnits": [[{"serId": "3"}]], "priceUnits": [{"price": "1"}]})");
    ASSERT_EQ(sku->serviceUnits().size(), 1u) << "a SKU reads its own service groups";
}

TEST_F(ItemDetailUnitsTest, SkuPriceTextsAndValues) {
    struct Case {
        const char* json;
        const char* priceString;
        double priceDoubleValue;
    };
    // The text and the number follow different rules. priceString takes the first price unit,
    // valid or not, and falls back to the SKU's own price. priceDoubleValue takes only a unit
    // whose valid is "true" and gives -1 without one. Hence the third row shows 9.00元 next to 8.5.
    const Case cases[] = {
        {R"({"price": "12.5", "priceUnits": []})", "12.50元", -1.0},
        {R"({})", "数据错误", -1.0},
        {R"({"price": "12.5", "priceUnits": [{"price": "9", "valid": "false"}, {"price": "8.5", "valid": "true"}]})", "9.00元", 8.5},
        {R"({"priceUnits": [{"price": "7", "valid": "False"}]})", "7.00元", -1.0},
    };
    for (const Case& c : cases) {
        auto sku = unit<zm::ZMKgwItemSku_v3>(c.json);
        EXPECT_EQ(sku->priceString(), c.priceString) << c.json;
        EXPECT_DOUBLE_EQ(sku->priceDoubleValue(), c.priceDoubleValue) << c.json;
    }
}

TEST_F(ItemDetailUnitsTest, PromotionDetailAndFlags) {
    struct Detail {
        const char* json;
        const char* detail;
    };
    // A description equal to the name adds nothing. Otherwise it comes first and the values of ext
    // follow, separated by commas; a missing description or ext leaves no stray comma.
    const Detail details[] = {
        {R"({"name": "N", "description": "N", "ext": {}})", ""},
        {R"({"name": "N", "description": "D", "ext": {"a": "E"}})", "D,E"},
        {R"({"name": "N", "ext": {"a": "E", "b": "F"}})", "E,F"},
        {R"({"name": "N", "description": "D"})", "D"},
    };
    for (const Detail& c : details)
        EXPECT_EQ(unit<zm::ZMKgwItemPromotion>(c.json)->promotionDetail(), c.detail) << c.json;

    struct Flag {
        const char* json;
        bool areasSold;
    };
    // Only the exact text "false" gives yes here. "False", an empty text and a missing key all
    // give no, the same as "true".
    for (const Flag& c : {Flag{R"({"allAreaSold": "false"})", true}, Flag{R"({"allAreaSold": "False"})", false},
                          Flag{R"({"allAreaSold": ""})", false}, Flag{"{}", false}, Flag{R"({"allAreaSold": "true"})", false}})
        EXPECT_EQ(unit<zm::ZMKgwMallInfo>(c.json)->isHasAreasSold(), c.areasSold) << c.json;
    EXPECT_TRUE(unit<zm::ZMKgwMallInfo>(R"({"hasService": "true"})")->isHasService());
    auto trade = unit<zm::ZMKgwItemTrade>(R"({"tag": "5", "cartSupport": "true", "buySupport": "TRUE"})");
    EXPECT_EQ(trade->tagValue(), 5);
    EXPECT_TRUE(trade->isCartSupport());
    EXPECT_FALSE(trade->isBuySupport()) << "only the exact text \"true\"";
}

}  // namespace
