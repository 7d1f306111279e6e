// Badges, the item views of the three list modes and their cells.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "models/ZMItemLimitPromotion.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shopping/search/screens/ItemLook.h"
#include "shopping/search/screens/ZMItemTableViewCell.h"
#include "shopping/search/screens/ZMItemViews.h"
#include "shopping/search/screens/ZMServiceIconView.h"

#include "platform/ui/ImageView.h"

namespace {

using listtest::ListScreenTest;
using zm::ZMServiceIconView;

// Checks how an item's data turns into what a row shows: the badge strip, the prices, the labels'
// places and the cells that hold the views. Items are built from an ItemSpec or by id, handed to a
// strip, view or cell, and the resulting labels, frames and pictures are read back. A strip takes
// its flags at a rebuild and a view ignores the object it already shows, so the order of the calls
// is part of what the tests pin down.
class ItemViewsTest : public ListScreenTest {
protected:
    // The pictures of the strip's badges, in order, as the names they were loaded by.
    static std::vector<std::string> badgeNames(const ZMServiceIconView& strip) {
        static const char* const kNames[] = {"ostrino_user_authentication", "auction_icon_mall", "auction_icon_fact",
                                             "auction_icon_jia1pei3", "auction_icon_sevendays_return",
                                             "auction_icon_thunder_delivery", "auction_icon_30days_repair",
                                             "auction_icon_quality", "limit-time-promotion", "directional-promotion",
                                             "auction_mrf_promotion"};
        // A badge that matches no known name is listed as "?" instead of being left out, so an
        // unexpected picture fails the comparison and the others keep their positions.
        std::vector<std::string> names;
        for (const auto& view : strip.subviews()) {
            auto badge = std::dynamic_pointer_cast<ui::ImageView>(view);
            std::string found = "?";
            for (const char* name : kNames) {
                // A badge is recognised by its image being the one that loading the name gives.
                // The check for an image comes first, because a badge without a picture would
                // otherwise equal a name whose picture could not be loaded.
                if (badge && badge->image() && badge->image() == zm::imageWithName(name))
                    found = name;
            }
            names.push_back(found);
        }
        return names;
    }

