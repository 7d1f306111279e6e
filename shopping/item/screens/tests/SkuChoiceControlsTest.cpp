// The SKU choice and the mall-service block of the buy page over models read from detail answers: values
// narrowed to SKUs with stock, impossible values disabled, the lookup keys, the value-changed event, the
// service titles, gifts and id strings.

#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/item/screens/SkuMutiSelectControl.h"
#include "shopping/item/screens/ZMKgwPalvoServiceSelectionControl.h"
#include "shopping/item/screens/ZMKgwSkuSelectionControl.h"
#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include "core/CoreClasses.h"
#include "models/KGWItemDetailRequest.h"
#include "platform/foundation/Json.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/common/SkuPropSelectControl.h"

#include <gtest/gtest.h>

namespace {

using zm::ZMKgwItemDetailModel_v3;

// These tests need no server: loaded() builds a model from a JSON literal, a control is built over
// it, and titles() and enabled() read its rows back as plain lists that can be compared whole.
class SkuChoiceControlsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        // The base is set up first. SetUp() runs before each test, so both registrations have to
        // bear being repeated in one process.
        ScreenTest::SetUp();
        zm::core::registerClasses();
        zm::itemscreens::registerClasses();
    }
    // Hands the parsed answer straight to the model's success handler, so no request is sent. The
    // model gets the id 1 whatever the JSON says.
    static rt::Ref<ZMKgwItemDetailModel_v3> loaded(std::string_view data) {
        auto model = ZMKgwItemDetailModel_v3::initWithItemId("1");
        auto request = zm::KGWItemDetailRequest::create();
        request->setResponseJSON(fnd::Json::read(data));
        model->itemDetailRequestDidSucceed(request);
        return model;
    }
    // The texts are in button order, so a position here is the index that selectedIndex() reports
    // and buttons() takes.
    static std::vector<std::string> titles(const zm::SkuPropSelectControl& row) {
        std::vector<std::string> texts;
        for (const auto& button : row.buttons())
            texts.push_back(button->titleForState(ui::ControlStateNormal));
        return texts;
    }
    // In the same order as titles(): {true, false} means that the second button is disabled.
    static std::vector<bool> enabled(const zm::SkuPropSelectControl& row) {
        std::vector<bool> states;
        for (const auto& button : row.buttons())
            states.push_back(button->isEnabled());
        return states;
    }
};

// Three properties; the second has one value. A3 only occurs in a SKU without stock.
constexpr std::string_view kThreeProperties = R"({
  "item": {"itemNumId": "1", "title": "壶", "price": "9400", "quantity": "9", "sku": "true"},
  "sku": {"props": [
      {"propId": "1", "propName": "颜色", "values": [{"valueId": "11", "name": "白"}, {"valueId": "12", "name": "黑", "valueAlias": "墨黑"}, {"valueId": "13", "name": "青"}]},
      {"propId": "2", "propName": "材质", "values": [{"valueId": "21", "name": "瓷"}]},
      {"propId": "3", "propName": "容量", "values": [{"valueId": "31", "name": "小"}, {"valueId": "32", "name": "大"}]}],
    "skus": [
      {"skuId": "s1", "ppath": "1:11;2:21;3:31", "quantity": "2", "price": "94.00"},
      {"skuId": "s2", "ppath": "1:12;2:21;3:32", "quantity": "3", "price": "104.00"},
      {"skuId": "s3", "ppath": "1:12;2:21;3:31", "quantity": "0", "price": "94.00"},
      {"skuId": "s4", "ppath": "1:13;2:21;3:31", "quantity": "0", "price": "94.00"},
      {"skuId": "s9", "ppath": "1:11;2:21;3:31;4:1;5:1;6:1;7:1;8:1;9:1", "quantity": "5", "price": "1.00"}]}
})";

