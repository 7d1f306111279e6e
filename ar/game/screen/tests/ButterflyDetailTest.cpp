// The butterfly detail screen: its texts by reward kind, validity, layouts of both heights, the reused
// screen of the museum, the action of each kind (the gift form, the shop, the item page, the activity page),
// the way back to the game and the info line's pull-down.

#include "ar/game/screen/tests/FluvaneTestSupport.h"

#include "ar/game/forms/FVDeliverViewController.h"
#include "ar/game/screen/FVButterflyDetailViewController.h"

#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "platform/ui/GestureRecognizer.h"

namespace zm::ar {
namespace {

// A routed screen that keeps the address it was opened with.
class StandInPage : public ui::ViewController, public PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<StandInPage> create() { return ui::makeRef<StandInPage>(); }
    // Keeps the whole address the router passed in, so a test can check both the scheme and the
    // query that the detail screen built. The target is ignored.
    void configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url& url) override {
        address = url.absoluteString();
    }
    std::string address;

protected:
    StandInPage() = default;
};

// Tests push a detail with open(), tap its controls or call its methods directly, and then look at
// the top of the navigation stack. A screen reached by a route shows up there as a StandInPage,
// the gift form as the real FVDeliverViewController.
class ButterflyDetailTest : public FluvaneTest {
protected:
    void SetUp() override {
        FluvaneTest::SetUp();
        bundleGamePictures();
        // The class name is the link between the two registrations: the schemes below are bound to
        // this same string, so a different spelling in either place would leave the routes without
        // the page that pushedAddress() looks for.
        rt::registerClass<StandInPage, ui::ViewController>("FVTestStandInPage");
        for (const char* scheme : {"shop", "itemDetail", "zmWebView"})
            PlugInManager::registerPluginForScheme("FVTestStandInPage", scheme);
        // Details get the game screen's own helper, so a museum record that a test writes through
        // m_helper is the one the detail looks up when its button is tapped.
        m_helper = m_screen->fluvaneHelper();
    }
    // Fills the fields of all reward kinds at once, whatever the kind, so a wrong text or address
    // can only come from the detail choosing the wrong field. A test that needs an odd value
    // changes just that one field afterwards.
    static std::shared_ptr<FVButterflyEntity> butterfly(std::uint32_t id, std::uint32_t kind) {
        auto b = FVButterflyEntity::create();
        b->setButterflyId(id);
        b->setName("金凤蝶");
        b->setFvLotteryType(kind);
        b->setCatchedDate(fnd::Date::now());
        b->setCatchedCount(2);
        // One hour ahead keeps the reward valid, so the button stays enabled unless a test sets
        // another date.
        b->setExpiredDate(fnd::Date::dateWithTimeIntervalSinceNow(3600));
        // A fraction on purpose: the red packet texts show whole yuan, so 12.6 has to appear as
        // 13, which cutting off the decimals (12) would not give.
        b->setBonusAmount(12.6f);
        b->setCouponName("满100减10元店铺券");
        b->setSellerId("2001");
        b->setItemId("3001");
        b->setLuckyDrawId("draw-gift");
        b->setEncryptoToken("sealed-token");
        return b;
    }
    static std::shared_ptr<FVActivityPreview> activity(const std::string& page = "http://example.test/a.html") {
        auto a = FVActivityPreview::create();
        a->setActivityId(106);
        a->setName("草地寻蝶");
        a->setDetailUrl(page);
        return a;
    }
    // A detail pushed from a plain screen (as the game does).
    ui::Ref<FVButterflyDetailViewController> open(std::shared_ptr<FVButterflyEntity> b,
                                                  std::shared_ptr<FVActivityPreview> a = activity()) {
        // The push has no animation and the main loop is drained before returning, so the caller
        // can check texts and layout at once. The returned reference also keeps the detail alive
        // after it is popped, which the reset checks depend on.
        auto detail = FVButterflyDetailViewController::initWithButterflyEntityActivityPreviewAndZMFluvaneHelper(
            std::move(b), std::move(a), m_helper);
        m_navigation->pushViewController(detail, false);
        runUntilIdle();
        return detail;
    }
    std::string pushedAddress() {
        // The cast gives null when the top screen is not a routed page, and the empty string then
        // fails the address comparison instead of crashing the test.
        auto page = std::dynamic_pointer_cast<StandInPage>(m_navigation->topViewController());
        return page ? page->address : std::string();
    }

    std::shared_ptr<ZMFluvaneHelper> m_helper;
};

