// The group-buy card and row: the countdown and its turn to the on-sale form at the start second, the
// looks of every state, the prices, and the card's buttons reaching the screen up the responder chain.

#include "promotions/groupbuy/screens/tests/GroupBuyScreensTestSupport.h"

#include "promotions/groupbuy/screens/MrfItemTexts.h"
#include "promotions/groupbuy/screens/ZMMrfItemView.h"
#include "promotions/groupbuy/screens/ZMMrfItemViewCell.h"

#include "platform/runtime/ClassDescription.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/Badges.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace {

using groupbuyscreenstest::GroupBuyScreensTest;
using zm::ZMMrfItemView;
using zm::ZMMrfItemViewCell;

// Hears the card's actions as the group-buy screen would.
class ActionCatcher : public ui::ViewController {
public:
    friend struct ui::Access;
    void joined(fnd::Value sender) { heard.push_back("join " + idOf(sender)); }
    void detail(fnd::Value sender) { heard.push_back("detail " + idOf(sender)); }
    void shared(fnd::Value sender) { heard.push_back("share " + idOf(sender)); }
    // The selector strings are what ties a tapped button to these methods, so they must match the
    // actions the card sends, colon included. A mismatch would leave nothing in the log for that
    // tap.
    static void describeClass(rt::ClassDescription<ActionCatcher>& d) {
        d.method("joinBtnClicked:", &ActionCatcher::joined)
            .method("showDetailBtnClicked:", &ActionCatcher::detail)
            .method("shareBtnClicked:", &ActionCatcher::shared);
    }
    // The item travels on the button itself: the sender has to be a button with a connected
    // object, that object an item, and the item must have an id. A miss at one of these steps
    // gives "none", so a wiring mistake shows up as a wrong log entry instead of a null
    // dereference.
    static std::string idOf(const fnd::Value& sender) {
        auto button = std::dynamic_pointer_cast<zm::UIButtonConnectWithObject>(sender.objectValue());
        auto item = button ? std::dynamic_pointer_cast<zm::ZMMrfItem>(button->connectedObj()) : nullptr;
        return item && item->item_id() ? std::to_string(*item->item_id()) : "none";
    }
    std::vector<std::string> heard;
};

class ItemViewsTest : public GroupBuyScreensTest {
protected:
    // The six digit labels' texts joined.
    static std::string digits(const ZMMrfItemView& view) {
        // The bar after each label keeps the label boundaries visible: "1|23|" and "12|3|" would
        // otherwise both read as 123.
        std::string text;
        for (const auto& label : view.digitLabels())
            text += label->text() + "|";
        return text;
    }
};

TEST_F(ItemViewsTest, CountdownBeforeTheSaleTurnsTheCardOnSaleAtTheStartSecond) {
    auto view = ZMMrfItemView::create();
    // 3724 seconds are 1 hour, 2 minutes and 4 seconds, so the first tick should leave 01:02:03.
    view->setItem(item("WAIT_FOR_START", 3724, 90000));
    EXPECT_EQ(view->captionLabel()->text(), "开团倒计时");
    EXPECT_EQ(view->statusLabel()->text(), "即将开始...");
    EXPECT_TRUE(view->joinButton()->isHidden());
    EXPECT_EQ(view->soldTextLabel()->text(), "数量有限，赶快下单!");
    EXPECT_EQ(view->soldTextLabel()->frame(), gfx::Rect(10, 310, 150, 20));
    // The digits keep what they showed until the first tick a second later.
    EXPECT_EQ(digits(*view), "0|0|0|0|0|0|");
    advance(1);
    EXPECT_EQ(digits(*view), "0|1|0|2|0|3|");
    // 1 + 3722 ticks have used 3723 of the 3724 seconds. One second is left, and the item must
    // still count as waiting.
    advance(3722);
    EXPECT_EQ(digits(*view), "0|0|0|0|0|1|");
    EXPECT_EQ(view->item()->itemStatus(), 1);
    // The last second is used up here. The card writes the new status into the item it shows and
    // changes its own look, with no second call of setItem.
    advance(1);
    EXPECT_EQ(view->item()->item_status(), "AVAIL_BUY");
    EXPECT_EQ(view->captionLabel()->text(), "剩余时间");
    EXPECT_FALSE(view->captionLabel()->isHidden());
    EXPECT_TRUE(view->statusLabel()->isHidden());
    EXPECT_FALSE(view->joinButton()->isHidden());
    EXPECT_EQ(view->soldTextLabel()->text(), "人已购买");
    // Before the sale the text stood at a fixed x of 10. On sale it begins where the sold count
    // ends, so its place depends on the width of that number.
    EXPECT_DOUBLE_EQ(view->soldTextLabel()->frame().x(), view->soldCountLabel()->frame().maxX());
}

