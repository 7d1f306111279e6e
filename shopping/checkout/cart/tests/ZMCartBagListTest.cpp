/*
 * Builds small carts as JSON text, parses them into the cart's model and checks selection, totals,
 * deletion, price changes and derived texts without any screen. The builders nest: line() texts go
 * into group(), and those into list(), which returns the parsed cart. The selection is held by
 * ZMCartBagHelper outside the lists, and parsing a list or a group resets it. A test therefore has
 * to parse first and select afterwards, and the fixture clears the selection around each test.
 */
#include "shopping/checkout/cart/CartClasses.h"
#include "shopping/checkout/cart/ZMCartBagHelper.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/StringFormat.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

using namespace zm;

// A line of `quantity` units whose total is `tprice`.
std::string line(const std::string& cartId, const std::string& quantity, const std::string& tprice,
                 const std::string& extra = "") {
    // Quantity and total are written as JSON strings, so a test can pass text that is no number.
    // Unit price 10.00 and original price 12.00 are fixed and need not agree with `tprice`.
    // `extra` is pasted in as the members of additionalDisplayPart, so it must be valid JSON
    // members or empty.
    return R"({"itemDisplayPart": {"title": "T)" + cartId + R"(", "quantity": ")" + quantity +
           R"(", "skuInfo": "颜色：红色"}, "price": {"originalPrice": "12.00", "unitPrice": "10.00", "tprice": ")" +
           tprice + R"("}, "itemHiddenPart": {"cartId": ")" + cartId + R"(", "itemId": "9)" + cartId +
           R"("}, "shop": {"sellerId": "1", "shopName": "店"}, "additionalDisplayPart": {)" + extra + "}}";
}

std::string group(const std::string& id, const std::vector<std::string>& lines, int type = 0) {
    // An empty id leaves out groupId and groupType altogether; the tests build their invalid
    // groups this way.
    std::string info = id.empty() ? R"({"groupTitle": "无id"})"
                                  : R"({"groupTitle": "G", "groupId": ")" + id + R"(", "groupType": )" + std::to_string(type) + "}";
    std::string joined;
    for (const auto& l : lines)
        joined += (joined.empty() ? "" : ",") + l;
    return R"({"groupInfo": )" + info + R"(, "itemList": [)" + joined + "]}";
}

rt::Ref<ZMCartBagList> list(const std::vector<std::string>& valid, const std::string& invalid = "") {
    std::string groups;
    for (const auto& g : valid)
        groups += (groups.empty() ? "" : ",") + g;
    std::string json = R"({"orderLimit": 50, "validGroupList": [)" + groups + "]";
    // Without an `invalid` text the key is left out, so the parsed list has no invalid group
    // rather than an empty one.
    if (!invalid.empty())
        json += R"(, "invalidGroup": )" + invalid;
    // The closing brace is added here, after the optional invalid group. Parsing also sets the
    // selection, so calling list() changes what selectedIds() returns.
    return ZMModel::modelWithJSON<ZMCartBagList>(fnd::Json::read(json + "}"));
}

std::vector<std::string> selectedIds() {
    std::vector<std::string> ids;
    // A dropped selection and an emptied one both give an empty result here. Tests that need the
    // difference ask seletedItems().has_value().
    if (const auto& lines = ZMCartBagHelper::seletedItems()) {
        for (const auto& l : *lines)
            ids.push_back(l->cartId());
    }
    return ids;
}

class ZMCartBagListTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        cart::registerClasses();
        // Cleared before and after each test, because the selection is shared state and would
        // otherwise carry lines from one test into the next.
        ZMCartBagHelper::clearSelectItems();
    }
    void TearDown() override {
        ZMCartBagHelper::clearSelectItems();
        AppTest::TearDown();
    }
};

// The limit applies to the sum of the quantities, not to the number of lines, and it is all or
// nothing: a cart above five units gets no partial selection.
TEST_F(ZMCartBagListTest, ParsingSelectsEverythingUpToFiveUnitsAndNothingAbove) {
    struct Case {
        const char* name;
        std::vector<std::string> groups;
        std::vector<std::string> selected;
    };
    // The cases sit on both sides of the limit: 1+1+1+1+1 = 5 selects all, while 6 and 3+3 = 6
    // select none. The quantity "abc" counts as 0, so 0+5 = 5 still selects both lines.
    const std::vector<Case> cases{
        {"five lines of one unit", {group("g1", {line("1", "1", "1"), line("2", "1", "1")}),
                                    group("g2", {line("3", "1", "1"), line("4", "1", "1"), line("5", "1", "1")})},
         {"1", "2", "3", "4", "5"}},
        {"one line of six units", {group("g1", {line("1", "6", "60")})}, {}},
        {"two lines of three units", {group("g1", {line("1", "3", "1"), line("2", "3", "1")})}, {}},
        {"an empty list", {}, {}},
        {"a quantity that is no number", {group("g1", {line("1", "abc", "1"), line("2", "5", "1")})}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        auto parsed = list(c.groups);
        EXPECT_EQ(selectedIds(), c.selected) << c.name;
        EXPECT_EQ(parsed->selectedItemsCount(), c.selected.size()) << c.name;
    }
    // Invalid lines never count or get selected.
    auto withInvalid = list({group("g1", {line("1", "2", "1")})}, group("", {line("9", "9", "1")}));
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"1"});
    EXPECT_EQ(withInvalid->totalQuantyOfInvalidItems(), 9u);
    EXPECT_EQ(withInvalid->totalInvalidItemsCount(), 1u);
}

