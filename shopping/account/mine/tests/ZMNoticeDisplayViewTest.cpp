// The notices strip: the colour rule, the fetch from the sandbox and its rotation (flips, empty gaps,
// interval 0, display time 0), hiding without notices, stopping and resuming, and the tap.

#include "shopping/account/mine/ZMNoticeDisplayView.h"

#include "shopping/search/SearchClasses.h"
#include "shopping/search/ZMCategoryItem.h"
#include "shopping/testing/AccountScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sandbox/AppServicesEndpoint.h"
#include "shell/common/PictureViews.h"

#include <array>
#include <optional>

namespace {

using zm::ZMCategoryItem;
using zm::ZMNoticeDisplayView;

TEST(ColorFromComponentsStringTest, ChannelsWrapAndAlphaIsClamped) {
    struct Case {
        std::string text;
        std::optional<std::array<double, 4>> rgba;
    } const cases[] = {
        {"255,96,0", std::array<double, 4>{1, 96 / 255.0, 0, 1}},
        {"0,0,0,128", std::array<double, 4>{0, 0, 0, 128 / 255.0}},
        {"256,0,0", std::array<double, 4>{0, 0, 0, 1}},
        {"0,0,0,255", std::array<double, 4>{0, 0, 0, 1}},  // opaque, not invisible
        {"0,0,0,254", std::array<double, 4>{0, 0, 0, 254 / 255.0}},
        {"0,0,0,300,9", std::array<double, 4>{0, 0, 0, 1}},
        {"0,0,0,-4", std::array<double, 4>{0, 0, 0, 0}},
        {"-1,0,0", std::array<double, 4>{0, 0, 0, 1}},  // below 0, clamped by the colour
        {" 10, 20 ,30", std::array<double, 4>{10 / 255.0, 20 / 255.0, 30 / 255.0, 1}},
        {"", std::nullopt},
        {"12,34", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = zm::colorFromComponentsString(c.text);
        ASSERT_EQ(color.has_value(), c.rgba.has_value());
        if (!color)
            continue;
        EXPECT_NEAR(color->redComponent(), (*c.rgba)[0], 1e-9);
        EXPECT_NEAR(color->greenComponent(), (*c.rgba)[1], 1e-9);
        EXPECT_NEAR(color->blueComponent(), (*c.rgba)[2], 1e-9);
        EXPECT_NEAR(color->alpha(), (*c.rgba)[3], 1e-9);
    }
}

// The category browser of the program, building a screen for notices with a URL only.
class BrowserStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<BrowserStandIn> create() { return ui::makeRef<BrowserStandIn>(); }
    fnd::Value controllerForItem(const fnd::Value& item) {
        auto notice = std::dynamic_pointer_cast<ZMCategoryItem>(item.objectValue());
        if (!notice || notice->url().empty())
            return fnd::Value();
        auto screen = ui::ViewController::create();
        screen->setTitle(notice->title());
        return fnd::Value(std::static_pointer_cast<rt::Object>(screen));
    }
    static void describeClass(rt::ClassDescription<BrowserStandIn>& d) {
        d.method("controllerForItem:", &BrowserStandIn::controllerForItem);
    }

protected:
    BrowserStandIn() = default;
};

class ZMNoticeDisplayViewTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        zm::search::registerClasses();
        root = ui::ViewController::create();
        navigation = ui::NavigationController::createWithRootViewController(root);
        window->setRootViewController(navigation);
        strip = ZMNoticeDisplayView::create({10, 316, 300, 44});
        root->view()->addSubview(strip);
        strip->setTargetNavigationController(navigation);
    }
    void TearDown() override {
        strip->stopDisplay();
        strip.reset();
        AccountScreenTest::TearDown();
    }
    // Notices made as the fetched JSON would make them.
    static std::vector<rt::Ref<ZMCategoryItem>> notices(const std::string& json) {
        return zm::ZMModel::modelArrayWithJSON<ZMCategoryItem>(fnd::Json::read(json));
    }
    // What the strip shows: the title, "picture", or "" when empty.
    std::string shown() const {
        if (strip->isHidden())
            return "hidden";
        if (strip->noticeButton()->superview().get() != strip.get())
            return "";
        if (strip->imageView()->superview() == strip->noticeButton())
            return "picture";
        return strip->noticeButton()->titleLabel()->text();
    }
    void fetch() {
        strip->setNoticesDataURL(sandbox->baseUrl() + zm::sandbox::kTradeManagerNoticesPath);
        strip->startDisplay();
        ASSERT_TRUE(runUntil([&] { return strip->notices() != nullptr; }));
        runUntilIdle();
    }

    ui::Ref<ui::ViewController> root;
    ui::Ref<ui::NavigationController> navigation;
    ui::Ref<ZMNoticeDisplayView> strip;
};

