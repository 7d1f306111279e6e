// The cart line cells: prices, seller, invalidity, add-ons, the check and the swipe.

#include "shopping/checkout/cart/CartClasses.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartSelectTableViewCell.h"
#include "shopping/checkout/cart/ZMCartTableViewCell.h"

#include "shell/common/Badges.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/SmallViews.h"

#include "platform/foundation/Json.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm;

// A line as the list answer gives it, with the parts a case changes.
rt::Ref<ZMCartBagListItem> cellLine(const std::string& original, const std::string& unit, const std::string& shop,
                                const std::string& addition = "{}") {
    // The arguments are spliced in as raw text without escaping, so a quote or backslash in one
    // would break the JSON. addition has to be a whole JSON object; the default "{}" gives a line
    // without add-ons. The quantity is 3 for each line built here, which the quantity and add-on
    // count checks rely on.
    const std::string json = R"({"itemDisplayPart": {"title": "Teapot 青花 No.2", "pic": "http://127.0.0.1/p.jpg",
                                   "quantity": "3", "skuInfo": "颜色分类：青花"},
        "price": {"originalPrice": ")" + original + R"(", "unitPrice": ")" + unit + R"(", "tprice": "1"},
        "itemHiddenPart": {"cartId": "1", "itemId": "2002", "maxQuantity": "5"},
        "shop": {"shopName": ")" + shop + R"("}, "additionalDisplayPart": )" + addition + "}";
    return ZMModel::modelWithJSON<ZMCartBagListItem>(fnd::Json::read(json));
}

// The cell is a member, so it is built with the fixture, before SetUp registers the cart classes.
// The lines are parsed inside the test bodies, after that registration.
class CartCellsTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        cart::registerClasses();
    }
    ui::Ref<ZMCartTableViewCell> cell = ZMCartTableViewCell::create(ui::TableViewCellStyle::Default, "c");
};

TEST_F(CartCellsTest, PricesOneOrStruckOriginalAboveAndCutWhenLong) {
    struct Case {
        const char* original;
        const char* unit;
        bool struck;
        const char* price;
    };
    // One cell goes through the three cases, so the second also checks that a cell which hid the
    // struck label brings it back. The third has an original price too long for the column.
    for (const Case& c : {Case{"94.00", "94.00", false, "¥ 94.00"}, Case{"94.00", "75.20", true, "¥ 75.20"},
                          Case{"123456789012.50", "1.00", true, "¥ 1.00"}}) {
        SCOPED_TRACE(c.original);
        cell->setCartItem(cellLine(c.original, c.unit, "Tea House"));
        const auto& struck = cell->originalPriceLabel();
        EXPECT_EQ(struck->isHidden(), !c.struck);
        EXPECT_EQ(cell->priceLabel()->text(), c.price);
        // The price column runs from 10 right of the title (250) to 10 before the content width (310).
        const gfx::Rect price = cell->priceLabel()->frame();
        EXPECT_EQ(price.x(), 250);
        EXPECT_EQ(price.maxX(), 310);
        // Without a struck price the price starts at 10. With one, the original takes that place
        // and the price moves down by 14 to 24.
        EXPECT_EQ(price.y(), c.struck ? 24 : 10);
        if (c.struck) {
            const double width = gfx::widthOfText(struck->text(), struck->font());
            EXPECT_EQ(struck->frame().maxX(), 310);
            // The column is 310 - 250 = 60 wide. A shorter text keeps its measured width and ends
            // at 310, so its left edge moves; a longer one gets exactly 60.
            EXPECT_EQ(struck->frame().width(), std::min(width, 60.0));
            EXPECT_EQ(struck->frame().y(), 10);
        }
        // The quantity row sits right aligned under the price's place.
        EXPECT_EQ(cell->quantityRow()->frame().maxX(), 310);
        // The row is measured from the price's lower edge, so it has to move down with the price
        // when a struck original is shown.
        EXPECT_EQ(cell->quantityRow()->frame().y(), price.maxY());
        EXPECT_EQ(cell->quantityLabel()->text(), "3");
    }
    // The cell still holds the last case. The label keeps the full text and only its frame is cut;
    // the struck text also has no space after the sign, unlike the price.
    EXPECT_EQ(cell->originalPriceLabel()->text(), "¥123456789012.50");
    EXPECT_EQ(cell->originalPriceLabel()->frame().width(), 60);  // cut to the column
}