// Tells apart two empty states: deselecting leaves a selection that exists with no lines in it,
// while parsing drops the selection itself.
TEST_F(ZMCartBagListTest, EveryParseDropsTheSelectionEvenOfLinesInBothLists) {
    auto first = list({group("g1", {line("1", "1", "1"), line("2", "1", "1")})});
    first->deselectAllItem();
    EXPECT_TRUE(ZMCartBagHelper::seletedItems().has_value());  // emptied, not dropped
    first->itemWithCartId("1")->setSelectd();
    auto line1 = first->itemWithCartId("1");

    // A second list of the same lines comes up selected by its own rule; the old line object is gone.
    auto second = list({group("g1", {line("1", "3", "1"), line("2", "3", "1")})});
    EXPECT_FALSE(ZMCartBagHelper::seletedItems().has_value());
    EXPECT_FALSE(line1->isSelected());
    // A lone group parse clears it too.
    second->itemWithCartId("2")->setSelectd();
    (void)ZMModel::modelWithJSON<ZMCartBagValidGroupItem>(fnd::Json::read(group("g9", {})));
    EXPECT_FALSE(ZMCartBagHelper::seletedItems().has_value());
}

TEST_F(ZMCartBagListTest, SelectionKeepsOrderIdentityAndTotals) {
    // 3+2+4 = 9 units, above the limit, so the test starts from an empty selection and controls
    // its order itself.
    auto cart = list({group("g1", {line("1", "3", "30.00"), line("2", "2", "20.50")}),
                      group("g2", {line("3", "4", "40.00")})});
    ASSERT_TRUE(selectedIds().empty());
    cart->itemWithCartId("3")->setSelectd();
    cart->itemWithCartId("1")->setSelectd();
    cart->itemWithCartId("1")->setSelectd();  // at most once
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(cart->selectedItemsQuantity(), 7u);
    EXPECT_NEAR(cart->totalPriceofSelectedItems(), 70.0, 1e-9);

    const auto& g1 = cart->validGroupList()[0];
    EXPECT_FALSE(g1->isAllSelected());
    g1->selectAllItems();
    EXPECT_TRUE(g1->isAllSelected());
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"3", "1", "2"}));
    g1->deselectAllItems();
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"3"});
    cart->selectAllItem();
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"3", "1", "2"}));

    // A line of another list with the same cart id is another object: not selected.
    auto other = ZMModel::modelWithJSON<ZMCartBagListItem>(fnd::Json::read(line("1", "1", "1")));
    EXPECT_FALSE(other->isSelected());

    EXPECT_EQ(cart->totalQuantyOfValidItems(), 9u);
    EXPECT_EQ(cart->totalValidItemsCount(), 3u);
    // The total covers all valid lines, chosen or not: 30.00+20.50+40.00 = 90.50.
    EXPECT_NEAR(cart->totalPrice(), 90.5, 1e-9);
    EXPECT_EQ(fnd::stringWithFormat("%.2f", cart->totalPrice()), "90.50");
    // A group without lines counts as all selected.
    EXPECT_TRUE(ZMModel::modelWithJSON<ZMCartBagValidGroupItem>(fnd::Json::read(group("g", {})))->isAllSelected());
}