    // An item whose time-limited discount is in force at 80 % of its price.
    static rt::Ref<zm::ZMWapItem> discountedItem(const std::string& priceWithRate) {
        // With an empty priceWithRate the price must come from the promotion itself. An lpp of 800
        // counts in thousandths: 88.00 x 800 / 1000 = 70.40.
        ItemSpec fields;
        fields.limitPromotion = "true";
        fields.priceWithRate = priceWithRate;
        auto item = makeItem(fields);
        auto limit = zm::ZMModel::modelWithJSON<zm::ZMItemLimitPromotion>(fnd::Value::dictionary(
            {{"idValue", "p1"}, {"isInlimitPromotion", "true"}, {"lpp", "800"}}));
        // The discount sits two levels down: the limit belongs to a promotion, and the promotion
        // belongs to the item.
        auto promotion = zm::ZMModel::model<zm::ZMItemPromotion>();
        promotion->setLimit_prom(limit);
        item->setItemPromotion(promotion);
        return item;
    }
};

TEST_F(ItemViewsTest, BadgesFollowTheFlagsOnlyAtTheNextRebuild) {
    auto strip = ZMServiceIconView::create({0, 0, 100, 16});
    // 5 is a sum of flags, 1 + 4: 1 gives the fact badge and 4 the seven-day return badge.
    strip->setPromotedService(5);
    strip->layoutIfNeeded();
    ASSERT_EQ(badgeNames(*strip), (std::vector<std::string>{"auction_icon_fact", "auction_icon_sevendays_return"}));
    EXPECT_EQ(strip->subviews()[0]->frame(), (gfx::Rect{0, 0, 16, 16}));
    // The first badge is 16 points wide and a gap of 2 follows, so the second starts at 18.
    EXPECT_EQ(strip->subviews()[1]->frame(), (gfx::Rect{18, 0, 16, 16}));
    strip->sizeToFit();
    // Each service badge is budgeted at 16 + 2 = 18 points, so two take 36, although the last
    // frame ends at 34.
    EXPECT_EQ(strip->bounds().size, (gfx::Size{36, 16})) << "the budget, not the frames";

    strip->setShowMallIcon(true);
    strip->setShowLimitTimePromotion(true);
    // With this set, the time-limited badge is left out of the rebuild below even though its own
    // flag is on.
    strip->setOnlyShowPromotedServicesAndMall(true);
    EXPECT_EQ(strip->subviews().size(), 2u) << "a flag alone changes nothing";
    strip->setIcons();
    EXPECT_EQ(badgeNames(*strip),
              (std::vector<std::string>{"auction_icon_mall", "auction_icon_fact", "auction_icon_sevendays_return"}));
    // 32 points for the mall badge and 2 x 18 = 36 for the two service badges, 68 in all.
    EXPECT_EQ(strip->totalIconsWidth(), 32 + 36);

    strip->setOnlyShowPromotedServicesAndMall(false);
    strip->setShowMallIcon(false);
    strip->setPromotedService(0);
    // This time the rebuild comes through a layout pass instead of a call to setIcons.
    strip->layoutIfNeeded();
    ASSERT_EQ(badgeNames(*strip), (std::vector<std::string>{"limit-time-promotion"}));
    // The badge is lower than the strip: an offset of 2 above and below leaves 12 of the 16
    // points.
    EXPECT_EQ(strip->subviews()[0]->frame().y(), 2) << "centred in the 16-point strip";

    strip->setShowLimitTimePromotion(false);
    strip->setIcons();
    strip->sizeToFit();
    EXPECT_EQ(strip->bounds().size.width, 0);
}

TEST_F(ItemViewsTest, ItemBadgesComeFromItsPromotionsAndMall) {
    auto item = discountedItem("");
    item->setIsB2c("1");
    item->setPromotedService("1");
    auto strip = ZMServiceIconView::create({0, 0, 100, 16});
    // setFromItem reads the flags from the item and rebuilds at once, so no setIcons call follows.
    // The item has the mall flag, service 1 and a running discount, which gives the three badges.
    strip->setFromItem(*item);
    EXPECT_EQ(badgeNames(*strip),
              (std::vector<std::string>{"auction_icon_mall", "auction_icon_fact", "limit-time-promotion"}));
    strip->setOnlyShowPromotedServicesAndMall(true);
    strip->setShowQualityService(true);
    // The two display options take effect when the item is applied again. The first drops the
    // discount badge; the second adds the quality badge, which the first does not hold back.
    strip->setFromItem(*item);
    EXPECT_EQ(badgeNames(*strip),
              (std::vector<std::string>{"auction_icon_mall", "auction_icon_fact", "auction_icon_quality"}));
}

TEST_F(ItemViewsTest, PromotionPricesFollowTheOneRule) {
    // An original price of nullopt means that none is shown and its label is hidden.
    struct Case {
        const char* name;
        rt::Ref<zm::ZMWapItem> item;
        std::string price;
        std::optional<std::string> original;
    };
    // The specs differ in their promotion fields alone; the ordinary price stays at the default of
    // 88.00, which becomes the original price wherever a promotion price replaces it.
    ItemSpec plain;
    ItemSpec rated;
    rated.limitPromotion = "true";
    rated.priceWithRate = "66.00";
    ItemSpec bare;
    bare.limitPromotion = "true";
    const std::vector<Case> cases = {
        {"no promotion", makeItem(plain), "88.00", std::nullopt},
        {"promotion price", makeItem(rated), "66.00", "88.00"},
        {"empty promotion price, the range's first", discountedItem(""), "70.40", "88.00"},
        {"neither price nor range", makeItem(bare), "88.00", std::nullopt},
    };
    for (const Case& c : cases) {
        // The rule is checked by itself first and then through the three views, so a failure shows
        // whether the calculation or a view is wrong.
        const zm::ItemPrices prices = zm::itemPrices(*c.item);
        EXPECT_EQ(prices.price, c.price) << c.name;
        EXPECT_EQ(prices.originalPrice, c.original) << c.name;
        // Every view shows the same.
        auto list = zm::ZMItemListView::create({0, 0, 320, 100});
        auto big = zm::ZMItemBigView::create({0, 0, 320, 335});
        auto small = zm::ZMItemSmallView::create({0, 0, 106, 125});
        list->setConnectedObj(fnd::Value(c.item));
        big->setConnectedObj(fnd::Value(c.item));
        small->setConnectedObj(fnd::Value(c.item));
        EXPECT_EQ(list->priceLabel()->text(), "￥" + c.price) << c.name;
        EXPECT_EQ(big->priceLabel()->text(), "￥" + c.price) << c.name;
        EXPECT_EQ(small->priceLabel()->text(), "￥" + c.price) << c.name;
        // The labels are cast to the base type so that one loop can go over all three views.
        for (const ui::Label* original :
             {static_cast<ui::Label*>(list->originalPriceLabel().get()), static_cast<ui::Label*>(big->originalPriceLabel().get()),
              static_cast<ui::Label*>(small->originalPriceLabel().get())}) {
            // Hidden exactly when there is no original price. The text is compared while the label
            // is shown, since a hidden label's text is not part of the rule.
            EXPECT_EQ(original->isHidden(), !c.original) << c.name;
            if (c.original) {
                EXPECT_EQ(original->text(), "￥" + *c.original) << c.name;
            }
        }
    }
}

TEST_F(ItemViewsTest, ListViewPlacesShippingSoldLineAndBadges) {
    auto view = zm::ZMItemListView::create({0, 0, 320, 100});
    ItemSpec fields;
    fields.freightPayer = "seller";
    fields.postFee = "10.00";
    fields.sold = "37";
    fields.isB2c = "1";
    view->setConnectedObj(fnd::Value(makeItem(fields)));
    // The item has a fee of 10.00 as well, so this shows that the payer is looked at before the
    // fee.
    EXPECT_EQ(view->shippingLabel()->text(), "卖家承担运费") << "the seller pays, whatever the fee";
    EXPECT_EQ(view->shippingLabel()->frame(), (gfx::Rect{230, 45, 82, 20}));
    EXPECT_EQ(view->soldLabel()->text(), "最近售出: 37件");
    EXPECT_FALSE(view->soldLabel()->isHidden());
    // The mall badge only (the list mode shows no service badges), right-aligned beside the sold line.
    EXPECT_EQ(view->serviceIconView()->frame(), (gfx::Rect{320 - 32 - 10, 68, 32, 16}));

    // The same view gets a second item, as happens when a table reuses a cell. The sold line, its
    // text and the seller's shipping note of the first item must not survive.
    ItemSpec charged;
    charged.id = 2;
    charged.postFee = "10.00";
    view->setConnectedObj(fnd::Value(makeItem(charged)));
    EXPECT_EQ(view->shippingLabel()->text(), "运费: 10.00");
    EXPECT_FALSE(view->shippingLabel()->isHidden());
    EXPECT_TRUE(view->soldLabel()->isHidden());
    EXPECT_EQ(view->soldLabel()->text(), "");
    EXPECT_EQ(view->serviceIconView()->frame().x(), 98) << "no sold line: the strip starts at 98";

    // The third item has neither a fee nor a paying seller, so the label shown for the second item
    // has to be hidden again.
    view->setConnectedObj(fnd::Value(itemWithId(3)));
    EXPECT_TRUE(view->shippingLabel()->isHidden()) << "no fee and not paid by the seller";
}

TEST_F(ItemViewsTest, TheSameObjectRefreshesNothingAndNoneHidesTheView) {
    auto view = zm::ZMItemListView::create({0, 0, 320, 100});
    auto item = itemWithId(7);
    view->setConnectedObj(fnd::Value(item));
    EXPECT_EQ(view->titleLabel()->text(), "Teapot 7");
    // Changes the object behind the view's back. The view compares the object itself and not its
    // contents, so an edited item needs a different object, or another one in between, to be
    // shown.
    item->setTitle("changed");
    view->setConnectedObj(fnd::Value(item));
    EXPECT_EQ(view->titleLabel()->text(), "Teapot 7") << "the same object is not shown again";
    view->setConnectedObj(fnd::Value(itemWithId(8)));
    EXPECT_EQ(view->titleLabel()->text(), "Teapot 8");
    // An empty value hides the whole view instead of clearing its labels one by one.
    view->setConnectedObj(fnd::Value());
    EXPECT_TRUE(view->isHidden());
}

TEST_F(ItemViewsTest, ShortSmallRowHidesItsSurplusViews) {
    auto cell = zm::ZMItemSmallPicTableViewCell::create(ui::TableViewCellStyle::Default, "smallCellIdentifier");
    cell->setFrame({0, 0, 320, 125});
    // Creates the row's three item views up front; the count of objects set later decides how many
    // of them are shown.
    cell->setNumberOfItemsPerLine(3);
    auto row = std::dynamic_pointer_cast<zm::ZMItemsSmallView>(cell->itemView());
    ASSERT_TRUE(row);
    ASSERT_EQ(row->itemViews().size(), 3u);
    cell->setConnectedObject(fnd::Value::array({fnd::Value(itemWithId(1)), fnd::Value(itemWithId(2))}));
    const auto& views = row->itemViews();
    EXPECT_FALSE(views[0]->isHidden());
    EXPECT_FALSE(views[1]->isHidden());
    EXPECT_TRUE(views[2]->isHidden()) << "the last row is short";
    // A column is 320 / 3 = 106 points wide with the fraction dropped, so the columns start at 0,
    // 106 and 212. Two items do not spread out to fill the row.
    EXPECT_EQ(views[1]->frame().x(), 106) << "the shown views keep their columns";
    EXPECT_EQ(views[2]->frame().x(), 212);
    EXPECT_EQ(std::static_pointer_cast<zm::ZMItemSmallView>(views[1])->priceLabel()->text(), "￥88.00");
}

TEST_F(ItemViewsTest, CellsMakeTheirItemViewByName) {
    auto cell = zm::ZMItemListTableViewCell::create(ui::TableViewCellStyle::Default, "listCellIdentifier");
    ASSERT_TRUE(std::dynamic_pointer_cast<zm::ZMItemListView>(cell->itemView()));
    auto item = itemWithId(5);
    // The object is set before the view's class changes, so the cell has to remember it and pass
    // it on to the new view.
    cell->setConnectedObject(fnd::Value(item));

    cell->setItemViewName("ZMItemBigView");
    auto big = std::dynamic_pointer_cast<zm::ZMItemBigView>(cell->itemView());
    ASSERT_TRUE(big) << "a new class replaces the view";
    EXPECT_EQ(big->titleLabel()->text(), "Teapot 5") << "the new view shows the row's object at once";
    // The replacement must also be put into the cell's content view; a view that is merely created
    // would never be drawn.
    EXPECT_EQ(big->superview(), cell->contentView());
    cell->setItemViewName("ZMItemBigView");
    EXPECT_EQ(cell->itemView(), big) << "the same name does not rebuild";

    // A label class is a view but not an item view, so the cell ends up without one. The old view
    // is taken out too, which can still be checked because the test holds a reference to it.
    cell->setItemViewName("UIDeleteLineLabel");
    EXPECT_FALSE(cell->itemView()) << "a class outside the family gives no view";
    EXPECT_FALSE(big->superview());
}

}  // namespace