TEST_F(ButterflyDetailTest, TextsByRewardKind) {
    // A null button or line means that control must be hidden. In the four cases exactly one of
    // the two is set: kind 1 has nothing left for the user to do and shows the line, the others
    // offer a button.
    const struct {
        std::uint32_t kind;
        const char* title;
        const char* button;  // none: hidden, the confirmation line shown
        const char* line;
    } cases[] = {
        {1, "恭喜亲已经获得13元红包", nullptr, "13元红包已打入亲的欧思锐账号"},
        {2, "恭喜亲获得礼品一份", "填写联系方式", nullptr},
        {3, "满100减10元店铺券", "查看优惠券店铺", nullptr},
        {5, "恭喜亲获得宝贝优惠券", "查看优惠宝贝详情", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto detail = open(butterfly(1001, c.kind));
        const auto& ticket = *detail->lotteryTicketView();
        EXPECT_EQ(detail->title(), "金凤蝶");
        EXPECT_EQ(ticket.lblActivityName()->text(), "草地寻蝶");
        EXPECT_EQ(ticket.lblLotteryTitle()->text(), c.title);
        // The picture frame for a shown reward is 80 points wide; a reset screen has 230 at the
        // same origin, so this also proves that rendering replaced the empty layout.
        EXPECT_EQ(ticket.lotteryImgLayer()->frame(), (gfx::Rect{20, 57, 80, 90}));
        EXPECT_TRUE(ticket.lotteryImgLayer()->contents);
        EXPECT_EQ(detail->btnLotteryDetail()->isHidden(), c.button == nullptr);
        if (c.button) {
            EXPECT_EQ(detail->btnLotteryDetail()->titleForState(ui::ControlStateNormal), c.button);
        }
        EXPECT_EQ(detail->lblLotteryDetail()->isHidden(), c.line == nullptr);
        if (c.line) {
            EXPECT_EQ(detail->lblLotteryDetail()->text(), c.line);
        }
        EXPECT_NE(detail->butterflyInfoView()->lblInfo()->text().find("已经抓到2只"), std::string::npos);
        // rfind with start position 0 can match only at the beginning, so the result 0 means the
        // text starts with this prefix. The catch time after it changes from run to run and is not
        // compared.
        EXPECT_EQ(detail->butterflyInfoView()->lblInfo()->text().rfind("抓住时间为", 0), 0u);
        // Back to the root before the next kind, so every case pushes a new detail from the same
        // starting point and inherits nothing from the one before.
        m_navigation->popToRootViewControllerAnimated(false);
        runUntilIdle();
    }
}

// Pins the three date states and their tag pictures: valid, expired and undated. The limit itself
// belongs to the valid side, so the comparison with the current time has to include equality.
TEST_F(ButterflyDetailTest, ExpiryAtNowIsValidASecondEarlierIsNot) {
    auto valid = butterfly(1001, 2);
    valid->setExpiredDate(fnd::Date::now());
    auto detail = open(valid);
    EXPECT_TRUE(detail->btnLotteryDetail()->isEnabled());
    EXPECT_EQ(detail->dateTagLayer()->contents, fvPicture("fv_butterflydetaildatetag.png"));
    EXPECT_EQ(detail->lotteryTicketView()->lblExpiredDate()->text().rfind("有效期至 ", 0), 0u);
    m_navigation->popToRootViewControllerAnimated(false);
    runUntilIdle();

    auto expired = butterfly(1001, 2);
    expired->setExpiredDate(fnd::Date::dateWithTimeIntervalSinceNow(-1));
    detail = open(expired);
    // An expired gift keeps its button in view but disabled, unlike a red packet, whose button is
    // hidden. Both properties are checked because either alone would accept the wrong state.
    EXPECT_FALSE(detail->btnLotteryDetail()->isEnabled());
    EXPECT_FALSE(detail->btnLotteryDetail()->isHidden());
    EXPECT_EQ(detail->dateTagLayer()->contents, fvPicture("fv_butterflydetaildatetag2.png"));
    m_navigation->popToRootViewControllerAnimated(false);
    runUntilIdle();

    auto undated = butterfly(1001, 2);
    // Without a date the screen must neither read the empty optional nor pick one of the two dated
    // tags; it has a text and a picture of its own for this.
    undated->setExpiredDate(std::nullopt);
    detail = open(undated);
    EXPECT_EQ(detail->lotteryTicketView()->lblExpiredDate()->text(), "有效期不可用");
    EXPECT_EQ(detail->dateTagLayer()->contents, fvPicture("fv_butterflydetailtag.png"));
}

TEST_F(ButterflyDetailTest, CompactAndTallLayoutsAndThePanLimit) {
    auto detail = open(butterfly(1001, 1));
    const struct {
        double height;
        // The ticket sits 34 points below the dock in both layouts (156 - 122 and 214 - 180). In
        // the compact one the info line's centre is at 6 - 18 = -12, above the top edge, which is
        // why it has to be pulled down.
        double dock, ticket, specimen, infoCentre;
    } cases[] = {{416, 122, 156, 8, 6 - 18}, {504, 180, 214, 64, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The height must be set before viewWillAppear, which is called by hand here because the
        // layout is chosen there and the screen is already showing.
        detail->view()->setFrame({0, 0, 320, c.height});
        detail->viewWillAppear(false);
        EXPECT_EQ(detail->imgDock()->frame().y(), c.dock);
        EXPECT_EQ(detail->lotteryTicketView()->frame().y(), c.ticket);
        EXPECT_EQ(detail->specimenPreviewContainer()->frame().y(), c.specimen);
        EXPECT_EQ(detail->butterflyInfoView()->center().y, c.infoCentre);
        EXPECT_EQ(detail->lotteryTicketView()->center().x, 160);
    }
    // Compact: the info line comes down with the finger by 30 points at most, and goes back up.
    detail->view()->setFrame({0, 0, 320, 416});
    detail->viewWillAppear(false);
    const double base = 6 - 18;
    ASSERT_FALSE(detail->view()->gestureRecognizers().empty());
    // Takes the last recognizer added to the view as the pull-down. If another one is added after
    // it, the cast or the movement checks below fail.
    auto pan = std::dynamic_pointer_cast<ui::PanGestureRecognizer>(detail->view()->gestureRecognizers().back());
    ASSERT_TRUE(pan);
    // Translations count from the start of the pull, not from the previous step: from -12, a pull
    // of 12 gives 0 and 30 gives 18, not 30. A pull of 80 also stops at 18, the tall layout's
    // centre, and an upward pull of 5 leaves -12.
    for (const auto& [t, y] : std::vector<std::pair<double, double>>{{-5, base}, {12, base + 12}, {30, base + 30}, {80, base + 30}}) {
        pan->setTranslation({0, t});
        detail->butterflyDetailPanDownToSlide(*pan);
        EXPECT_EQ(detail->butterflyInfoView()->center().y, y) << t;
    }
}

// The museum reuses one detail, so each render has to set both controls instead of relying on
// their initial state. Going coupon, red packet, coupon checks the switch in both directions.
TEST_F(ButterflyDetailTest, ReusedScreenSwitchesBetweenCouponAndRedPacket) {
    auto detail = open(butterfly(1003, 3));
    EXPECT_FALSE(detail->btnLotteryDetail()->isHidden());
    EXPECT_TRUE(detail->lblLotteryDetail()->isHidden());
    detail->re_renderWithButterflyEntityAndActivityPreview(butterfly(1001, 1), activity());
    EXPECT_TRUE(detail->btnLotteryDetail()->isHidden());
    EXPECT_FALSE(detail->lblLotteryDetail()->isHidden());
    detail->re_renderWithButterflyEntityAndActivityPreview(butterfly(1003, 3), activity());
    EXPECT_FALSE(detail->btnLotteryDetail()->isHidden());
    EXPECT_TRUE(detail->lblLotteryDetail()->isHidden());
    // Nothing to show without a butterfly or an activity.
    detail->re_renderWithButterflyEntityAndActivityPreview(nullptr, activity());
    // A render without a butterfly is ignored as a whole: the coupon from the last complete
    // render, 1003, is still held.
    EXPECT_EQ(detail->butterflyEntity()->butterflyId(), 1003u);

    // Names: five characters keep the back item; six shorten it.
    auto five = butterfly(1001, 1);
    // The limit counts characters, not bytes: in UTF-8 these five take 15 bytes and still fit. The
    // six below take 18 and are cut after the fifth character, with three dots added.
    five->setName("一二三四五");
    detail->re_renderWithButterflyEntityAndActivityPreview(five, activity());
    EXPECT_FALSE(detail->navigationItem()->backBarButtonItem());
    auto six = butterfly(1001, 1);
    six->setName("一二三四五六");
    detail->re_renderWithButterflyEntityAndActivityPreview(six, activity());
    ASSERT_TRUE(detail->navigationItem()->backBarButtonItem());
    EXPECT_EQ(detail->navigationItem()->backBarButtonItem()->title(), "一二三四五...");
}

TEST_F(ButterflyDetailTest, ActionsByKind) {
    // A shop coupon opens the seller's shop, an item coupon the item page; both keep the detail as it is.
    auto detail = open(butterfly(1003, 3));
    detail->btnLotteryDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    EXPECT_EQ(pushedAddress(), "shop://xxx?sellerId=2001");
    // shouldFlushScreen is what separates covering the detail from leaving it. It is false while a
    // linked page lies on top, so the disappearance does not clear the ticket, and it is true
    // again once the detail is back.
    EXPECT_FALSE(detail->shouldFlushScreen());
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_TRUE(detail->shouldFlushScreen());
    EXPECT_EQ(detail->lotteryTicketView()->lblLotteryTitle()->text(), "满100减10元店铺券") << "not reset";

    detail->re_renderWithButterflyEntityAndActivityPreview(butterfly(1004, 5), activity());
    detail->btnLotteryDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    EXPECT_EQ(pushedAddress(), "itemDetail://xxx?itemId=3001");
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();

    // The ticket's link: web pages only.
    detail->pushActivityDetailViewController();
    runUntilIdle();
    // Only the scheme and the page inside the address are checked, so the way the page is wrapped
    // into the route can change without breaking this test.
    EXPECT_EQ(pushedAddress().rfind("zmWebView://", 0), 0u);
    EXPECT_NE(pushedAddress().find("example.test/a.html"), std::string::npos);
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    // An activity's page address is data, so the link must check its scheme. With a file address
    // nothing is pushed and the detail stays on top.
    detail->re_renderWithButterflyEntityAndActivityPreview(butterfly(1004, 5), activity("file:///etc/passwd"));
    detail->pushActivityDetailViewController();
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), detail);

    // A gift opens the form with its token, until the museum marks it claimed: then an alert, every time.
    detail->re_renderWithButterflyEntityAndActivityPreview(butterfly(1002, 2), activity());
    detail->btnLotteryDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    auto form = std::dynamic_pointer_cast<FVDeliverViewController>(m_navigation->topViewController());
    ASSERT_TRUE(form);
    // The form receives the butterfly's lucky draw id as its promotion id, so the two names stand
    // for one value.
    EXPECT_EQ(form->promotionId(), "draw-gift");
    EXPECT_EQ(form->butterflyId(), 1002u);
    EXPECT_EQ(form->fluvaneHelper(), m_helper);
    m_navigation->popViewControllerAnimated(false);
    runUntilIdle();
    // A separate entity with the same id goes into the museum and is marked claimed there, while
    // the one on screen is left alone. The tap can therefore learn of the claim only by looking up
    // id 1002 in the store.
    auto gift = butterfly(1002, 2);
    ASSERT_EQ(m_helper->dalHelper()->persistentButterflyByButterflyEntity(gift.get()), kFVStored);
    ASSERT_TRUE(m_helper->dalHelper()->updateOfflineState(1002));
    for (int tap = 0; tap < 2; ++tap) {
        detail->btnLotteryDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        runUntilIdle();
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "亲已经领过奖啦, 请等待小二与您联系或者联系客服!");
        EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
        EXPECT_EQ(m_navigation->topViewController(), detail);
    }
    // A gift without its token opens nothing.
    auto tokenless = butterfly(1005, 2);
    // Id 1005 has no claimed record in this test, so the empty token alone must keep the form from
    // opening. The flush flag must stay true as well, or leaving the screen later would skip the
    // reset.
    tokenless->setEncryptoToken("");
    detail->re_renderWithButterflyEntityAndActivityPreview(tokenless, activity());
    detail->btnLotteryDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runUntilIdle();
    EXPECT_EQ(m_navigation->topViewController(), detail);
    EXPECT_TRUE(detail->shouldFlushScreen());
}

// The detail replaces the system back button with its own left item, which returns to the screen
// below and hides the navigation bar again, as the full-screen game needs it.
TEST_F(ButterflyDetailTest, FromTheGameItReturnsToTheGameAndResets) {
    auto detail = open(butterfly(1001, 1));
    auto back = detail->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_TRUE(detail->navigationItem()->hidesBackButton());
    back->sendAction();
    advance(1);
    EXPECT_EQ(m_navigation->topViewController(), m_root);
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    // Gone from the screen: reset for its next use.
    EXPECT_EQ(detail->lotteryTicketView()->lblLotteryTitle()->text(), "");
    EXPECT_FALSE(detail->lotteryTicketView()->lotteryImgLayer()->contents);
    EXPECT_EQ(detail->lotteryTicketView()->lotteryImgLayer()->frame(), (gfx::Rect{20, 57, 230, 90}));
    EXPECT_FALSE(detail->dateTagLayer()->contents);
    // The red packet had hidden the button and shown the line, so the reset has to turn both
    // round, not just clear the texts.
    EXPECT_FALSE(detail->btnLotteryDetail()->isHidden());
    EXPECT_TRUE(detail->lblLotteryDetail()->isHidden());
}

}  // namespace
}  // namespace zm::ar
