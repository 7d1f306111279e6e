// The buy page and the add-to-cart page against the sandbox: rows by item kind, price and stock sources,
// the checks in order, the delivery-area picker and area changes, buying now (logged in and out) and the
// choice handed back for the cart.

#include "shopping/item/screens/tests/ItemActionsTestSupport.h"

#include "shopping/item/screens/ZMKgwItemBuyController.h"
#include "shopping/item/screens/ZMKgwPalvoServiceSelectionControl.h"
#include "shopping/item/screens/ZMKgwSkuSelectionControl.h"

#include "models/ZMCreateTradeInfo.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "shell/common/SkuPropSelectControl.h"

namespace {

using itemtest::ItemActionsTest;
using zm::ZMKgwAddCartSkuSelectController;
using zm::ZMKgwItemBuyController;

class BuyPageTest : public ItemActionsTest {
protected:
    // The item page of the id, and its buy page pushed over it.
    ui::Ref<ZMKgwItemBuyController> showBuyPage(std::int64_t itemId) {
        item = showItem(itemId);
        // showBuyController() pushes the page, so it is taken from the top of the stack. A wrong
        // type there gives null with a recorded failure, as EXPECT lets the function go on to its
        // return.
        item->showBuyController();
        auto page = std::dynamic_pointer_cast<ZMKgwItemBuyController>(top());
        EXPECT_TRUE(page);
        settle();
        return page;
    }
    // No height given reads as -1, which can't be mistaken for the 0 of a hidden row.
    static double height(ZMKgwItemBuyController& page, std::size_t section) {
        return page.tableViewHeightForRowAtIndexPath(*page.tableView(), {section, 0}).value_or(-1);
    }
    // Chooses the values by their titles, row by row ("" leaves a row alone).
    static void choose(ZMKgwItemBuyController& page, const std::vector<std::string>& values) {
        // The button's distance from the start of buttons() is its index. A value already selected
        // is left alone and not clicked again. A title that matches nothing is passed over in
        // silence, so a test has to check the selection or the message afterwards.
        const auto& rows = page.skuSelectionControl()->propertyValueSegments();
        for (std::size_t i = 0; i < values.size() && i < rows.size(); ++i)
            for (const auto& button : rows[i]->buttons())
                if (!values[i].empty() && button->titleForState(ui::ControlStateNormal) == values[i] &&
                    rows[i]->selectedIndex() != static_cast<int>(&button - rows[i]->buttons().data()))
                    rows[i]->propButtonClicked(*button);
    }
    static void setQuantity(ZMKgwItemBuyController& page, const std::string& text) {
        page.buyCountField()->setText(text);
    }
    // No value from checkMessage() means no complaint; "passes" stands for it, so the tables below
    // can compare plain strings.
    static std::string checked(ZMKgwItemBuyController& page) { return page.checkMessage().value_or("passes"); }

