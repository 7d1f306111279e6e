#include "shopping/item/screens/tests/ItemActionsTestSupport.h"

#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/ShoppingShell.h"

#include "core/CoreClasses.h"
#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "core/RYX.h"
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

class LoginStandIn : public ui::ViewController, public zm::PluginCategory {
public:
    friend struct ui::Access;
    static rt::Ref<LoginStandIn> create() { return ui::makeRef<LoginStandIn>(); }
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url&) override {
        m_target = target;
        openedScreens().push_back("login");
    }
    const rt::Ref<rt::Object>& target() const { return m_target; }

protected:
    LoginStandIn() = default;

private:
    rt::Ref<rt::Object> m_target;
};

class RecordingShell : public zm::ShoppingShell {
public:
    void uploadLBSInfomationForEvent(int event, const std::string& itemId) override {
        locationEvents().push_back(std::to_string(event) + " " + itemId);
    }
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
    ScreenTest::SetUp();
    zm::core::registerClasses();
    zm::itemscreens::registerClasses();
    rt::registerClass<OrderStandIn, ui::ViewController>("ZMBuildOrderViewController");
    rt::registerClass<ShareStandIn, ui::ViewController>("PXWShareItemController");
    rt::registerClass<ShopStandIn, ui::ViewController>("NewShopController");
    rt::registerClass<LoginStandIn, ui::ViewController>("LoginWindowController");
    zm::PlugInManager::registerPluginForScheme("LoginWindowController", "login");
    openedScreens().clear();
    lastTrade().reset();
    overlays().clear();
    locationEvents().clear();
    zm::ShoppingShell::install(std::make_shared<RecordingShell>());
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);

    auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
    ASSERT_TRUE(config.ok());
    config->port = 0;
    config->messagingPort = 0;
    auto started = zm::sandbox::SandboxServer::start(*config);
    ASSERT_TRUE(started.ok()) << started.error().describe();
    sandbox = std::move(*started);
    const auto shipped = fnd::readFile(fnd::Paths::join(bundleFolder(), "settings.json"));
    ASSERT_TRUE(shipped.ok());
    writeBundleFile("settings.json",
                    fnd::stringByReplacingOccurrencesOfString(*shipped, "18080", std::to_string(sandbox->port())));
    zm::RYX::clearSession();
    ASSERT_TRUE(zm::zmsdkSetupFromSettings().ok());
    zm::ZMSession::resetForTesting();
    zm::AuctionLocalListHelper::resetSharedHelpers();

    window = makeWindow();
    stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    stack->setTabBarItem(ui::TabBarItem::create("首页", nullptr, 1));
    accountStack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    accountStack->setTabBarItem(ui::TabBarItem::create("我的", nullptr, zm::ZMSorvanUtility::kAccountTabTag));
    tabs = ui::TabBarController::create();
    tabs->setViewControllers({stack, accountStack});
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabs);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
}

void ItemActionsTest::TearDown() {
    closeAlerts();
    settle();
    zm::SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
    window.reset();
    tabs.reset();
    stack.reset();
    accountStack.reset();
    lastTrade().reset();
    zm::ZMSorvanUtility::setCashierFactory({});
    zm::ShoppingShell::install(nullptr);
    zm::PlugInManager::removeAllPluginsForTesting();
    zm::RYX::clearSession();
    zm::ZMSession::resetForTesting();
    if (sandbox)
        sandbox->stop();
    sandbox.reset();
    net::Reachability::setStatusForTesting(std::nullopt);
    ScreenTest::TearDown();
}

void ItemActionsTest::logInAs(Account account) {
    const fnd::Value entry = fnd::Settings::shared().value("sandbox.accounts").at(static_cast<std::size_t>(account));
    zm::RYX::setSession(entry["session"].stringValue());
    zm::RYX::setWapSID(entry["sid"].stringValue());
    zm::RYX::setWapECode(entry["ecode"].stringValue());
    zm::RYX::setUserNick(entry["nick"].stringValue());
}

void ItemActionsTest::logInFromLoginScreen() {
    auto login = std::dynamic_pointer_cast<LoginStandIn>(tabs->modalViewController());
    ASSERT_TRUE(login) << "no login screen is shown";
    logInAs(kBuyer);
    auto target = login->target();
    tabs->dismissModalViewControllerAnimated(false);
    ASSERT_TRUE(target && target->respondsToSelector("loginSuccess:"));
    target->performSelector("loginSuccess:", fnd::Value::dictionary({}));
    runUntilIdle();
}

void ItemActionsTest::settle() {
    const auto queue = zm::RYXRequest::queue();
    const auto busy = [&] { return queue->runningCount() + queue->waitingCount() != 0; };
    // Answers may ask for more (a table laid out asks for its next page on the following turn).
    for (int round = 0; round < 8; ++round) {
        runUntilIdle();
        ui::View::flushPendingUpdates();
        runUntilIdle();
        if (!busy())
            break;
        (void)runUntil([&] { return !busy(); });
    }
}

ui::Ref<zm::ItemDetailViewController> ItemActionsTest::showItem(std::int64_t itemId) {
    auto screen = zm::ItemDetailViewController::initWithNumIid(itemId);
    stack->pushViewController(screen, false);
    settle();
    EXPECT_TRUE(screen->itemDetailModel() &&
                screen->itemDetailModel()->loadStatus() == zm::ZMKgwItemDetailModel_v3::Loaded)
        << "item " << itemId << " did not load";
    return screen;
}

void ItemActionsTest::closeAlerts() {
    for (int i = 0; i < 10; ++i) {
        auto alert = ui::testing::currentAlert();
        if (!alert)
            break;
        alert->dismissWithClickedButtonIndex(std::max(alert->cancelButtonIndex(), 0), false);
        runUntilIdle();
    }
}

std::string ItemActionsTest::alertTitle() {
    auto alert = ui::testing::currentAlert();
    return alert ? alert->title() : std::string();
}

std::string ItemActionsTest::alertMessage() {
    auto alert = ui::testing::currentAlert();
    return alert ? alert->message() : std::string();
}

}  // namespace itemtest