TEST_F(SkuChoiceControlsTest, SkuChoiceOffersStockedValuesAndNamesTheSkuOfACompleteChoice) {
    auto model = loaded(kThreeProperties);
    auto control = zm::ZMKgwSkuSelectionControl::initWithFrameItemDetail({10, 8, 300, 400}, model);
    int events = 0;
    // The listener is attached after the control is built, so the count covers changes from here
    // on.
    control->addAction([&](ui::Control&) { ++events; }, ui::ControlEventValueChanged);
    const auto& rows = control->propertyValueSegments();
    ASSERT_EQ(rows.size(), 3u);
    // 青 occurs in s4 alone, whose quantity is 0, so it gets no button. 黑 stays because s2 has 3 in
    // stock, although s3 has none.
    EXPECT_EQ(titles(*rows[0]), (std::vector<std::string>{"白", "墨黑"})) << "青 has no stock; an alias is shown";
    EXPECT_EQ(control->propertyLabels()[0]->text(), "选择颜色:");
    EXPECT_EQ(rows[1]->selectedIndex(), 0) << "the only value is chosen";
    EXPECT_EQ(events, 0);
    // s9 has a quantity of 5, so it is its nine pairs that keep it out of the map, not its stock.
    EXPECT_FALSE(control->validSkuMap().contains("1:11;2:21;3:31;4:1;5:1;6:1;7:1;8:1;9:1")) << "nine pairs are skipped";
    // A combination key keeps a place for each property and leaves it empty where nothing is
    // chosen. s1 with 材质 left open gives 1:11;;3:31.
    EXPECT_TRUE(control->validPropertyValueComboMap().contains("1:11;;3:31")) << "first and third row chosen";
    // The SKU with this pair is s3, with quantity 0.
    EXPECT_FALSE(control->validPropertyValueComboMap().contains("1:12;;3:31")) << "only a SKU without stock has it";

    // Recomputes the choice without a row having changed.
    control->controlValueChanged(nullptr);
    EXPECT_FALSE(control->selectedSku());
    EXPECT_EQ(events, 0) << "no SKU named, none before";
    // 材质 is not listed, because its single value was chosen when the control was built.
    EXPECT_EQ(control->unselectedPropertieNames(), (std::vector<std::string>{"颜色", "容量"}));

    rows[0]->propButtonClicked(*rows[0]->buttons()[0]);  // 白
    // With 白 the one stocked SKU is s1, which has 小, so 大 is disabled.
    EXPECT_EQ(enabled(*rows[2]), (std::vector<bool>{true, false}));
    // If the clicked row were narrowed too, the user could not switch from 白 to 墨黑 directly.
    EXPECT_EQ(enabled(*rows[0]), (std::vector<bool>{true, true})) << "the changed row keeps its states";
    rows[2]->propButtonClicked(*rows[2]->buttons()[0]);  // 小
    ASSERT_TRUE(control->selectedSku());
    // 材质 was already chosen, so two clicks complete the path 1:11;2:21;3:31.
    EXPECT_EQ(control->selectedSku()->skuId(), "s1");
    EXPECT_EQ(events, 1);
    // This time the third row changed, so the first is recomputed against 小: 白 has s1, while 墨黑
    // has s3 alone.
    EXPECT_EQ(enabled(*rows[0]), (std::vector<bool>{true, false})) << "墨黑 and 小 only in a SKU without stock";

    // 墨黑 with 小 has no stock: 小 stays chosen but disabled, no SKU.
    rows[0]->propButtonClicked(*rows[0]->buttons()[1]);
    // The click goes straight to the row's handler, so 墨黑 can be chosen although its button is
    // disabled.
    EXPECT_FALSE(control->selectedSku());
    // Going from s1 to no SKU is a change as well and sends the event.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(rows[2]->selectedIndex(), 0);
    // 大 is enabled because s2 joins it with 墨黑, which gives the user a way out of the impossible
    // pair.
    EXPECT_EQ(enabled(*rows[2]), (std::vector<bool>{false, true}));
    rows[2]->propButtonClicked(*rows[2]->buttons()[1]);  // 大
    ASSERT_TRUE(control->selectedSku());
    EXPECT_EQ(control->selectedSku()->skuId(), "s2");
    EXPECT_EQ(events, 3);
    control->controlValueChanged(nullptr);
    EXPECT_EQ(events, 3) << "the same SKU again sends nothing";
    rows[2]->propButtonClicked(*rows[2]->buttons()[1]);  // 大 again clears the row
    EXPECT_FALSE(control->selectedSku());
    // Clearing the row takes the choice from s2 to none, which is the fourth change.
    EXPECT_EQ(events, 4);
    EXPECT_EQ(control->unselectedPropertieNames(), (std::vector<std::string>{"容量"}));

    control->sizeToFit();
    EXPECT_EQ(control->frame().y(), 8);
    // The height ends exactly at the last row's bottom, and the origin given at creation stays.
    EXPECT_EQ(control->frame().height(), rows[2]->frame().maxY());
    EXPECT_EQ(rows[1]->frame().y(), rows[0]->frame().maxY() + 10 + 24);
}