    ui::Ref<zm::ItemDetailViewController> item;
};

TEST_F(BuyPageTest, RowsFollowTheKindOfItem) {
    struct Case {
        std::int64_t itemId;
        bool areaRow, skuRow, serviceRow;
    };
    // The flags go with the kinds: 2001 has nothing to choose, 2021 an area and services, 2002 a
    // SKU, 2010 an area and a SKU.
    for (const Case& c : {Case{2001, false, false, false}, Case{2021, true, false, true}, Case{2002, false, true, false},
                          Case{2010, true, true, false}}) {
        SCOPED_TRACE(c.itemId);
        auto page = showBuyPage(c.itemId);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), "购买宝贝");
        // The number of sections is the same for these items; a row an item doesn't need gets
        // height 0, so the section numbers keep their meaning.
        EXPECT_EQ(page->numberOfSectionsInTableView(*page->tableView()), 7u);
        EXPECT_GT(height(*page, ZMKgwItemBuyController::ItemSection), 0);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::AreaSection), c.areaRow ? 85 : 0);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::SkuSection) > 0, c.skuRow);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::ServiceSection) > 0, c.serviceRow);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::PriceSection), 50);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::CountSection), 50);
        EXPECT_EQ(height(*page, ZMKgwItemBuyController::NextSection), 70);
        EXPECT_EQ(page->buyCountField()->text(), "1");
        (void)page->tableViewCellForRowAtIndexPath(*page->tableView(), {ZMKgwItemBuyController::NextSection, 0});
        ASSERT_TRUE(page->nextButton());
        EXPECT_EQ(page->nextButton()->titleForState(ui::ControlStateNormal), "下一步");
        stack->popToRootViewControllerAnimated(false);
    }
    // The add-to-cart page hides the item row and says "确定".
    item = showItem(2001);
    auto cart = ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(item->itemDetailModel());
    stack->pushViewController(cart, false);
    settle();
    EXPECT_EQ(height(*cart, ZMKgwItemBuyController::ItemSection), 0);
    (void)cart->tableViewCellForRowAtIndexPath(*cart->tableView(), {ZMKgwItemBuyController::NextSection, 0});
    ASSERT_TRUE(cart->nextButton());
    EXPECT_EQ(cart->nextButton()->titleForState(ui::ControlStateNormal), "确定");
}

TEST_F(BuyPageTest, PriceAndStockFollowTheItemTheSkuThePromotionAndTheServices) {
    auto plain = showBuyPage(2001);
    EXPECT_EQ(plain->priceLabel()->text(), plain->itemDetailModel()->itemPriceRange());
    EXPECT_EQ(plain->storeCountLabel()->text(), "(库存6件)");

    // A promoted SKU item: the promotion price, then the SKU's own price and the promotion answer for it.
    auto promoted = showBuyPage(2006);
    EXPECT_EQ(promoted->priceLabel()->text(), "217.80");
    choose(*promoted, {"白色", "300ml"});
    ASSERT_TRUE(promoted->skuSelectionControl()->selectedSku());
    const std::string skuId = promoted->skuSelectionControl()->selectedSku()->skuId();
    EXPECT_EQ(promoted->storeCountLabel()->text(), "(库存" + promoted->skuSelectionControl()->selectedSku()->quantity() + "件)");
    // Checked before settle(): the SKU's own price shows until the promotion answer for it has
    // come in.
    EXPECT_EQ(promoted->priceLabel()->text(), promoted->skuSelectionControl()->selectedSku()->priceString());
    settle();
    ASSERT_TRUE(promoted->skuPromotionPriceMap().contains(skuId));
    EXPECT_EQ(promoted->priceLabel()->text(), promoted->skuPromotionPriceMap().at(skuId));
    // Without this difference the check above would also pass if the SKU's own price had simply
    // stayed.
    EXPECT_NE(promoted->priceLabel()->text(), promoted->skuSelectionControl()->selectedSku()->priceString());
    (void)promoted->tableViewCellForRowAtIndexPath(*promoted->tableView(), {ZMKgwItemBuyController::NextSection, 0});
    // The next button's cell was asked for just above, so skuChanged() is run again to set the
    // button's state.
    promoted->skuChanged();
    EXPECT_TRUE(promoted->nextButton()->isEnabled());
    // A SKU whose stock reads "0" turns the next button off.
    auto soldOut = zm::ZMModel::modelWithJSON<zm::ZMKgwItemSku_v3>(
        fnd::Value::dictionary({{"skuId", "x"}, {"quantity", "0"}, {"price", "1.00"}}));
    // This SKU belongs to no value row, so it is set directly and skuChanged() is called by hand,
    // in place of a click.
    promoted->skuSelectionControl()->setSelectedSku(soldOut);
    promoted->skuChanged();
    EXPECT_EQ(promoted->storeCountLabel()->text(), "(库存0件)");
    EXPECT_FALSE(promoted->nextButton()->isEnabled());

    // Services add their price to the item's last valid unit price.
    auto services = showBuyPage(2021);
    ASSERT_TRUE(services->palvoServiceControl());
    const auto& rows = services->palvoServiceControl()->serverArray();
    ASSERT_FALSE(rows.empty());
    rows[0]->propButtonClicked(*rows[0]->buttons()[0]);  // 延保一年 ￥50.00
    // 197.00 for the item and 50.00 for the service.
    EXPECT_EQ(services->priceLabel()->text(), "247.00元");
}

