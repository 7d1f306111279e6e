// The item page's actions against the sandbox: the cart with and without the add-to-cart page and its
// failures, the picture flying to the cart, the group-buy join and its answers, the favourite, sharing,
// the shop button and the pages the page opens.

#include "shopping/item/screens/tests/ItemActionsTestSupport.h"

#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/item/screens/ItemDetailDescViewController.h"
#include "shopping/item/screens/ItemRateListController.h"
#include "shopping/item/screens/SpuListController.h"
#include "shopping/item/screens/ZMKgwItemBuyController.h"
#include "shopping/item/screens/ZMKgwSkuSelectionControl.h"

#include "core/RYX.h"
#include "core/ShareAccountBinding.h"
#include "models/ZMCreateTradeInfo.h"
#include "models/ZMItemMrfPromotion.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMUser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/Layer.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SkuPropSelectControl.h"
#include "shell/navigation/ZMNavigationController.h"

namespace {

using itemtest::ItemActionsTest;
using zm::ItemDetailViewController;

// Adds a count of the cart-number notifications to the shared fixture; a rise shows that the badge
// was asked for again.
class ItemActionsScreenTest : public ItemActionsTest {
protected:
    void SetUp() override {
        ItemActionsTest::SetUp();
        cartQueries = 0;
        observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            ItemDetailViewController::kCartBagNumNotification, nullptr, [this](const fnd::Notification&) { ++cartQueries; });
    }
    void TearDown() override {
        // The observer's block holds this fixture, so it is removed before the fixture goes; a
        // later notification would otherwise reach a dead object.
        fnd::NotificationCenter::defaultCenter().removeObserver(observer);
        ItemActionsTest::TearDown();
    }
    static void tapButton(const ui::Ref<ui::Button>& button) {
        // In a helper ASSERT leaves just the helper: a missing button is recorded and the test
        // goes on.
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }

    int cartQueries = 0;
    fnd::ObserverHandle observer;
};

TEST_F(ItemActionsScreenTest, AnItemWithoutChoicesGoesIntoTheCartAndAPictureFliesToTheCart) {
    logInAs(kBuyer);
    auto screen = showItem(2001);
    tapButton(screen->cartButton());
    EXPECT_EQ(top(), screen) << "nothing to choose: no add-to-cart page";
    EXPECT_FALSE(screen->cartButton()->isEnabled()) << "off while the call is out";
    const auto& picture = screen->addToCartSmallImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->window(), window.get());
    auto fly = std::dynamic_pointer_cast<ui::KeyframeAnimation>(picture->layer().animationForKey("addToCart"));
    ASSERT_TRUE(fly);
    // The flight starts at 280,20 and ends at 160,458; the values are compared exactly, so a
    // change to the path has to be made here too.
    EXPECT_EQ(fly->values, (std::vector<ui::LayerValue>{gfx::Point{280, 20}, gfx::Point{160, 458}}));
    EXPECT_EQ(fly->duration, 0.5);
    settle();
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(screen->cartButton()->isEnabled());
    EXPECT_EQ(cartQueries, 1) << "the badge is asked again";
    // A location event reads as a kind and the item's id: "2" goes with the cart here, "1" with a
    // favourite in the later test.
    EXPECT_EQ(itemtest::locationEvents(), (std::vector<std::string>{"2 2001"}));
    // 0.6 is just past the 0.5 the flight takes, so its end has been handled.
    ui::testing::advance(0.6);
    EXPECT_FALSE(picture->superview()) << "the picture is gone once it arrived";
}