TEST_F(ItemViewsTest, CountdownDigitsOfEveryState) {
    struct Case {
        const char* status;
        double startsIn, endsIn;
        const char* afterATick;
        const char* afterAnHour;
    };
    // The expected digits are hours, minutes and seconds left after one tick. For the first row
    // 123 h 61 s becomes 123:01:00, then 122:01:00 an hour later; for the second, 1801 s becomes
    // 00:30:00 and the end passes during the following hour. The last row has two hours left by
    // its times yet shows zeros, because the status decides and not the end time.
    const Case cases[] = {
        // 123 hours show their first digit in the first label, the rest in the second.
        {"AVAIL_BUY", -60, 123 * 3600.0 + 61, "1|23|0|1|0|0|", "1|22|0|1|0|0|"},
        // A sale that ended while on sale keeps the on-sale form at all zeros.
        {"AVAIL_BUY", -7200, 1801, "0|0|3|0|0|0|", "0|0|0|0|0|0|"},
        // Sold out: the digits still count down to the end of the sale.
        {"NO_STOCK", -7200, 7201, "0|2|0|0|0|0|", "0|1|0|0|0|0|"},
        // Ended: the digits no longer change.
        {"OUT_OF_TIME", -7200, 7201, "0|0|0|0|0|0|", "0|0|0|0|0|0|"},
    };
    for (const Case& c : cases) {
        auto view = ZMMrfItemView::create();
        view->setItem(item(c.status, c.startsIn, c.endsIn));
        // A new card shows zeros until its countdown ticks, so one second has to pass before the
        // digits mean anything.
        advance(1);
        EXPECT_EQ(digits(*view), c.afterATick) << c.status;
        advance(3600);
        EXPECT_EQ(digits(*view), c.afterAnHour) << c.status;
        // Running out of time does not rewrite the status here, unlike the start second of a
        // waiting item, which turns it to AVAIL_BUY.
        EXPECT_EQ(view->item()->item_status(), c.status);
        // The cases share one clock, so this card's countdown is stopped before the next case
        // moves the time on.
        view->stopCountDown();
    }
}