TEST_F(CartCellsTest, SellerReasonAndAddOnsFollowValidityAndFlags) {
    // Entries are parted by a comma, and name from price by a full-width colon. The names are
    // joined again without prices, and the prices are summed: 5.00 + 3.00 = 8.00.
    const std::string addOns = R"({"售后服务": "延保一年：5.00,上门安装：3.00", "失效原因": "库存不足"})";
    cell->setCartItem(cellLine("94.00", "94.00", "Tea House", addOns));
    EXPECT_FALSE(cell->sellerLabel()->isHidden());
    EXPECT_EQ(cell->sellerLabel()->text(), "卖家:Tea House");
    EXPECT_TRUE(cell->invalidReasonLabel()->isHidden());
    // The add-on view is shown by being in the content view and hidden by being taken out of it,
    // so these checks look at its superview and not at isHidden.
    ASSERT_EQ(cell->afterSaleView()->superview(), cell->contentView());
    EXPECT_EQ(cell->afterSaleNamesLabel()->text(), "延保一年,上门安装");
    EXPECT_EQ(cell->afterSalePriceLabel()->text(), "¥ 8.00");
    // This is the line's quantity of 3, not the number of add-ons, which is two. The price above
    // is the sum for one unit and is not multiplied by it.
    EXPECT_EQ(cell->afterSaleCountLabel()->text(), "3");

    // No new line is set here, so refreshDisplay has to apply the flags to the line the cell
    // already holds.
    cell->setShowAfterSale(false);
    cell->setShowSellerLabel(false);
    cell->refreshDisplay();
    EXPECT_FALSE(cell->afterSaleView()->superview());
    EXPECT_TRUE(cell->sellerLabel()->isHidden());

    // An invalid line: its reason, no price, seller or add-ons.
    cell->setShowAfterSale(true);
    // Both flags are on again, so that the missing seller and add-ons below can come only from the
    // line being invalid.
    cell->setShowSellerLabel(true);
    cell->setIsCartItemValid(false);
    cell->refreshDisplay();
    EXPECT_EQ(cell->invalidReasonLabel()->text(), "失效原因:库存不足");
    EXPECT_FALSE(cell->invalidReasonLabel()->isHidden());
    EXPECT_TRUE(cell->priceLabel()->isHidden());
    EXPECT_TRUE(cell->sellerLabel()->isHidden());
    EXPECT_FALSE(cell->afterSaleView()->superview());

    // An empty shop name, and a line without add-ons.
    cell->setIsCartItemValid(true);
    // The flags are still on and the line is valid, so here the data alone hides both parts.
    cell->setCartItem(cellLine("94.00", "94.00", ""));
    EXPECT_TRUE(cell->sellerLabel()->isHidden());
    EXPECT_FALSE(cell->afterSaleView()->superview());
}

TEST_F(CartCellsTest, SelectCellCarriesTheLineAndMakesWayForTheDeleteButton) {
    auto select = ZMCartSelectTableViewCell::create(ui::TableViewCellStyle::Default, "s");
    auto valid = cellLine("94.00", "75.20", "Tea House");
    select->setCartItemValid(true);
    select->setcartItem(valid);
    EXPECT_EQ(select->cartItem(), valid);
    EXPECT_EQ(select->selectButton()->connectedObj(), valid);
    EXPECT_EQ(select->lineCell()->frame().x(), 30);
    EXPECT_EQ(select->lineCell()->contentWidth(), 290);
    EXPECT_EQ(select->selectButton()->frame().width(), 80);
    EXPECT_FALSE(select->selectButton()->isHidden());

    // The cell needs a real size and a layout pass first, as the widths checked below are worked
    // out from its 320.
    select->setFrame({0, 0, 320, 130});
    select->layoutIfNeeded();
    select->setEditing(true, true);
    select->showDeleteConfirmation("删除", [] {});
    // That is 217. The 30 of the check column is still taken off although the line now starts at 0
    // and the check is hidden.
    EXPECT_EQ(select->lineCell()->frame().width(), 320 - 73 - 30);  // the content gives way to the button
    EXPECT_EQ(select->lineCell()->frame().x(), 0);
    EXPECT_TRUE(select->selectButton()->isHidden());
    select->setEditing(false, true);
    EXPECT_EQ(select->lineCell()->frame().x(), 30);
    EXPECT_FALSE(select->selectButton()->isHidden());

    select->setCartItemValid(false);
    EXPECT_TRUE(select->selectButton()->isHidden());
    // Leaving the editing state shows the check again for a valid line, as above; for an invalid
    // one it must stay hidden.
    select->setEditing(false, false);
    EXPECT_TRUE(select->selectButton()->isHidden());
}

}  // namespace