TEST_F(ItemActionsScreenTest, ChoicesOnTheAddToCartPageGoWithTheItem) {
    logInAs(kBuyer);
    auto screen = showItem(2010);
    tapButton(screen->cartButton());
    auto page = std::dynamic_pointer_cast<zm::ZMKgwAddCartSkuSelectController>(top());
    ASSERT_TRUE(page);
    settle();
    // The page works on the item page's own model and has made itself its area delegate.
    EXPECT_EQ(screen->itemDetailModel()->changeAreadelegate(), page);
    const auto& rows = page->skuSelectionControl()->propertyValueSegments();
    // The second value in both rows, so a SKU is complete and the area is what is left to complain
    // about.
    rows[0]->propButtonClicked(*rows[0]->buttons()[1]);
    rows[1]->propButtonClicked(*rows[1]->buttons()[1]);
    ASSERT_TRUE(page->skuSelectionControl()->selectedSku());
    page->confirmButtonClicked();
    EXPECT_EQ(alertTitle(), "请选择配送区域");
    closeAlerts();
    // Set directly, without the picker; the text and the id are separate fields, and both are
    // filled as the picker would leave them for 北京.
    page->setSelectedCity("至:北京   ");
    page->setSelectedCityId("110100");
    page->buyCountField()->setText("2");
    page->confirmButtonClicked();
    EXPECT_EQ(top(), screen) << "the page leaves";
    EXPECT_FALSE(screen->addToCartSmallImage()) << "the picture waits for the page to leave";
    // Long enough for the page to leave; the picture is made after that, not at the confirm.
    ui::testing::advance(0.3);
    EXPECT_TRUE(screen->addToCartSmallImage());
    settle();
    EXPECT_EQ(alertTitle(), "") << "the SKU was sent (the sandbox refuses a SKU item without one)";
    EXPECT_EQ(itemtest::locationEvents(), (std::vector<std::string>{"2 2010"}));
    EXPECT_EQ(cartQueries, 1);
}

TEST_F(ItemActionsScreenTest, EachCartFailureHasItsText) {
    logInAs(kBuyer);
    struct Case {
        std::int64_t itemId;
        const char* text;
    };
    for (const Case& c : {Case{2003, "您的账号已被冻结"}, Case{2005, "买家账号已被冻结"}, Case{2007, "无线商铺店主不能使用购物车"},
                          Case{2009, "该宝贝是虚拟宝贝，不支持添加到购物车。"}, Case{2011, "该宝贝是秒杀宝贝，不支持添加到购物车。"},
                          Case{2013, "对不起，目前购物车最多只能添加50种商品。"}, Case{2015, "对不起，该宝贝库存不足。"},
                          Case{2017, "添加宝贝到购物车失败，请稍后再试"}}) {
        // A new item page per case, popped at the end, so the button and page state of one failure
        // doesn't carry over to the next.
        auto screen = showItem(c.itemId);
        tapButton(screen->cartButton());
        settle();
        EXPECT_EQ(alertTitle(), c.text) << c.itemId;
        EXPECT_EQ(alertMessage(), "");
        // The button was turned off for the call, so a failure has to turn it on again.
        EXPECT_TRUE(screen->cartButton()->isEnabled());
        closeAlerts();
        stack->popToRootViewControllerAnimated(false);
    }
    // Eight refused calls and no notification: a failure doesn't have the badge asked again.
    EXPECT_EQ(cartQueries, 0);
    EXPECT_EQ(ItemDetailViewController::addCartFailureText(""), "添加宝贝到购物车失败，请稍后再试");
}

TEST_F(ItemActionsScreenTest, TheCartWaitsForTheLoginAndAnItemThatRefusesTheCartSaysSo) {
    auto screen = showItem(2001);
    tapButton(screen->cartButton());
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"login"}));
    // The tap isn't repeated: the cart call waits for the login and then goes out by itself.
    logInFromLoginScreen();
    settle();
    EXPECT_EQ(itemtest::locationEvents(), (std::vector<std::string>{"2 2001"}));

    auto offShelf = showItem(2098);  // the trade refuses the cart
    ASSERT_FALSE(offShelf->itemDetailModel()->canAddToCart());
    // Called directly, as the button is off for this item; addToCart() has to refuse by itself.
    // Unlike the failures above, the alert has a title of its own and the reason in the message.
    offShelf->addToCart();
    EXPECT_EQ(alertTitle(), "加入购物车");
    EXPECT_EQ(alertMessage(), "该物品暂不支持加入购物车！");
    EXPECT_FALSE(offShelf->cartButton()->isEnabled());
}

