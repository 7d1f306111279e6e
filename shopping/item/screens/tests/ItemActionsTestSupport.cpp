#include "shopping/item/screens/tests/ItemActionsTestSupport.h"

#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/ShoppingShell.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"
#include "core/testing/StandInLogin.h"
#include "core/RYX.h"
#include "core/ShareAccountBinding.h"
#include "core/RYXRequest.h"
#include "core/ZMSession.h"
#include "models/ZMCreateTradeInfo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TabBarItem.h"
#include "shell/tabs/SystemTabBarDelegate.h"

namespace itemtest {

namespace {

class OrderStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<OrderStandIn> create() { return ui::makeRef<OrderStandIn>(); }
    void initWithTradeInfo(const fnd::Value& info) {
        // The cast gives null when the value holds another type, yet "order" is logged all the
        // same, so a test that cares about the trade must check lastTrade() too.
        lastTrade() = std::dynamic_pointer_cast<zm::ZMCreateTradeInfo>(info.objectValue());
        openedScreens().push_back("order");
    }
    static void describeClass(rt::ClassDescription<OrderStandIn>& d) {
        d.method("initWithTradeInfo:", &OrderStandIn::initWithTradeInfo);
    }

protected:
    OrderStandIn() = default;
};

class ShareStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ShareStandIn> create() { return ui::makeRef<ShareStandIn>(); }
    void initWithImageList(const fnd::Value& pictures) {
        std::vector<std::string> names;
        for (const fnd::Value& picture : pictures.arrayValue())
            names.push_back(picture.stringValue());
        // Only kept here; nothing is logged until setSharedContext. Pictures a.png and b.png
        // followed by the text "hi" give one entry, "share a.png,b.png | hi".
        m_pictures = fnd::componentsJoinedByString(names, ",");
    }
    void setSharedContext(const fnd::Value& text) {
        openedScreens().push_back("share " + m_pictures + " | " + text.stringValue());
    }
    static void describeClass(rt::ClassDescription<ShareStandIn>& d) {
        d.method("initWithImageList:", &ShareStandIn::initWithImageList)
            .method("setSharedContext:", &ShareStandIn::setSharedContext);
    }

protected:
    ShareStandIn() = default;

private:
    std::string m_pictures;
};

class ShopStandIn : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ShopStandIn> create() { return ui::makeRef<ShopStandIn>(); }
    void initWithSellerNick(const fnd::Value& nick) { openedScreens().push_back("shop " + nick.stringValue()); }
    static void describeClass(rt::ClassDescription<ShopStandIn>& d) {
        d.method("initWithSellerNick:", &ShopStandIn::initWithSellerNick);
    }

protected:
    ShopStandIn() = default;
};

// The shared login stand-in, recorded among the opened screens.
class LoginStandIn : public zm::coretest::StandInLogin {
public:
    friend struct ui::Access;
    static rt::Ref<LoginStandIn> create() { return ui::makeRef<LoginStandIn>(); }
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        // The base must still get the target, because logInFromLoginScreen later asks this screen
        // for target().
        StandInLogin::configureWithTarget(target, url);
        openedScreens().push_back("login");
    }

protected:
    LoginStandIn() = default;
};

class RecordingShell : public zm::ShoppingShell {
public:
    void uploadLBSInfomationForEvent(int event, const std::string& itemId) override {
        // Event 3 for item "2001" is recorded as "3 2001".
        locationEvents().push_back(std::to_string(event) + " " + itemId);
    }
    // The controller and the number are dropped, so overlays() cannot tell which screen an overlay
    // was shown over.
    void showActionOverlay(const rt::Ref<ui::ViewController>&, const std::string& imageName, const std::string& text,
                           double) override {
        overlays().push_back(imageName + " " + text);
    }
};

}  // namespace

std::vector<std::string>& openedScreens() {
    static std::vector<std::string> screens;
    return screens;
}

// A strong reference: without the reset in TearDown the trade would stay alive after its test.
rt::Ref<zm::ZMCreateTradeInfo>& lastTrade() {
    static rt::Ref<zm::ZMCreateTradeInfo> trade;
    return trade;
}

std::vector<std::string>& overlays() {
    static std::vector<std::string> shown;
    return shown;
}

std::vector<std::string>& locationEvents() {
    static std::vector<std::string> events;
    return events;
}

void ItemActionsTest::SetUp() {
    SandboxScreenTest::SetUp();
    zm::itemscreens::registerClasses();
    // The strings are lookup keys and must match, letter for letter, the names by which the
    // screens are made.
    rt::registerClass<OrderStandIn, ui::ViewController>("ZMBuildOrderViewController");
    rt::registerClass<ShareStandIn, ui::ViewController>("PXWShareItemController");
    rt::registerClass<ShopStandIn, ui::ViewController>("NewShopController");
    LoginStandIn::registerLoginRoute<LoginStandIn>();
    openedScreens().clear();
    lastTrade().reset();
    overlays().clear();
    locationEvents().clear();
    zm::ShoppingShell::install(std::make_shared<RecordingShell>());
    zm::AuctionLocalListHelper::resetSharedHelpers();

    window = makeWindow();
    stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    stack->setTabBarItem(ui::TabBarItem::create("首页", nullptr, 1));
    accountStack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    accountStack->setTabBarItem(ui::TabBarItem::create("我的", nullptr, zm::ZMSorvanUtility::kAccountTabTag));
    tabs = ui::TabBarController::create();
    tabs->setViewControllers({stack, accountStack});
    // Code that reaches the tabs through the shared delegate now works on this test's stacks;
    // TearDown withdraws the tab bar before releasing it.
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
}

void ItemActionsTest::TearDown() {
    // Alerts and pending work are finished while the window and the recording shell still exist,
    // so late callbacks do not run against a half-dismantled fixture.
    closeAlerts();
    settle();
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
    window.reset();
    tabs.reset();
    stack.reset();
    accountStack.reset();
    lastTrade().reset();
    // SetUp sets neither the cashier factory nor the account binding; clearing them here lets a
    // test install its own without restoring them.
    zm::ZMSorvanUtility::setCashierFactory({});
    zm::setShareAccountBinding({});
    zm::ShoppingShell::install(nullptr);
    zm::PlugInManager::removeAllPluginsForTesting();
    SandboxScreenTest::TearDown();
}

void ItemActionsTest::logInFromLoginScreen() {
    auto login = std::dynamic_pointer_cast<LoginStandIn>(tabs->modalViewController());
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(login) << "no login screen is shown";
    // The account is logged in before loginSuccess: is sent, so a target that resumes its action
    // at once does so as the buyer.
    logInAs(kBuyer);
    auto target = login->target();
    tabs->dismissModalViewControllerAnimated(false);
    ASSERT_TRUE(target && target->respondsToSelector("loginSuccess:"));
    target->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    runUntilIdle();
}

ui::Ref<zm::ItemDetailViewController> ItemActionsTest::showItem(std::int64_t itemId) {
    auto screen = zm::ItemDetailViewController::initWithNumIid(itemId);
    stack->pushViewController(screen, false);
    settle();
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The screen is
    // returned even when its load failed.
    EXPECT_TRUE(screen->itemDetailModel() &&
                screen->itemDetailModel()->loadStatus() == zm::ZMKgwItemDetailModel_v3::Loaded)
        << "item " << itemId << " did not load";
    return screen;
}

std::string ItemActionsTest::alertMessage() {
    auto alert = ui::testing::currentAlert();
    // An empty string stands for no alert as well as for an alert without a message.
    return alert ? alert->message() : std::string();
}

}  // namespace itemtest
