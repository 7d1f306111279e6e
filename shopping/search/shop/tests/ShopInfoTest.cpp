// The shop information against the sandbox's member and shop answers: the seller's credit, share of good
// ratings and badges, the ratings as star bands, a seller without ratings, a mall seller, a member without
// shop, the loading overlay after every mix of answers, the presence of the seller and the favourite
// button (added, removed, kept already, and tapped while logged out).

#include "shopping/search/shop/tests/ShopTestSupport.h"

#include "core/testing/StandInLogin.h"
#include "models/ZMShop.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shopping/account/favourites/ZMFavoriteActionModels.h"
#include "shopping/search/ShoppingShell.h"
#include "shopping/search/screens/QXStatusUpdater.h"
#include "shopping/search/screens/ZMRateStarView.h"
#include "shopping/search/screens/ZMServiceIconView.h"
#include "shopping/search/shop/ZMShopInfoController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

using zm::ZMShopInfoController;
using zm::coretest::StandInLogin;

// The shell's overlay and location events, recorded.
struct RecordingShell : zm::ShoppingShell {
    // Only the overlay's text is kept; the controller, the middle string and the number passed
    // with it are dropped.
    std::vector<std::string> overlays;
    std::vector<std::pair<int, std::string>> events;
    void uploadLBSInfomationForEvent(int event, const std::string& id) override { events.emplace_back(event, id); }
    void showActionOverlay(const rt::Ref<ui::ViewController>&, const std::string&, const std::string& text, double) override {
        overlays.push_back(text);
    }
};

class ShopInfoTest : public shoptest::ShopScreenTest {
protected:
    void SetUp() override {
        ShopScreenTest::SetUp();
        // The shell is installed for the whole process, so each test puts in its own recorder and
        // TearDown takes it out again.
        zm::ShoppingShell::install(shell);
    }
    // Clears what outlives a test: the installed shell and the tab bar controller held by the
    // shared delegate. The latter is cleared after each test, though only the login test sets it.
    void TearDown() override {
        zm::ShoppingShell::install(nullptr);
            zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        ShopScreenTest::TearDown();
    }
    ui::Ref<ZMShopInfoController> open(const std::string& nick) {
        auto screen = ZMShopInfoController::initWithUserNick(nick);
        push(screen);
        // Settling covers the screen's own requests. The seller's presence comes through the
        // shared updater, so the wait goes on until that is idle too, and the contact button then
        // has its final icon.
        settle();
        (void)runUntil([] { return !zm::QXStatusUpdater::shareUpdater()->isLoading(); });
        runUntilIdle();
        return screen;
    }
    static void logIn() {
        // All four session values come from the first sandbox account, so they belong together.
        // Nothing tells an open screen about the login; a test that needs this calls the login
        // target itself.
        const fnd::Value account = fnd::Settings::shared().value("sandbox.accounts").at(0);
        zm::RYX::setSession(account["session"].stringValue());
        zm::RYX::setWapSID(account["sid"].stringValue());
        zm::RYX::setWapECode(account["ecode"].stringValue());
        zm::RYX::setUserNick(account["nick"].stringValue());
    }
    void tapFavourite(ZMShopInfoController& screen) {
        // Sends the button's own touch event, so the test goes through the target the screen
        // registered and not straight into a method.
        screen.favShopButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        settle();
    }
    // The width of the yellow part is what shows the rating. The order is the same as in scores:
    // actual, service, express.
    static std::vector<double> bands(ZMShopInfoController& screen) {
        return {screen.shopActualRate()->yellowStar()->frame().width(), screen.shopServiceRate()->yellowStar()->frame().width(),
                screen.shopExpressRate()->yellowStar()->frame().width()};
    }
    static std::vector<std::string> scores(ZMShopInfoController& screen) {
        return {screen.shopActualRateLabel()->text(), screen.shopServiceRateLabel()->text(), screen.shopExpressRateLabel()->text()};
    }

    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
};