TEST_F(ZMCartBagListTest, DeletingDropsEmptiedGroupsListsAndTheSelection) {
    // Three units in all, so parsing selects the three valid lines, and the deletions below can
    // show that the selection shrinks along with the list.
    auto cart = list({group("g1", {line("1", "1", "10"), line("2", "1", "10")}), group("g2", {line("3", "1", "5")})},
                     group("", {line("9", "1", "1")}));
    ASSERT_EQ(selectedIds(), (std::vector<std::string>{"1", "2", "3"}));
    // A copy and not a reference: it keeps both lines for comparison while the group's own list
    // shrinks to one.
    const auto oldLines = cart->validGroupList()[0]->ItemList();

    cart->deleteCartBagItemWithCartId("2");
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"1", "3"}));
    EXPECT_NEAR(cart->totalPriceofSelectedItems(), 15.0, 1e-9);
    EXPECT_EQ(cart->validGroupList()[0]->ItemList().size(), 1u);
    EXPECT_EQ(oldLines.size(), 2u);

    cart->deleteCartBagItemWithCartId("unknown");
    EXPECT_EQ(cart->totalValidItemsCount(), 2u);

    cart->deleteCartBagItemWithCartId("3");  // the only line of g2: the group goes
    ASSERT_EQ(cart->validGroupList().size(), 1u);
    EXPECT_EQ(cart->validGroupList()[0]->groupId(), "g1");
    cart->deleteCartBagItemWithCartId("1");
    EXPECT_TRUE(cart->validGroupList().empty());
    // Emptying the valid groups does not touch the invalid one; it goes only with its own last
    // line.
    ASSERT_TRUE(cart->invalidGroup());
    cart->deleteCartBagItemWithCartId("9");
    EXPECT_FALSE(cart->invalidGroup());
    EXPECT_EQ(cart->totalInvalidItemsCount(), 0u);
    EXPECT_TRUE(selectedIds().empty());
}

TEST_F(ZMCartBagListTest, ChangeAnswersGoToTheirGroupElseTheInvalidGroup) {
    // Cart id 3 is in g2 as well as in the invalid group, so an answer looked up by cart id alone
    // could change the wrong line.
    auto cart = list({group("g1", {line("1", "1", "10"), line("2", "1", "10")}), group("g2", {line("3", "1", "5")})},
                     group("", {line("3", "1", "1")}));
    cart->validGroupList()[1]->groupInfo()->setGroupPromotionInfo("旧");
    auto change = [](const std::string& json) {
        return ZMModel::modelWithJSON<ZMCartBagUpdateInfo>(fnd::Json::read(json));
    };

    cart->updateCartBagListWithUpdateInfo(change(
        R"({"groupId": "g2", "groupPromotionInfo": "已享9折", "itemList": [
            {"cartId": "3", "originalPrice": "6.00", "unitPrice": "5.40", "descendPrice": "0.60", "tprice": "5.40"},
            {"cartId": "77", "tprice": "1.00"}]})"));
    const auto& g2 = cart->validGroupList()[1];
    EXPECT_EQ(g2->groupInfo()->groupPromotionInfo(), "已享9折");
    EXPECT_EQ(g2->ItemList()[0]->price()->tprice(), "5.40");
    EXPECT_EQ(g2->ItemList()[0]->price()->descendPrice(), "0.60");
    EXPECT_EQ(g2->ItemList()[0]->titleString(), "T3");  // only prices change
    // The invalid group's line with the same cart id is untouched.
    EXPECT_EQ(cart->invalidGroup()->ItemList()[0]->price()->tprice(), "1");

    // An unknown group id lands in the invalid group; a missing promotion text clears the old one.
    cart->updateCartBagListWithUpdateInfo(change(R"({"groupId": "nope", "itemList": [{"cartId": "3", "tprice": "2.00"}]})"));
    EXPECT_EQ(cart->invalidGroup()->ItemList()[0]->price()->tprice(), "2.00");
    // The price is replaced as a whole, not merged: this answer carries only tprice, so the
    // earlier unit price reads as empty.
    EXPECT_EQ(cart->invalidGroup()->ItemList()[0]->price()->unitPrice(), "");
    EXPECT_EQ(g2->ItemList()[0]->price()->tprice(), "5.40");

    // Without an invalid group such an answer changes nothing.
    cart->deleteCartBagItemWithCartId("3");
    cart->deleteCartBagItemWithCartId("3");
    ASSERT_FALSE(cart->invalidGroup());
    cart->updateCartBagListWithUpdateInfo(change(R"({"groupId": "nope", "itemList": [{"cartId": "1", "tprice": "0"}]})"));
    EXPECT_EQ(cart->itemWithCartId("1")->price()->tprice(), "10");
    // An empty line list reads as none.
    EXPECT_TRUE(change(R"({"groupId": "g1", "itemList": []})")->itemList().empty());
}