TEST_F(SkuChoiceControlsTest, EveryPropertyWithOneStockedValueIsChosenButNamedOnlyAfterTheFirstChange) {
    // 黑 occurs in b alone, which has quantity 0. Once it is dropped, all three properties have a
    // single value.
    auto model = loaded(R"({"item": {"sku": "true"}, "sku": {
        "props": [{"propId": "1", "propName": "颜色", "values": [{"valueId": "11", "name": "白"}, {"valueId": "12", "name": "黑"}]},
                  {"propId": "2", "propName": "容量", "values": [{"valueId": "21", "name": "小"}]},
                  {"propId": "3", "propName": "款式", "values": [{"valueId": "31", "name": "圆"}]}],
        "skus": [{"skuId": "a", "ppath": "1:11;2:21;3:31", "quantity": "1"}, {"skuId": "b", "ppath": "1:12;2:21;3:31", "quantity": "0"}]}})");
    auto control = zm::ZMKgwSkuSelectionControl::initWithFrameItemDetail({0, 0, 300, 400}, model);
    for (const auto& row : control->propertyValueSegments())
        EXPECT_EQ(row->selectedIndex(), 0);
    // Choosing the values while the control is built does not look up the SKU. A caller that needs
    // it at once has to call controlValueChanged() first, as the next line does.
    EXPECT_FALSE(control->selectedSku());
    control->controlValueChanged(nullptr);
    ASSERT_TRUE(control->selectedSku());
    EXPECT_EQ(control->selectedSku()->skuId(), "a");
    // The model came with two values for 颜色. The control changes the model itself, so whatever
    // reads it afterwards no longer finds 黑.
    EXPECT_EQ(model->skuInfo()->props()[0]->values().size(), 1u) << "the model's values are narrowed";
}

// Groups: one-choice gift and paid unit; several-choice unit without option id and gift; a one-button gift;
// a unit without price; a unit without names.
constexpr std::string_view kServices = R"({
  "item": {"sku": "false", "quantity": "5"},
  "priceUnits": [{"price": "80.00", "valid": "true"}, {"price": "99.00", "valid": "true"}, {"price": "70.00", "valid": "false"}],
  "mallInfo": {"hasService": "true", "serIdMap": {"21": "延保", "22": "安装", "23": "包装", "24": "保险"},
               "uniqIdMap": {"2101": "一年", "2102": "半年", "2202": "上门", "2301": "礼盒"}},
  "serviceUnits": [
    [{"serId": "21", "uniqId": "2102", "price": "0", "free": "true", "multi": "false"},
     {"serId": "21", "uniqId": "2101", "price": "5000", "free": "false", "multi": "false"}],
    [{"serId": "22", "uniqId": "", "price": "1500", "free": "false", "multi": "true"},
     {"serId": "22", "uniqId": "2202", "price": "0", "free": "true", "multi": "true"}],
    [{"serId": "23", "uniqId": "2301", "price": "0", "free": "true", "multi": "false"}],
    [{"serId": "24", "uniqId": "2401"}],
    [{"serId": "99", "uniqId": "9901", "price": "100"}]]
})";