TEST_F(ItemViewsTest, EachStateHasItsBannerButtonsAndTip) {
    struct Case {
        const char* status;
        const char* caption;  // none: hidden
        const char* state;    // none: hidden
        bool join, sold, tip;
        const char* topPicture;
    };
    // NO_STOCK and OUT_OF_TIME are meant to look the same. They differ in the countdown, which
    // runs on for the first and stands still for the second.
    const Case cases[] = {
        {"WAIT_FOR_START", "开团倒计时", "即将开始...", false, false, false, "mrf_item_ready_for_sale_top_background"},
        {"AVAIL_BUY", "剩余时间", nullptr, true, true, false, "mrf_item_on_sale_top_background"},
        {"EXIST_HOLDER", "剩余时间", "还有机会...", false, false, true, "mrf_item_have_chance_top_background"},
        {"NO_STOCK", nullptr, "卖光了...", false, true, false, "mrf_item_sell_out_top_background"},
        {"OUT_OF_TIME", nullptr, "卖光了...", false, true, false, "mrf_item_sell_out_top_background"},
    };
    for (const Case& c : cases) {
        auto view = ZMMrfItemView::create();
        // The times are the same for every status and say that the sale is running, even for
        // WAIT_FOR_START. No tick follows, so what is checked is the look that the status alone
        // gives.
        view->setItem(item(c.status, -60, 3600));
        EXPECT_EQ(view->captionLabel()->isHidden(), !c.caption) << c.status;
        // The text is compared only for a label that should be visible; a null caption in the
        // table has no text to compare with.
        if (c.caption) {
            EXPECT_EQ(view->captionLabel()->text(), c.caption) << c.status;
        }
        EXPECT_EQ(view->statusLabel()->isHidden(), !c.state) << c.status;
        if (c.state) {
            EXPECT_EQ(view->statusLabel()->text(), c.state) << c.status;
        }
        EXPECT_EQ(view->joinButton()->isHidden(), !c.join) << c.status;
        EXPECT_EQ(view->soldCountLabel()->isHidden(), !c.sold) << c.status;
        EXPECT_EQ(view->soldTextLabel()->text(), c.sold ? "人已购买" : "数量有限，赶快下单!") << c.status;
        // A card may have no tip view at all, and that counts as hidden just like one that is
        // present but not shown.
        EXPECT_EQ(view->tipView() && !view->tipView()->isHidden(), c.tip) << c.status;
        EXPECT_EQ(view->topImageView()->image(), zm::imageWithName(c.topPicture)) << c.status;
        // The comparison above would also hold if both sides were null, for instance when the
        // picture is not in the bundle, so the image itself is required too.
        EXPECT_TRUE(view->topImageView()->image()) << c.topPicture;
        EXPECT_TRUE(view->timerImageView()->image()) << c.status;
        view->stopCountDown();
    }
    auto view = ZMMrfItemView::create();
    view->setItem(item("EXIST_HOLDER", -60, 3600));
    ASSERT_TRUE(view->tipView());
    EXPECT_EQ(view->tipView()->frame(), gfx::Rect(120, 50, 135, 70));
    EXPECT_TRUE(ui::testing::findViewByText(*view, "有人未付款，30分钟内将陆续取消未付款订单。"));
    // Another item on the same card hides the tip again; an unknown state leaves the parts as they were.
    view->setItem(item("AVAIL_BUY", -60, 3600));
    EXPECT_TRUE(view->tipView()->isHidden());
    // The card still has its on-sale look from the item before, and these checks expect exactly
    // that look to remain.
    view->setItem(item("PAUSED", -60, 3600));
    EXPECT_FALSE(view->joinButton()->isHidden());
    EXPECT_EQ(view->captionLabel()->text(), "剩余时间");
    EXPECT_EQ(view->topImageView()->image(), zm::imageWithName("mrf_item_on_sale_top_background"));
    // A null item is accepted and hides the card as a whole.
    view->setItem(rt::Ref<zm::ZMMrfItem>());
    EXPECT_TRUE(view->isHidden());
}

TEST_F(ItemViewsTest, PricesInTheCardAndTheRow) {
    // Prices are whole numbers in hundredths: 990 shows as 9.90, 490 as 4.90, and the saving is
    // 990 - 490 = 500, shown as 5.00. The discount is not worked out from them but taken from the
    // item's own text "4.9".
    auto shown = item("AVAIL_BUY", -60, 3600, 990, 490);
    auto view = ZMMrfItemView::create();
    view->setItem(shown);
    EXPECT_EQ(view->priceLabel()->text(), "￥4.90");
    EXPECT_EQ(view->originalPriceLabel()->text(), "￥9.90");
    EXPECT_EQ(view->savingLabel()->text(), "￥5.00");
    EXPECT_EQ(view->discountLabel()->text(), "4.9折");
    EXPECT_EQ(view->soldCountLabel()->text(), "37");
    // The strike-through label is as wide as its text and centred in the left third.
    const gfx::Rect original = view->originalPriceLabel()->frame();
    // A third of 260 is about 86.67, so its centre lies at about 43.33. The tolerance of 1 leaves
    // room for rounding of the frame.
    EXPECT_NEAR(original.midX(), 260.0 / 6, 1);
    EXPECT_LT(original.width(), 260.0 / 3);

    auto cell = ZMMrfItemViewCell::create("ZMMirafeoCell");
    cell->setMrfItem(shown);
    EXPECT_EQ(cell->priceLabel()->text(), "￥4.90");
    EXPECT_EQ(cell->originalPriceLabel()->text(), "￥9.90");
    // The original price follows the price at a gap of 10, so a longer price pushes it to the
    // right.
    EXPECT_EQ(cell->originalPriceLabel()->frame().x(), cell->priceLabel()->frame().maxX() + 10);
    EXPECT_EQ(cell->infoLabel()->text(), "折扣: 4.9折    节省￥5.00");
    EXPECT_EQ(cell->nameLabel()->text(), "米拉斐测试宝贝");
    EXPECT_EQ(cell->statusLabel()->text(), "正在出售");
}