TEST_F(BuyPageTest, ChecksComeInOrderAndTheGroupBuyLimitOverridesThem) {
    auto plain = showBuyPage(2001);  // stock 6, no SKU, no area
    struct Case {
        const char* quantity;
        const char* message;
    };
    // "abc" and "0" get the same request for a quantity, "-3" the one for a number above 0; for
    // "2x" the digit in front is enough. Stock is 6, so 7 fails and 6 passes.
    for (const Case& c : {Case{"abc", "请输入购买数量"}, Case{"-3", "请输入大于0的整数"}, Case{"2x", "passes"},
                          Case{"7", "购买数量超过宝贝库存"}, Case{"6", "passes"}, Case{"0", "请输入购买数量"}}) {
        setQuantity(*plain, c.quantity);
        EXPECT_EQ(checked(*plain), c.message) << c.quantity;
    }
    setQuantity(*plain, "7");
    // check() shows what checkMessage() returns: the text stands in the alert's title and the
    // message is empty.
    EXPECT_FALSE(plain->check());
    EXPECT_EQ(alertTitle(), "购买数量超过宝贝库存");
    EXPECT_EQ(alertMessage(), "");
    closeAlerts();

    auto sku = showBuyPage(2002);
    // The names come in row order, joined by a comma, and a chosen property drops out of the list.
    EXPECT_EQ(checked(*sku), "请选择 颜色,容量");
    choose(*sku, {"白色"});
    EXPECT_EQ(checked(*sku), "请选择 容量");

    // The chosen SKU's stock comes before the missing area.
    auto area = showBuyPage(2010);
    choose(*area, {"白色", "300ml"});  // stock 2
    setQuantity(*area, "3");
    EXPECT_EQ(checked(*area), "购买数量超过宝贝库存");
    setQuantity(*area, "2");
    EXPECT_EQ(checked(*area), "请选择配送区域") << "the whole stock may be bought";

    auto limited = showBuyPage(2023);  // limit 2
    setQuantity(*limited, "3");
    EXPECT_EQ(checked(*limited), "此商品限购2件,您购买超过限制");
    setQuantity(*limited, "abc");
    EXPECT_EQ(checked(*limited), "请输入购买数量") << "within the limit the earlier rule stands";
    setQuantity(*limited, "99");
    EXPECT_EQ(checked(*limited), "此商品限购2件,您购买超过限制") << "also over an earlier rule";
    auto unlimited = showBuyPage(2096);  // no limit given
    // The same 3 the limited item refused, so the pass shows that a missing limit isn't read as 0.
    setQuantity(*unlimited, "3");
    EXPECT_EQ(checked(*unlimited), "passes");
}