TEST_F(SkuChoiceControlsTest, ServiceBlockTitlesGiftsAndTheIdString) {
    auto model = loaded(kServices);
    auto services = zm::ZMKgwPalvoServiceSelectionControl::initWithFrameItemDetailSelectSku({10, 0, 300, 50}, model, nullptr);
    const auto& rows = services->serverArray();
    ASSERT_EQ(rows.size(), 5u) << "a group without buttons keeps its row";
    // A title is the service name, the option name and then the price or the gift mark. The price
    // comes in hundredths: 21 and 2101 with 5000 give 延保一年￥50.00.
    EXPECT_EQ(titles(*rows[0]), (std::vector<std::string>{"延保半年［商家赠送］", "延保一年￥50.00"}));
    // The first unit has an empty option id, so no option name stands between 安装 and the price.
    EXPECT_EQ(titles(*rows[1]), (std::vector<std::string>{"安装￥15.00", "安装上门［商家赠送］"}));
    // Option 2401 has no entry in uniqIdMap, so the title has no option name either.
    EXPECT_EQ(titles(*rows[3]), (std::vector<std::string>{"保险0"})) << "no price";
    // Service 99 is not in serIdMap, so its unit gets no button. The row stays, which keeps row
    // indexes equal to group indexes.
    EXPECT_TRUE(titles(*rows[4]).empty());
    // The group's multi value decides the kind of row: true gives the several-choice control.
    EXPECT_TRUE(dynamic_cast<zm::SkuMutiSelectControl*>(rows[1].get()));
    EXPECT_FALSE(dynamic_cast<zm::SkuMutiSelectControl*>(rows[0].get()));

    // Gifts: chosen; locked in the several-choice row and the one-button row only.
    EXPECT_EQ(rows[0]->selectedIndex(), 0);
    // The gift stays unlocked here, since the user must be able to exchange it for the paid
    // option.
    EXPECT_EQ(enabled(*rows[0]), (std::vector<bool>{true, true}));
    // Several choices can stand side by side, so the gift is fixed while the paid unit can be
    // added.
    EXPECT_EQ(enabled(*rows[1]), (std::vector<bool>{true, false}));
    EXPECT_EQ(enabled(*rows[2]), (std::vector<bool>{false}));
    // Each chosen button gives service|option, joined by - in row order. The last two rows have
    // nothing chosen and add nothing.
    EXPECT_EQ(services->getServerIds(), "21|2102-22|2202-23|2301");
    EXPECT_DOUBLE_EQ(services->getDoubleSerVicePrices(), 0);

    int events = 0;
    services->addAction([&](ui::Control&) { ++events; }, ui::ControlEventValueChanged);
    // In a one-choice row the paid option replaces the gift, so 21|2102 becomes 21|2101 below.
    rows[0]->propButtonClicked(*rows[0]->buttons()[1]);
    // In the several-choice row the paid unit is added and the gift stays chosen.
    rows[1]->propButtonClicked(*rows[1]->buttons()[0]);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(services->getServerIds(), "21|2101-22|0-22|2202-23|2301") << "an empty option id is written 0";
    // 5000 and 1500 hundredths make 50 + 15.
    EXPECT_DOUBLE_EQ(services->getDoubleSerVicePrices(), 65);
    // A second click on a chosen button takes it out again. The locked gift 22|2202 remains.
    rows[1]->propButtonClicked(*rows[1]->buttons()[0]);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(services->getServerIds(), "21|2101-22|2202-23|2301");

    // Rows 10 points apart from y 35; the block ends 15 below the last row's bottom.
    EXPECT_EQ(rows[0]->frame().y(), 35);
    // The bottom is rounded down before the 10 is added, so rows start at whole points: a bottom
    // of 70.5 would put the next row at 80.
    EXPECT_EQ(rows[1]->frame().y(), std::floor(rows[0]->frame().maxY()) + 10);
    // Position and width are those passed in. The height of 50 is replaced by the one the rows
    // need.
    EXPECT_EQ(services->frame(), (gfx::Rect{10, 0, 300, std::floor(rows[4]->frame().maxY()) + 15}));

    auto none = zm::ZMKgwPalvoServiceSelectionControl::initWithFrameItemDetailSelectSku(
        {10, 0, 300, 50}, loaded(R"({"item": {"sku": "false"}})"), nullptr);
    // Without services the height is a fixed 40, again in place of the 50 passed in.
    EXPECT_EQ(none->frame(), (gfx::Rect{10, 0, 300, 40}));
    EXPECT_EQ(none->getServerIds(), "");
    EXPECT_DOUBLE_EQ(none->getDoubleSerVicePrices(), 0);
}

}  // namespace