TEST_F(ItemActionsScreenTest, AGroupBuyIsJoinedAfterTheLoginAndThenBought) {
    auto screen = showItem(2096);
    EXPECT_EQ(screen->buyButton()->titleForState(ui::ControlStateNormal), "参团购买");
    // One tap sets off the whole chain: login, then the join, then the buy page. The test doesn't
    // tap again in between.
    tapButton(screen->buyButton());
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"login"}));
    logInFromLoginScreen();
    settle();
    auto page = std::dynamic_pointer_cast<zm::ZMKgwItemBuyController>(top());
    ASSERT_TRUE(page) << "joined: the buy page";
    const auto& promotion = screen->itemDetailModel()->externalPromotion();
    ASSERT_TRUE(promotion && promotion->hasMirafeoPromotion());
    // The key the join brought is kept in the model's promotion, and the trade below must carry
    // the same "mrf:2096" as its tgKey.
    EXPECT_EQ(promotion->mrf_prom()->mrfKey(), "mrf:2096");
    EXPECT_TRUE(promotion->mrf_prom()->mrfItem());
    page->startBuy();
    settle();
    ASSERT_TRUE(itemtest::lastTrade());
    EXPECT_EQ(itemtest::lastTrade()->tgKey(), "mrf:2096");
}

TEST_F(ItemActionsScreenTest, EachJoinAnswerHasItsMessage) {
    logInAs(kBuyer);
    struct Case {
        std::int64_t itemId;  // the sandbox's join answer for it
        const char* message;
    };
    // The answer goes by the item id, so each message has its own item. The last one has no text:
    // there the check is that nothing is said and that the item page stays on top.
    for (const Case& c : {Case{2003, "小二？你可不能买，发扬小二精神吧，把有限的商品让给无限的用户吧"},
                          Case{2004, "抱歉，您已经购买过这个宝贝了。"},
                          Case{2005, "还有人未付款，30分钟内将陆续取消不付款订单，也许你还有机会团"},
                          Case{2006, "抱歉，这个宝贝的团购结束了，下回请早哦"}, Case{2007, "抱歉，您今天在米拉斐购买的宝贝超过限制了"},
                          Case{2008, "您还没有绑定欧思锐账号，暂时不能购买哦"}, Case{2009, "您未达到商家规定的买家信用，暂时不能购买哦"},
                          Case{2010, "系统繁忙，请稍候再试"}, Case{2011, ""}}) {
        auto screen = showItem(c.itemId);
        auto info = zm::ZMModel::modelWithJSON<zm::ZMKgwMrfItemInfo>(
            fnd::Value::dictionary({{"activityPrice", "100"}, {"mrfItemStatus", "AVAIL_BUY"}}));
        // Makes the item a group buy that can be joined; it has to be there before startBuy(),
        // whose path depends on it.
        screen->itemDetailModel()->setMrfItemInfo(info);
        screen->startBuy();
        settle();
        // The text is in the message and the title is empty, the other way round from the cart's
        // failures.
        EXPECT_EQ(alertMessage(), c.message) << c.itemId;
        EXPECT_EQ(alertTitle(), "");
        EXPECT_EQ(top(), screen) << "no buy page";
        closeAlerts();
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ItemActionsScreenTest, AnUnpaidGroupBuyOrderGoesToPayment) {
    logInAs(kBuyer);
    std::vector<std::string> cashiers;
    // Takes the place of the payment page: the url is recorded and a plain controller is returned
    // to be shown.
    zm::ZMSorvanUtility::setCashierFactory([&](const zm::ZMSorvanUtility::CashierRequest& request) {
        cashiers.push_back(request.url);
        return ui::ViewController::create();
    });
    auto screen = showItem(2002);  // the sandbox answers ORDER_MADE for it
    screen->itemDetailModel()->setMrfItemInfo(zm::ZMModel::modelWithJSON<zm::ZMKgwMrfItemInfo>(
        fnd::Value::dictionary({{"activityPrice", "100"}, {"mrfItemStatus", "AVAIL_BUY"}})));
    screen->startBuy();
    settle();
    auto alert = ui::testing::currentAlert();
    ASSERT_TRUE(alert);
    // The tag tells this alert from others, so its button can lead on to the payment.
    EXPECT_EQ(alert->tag(), ItemDetailViewController::kOrderMadeAlertTag);
    EXPECT_TRUE(fnd::hasPrefix(alert->message(), "您已下单，但未付款，请在")) << alert->message();
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    runUntilIdle();
    ASSERT_EQ(cashiers.size(), 1u);
    // One request, made by the tap on the alert, with the address tradePayURL() gives for "T2002".
    EXPECT_EQ(cashiers[0], zm::RYX::tradePayURL("T2002"));
}

TEST_F(ItemActionsScreenTest, FavouriteAddRemoveAndAnAnswerThatItIsOneAlready) {
    logInAs(kBuyer);
    auto screen = showItem(2025);
    tapButton(screen->favButton());
    settle();
    // The status is read after settle(), once the answer is in; the second tap on the same button
    // then removes the favourite.
    EXPECT_TRUE(screen->favorStatus());
    EXPECT_EQ(itemtest::overlays(), (std::vector<std::string>{"auction_action_star 收藏成功"}));
    EXPECT_EQ(itemtest::locationEvents(), (std::vector<std::string>{"1 2025"}));
    tapButton(screen->favButton());
    settle();
    EXPECT_FALSE(screen->favorStatus());
    EXPECT_EQ(itemtest::overlays().back(), "auction_action_star 已取消收藏");

    // A favourite already (the account's 2001), shown as none: the first tap only says so, the next
    // removes it.
    auto kept = showItem(2001);
    // ASSERT because the rest makes sense from this state alone: the page doesn't know yet that
    // the account has this favourite.
    ASSERT_FALSE(kept->favorStatus());
    tapButton(kept->favButton());
    settle();
    EXPECT_TRUE(kept->favorStatus());
    EXPECT_EQ(itemtest::overlays().back(), "auction_action_star 该商品已收藏");
    tapButton(kept->favButton());
    settle();
    EXPECT_FALSE(kept->favorStatus());
    EXPECT_EQ(itemtest::overlays().back(), "auction_action_star 已取消收藏");

    auto marked = showItem(2019);  // the sandbox always answers ALREADY_COLLECT
    tapButton(marked->favButton());
    settle();
    EXPECT_TRUE(marked->favorStatus());
    // The status still turns to favourite, though the text shown is the one for a failure.
    EXPECT_EQ(itemtest::overlays().back(), "auction_action_star 收藏失败");
}

TEST_F(ItemActionsScreenTest, SharingOffersEveryPictureToTheComposer) {
    auto screen = showItem(2093);
    tapButton(screen->shareButton());
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"login"}));
    logInFromLoginScreen();
    // The login leads straight on to the composer, so two screens have been opened: the login and
    // the share.
    ASSERT_EQ(itemtest::openedScreens().size(), 2u);
    const std::string shared = itemtest::openedScreens()[1];
    const auto& pictures = screen->itemDetailModel()->item()->picsPath();
    ASSERT_EQ(pictures.size(), 3u);
    std::vector<std::string> offered;
    for (const auto& picture : pictures)
        offered.push_back(picture + "_310x310.jpg");
    EXPECT_EQ(shared, "share " + fnd::componentsJoinedByString(offered, ",") + " | 我喜欢【" +
                          screen->itemDetailModel()->item()->title() + "】这个宝贝！【" +
                          screen->itemDetailModel()->itemLinkForWeb() + "】(分享自 @祖玛罗Apple客户端)");
    // The composer is presented over the tabs, not pushed on the item page's stack.
    auto composer = std::dynamic_pointer_cast<zm::ZMNavigationController>(tabs->modalViewController());
    ASSERT_TRUE(composer) << "presented in a navigation controller";
    EXPECT_EQ(composer->viewControllers().front()->className(), "PXWShareItemController");
}