TEST_F(BuyPageTest, AreaPickerChangesTheAreaAndAFailureShowsTheModelsAreaAgain) {
    logInAs(kBuyer);
    auto page = showBuyPage(2021);
    // The three spaces at the end belong to the text: the answer's area comes whole and then the
    // spaces, while the picker's text below has them between province and city.
    EXPECT_EQ(page->selectedCity().value_or(""), "至:浙江杭州   ") << "the answer's area";
    EXPECT_EQ(page->selectedCityId().value_or(""), "330100");
    page->showCityPickView();
    const auto& picker = page->palvoView();
    ASSERT_TRUE(picker && !picker->isHidden());
    // wheel and picker are used through the whole test, also after the page was rebuilt for a new
    // area, so the page has to keep the same picker.
    auto& wheel = *picker->cityPickView();
    EXPECT_EQ(wheel.numberOfRowsInComponent(0), 4u);
    EXPECT_EQ(wheel.numberOfRowsInComponent(1), 2u);
    const auto label = [&](std::size_t row, std::size_t component) {
        auto view = std::dynamic_pointer_cast<ui::Label>(
            picker->pickerViewViewForRowForComponentReusingView(wheel, row, component, nullptr));
        return view ? view->text() : std::string("?");
    };
    EXPECT_EQ(label(0, 0), "浙江");
    EXPECT_EQ(label(1, 1), "宁波");
    wheel.userSelectRowInComponent(1, 0);  // 北京, without cities
    // A province without cities gets one city row that repeats its name, so the second wheel still
    // has something to show.
    EXPECT_EQ(wheel.numberOfRowsInComponent(1), 1u);
    EXPECT_EQ(label(0, 1), "北京");

    // A tap outside the picker changes nothing.
    ui::testing::tapAtPoint(*window, {160, 100});
    EXPECT_TRUE(picker->isHidden());
    // The wheel already stood on 北京 when the picker closed; without finished() that is not taken
    // over.
    EXPECT_EQ(page->selectedCityId().value_or(""), "330100");

    // Set to something other than 1 so that the count shows later whether the page was built anew.
    setQuantity(*page, "3");
    page->showCityPickView();
    // The wheel isn't turned again here: it kept 北京 from before the tap outside, and finished()
    // takes it from there.
    picker->finished();
    EXPECT_EQ(page->selectedCity().value_or(""), "至:北京   ");
    EXPECT_EQ(page->selectedCityId().value_or(""), "110100");
    settle();
    // The label and the id change at finished(), the model's area once the answer is in; the
    // failing case below relies on that gap to find the earlier area again.
    EXPECT_EQ(page->itemDetailModel()->areaId(), "110100");
    EXPECT_EQ(page->buyCountField()->text(), "1") << "rebuilt";

    // 台湾 fails: the page shows and sends the area it still checks.
    page->showCityPickView();
    wheel.userSelectRowInComponent(3, 0);
    picker->finished();
    // The new id stands while the call is out; after the failure the page returns to the model's
    // 110100.
    EXPECT_EQ(page->selectedCityId().value_or(""), "710100");
    settle();
    EXPECT_EQ(alertTitle(), "服务器暂时不可用，请稍后再试");
    closeAlerts();
    EXPECT_EQ(page->selectedCity().value_or(""), "至:北京   ");
    EXPECT_EQ(page->selectedCityId().value_or(""), "110100");

    // A province with cities reports the city.
    page->showCityPickView();
    // The province is turned first, as the rows of the city wheel depend on it.
    wheel.userSelectRowInComponent(0, 0);
    wheel.userSelectRowInComponent(0, 1);
    picker->finished();
    EXPECT_EQ(page->selectedCity().value_or(""), "至:浙江   杭州");
    EXPECT_EQ(page->selectedCityId().value_or(""), "330100");
}

TEST_F(BuyPageTest, AnotherAreaStartsTheUnitChoiceAfresh) {
    logInAs(kBuyer);
    auto page = showBuyPage(2010);
    choose(*page, {"白色", "300ml"});  // stock 2
    // 3 is over the SKU's stock of 2, so the message proves that the choice had been taken before
    // the area changes.
    setQuantity(*page, "3");
    ASSERT_EQ(checked(*page), "购买数量超过宝贝库存");
    page->showCityPickView();
    page->palvoView()->cityPickView()->userSelectRowInComponent(1, 0);  // 北京
    page->palvoView()->finished();
    settle();
    ASSERT_EQ(page->itemDetailModel()->areaId(), "110100");
    // The new area has its own stock and prices: the old area's unit is not kept.
    EXPECT_EQ(checked(*page), "请选择 颜色,容量");
}

