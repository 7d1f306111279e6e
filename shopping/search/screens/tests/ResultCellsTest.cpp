// The result cells: the data-address row, the favourite card over a result row and the three-picture row.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"

#include "shell/common/ActivityHUD.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shopping/search/ZMFavoriteHelper.h"
#include "shopping/search/screens/AuctionDetailCellView.h"
#include "shopping/search/screens/AuctionPicTableViewCell.h"
#include "shopping/search/screens/AuctionTableViewCell.h"
#include "shopping/search/screens/ZMServiceIconView.h"

#include "platform/ui/TableView.h"

namespace {

using zm::AuctionCellView;

// Checks the cells by handing them items directly, with no data source, and reading the texts,
// frames and hidden flags they end up with. Cells are given a frame before their items, since
// several expected positions are measured from the right edge. The row and picture tests give one
// cell several items in turn, as a table does when it reuses cells, so state left over from an
// earlier item shows up as a failure. The card test follows one item through two favourite taps
// instead.
class ResultCellsTest : public listtest::ListScreenTest {};

TEST_F(ResultCellsTest, DataAddressRowShowsTextsAndMovesItsBadgesForTheSoldLine) {
    auto cell = zm::AuctionTableViewCell::create(ui::TableViewCellStyle::Default, "AuctionCell");
    cell->setFrame({0, 0, 320, 92});
    const auto& row = cell->auctionView();
    ItemSpec fields;
    // The promotion flag makes the row show priceWithRate as the price, 66.00, and move the item's
    // own price, 88.00 by default, to the original price label.
    fields.limitPromotion = "true";
    fields.priceWithRate = "66.00";
    fields.sold = "12";
    fields.isB2c = "1";
    fields.postFee = "8.00";
    cell->setAuctionShowsSoldCount(makeItem(fields), true);
    // Read after the item is set and used for the positions below, so these hold for the row's
    // real width rather than for a fixed 320.
    const double w = row->bounds().size.width;
    EXPECT_EQ(row->priceLabel()->text(), "66.00") << "no currency sign in this row";
    EXPECT_EQ(row->originalPriceLabel()->text(), "88.00");
    EXPECT_FALSE(row->originalPriceLabel()->isHidden());
    // The original price follows the price directly, so its position depends on how wide the price
    // text came out.
    EXPECT_EQ(row->originalPriceLabel()->frame().x(), 100 + row->priceLabel()->frame().width());
    EXPECT_EQ(row->shippingLabel()->text(), "运费: 8.00");
    EXPECT_EQ(row->soldLabel()->text(), "最近售出: 12件");
    EXPECT_FALSE(row->soldLabel()->isHidden());
    EXPECT_EQ(row->serviceIconView()->frame(), (gfx::Rect{w - 78, 68, 32, 16})) << "the mall badge beside the sold line";

    // The second item has no promotion, fee or sold count, so what the first one showed must be
    // hidden again. Without the sold line the badge moves back to x = 98.
    cell->setAuctionShowsSoldCount(itemWithId(2), false);
    EXPECT_TRUE(row->soldLabel()->isHidden());
    EXPECT_TRUE(row->originalPriceLabel()->isHidden());
    EXPECT_TRUE(row->shippingLabel()->isHidden());
    EXPECT_EQ(row->serviceIconView()->frame().x(), 98);

    ItemSpec seller;
    seller.id = 3;
    // The seller paying is enough to show the shipping label, even with no fee. Its frame ends at
    // w - 90 + 82, 8 points from the right edge.
    seller.freightPayer = "seller";
    cell->setAuction(makeItem(seller));
    EXPECT_FALSE(row->shippingLabel()->isHidden()) << "a row reused from an item without fee shows it again";
    EXPECT_EQ(row->shippingLabel()->text(), "卖家承担运费");
    EXPECT_EQ(row->shippingLabel()->frame(), (gfx::Rect{w - 90, 45, 82, 20}));
}

TEST_F(ResultCellsTest, CardSizedLateKeepsItsLocationAndTogglesTheFavouriteTwice) {
    auto window = makeWindow();
    auto table = ui::TableView::create({0, 64, 320, 416});
    window->addSubview(table);
    // The card sits in a row view inside a real table because the overlay is expected in the
    // table's superview, which here is the window.
    auto rowView = ui::View::create({0, 0, 320, 92});
    table->addSubview(rowView);
    auto card = zm::AuctionDetailCellView::create();
    // The card is created without a size and gets its frame only now. The location label must
    // follow: 320 - 100 = 220.
    card->setFrame({0, 0, 320, 92});
    rowView->addSubview(card);
    EXPECT_EQ(card->locationLabel()->frame(), (gfx::Rect{220, 37, 80, 24})) << "100 points from the right edge";

    ItemSpec fields;
    fields.id = 4401;
    fields.isB2c = "1";
    auto item = makeItem(fields);
    item->setLocation(fnd::Value("浙江 杭州"));
    item->setPromotedService("5");
    card->setAuction(item);
    EXPECT_EQ(card->locationLabel()->text(), "浙江 杭州");
    EXPECT_FALSE(card->favButton()->isSelected());
    EXPECT_EQ(card->promotedServiceView()->subviews().size(), 3u) << "two services and the quality mark";
    EXPECT_EQ(card->promotedServiceView()->center(), (gfx::Point{150, 49}));

    auto favourites = zm::ZMFavoriteHelper::sharedHelper();
    ui::testing::tap(*card->favButton());
    EXPECT_TRUE(card->favButton()->isSelected());
    // Checked straight after the tap with no wait: the shared helper knows the favourite before
    // any request for it has ended.
    EXPECT_TRUE(favourites->isExists(item));
    ASSERT_TRUE(card->hudView());
    EXPECT_EQ(card->hudView()->textLabel()->text(), "收藏成功");
    EXPECT_EQ(card->hudView()->superview(), window) << "over the results table, in its superview";
    EXPECT_EQ(card->hudView()->frame(), table->frame());
    // Kept to compare identities after the second tap, which must change the text of this overlay
    // and not create another.
    const auto overlay = card->hudView();

    // The overlay now covers the table; the second quick tap reaches the button as its event.
    card->favButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(card->favButton()->isSelected());
    EXPECT_FALSE(favourites->isExists(item)) << "the second quick tap removes it again";
    EXPECT_EQ(card->hudView(), overlay) << "one overlay, reused";
    EXPECT_EQ(card->hudView()->textLabel()->text(), "已取消收藏");
}

TEST_F(ResultCellsTest, PictureRowHidesEmptySlotsAndOpensNothingWithoutANavigationController) {
    auto cell = zm::AuctionPicTableViewCell::create(ui::TableViewCellStyle::Default, "pictures");
    cell->setFrame({0, 0, 320, 160});
    ItemSpec mall;
    mall.id = 1;
    mall.isB2c = "1";
    mall.picture = servePicture("/p/1.png");
    // Two items for three slots, so the last slot has nothing to show.
    cell->setAuctions({makeItem(mall), itemWithId(2)});
    ASSERT_EQ(cell->auctionViews().size(), 3u);
    EXPECT_FALSE(cell->auctionViews()[0]->isHidden());
    EXPECT_FALSE(cell->mallIcons()[0]->isHidden()) << "a mall item";
    EXPECT_TRUE(cell->mallIcons()[1]->isHidden());
    EXPECT_EQ(cell->priceLabels()[1]->text(), "88.00");
    // The slots' parts are of different classes, so they are cast to their common base to be
    // checked in one loop.
    for (const ui::View* slot : {static_cast<ui::View*>(cell->auctionViews()[2].get()), static_cast<ui::View*>(cell->auctionLabels()[2].get()),
                                 static_cast<ui::View*>(cell->priceLabels()[2].get()), static_cast<ui::View*>(cell->mallIcons()[2].get())})
        EXPECT_TRUE(slot->isHidden()) << "the third slot is fully hidden";
    EXPECT_EQ(cell->auctionViews()[0]->imageURL(), mall.picture);

    // The switch does not touch what is already shown; it is read when the next list is set. From
    // then on the mall badge is hidden along with the price, even for a mall item.
    cell->setShowPrice(false);
    EXPECT_FALSE(cell->priceLabels()[0]->isHidden()) << "only the next list follows";
    cell->setAuctions({makeItem(mall)});
    EXPECT_TRUE(cell->priceLabels()[0]->isHidden());
    EXPECT_TRUE(cell->mallIcons()[0]->isHidden());

    // A tap reaches the delegate with the slot's item.
    struct Recorder : zm::AuctionPicTableViewCellDelegate {
        std::vector<std::int64_t> items;
        void auctionPicTableViewCellClickedItem(zm::AuctionPicTableViewCell&, const rt::Ref<zm::ZMItem>& item) override {
            // An item without an id would be recorded as -1, which the comparison below would
            // reject.
            items.push_back(item->num_iid().value_or(-1));
        }
    };
    // The test holds the recorder itself, so it is alive for the tap however the cell keeps its
    // delegate.
    auto recorder = std::make_shared<Recorder>();
    cell->setDelegate(recorder);
    auto window = makeWindow();
    window->addSubview(cell);
    ui::testing::tap(*cell->auctionViews()[0]);
    // Comparing the whole list also proves that one tap is reported once.
    EXPECT_EQ(recorder->items, (std::vector<std::int64_t>{1}));
}

}  // namespace