TEST_F(ItemViewsTest, RowBadgeOfEveryState) {
    const std::pair<const char*, const char*> cases[] = {
        {"WAIT_FOR_START", "mrf_item_status_green"}, {"AVAIL_BUY", "mrf_item_status_orange"},
        {"EXIST_HOLDER", "mrf_item_status_skyblue"}, {"NO_STOCK", "mrf_item_status_gray"},
        {"OUT_OF_TIME", "mrf_item_status_gray"},     {"PAUSED", "mrf_item_status_orange"},
    };
    auto cell = ZMMrfItemViewCell::create("ZMMirafeoCell");
    // Until it gets an item, the row shows the waiting title and zero amounts. The placeholder
    // text differs from the filled one in more than its numbers: it has three spaces and a colon
    // after 节省, where the filled text has four spaces and no colon.
    EXPECT_EQ(cell->statusLabel()->text(), "即将开始");
    EXPECT_EQ(cell->infoLabel()->text(), "折扣: 0.0折   节省: ￥0.00");
    // One row is reused for the whole table, as in a scrolling list, so each badge must replace
    // the one before it. PAUSED has to stay last, because the title check after the loop reads
    // what the final case left behind.
    for (const auto& [status, picture] : cases) {
        cell->setMrfItem(item(status, -60, 3600));
        EXPECT_EQ(cell->statusImageView()->image(), zm::imageWithName(picture)) << status;
        EXPECT_TRUE(cell->statusImageView()->image()) << picture;
    }
    // An unknown state has no title.
    EXPECT_EQ(cell->statusLabel()->text(), "");
}

TEST_F(ItemViewsTest, TheCardsButtonsCarryTheItemUpTheResponderChain) {
    rt::registerClass<ActionCatcher, ui::ViewController>("GroupBuyActionCatcher");
    auto catcher = ui::makeRef<ActionCatcher>();
    // The catcher has to be on screen with the card inside its view; that places it above the
    // buttons in the responder chain.
    navigation->pushViewController(catcher, false);
    runUntilIdle();
    auto view = ZMMrfItemView::create();
    catcher->view()->addSubview(view);
    // The item must be set before the taps, since the buttons hand over the item they were given.
    // The id 2001 in the log is the one the fixture's helper puts into its items.
    view->setItem(item("AVAIL_BUY", -60, 3600));
    ui::testing::tap(*view->joinButton());
    ui::testing::tap(*view->detailButton());
    ui::testing::tap(*view->shareButton());
    EXPECT_EQ(catcher->heard, (std::vector<std::string>{"join 2001", "detail 2001", "share 2001"}));
}

TEST_F(ItemViewsTest, ShareNamesAreCutAtSixtyUnitsWithoutSplittingACharacter) {
    // 59 units pass unchanged while 60 are already cut. A cut name keeps at most 56 units and
    // gains three dots, which brings it back to 59.
    const std::string fiftyNine(59, 'a');
    EXPECT_EQ(zm::mrfShareName(fiftyNine), fiftyNine);
    EXPECT_EQ(zm::mrfShareName(std::string(60, 'b')), std::string(56, 'b') + "...");
    // A character outside the basic plane counts two units; the cut drops it rather than half of it.
    std::string emoji;
    // Thirty characters of two units make 60, so the name is cut. The 56 units kept are exactly 28
    // whole characters.
    for (int i = 0; i < 30; ++i)
        emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(zm::mrfShareName(emoji), [] {
        std::string kept;
        for (int i = 0; i < 28; ++i)
            kept += "\xF0\x9F\x98\x80";
        return kept + "...";
    }());
    // The single leading unit shifts the pairs so that the cut falls inside one: x and 27
    // characters fill 55 units, and the 28th would need units 56 and 57. It is dropped whole,
    // leaving 55 units plus the dots.
    std::string odd = "x";
    for (int i = 0; i < 30; ++i)
        odd += "\xF0\x9F\x98\x80";
    const std::string cut = zm::mrfShareName(odd);
    EXPECT_TRUE(fnd::isValidUtf8(cut));
    EXPECT_EQ(fnd::utf16Length(cut), 55u + 3);
}

}  // namespace