TEST_F(ZMNoticeDisplayViewTest, FetchedNoticesRotateWithTheirTimesAndGaps) {
    EXPECT_TRUE(strip->isHidden());
    fetch();
    ASSERT_EQ(strip->notices()->size(), 3u);
    EXPECT_EQ(shown(), "双十二订单发货提醒");
    const auto& button = *strip->noticeButton();
    EXPECT_EQ(button.titleLabel()->font().pointSize(), 15);
    EXPECT_EQ(button.titleLabel()->textColor(), gfx::Color::rgb255(255, 96, 0));
    EXPECT_EQ(button.backgroundColor(), gfx::Color::rgb255(255, 246, 230));
    // Interval 0: after its 4 s the strip flips straight to the next notice.
    advance(3.9);
    EXPECT_EQ(shown(), "双十二订单发货提醒");
    // Its turning is its own rhythm from the first beat, though an answer started it: no wait for work counts it.
    EXPECT_FALSE(fnd::MainLoop::main().nextOneShotDue(1));
    EXPECT_TRUE(fnd::MainLoop::main().nextOneShotDue());
    ui::Animation::clearRecorded();
    advance(0.2);
    EXPECT_EQ(shown(), "收货地址可设默认");
    ASSERT_FALSE(ui::Animation::recorded().empty());
    EXPECT_DOUBLE_EQ(ui::Animation::recorded().back().duration, ZMNoticeDisplayView::kFlipSeconds);
    EXPECT_EQ(button.titleLabel()->font().pointSize(), 14);
    EXPECT_NEAR(button.titleLabel()->textColor().alpha(), 200 / 255.0, 1e-9);
    // 3 s shown, then 2 s empty, then the picture notice.
    advance(3);
    EXPECT_EQ(shown(), "");
    advance(2);
    EXPECT_EQ(shown(), "picture");
    // 2 s shown, the default 5 s empty, then the first again.
    advance(2);
    EXPECT_EQ(shown(), "");
    advance(5);
    EXPECT_EQ(shown(), "双十二订单发货提醒");

    // Stopped it hides; started again it goes on after the current notice without fetching.
    strip->stopDisplay();
    EXPECT_EQ(shown(), "hidden");
    advance(20);
    EXPECT_EQ(shown(), "hidden");
    strip->startDisplay();
    EXPECT_EQ(shown(), "收货地址可设默认");
    strip->resetOrder();
    strip->stopDisplay();
    strip->startDisplayAfter(3);
    advance(2);
    EXPECT_EQ(shown(), "hidden");
    advance(1);
    EXPECT_EQ(shown(), "双十二订单发货提醒");
}

TEST_F(ZMNoticeDisplayViewTest, OneNoticeWithIntervalZeroFlipsToItselfAndTimeZeroIsAtOnce) {
    strip->setNotices(notices(R"([{"title": "一", "data_params": {"display_time": 2, "display_interval": 0}}])"));
    strip->startDisplay();
    EXPECT_EQ(shown(), "一");
    ui::Animation::clearRecorded();
    advance(2);
    EXPECT_EQ(shown(), "一");
    EXPECT_EQ(ui::Animation::recorded().size(), 1u);
    // The snapshot laid over the strip for the flip is gone once the flip is set up.
    EXPECT_EQ(strip->subviews().size(), 1u);

    strip->stopDisplay();
    strip->resetOrder();
    strip->setNotices(notices(R"([{"title": "零", "data_params": {"display_time": "0", "display_interval": 1}}])"));
    strip->startDisplay();
    EXPECT_EQ(shown(), "零");
    advance(0);
    EXPECT_EQ(shown(), "");
    // A second later it flips in and, shown for no time, straight out again.
    ui::Animation::clearRecorded();
    advance(1);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(ui::Animation::recorded().size(), 2u);
}

TEST_F(ZMNoticeDisplayViewTest, NothingToShowKeepsTheStripHidden) {
    // Without a URL nothing is asked.
    strip->startDisplay();
    EXPECT_EQ(shown(), "hidden");
    EXPECT_FALSE(strip->notices());
    // An answer that is no array gives no notices.
    server().route("/notices.json", {200, {}, R"({"title": "not a list"})", "application/json"});
    strip->setNoticesDataURL(server().url("/notices.json"));
    strip->startDisplay();
    ASSERT_TRUE(runUntil([&] { return strip->notices() != nullptr; }));
    EXPECT_TRUE(strip->notices()->empty());
    EXPECT_EQ(shown(), "hidden");
    // Kept visible when asked not to hide.
    strip->setHidden(false);
    strip->hidesWhenStopped = false;
    strip->start();
    EXPECT_FALSE(strip->isHidden());
}

TEST_F(ZMNoticeDisplayViewTest, RandomOrderStaysAmongTheNotices) {
    strip->setNotices(notices(R"([{"title": "甲", "data_params": {"display_time": 1, "display_interval": 0}},
                                  {"title": "乙", "data_params": {"display_time": 1, "display_interval": 0}}])"));
    strip->usesRandomOrder = true;
    strip->startDisplay();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(shown() == "甲" || shown() == "乙") << shown();
        advance(1);
    }
}

TEST_F(ZMNoticeDisplayViewTest, ATapOpensOnlyAScreenTheBrowserBuilds) {
    strip->setNotices(notices(R"([{"title": "链接", "url": "http://127.0.0.1/x", "data_params": {"display_time": 1}},
                                  {"title": "无链接", "data_params": {"display_time": 1}}])"));
    strip->startDisplay();
    // No browser in this program: the tap does nothing.
    strip->noticeButtonClicked();
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    rt::registerClass<BrowserStandIn, ui::ViewController>("ZMCategoryBrowseController");
    navigation->setNavigationBarHidden(true);
    strip->noticeButtonClicked();
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController()->title(), "链接");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

}  // namespace