TEST_F(ShopInfoTest, AGradedSellerShowsCreditShareBadgesRatingsAndTurnsOnline) {
    auto screen = open("tea_house_seller");
    EXPECT_EQ(screen->shopOwnerLabel()->text(), "tea_house_seller");
    EXPECT_FALSE(screen->userCreditImage()->isHidden());
    EXPECT_EQ(screen->userCreditImage()->image(), zm::imageWithName("seller-3-2")) << "level 12";
    // 5115 / 5140 is about 0.99514, which is shown with two decimals as 99.51%.
    EXPECT_EQ(screen->goodRateRadioLabel()->text(), "99.51%") << "5115 of 5140 ratings";
    EXPECT_EQ(screen->shopLocationLabel()->text(), "所在地区: 浙江杭州");
    EXPECT_EQ(screen->shopLastVisitLabel()->text(), "上次登录: 2026-12-16");
    EXPECT_EQ(screen->shopCreateLabel()->text(), "开店时间: 2009-03-01");
    EXPECT_TRUE(screen->shopServiceView()->showOstrinoAuthenticationIcon());
    EXPECT_FALSE(screen->shopServiceView()->showMallIcon());
    EXPECT_EQ(screen->shopServiceView()->promotedService(), 1u) << "consumer protection";
    EXPECT_EQ(scores(*screen), (std::vector<std::string>{"4.9", "4.8", "4.7"}));
    // A tenth less in the score makes the band two points narrower: 4.9, 4.8 and 4.7 give 83, 81
    // and 79.
    EXPECT_EQ(bands(*screen), (std::vector<double>{83, 81, 79}));
    EXPECT_NE(screen->shopLogoImage()->url().find("/shop/3101.png_80x80.jpg"), std::string::npos);
    EXPECT_TRUE(screen->favShopButton()->isEnabled());
    EXPECT_EQ(screen->favShopButton()->titleForState(ui::ControlStateNormal), "收藏店铺");
    // One count for the member answer and one for the shop answer; the overlay is expected to be
    // gone once both are in.
    EXPECT_EQ(screen->requestSuccessCount(), 2);
    EXPECT_FALSE(screen->hudLoadingView());
    EXPECT_EQ(screen->contactSellerButton()->imageForState(ui::ControlStateNormal), zm::imageWithName("icon-qx-online"));
    EXPECT_EQ(screen->contactSellerButton()->titleForState(ui::ControlStateNormal), "联系卖家");
    EXPECT_EQ(screen->dataForUserTrack()["shop_id"], fnd::Value("3101"));
}