TEST_F(ItemActionsScreenTest, AFirstShareWithABoundAccountIsReportedAndAFailedReportSaysSo) {
    std::vector<fnd::Value> reported;
    std::function<void()> fail;
    // Takes the place of the real report: it stores the failure callback so that the test can call
    // it when it likes, once with the page there and once after it is gone.
    zm::setShareAccountBinding([&](std::weak_ptr<const void> owner, std::function<void()> failed, const fnd::Value& info) {
        EXPECT_FALSE(owner.expired());
        reported.push_back(info);
        fail = std::move(failed);
    });
    auto screen = showItem(2002);
    const fnd::Value shared = fnd::Value::dictionary({{"share_Type", "PXWSina"}, {"share_Account", "沙盒微博用户"}});
    const auto post = [&] {
        fnd::Notification notification;
        notification.name = zm::kSharedNotification;
        notification.payload = shared;
        fnd::NotificationCenter::defaultCenter().postNotification(notification);
    };
    post();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], shared);
    EXPECT_FALSE(ui::testing::currentAlert()) << "a report on its way shows nothing";
    fail();
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "绑定帐号失败");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));

    // The page gone: a late failure shows nothing, and a new share is no longer its business.
    stack->popViewControllerAnimated(false);
    // Watches the page without holding it. Once screen is reset it must expire, which shows that
    // neither the observer nor the stored callback keeps the page alive.
    ui::Weak<ItemDetailViewController> gone = screen;
    screen.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    // The callback outlives the page here, so it must notice that its owner is gone before it
    // shows an alert.
    fail();
    EXPECT_FALSE(ui::testing::currentAlert());
    post();
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ItemActionsScreenTest, TheShopButtonGoesBackToTheShopBelowOrOpensIt) {
    auto screen = showItem(2001);
    const std::string nick = screen->itemDetailModel()->seller()->nick();
    screen->getInTheShop();
    EXPECT_EQ(itemtest::openedScreens(), (std::vector<std::string>{"shop " + nick}));
    // The shop page just pushed; the second item page is opened above it.
    auto shop = top();
    ASSERT_NE(shop, screen);
    auto fromShop = showItem(2001);
    fromShop->getInTheShop();
    EXPECT_EQ(top(), shop) << "back to the shop page below";
    // One entry still, so the way back popped to the shop and opened no second one.
    EXPECT_EQ(itemtest::openedScreens().size(), 1u);
}