// The service text holds entries parted by commas, each a name and a price parted by a full-width
// colon. Names and prices are read from it separately.
TEST_F(ZMCartBagListTest, AfterSaleAndSkuTextsAndTheLineTotalExample) {
    auto cart = list({group("g1", {line("1", "2", "20.00", R"("售后服务": "延保一年：5,上门安装：3", "其他": "x")")})});
    const auto& item = cart->itemWithCartId("1");
    const auto& add = item->additionalDisplayPart();
    EXPECT_TRUE(add->hasAfterSale());
    EXPECT_EQ(add->afterSalesArray(), (std::vector<std::vector<std::string>>{{"延保一年", "5"}, {"上门安装", "3"}}));
    // 5+3 = 8 is the add-on price for one unit, which is why the line total multiplies it by the
    // quantity of 2.
    EXPECT_DOUBLE_EQ(item->afterSalePrice(), 8.0);
    EXPECT_EQ(item->afterSaleString(), "延保一年,上门安装");
    EXPECT_DOUBLE_EQ(item->itemTotalPrice(), 36.0);  // 20 + 8 × 2
    EXPECT_DOUBLE_EQ(item->itemPromotionPrice(), 10.0);
    EXPECT_DOUBLE_EQ(item->itemOriginPrice(), 12.0);
    EXPECT_EQ(item->sellerNick(), "店");
    EXPECT_FALSE(add->invalidString());

    struct Case {
        const char* extra;
        std::optional<std::string> names;
        double price;
    };
    // A name without a price costs 0, and so does a price that is no number: "x1" adds nothing,
    // leaving 2.5 from B. An empty text gives an empty string, while a value that is not text, or
    // a missing key, gives no string at all.
    for (const Case& c : {Case{R"("售后服务": "只有名字")", "只有名字", 0.0},
                          Case{R"("售后服务": "")", "", 0.0},
                          Case{R"("售后服务": 5)", std::nullopt, 0.0},
                          Case{R"("失效原因": "已下架")", std::nullopt, 0.0},
                          Case{R"("售后服务": "A：x1,B：2.5")", "A,B", 2.5}}) {
        auto part = ZMModel::modelWithJSON<ZMCartBagItemDisplayPartAdd>(fnd::Json::read(std::string("{") + c.extra + "}"));
        EXPECT_EQ(part->afterSaleString(), c.names) << c.extra;
        EXPECT_DOUBLE_EQ(part->afterSaleTotalPrice(), c.price) << c.extra;
    }
    auto invalid = ZMModel::modelWithJSON<ZMCartBagItemDisplayPartAdd>(fnd::Json::read(R"({"失效原因": "已下架"})"));
    EXPECT_EQ(invalid->invalidString(), "已下架");
    EXPECT_FALSE(invalid->hasAfterSale());

    auto display = ZMModel::modelWithJSON<ZMCartBagItemDisplayPart>(
        fnd::Json::read(R"({"skuInfo": "颜色：红色,尺码：XL,无冒号,颜色：蓝色"})"));
    // A piece without a colon is left out, and a repeated name keeps its last value, so 蓝色
    // replaces 红色.
    EXPECT_EQ(display->skuDictionary(), (fnd::Dictionary{{"颜色", "蓝色"}, {"尺码", "XL"}}));
    EXPECT_EQ(item->skuString(), "颜色：红色");
}

// A partial answer must still give a usable model: lists read as empty, sums as 0, and objects or
// optional texts as absent.
TEST_F(ZMCartBagListTest, MissingPartsAnswerEmptyValues) {
    auto empty = ZMModel::modelWithJSON<ZMCartBagList>(fnd::Json::read("{}"));
    EXPECT_TRUE(empty->validGroupList().empty());
    EXPECT_FALSE(empty->invalidGroup());
    EXPECT_EQ(empty->totalQuantyOfValidItems(), 0u);
    EXPECT_EQ(empty->totalPrice(), 0.0);
    EXPECT_FALSE(empty->itemWithCartId("1"));

    // A price that is text instead of an object reads as no price, and the line total then falls
    // back to 0.
    auto bare = ZMModel::modelWithJSON<ZMCartBagListItem>(fnd::Json::read(R"({"price": "x", "extra": {}})"));
    EXPECT_FALSE(bare->price());
    EXPECT_EQ(bare->itemTotalPrice(), 0.0);
    EXPECT_FALSE(bare->sellerNick());
    EXPECT_FALSE(bare->afterSaleString());
    // The cart id is a plain string, so a missing one reads as "", unlike the optional texts
    // above, which are absent.
    EXPECT_EQ(bare->cartId(), "");
    auto noInfo = ZMModel::modelWithJSON<ZMCartBagValidGroupItem>(fnd::Json::read(R"({"itemList": []})"));
    EXPECT_FALSE(noInfo->groupInfo());
    EXPECT_FALSE(noInfo->hasActivity());
    auto promotion = ZMModel::modelWithJSON<ZMCartBagValidGroupItem>(
        fnd::Json::read(R"({"groupInfo": {"groupId": "p", "groupType": 1, "groupDesc": ["满2件9折"]}})"));
    // A group's activity comes from its info and not from its lines: this group has no item list
    // and still counts as a promotion.
    EXPECT_TRUE(promotion->hasActivity());
    EXPECT_EQ(promotion->groupInfo()->groupType(), 1);
}

}  // namespace