TEST_F(ShopInfoTest, AMallSellerHidesTheCreditAndANewSellerHasNoRatings) {
    auto mall = open("ceramics_mall");
    // The labels and the image view have different types, so each is turned into a plain view
    // reference to fit one list.
    for (const auto& part : {ui::Ref<ui::View>(mall->userCreditLeadingLabel()), ui::Ref<ui::View>(mall->userCreditImage()),
                             ui::Ref<ui::View>(mall->goodRateRatioLeadingLabel()), ui::Ref<ui::View>(mall->goodRateRadioLabel())})
        EXPECT_TRUE(part->isHidden());
    EXPECT_TRUE(mall->shopServiceView()->showMallIcon());
    EXPECT_FALSE(mall->shopServiceView()->showOstrinoAuthenticationIcon());
    // No credit ratings, but scores: the scores show.
    EXPECT_EQ(scores(*mall), (std::vector<std::string>{"4.8", "4.9", "4.9"}));
    EXPECT_EQ(mall->contactSellerButton()->imageForState(ui::ControlStateNormal), zm::imageWithName("icon-qx-offline"));
    EXPECT_EQ(mall->contactSellerButton()->titleForState(ui::ControlStateNormal), "和我联系");

    // A seller nobody has rated shows words in place of scores and bands of width 0, while the
    // share of good ratings is still a formatted number.
    auto fresh = open("new_seller");
    EXPECT_EQ(scores(*fresh), (std::vector<std::string>{"暂无评价", "暂无评价", "暂无评价"}));
    EXPECT_EQ(bands(*fresh), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(fresh->goodRateRadioLabel()->text(), "0.00%");
    EXPECT_EQ(fresh->shopLocationLabel()->text(), "所在地区: 上海") << "a missing city reads as nothing";
    EXPECT_EQ(fresh->shopServiceView()->promotedService(), 0u);
}

TEST_F(ShopInfoTest, TheOverlayGoesAfterEveryMixOfAnswersAndAMemberWithoutShopSaysSo) {
    // The two flags tell which answers bring data. The three rows cover both, the member only, and
    // neither.
    struct Case {
        const char* nick;
        bool member;
        bool shop;
    };
    for (const Case& c : {Case{"tea_house_seller", true, true}, Case{"sandbox_buyer", true, false},
                          Case{"nobody_at_all", false, false}}) {
        auto screen = ZMShopInfoController::initWithUserNick(c.nick);
        // Pushed directly instead of through open, which would settle and so miss the overlay that
        // is checked next.
        stack->pushViewController(screen, false);  // the answers cannot have come yet
        EXPECT_TRUE(screen->hudLoadingView()) << c.nick;
        // A missing overlay has already been reported above; the guard avoids a null access and
        // lets the remaining cases run.
        if (screen->hudLoadingView()) {
            EXPECT_EQ(screen->hudLoadingView()->superview(), screen->view());
        }
        settle();
        // The count reaches 2 even for the unknown nick, so it counts finished requests and not
        // found records. This is what lets the overlay go after a failure.
        EXPECT_EQ(screen->requestSuccessCount(), 2) << c.nick;
        EXPECT_FALSE(screen->hudLoadingView()) << c.nick;
        EXPECT_EQ(static_cast<bool>(screen->userInfo()), c.member) << c.nick;
        EXPECT_EQ(static_cast<bool>(screen->shopInfo()), c.shop) << c.nick;
        if (!c.shop) {
            EXPECT_EQ(screen->shopCreateLabel()->text(), "该用户还未开店或已关闭") << c.nick;
            EXPECT_FALSE(screen->favShopButton()->isEnabled());
            // With no shop there is no shop id to track, so the seller's nick takes its place.
            EXPECT_EQ(screen->dataForUserTrack()["seller_nick"], fnd::Value(c.nick));
        }
        // A reloaded view (after a memory warning off screen) draws again from what arrived, without asking.
        stack->popToRootViewControllerAnimated(false);
        // The pop has to be finished before the memory warning, since only a screen that is not
        // showing gives up its view. The local reference keeps the screen alive meanwhile.
        runUntilIdle();
        screen->didReceiveMemoryWarning();
        EXPECT_FALSE(screen->isViewLoaded());
        (void)screen->view();
        // Asking for the view has loaded it again. Settling gives a wrongly repeated request time
        // to finish and raise the count above 2.
        settle();
        EXPECT_EQ(screen->requestSuccessCount(), 2) << "nothing asked or counted again: " << c.nick;
        EXPECT_FALSE(screen->hudLoadingView());
        EXPECT_EQ(screen->shopCreateLabel()->text(), c.shop ? "开店时间: 2009-03-01" : "该用户还未开店或已关闭");
    }
}

TEST_F(ShopInfoTest, TheFavouriteButtonAddsRemovesAndMeetsAShopKeptAlready) {
    // The login comes first, because a tap without one leads to the login screen and not to the
    // favourites.
    logIn();
    std::string sellerId = "4101";
    auto screen = open("tea_house_seller");
    // Replaces where the screen gets the seller's id; the event recorded after the first tap must
    // carry this value.
    screen->setSellerUserIdSource([&] { return sellerId; });
    EXPECT_FALSE(screen->favorStatus());
    tapFavourite(*screen);
    EXPECT_TRUE(screen->favorStatus());
    EXPECT_EQ(screen->favShopButton()->titleForState(ui::ControlStateNormal), "取消收藏");
    EXPECT_EQ(shell->overlays.back(), "收藏成功");
    // Adding reports exactly one event, and the count is checked again at the end to show that
    // later taps add none.
    ASSERT_EQ(shell->events.size(), 1u);
    EXPECT_EQ(shell->events[0], std::make_pair(4, std::string("4101")));

    // The same button now removes, because the first tap changed the status.
    tapFavourite(*screen);
    EXPECT_FALSE(screen->favorStatus());
    EXPECT_EQ(screen->favShopButton()->titleForState(ui::ControlStateNormal), "收藏店铺");
    EXPECT_EQ(shell->overlays.back(), "已取消收藏");

    // Kept meanwhile elsewhere: the service says so and the button offers the removal.
    auto elsewhere = zm::ZMFavoriteAddItemModel::create();
    // Adds the shop behind the screen's back: 3101 is this shop's id, and the screen still
    // believes it is not kept. The next tap therefore tries to add it and meets the refusal.
    elsewhere->addFavoriteItem("3101", "0");
    settle();
    tapFavourite(*screen);
    EXPECT_EQ(shell->overlays.back(), "您已经收藏过该店铺");
    EXPECT_TRUE(screen->favorStatus());
    EXPECT_EQ(screen->favShopButton()->titleForState(ui::ControlStateNormal), "取消收藏");
    // Still the one event from the first tap: neither the removal nor the refused addition reports
    // another.
    EXPECT_EQ(shell->events.size(), 1u);

    // A shop kept from the start reads so once checked.
    auto kept = open("ceramics_mall");
    // No tap is made here, so the status must come from the check that the screen makes on opening
    // while logged in.
    EXPECT_TRUE(kept->favorStatus());
    EXPECT_EQ(kept->favShopButton()->titleForState(ui::ControlStateNormal), "取消收藏");
}

TEST_F(ShopInfoTest, ALoggedOutTapAsksForALoginAndIsMadeAgainAfterIt) {
    StandInLogin::registerLoginRoute();
    // The login screen is presented from the tab bar controller, so the test's stack is placed
    // inside one and handed to the shared delegate before the tap.
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({stack});
    window->setRootViewController(tabs);
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
    runUntilIdle();

    auto screen = open("tea_house_seller");
    tapFavourite(*screen);
    EXPECT_TRUE(std::dynamic_pointer_cast<StandInLogin>(tabs->modalViewController())) << "the login route was opened";
    // The target is what the login screen calls back afterwards; without it the steps below could
    // not go on.
    ASSERT_TRUE(StandInLogin::lastTarget());
    EXPECT_FALSE(screen->favorStatus()) << "nothing kept before the login";
    EXPECT_TRUE(shell->overlays.empty());

    // The session must be in place before the callback, because the repeated tap needs a logged-in
    // user.
    logIn();
    // The target is reached only by selector, so the test first makes sure that it answers to the
    // name and then plays the login's success.
    ASSERT_TRUE(StandInLogin::lastTarget()->respondsToSelector("loginSuccess:"));
    (void)StandInLogin::lastTarget()->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    settle();
    // The test itself has tapped only once, so a kept shop proves that the callback repeated the
    // tap.
    EXPECT_TRUE(screen->favorStatus()) << "the tap was made again";
    EXPECT_EQ(shell->overlays.back(), "收藏成功");
}

}  // namespace