TEST_F(ItemActionsScreenTest, DescriptionReviewsAndAttributesArePushedWithTitles) {
    auto screen = showItem(2093);
    const std::string title = screen->itemDetailModel()->item()->title();
    screen->showAuctionDesc();
    auto description = std::dynamic_pointer_cast<zm::ItemDetailDescViewController>(top());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->title(), title);
    // The description takes the id as text, the reviews below as a number.
    EXPECT_EQ(description->auction_num_iid(), "2093");
    stack->popViewControllerAnimated(false);

    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, ItemDetailViewController::ReviewRow});
    auto reviews = std::dynamic_pointer_cast<zm::ItemRateListController>(top());
    ASSERT_TRUE(reviews);
    EXPECT_EQ(reviews->title(), title + "的评价记录");
    EXPECT_EQ(reviews->num_iid(), 2093);
    // The seller's id is dereferenced without a check, so the item used here has to have one.
    EXPECT_EQ(reviews->user_id(), *screen->itemDetailModel()->seller()->user_id());
    stack->popViewControllerAnimated(false);

    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, ItemDetailViewController::SpuRow});
    auto attributes = std::dynamic_pointer_cast<zm::SpuListController>(top());
    ASSERT_TRUE(attributes) << "six attributes: the whole list";
    EXPECT_EQ(attributes->title(), title);
    EXPECT_EQ(attributes->spuNames().size(), 6u);
    stack->popViewControllerAnimated(false);

    auto few = showItem(2094);  // five attributes: the row shows them all
    // The same tap as above, on an item one attribute short of the one that got the pushed list.
    few->tableViewDidSelectRowAtIndexPath(*few->tableView(), {0, ItemDetailViewController::SpuRow});
    EXPECT_EQ(top(), few);
}

}  // namespace