TEST_F(BuyPageTest, BuyingNowHandsTheConfirmationABuyNowTrade) {
    logInAs(kBuyer);
    auto page = showBuyPage(2006);
    // Put on the model by hand so the test can follow it: the trade must carry the item's extra
    // properties on.
    page->itemDetailModel()->setExtraProperties(fnd::Value::dictionary({{"zks", "k42"}}));
    choose(*page, {"白色", "500ml"});
    setQuantity(*page, "2");
    page->startBuy();
    settle();
    ASSERT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"order"}));
    const auto& trade = itemtest::lastTrade();
    ASSERT_TRUE(trade);
    EXPECT_TRUE(trade->isBuyNow());
    EXPECT_EQ(trade->itemId(), "2006");
    EXPECT_EQ(trade->quantity(), 2);
    EXPECT_EQ(trade->skuId(), page->skuSelectionControl()->selectedSku()->skuId());
    // The key stays empty for a purchase outside a group buy.
    EXPECT_EQ(trade->tgKey(), "");
    EXPECT_EQ(fnd::Value(trade->extraProperties())["zks"].stringValue(), "k42");
}

TEST_F(BuyPageTest, LoggedOutTheLoginComesFirstThenTheConfirmation) {
    auto page = showBuyPage(2001);
    page->startBuy();
    // Just the login so far; the confirmation opens after the login, without a second startBuy().
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"login"}));
    logInFromLoginScreen();
    settle();
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"login", "order"}));
    EXPECT_EQ(itemtest::lastTrade()->quantity(), 1);
}

// Collects the choices handed back, so that a test can count them as well as read them.
class CartChoice : public zm::ZMKgwSkuSelectControllerDelegate {
public:
    void skuPickerDidSelectWithSku(ui::ViewController&, const fnd::Value& choice) override { chosen.push_back(choice); }
    std::vector<fnd::Value> chosen;
};

TEST_F(BuyPageTest, TheAddToCartPageHandsBackItsChoice) {
    auto plainItem = showItem(2001);
    auto plain = ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(plainItem->itemDetailModel());
    auto listener = std::make_shared<CartChoice>();
    plain->setDelegate(listener);
    stack->pushViewController(plain, false);
    settle();
    setQuantity(*plain, "2x");
    plain->confirmButtonClicked();
    ASSERT_EQ(listener->chosen.size(), 1u);
    // The quantity goes back as typed, "2x", not as a number, and there is no "sku" entry for an
    // item without one.
    EXPECT_EQ(fnd::Json::write(listener->chosen[0]), R"({"serverId":"","buyCount":"2x","areaId":"330100"})")
        << "the answer's area";

    setQuantity(*plain, "abc");
    plain->confirmButtonClicked();
    EXPECT_EQ(listener->chosen.size(), 1u) << "a failed check hands nothing back";
    EXPECT_EQ(alertTitle(), "请输入购买数量");
    closeAlerts();

    auto mallItem = showItem(2021);
    auto mall = ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(mallItem->itemDetailModel());
    stack->pushViewController(mall, false);
    settle();
    // Read directly, without a delegate or a confirm. serverId holds two pairs joined by "-", with
    // "|" inside each pair.
    const fnd::Value choice = mall->choiceDictionary();
    EXPECT_EQ(choice["serverId"].stringValue(), "21|2102-22|2202");
    EXPECT_EQ(choice["areaId"].stringValue(), "330100");
    EXPECT_FALSE(choice.contains("sku"));

    auto skuItem = showItem(2002);
    auto sku = ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(skuItem->itemDetailModel());
    stack->pushViewController(sku, false);
    settle();
    choose(*sku, {"黑色", "500ml"});
    // The entry holds the SKU object itself, not its id, so it is cast back before the id is read.
    auto chosen = std::dynamic_pointer_cast<zm::ZMKgwItemSku_v3>(sku->choiceDictionary()["sku"].objectValue());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->skuId(), "200204");
}

}  // namespace
