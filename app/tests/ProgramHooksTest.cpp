// The program's adapters reach the modules they stand for: page taps go to the login route, the URL
// router, the chat and the picture search; the shopping shell's overlay is the shell's activity overlay;
// the browser's safe links come from the messaging configuration.

#include "app/AppHooks.h"
#include "app/CameraPictures.h"
#include "app/HeadlessDriver.h"
#include "app/program/MessagingHooks.h"
#include "app/program/ProgramHooks.h"
#include "app/program/Registrations.h"

#include "core/PaymentHandOff.h"
#include "core/RYX.h"
#include "core/ShareAccountBinding.h"
#include "core/PlugInManager.h"
#include "core/SystemHelper.h"
#include "core/ZMPrefsHelper.h"
#include "core/ZMNavigationDelegateHelper.h"
#include "core/RYXRequest.h"
#include "messaging/chat/MessengerClientAccess.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/geo/LocationManager.h"
#include "platform/geo/LocationProvider.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiDriver.h"
#include "promotions/groupbuy/MrfCityLocator.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/SharingServices.h"
#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMLBSModel.h"
#include "shell/navigation/ZMLocationUtility.h"
#include "shell/navigation/ZMSafeLinkUtility.h"
#include "shell/router/QueryString.h"
#include "shell/router/RouterClasses.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"
#include "shell/tabs/testing/TabBarFixture.h"
#include "shopping/home/ZMPageActions.h"
#include "shopping/item/screens/ItemDetailViewController.h"
#include "shopping/search/ShoppingShell.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace zm::app {
namespace {

// Plays the chat side: the test sets loggingIn to choose the answer to isLoggingIn(), and
// startChat() opens nothing. Nicks are appended rather than overwritten, so comparing the whole
// list also catches a chat started twice or one started too early.
class RecordingChat : public ChatOpener {
public:
    bool isLoggingIn() const override { return loggingIn; }
    void startChat(const std::string& nick, const ui::Ref<ui::ViewController>& parent) override {
        nicks.push_back(nick);
        lastParent = parent;
    }
    bool loggingIn = false;
    std::vector<std::string> nicks;
    ui::Ref<ui::ViewController> lastParent;
};

// Claims that a camera exists whatever the machine has, so a change of isCameraAvailable() from
// false to true in a test comes from this hook being set. It keeps the controller it was last
// shown from.
class RecordingCamera : public CameraSearch {
public:
    bool isCameraAvailable() const override { return true; }
    void showCameraFromViewController(const ui::Ref<ui::ViewController>& controller) override { shownFrom = controller; }
    ui::Ref<ui::ViewController> shownFrom;
};

// Both callbacks write into one list, so a test can check the order and number of answers as well
// as their content. An error is entered as "failed " and its domain, which keeps it apart from a
// city name.
class RecordingCityListener : public MrfCityLocatorDelegate {
public:
    void locationCityDidChanged(const std::string& city) override { heard.push_back(city); }
    void locationFailedWithError(const fnd::Error& error) override { heard.push_back("failed " + error.domain); }
    std::vector<std::string> heard;
};

// Runs the adapters that installProgramHooks() sets on a real tab bar, with recording screens
// behind the routes. What it installs is shared by the whole process, so whatever SetUp() or a
// test body sets has to be undone in TearDown().
class ProgramHooksTest : public tabstest::TabBarFixture<ui::testing::ScreenTest> {
protected:
    using RoutedScreen = tabstest::RouteRecordingScreen;

    // The order matters: the base fixture makes the tab bar used below, and the page actions can
    // be fetched only after installProgramHooks() has set them.
    void SetUp() override {
        TabBarFixture::SetUp();
        // Payments start without a cashier screen of the shopping modules (their registration sets one).
        ZMSorvanUtility::setCashierFactory({});
        router::registerClasses();
        installProgramHooks();
        // Starts away from the home tab (0) and the account tab (4), so a test that expects one of
        // them sees a real switch and not the initial state.
        tabBar->setSelectedIndex(1);
        SystemTabBarDelegate::sharedDelegate()->setTabBarController(tabBar);
        actions = sharedPageActions();
    }
    // Empties the process-wide hooks, factories, session and camera pictures, so that no later
    // test meets this one's. The tab bar delegate lets go of the tab bar before the base fixture
    // takes it down.
    void TearDown() override {
        actions.reset();
        setSharedPageActions(nullptr);
        setPaymentHandOff(nullptr);
        setShareAccountBinding({});
        RYX::clearSession();
        HeadlessDriver::setPageSchemeHook({});
        CameraPictures::clear();
        ShoppingShell::install(nullptr);
        ZMSafeLinkUtility::setSafeLinksSource({});
        ZMLocationUtility::forgetLastKnownLocationForTesting();
        MrfCityLocator::setFactory({});
        geo::resetProvider();
        appHooks() = {};
        msg::MessengerAccess::install(nullptr);
        SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
        TabBarFixture::TearDown();
    }
    rt::Ref<ZMPageActions> actions;
};

// Drives a login tap first without and then with a route for the login scheme, and plays the login
// screen's part itself by performing the success selector on the target the route was given.
TEST_F(ProgramHooksTest, ALoginTapPresentsTheLoginRouteAndContinuesOnceAfterSuccess) {
    ASSERT_TRUE(actions);
    int continued = 0;
    actions->presentLogin([&] { ++continued; });
    EXPECT_FALSE(tabBar->modalViewController()) << "no login route: nothing is shown";

    // From here the login scheme leads to the recording screen, which keeps the properties and the
    // target it was opened with for the checks below.
    PlugInManager::registerPluginForScheme(tabstest::kRouteRecordingScreenClass, SystemTabBarDelegate::kLoginScheme);
    actions->presentLogin([&] { ++continued; });
    EXPECT_TRUE(std::dynamic_pointer_cast<RoutedScreen>(tabBar->modalViewController()));
    const fnd::Value request = RoutedScreen::lastObjectProperties();
    EXPECT_EQ(request["loginSuccessSelector"].stringValue(), SystemTabBarDelegate::kLoginSuccessSelector);

    // The login screen performs the selector on its target; a cancelled login never does.
    auto target = RoutedScreen::lastTarget;
    ASSERT_TRUE(target);
    EXPECT_EQ(continued, 0);
    // Performed twice on purpose: the first call runs the continuation and uses it up, the second
    // must do nothing. The tap made without a route shares the counter, so a continuation left
    // over from it would show as well.
    target->performSelector(SystemTabBarDelegate::kLoginSuccessSelector, request["userInfo"]);
    target->performSelector(SystemTabBarDelegate::kLoginSuccessSelector, request["userInfo"]);
    EXPECT_EQ(continued, 1);
}

// The fixture starts on tab 1, so index 0 at the end shows that the router changed tabs before the
// screen was looked for on the home stack.
TEST_F(ProgramHooksTest, OtherAddressesGoThroughTheUrlRouterOntoTheHomeTab) {
    PlugInManager::registerPluginForScheme(tabstest::kRouteRecordingScreenClass, "hooksScreen");
    actions->openURL("hooksScreen://somewhere");
    runUntilIdle();
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RoutedScreen>(stackAt(0)->topViewController()));
    EXPECT_EQ(RoutedScreen::lastUrl, "hooksScreen://somewhere");
}

// The same page actions object is used before and after the hooks are replaced. It has to look at
// appHooks() on each call; a hook remembered at installation would miss the recorders.
TEST_F(ProgramHooksTest, ChatsAndThePictureSearchGoToTheirHooksWhenInstalled) {
    // Without the hooks: no camera, no login in progress, and taps open nothing.
    EXPECT_FALSE(actions->isCameraAvailable());
    EXPECT_FALSE(actions->isMessagingLoggingIn());
    actions->startChat("abc");
    actions->showCameraSearch();
    EXPECT_FALSE(tabBar->modalViewController());

    auto chat = std::make_shared<RecordingChat>();
    auto camera = std::make_shared<RecordingCamera>();
    appHooks().chat = chat;
    appHooks().cameraSearch = camera;
    chat->loggingIn = true;
    EXPECT_TRUE(actions->isMessagingLoggingIn());
    actions->startChat("abc");
    // One entry although startChat("abc") was called twice: the tap made before the recorder was
    // in place is not kept and replayed later.
    EXPECT_EQ(chat->nicks, std::vector<std::string>{"abc"});
    EXPECT_EQ(chat->lastParent, tabBar);

    EXPECT_TRUE(actions->isCameraAvailable());
    actions->showCameraSearch();
    // The two hooks get different parents: a chat gets the tab bar itself, the picture search the
    // first tab's controller, even though tab 1 is selected at this point.
    EXPECT_EQ(camera->shownFrom, tabBar->viewControllers().at(0)) << "shown from the home tab";
}

// Takes both ways a payment can go, with the same starting controller. handOffPayment() returns
// true for both, so the opened addresses and the selected tab are what tell them apart.
TEST_F(ProgramHooksTest, PaymentsOfOtherFeaturesGoToThePaymentAppOrToTheCashierInTheAccountTab) {
    auto& application = ui::Application::sharedApplication();
    const auto from = stackAt(1)->topViewController();
    // The server allows the app, the shopper chose it and it is installed: the app gets the ids.
    ZMPrefsHelper::setOstrinoSecurityEnabled(true);
    ZMPrefsHelper::setEnableSorvan(true);
    application.setCanOpenScheme("sorvan", true);
    EXPECT_TRUE(handOffPayment({"7001", "7002"}, from));
    // Has to stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_EQ(application.openedURLs().size(), 1u);
    const std::string opened = application.openedURLs().back();
    EXPECT_TRUE(opened.starts_with("sorvan://ostrinoclient/?")) << opened;
    // The trade ids are joined with ";" into one quoted field. The quotes still carry backslashes
    // after percent-unescaping, since the field sits inside a JSON string; the raw literal matches
    // those backslashes as they stand.
    EXPECT_NE(fnd::percentUnescape(opened).value_or("").find(R"(trade_no=\"7001;7002\")"), std::string::npos) << opened;
    EXPECT_EQ(tabBar->selectedIndex(), 1u);

    // Without the app: the cashier (a plain screen until the cashier's factory is set) in the account tab.
    application.setCanOpenScheme("sorvan", false);
    EXPECT_TRUE(handOffPayment({"7003"}, from));
    // Still the one address from the first payment: trade 7003 was not sent to the app.
    EXPECT_EQ(application.openedURLs().size(), 1u);
    EXPECT_EQ(tabBar->selectedViewController(), stackAt(4));
    // The account tab's root and the cashier pushed on top of it.
    ASSERT_EQ(stackAt(4)->viewControllers().size(), 2u);
    const auto cashier = stackAt(4)->topViewController();
    const ui::ViewController& shown = *cashier;
    // Compares the exact class, which a dynamic cast could not do because it accepts subclasses
    // too. It holds only because SetUp() emptied the cashier factory.
    EXPECT_TRUE(typeid(shown) == typeid(ui::ViewController));
}

TEST_F(ProgramHooksTest, TheDriversPageSchemesReachThePageActions) {
    auto chat = std::make_shared<RecordingChat>();
    auto camera = std::make_shared<RecordingCamera>();
    appHooks().chat = chat;
    appHooks().cameraSearch = camera;
    std::ostringstream out;
    HeadlessDriver driver(window, out);
    EXPECT_TRUE(driver.execute("open talkTo://seller"));
    EXPECT_TRUE(driver.execute("open bookCoverScan://"));
    EXPECT_EQ(driver.failures(), 0) << out.str();
    EXPECT_EQ(chat->nicks, std::vector<std::string>{"seller"});
    EXPECT_EQ(camera->shownFrom, tabBar->viewControllers().at(0));
}

TEST_F(ProgramHooksTest, TheCameraPlaysThePicturesTheSettingNames) {
    // Two by two pixels of four bytes each, 16 bytes in all; the content is of no interest, the
    // file only has to be a real picture.
    std::vector<std::uint8_t> rgba(2 * 2 * 4, 200);
    const auto png = gfx::codecs::encodePng(2, 2, rgba);
    writeBundleFile("camera/one.png", std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    writeBundleFile("settings.json", R"({"camera": {"frames": "camera"}})");
    // SetUp() installed the hooks before this settings file existed, so they are installed again
    // to read it. The relative folder "camera" is looked up in the bundle folder, as the expected
    // path shows.
    installProgramHooks();
    EXPECT_EQ(CameraPictures::paths(), std::vector<std::string>{bundleFolder() + "/camera/one.png"});
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));

    // A setting that names no picture leaves the camera as it was.
    writeBundleFile("settings.json", R"({"camera": {"frames": "nothing-here"}})");
    installProgramHooks();
    // The picture from the first setting is still there: a folder without pictures does not empty
    // the list. Only clear() below takes the camera away again.
    EXPECT_EQ(CameraPictures::paths().size(), 1u);
    CameraPictures::clear();
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
}

// Checks the concrete classes that installation puts behind the hook interfaces. The other tests
// replace some of these hooks with recorders and so would not notice a wrong one.
TEST_F(ProgramHooksTest, TheMessagingAdaptersAreInstalledAndTheClientSeamBound) {
    EXPECT_TRUE(std::dynamic_pointer_cast<QuilloMessagingAccount>(appHooks().messaging));
    EXPECT_TRUE(std::dynamic_pointer_cast<QuilloChatOpener>(appHooks().chat));
    EXPECT_TRUE(std::dynamic_pointer_cast<MessageSoundEffects>(appHooks().soundEffects));
    EXPECT_TRUE(std::dynamic_pointer_cast<msg::MessengerClientAccess>(msg::MessengerAccess::shared()));
}

TEST_F(ProgramHooksTest, ThePrizeDrawHookSetsUpAndReloadsTheSharedUtility) {
    // Serves the configuration at a fixed address. Calling it again with another event id replaces
    // the answer, which is how the test tells a fresh load from the earlier one.
    const auto serve = [&](const char* eventId) {
        server().route("/slots.json", {.body = std::string(R"({"event_id": ")") + eventId +
                                               R"(", "pages": [{"name": "首页", "controller": "ZMHomeViewController", "count": 1}]})",
                                       .contentType = "application/json"});
    };
    // The utility finds the address of its configuration in the user defaults, under the cache
    // prefix followed by its module name. This has to be stored before setup() starts the first
    // load.
    ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObjectForKey(
        fnd::Value(server().url("/slots.json")),
        std::string(SystemHelper::kConfigCachePrefix) + ZMSlotMachineUtility::kConfigModule));
    registerModules();  // the program's registrations make the configuration's page models
    const auto slots = appHooks().slotMachine;
    ASSERT_TRUE(slots);
    const auto utility = ZMSlotMachineUtility::sharedUtility();
    const auto& listeners = ZMNavigationDelegateHelper::sharedHelper().delegates();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), utility), listeners.end()) << "hears every stack";

    serve("draw-1");
    slots->setup();
    // True as soon as setup() returns; the configuration itself arrives later, hence the wait
    // before the event id is read.
    EXPECT_TRUE(utility->setuped());
    ASSERT_TRUE(runUntil([&] { return !utility->isLoadingConfig(); }));
    EXPECT_EQ(utility->eventId(), "draw-1");
    EXPECT_EQ(utility->slotMachinePageConfigMap().count("ZMHomeViewController"), 1u);

    // Set up once; each activation loads the configuration again.
    slots->setup();
    // Checked straight after the call, without running the loop: a second setup() that started a
    // load would still be loading here.
    EXPECT_FALSE(utility->isLoadingConfig());
    serve("draw-2");
    slots->loadConfig();
    ASSERT_TRUE(runUntil([&] { return !utility->isLoadingConfig(); }));
    EXPECT_EQ(utility->eventId(), "draw-2");
    // One request from the first setup() and one from loadConfig(); the repeated setup() sent
    // none.
    EXPECT_EQ(server().requestCount("/slots.json"), 2u);
}

TEST_F(ProgramHooksTest, TheActionOverlayShowsItsTextOverTheControllerAndGoesAway) {
    auto controller = stackAt(1)->topViewController();
    ShoppingShell::current().showActionOverlay(controller, "auction_action_star", "收藏成功", 0.3);
    std::shared_ptr<HUDActivityView> overlay;
    // The overlay is added as a subview of the controller's own view, so it is found by its type
    // among the subviews. Holding it here keeps it alive for the superview check after it has
    // gone.
    for (const auto& sub : controller->view()->subviews())
        if (auto hud = std::dynamic_pointer_cast<HUDActivityView>(sub))
            overlay = hud;
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame(), controller->view()->bounds());
    ASSERT_TRUE(overlay->textLabel());
    EXPECT_EQ(overlay->textLabel()->text(), "收藏成功");
    EXPECT_TRUE(overlay->imageView());

    // The 0.3 seconds it was asked to stay, plus three zoom lengths to leave room for its
    // animations.
    advance(0.3 + HUDActivityView::kZoomDuration * 3);
    runUntilIdle();
    EXPECT_FALSE(overlay->superview());
    // Without a controller there is nowhere to show it.
    ShoppingShell::current().showActionOverlay(nullptr, "auction_action_star", "收藏成功", 0.3);
}

TEST_F(ProgramHooksTest, LocationEventsGoToTheGatewayWithTheLastKnownPosition) {
    // Changes only the gateway's address: the current settings are read, the one entry is replaced
    // and the whole is written back, so the other settings stay as the fixture made them.
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value gateway = settings["gateway"];
    gateway.set("endpoint", server().url("/rest/api3.do"));
    settings.set("gateway", gateway);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    server().route("/rest/api3.do", {.body = R"({"ret": ["SUCCESS::调用成功"], "data": {}})", .contentType = "application/json"});

    // No position yet: nothing is sent.
    ShoppingShell::current().uploadLBSInfomationForEvent(kLBSEventItemFavourite, "1001");
    auto locator = ZMLocationUtility::create();
    auto manager = geo::LocationManager::create();
    // Hands a position straight to the location utility, with no provider involved. It becomes the
    // last known position for the whole process, which is why TearDown() forgets it.
    locator->locationManagerDidUpdateToLocation(*manager, {{30.25, 120.1}, 50.0, fnd::Date(0)}, std::nullopt);
    runUntilIdle();
    ShoppingShell::current().uploadLBSInfomationForEvent(kLBSEventShopFavourite, "2002");
    const auto queue = RYXRequest::queue();
    // Waits for the queue to empty as well as for the first request, so that a second, unwanted
    // request would be counted too.
    ASSERT_TRUE(runUntil([&] {
        return server().requestCount("/rest/api3.do") >= 1 && queue->runningCount() == 0 && queue->waitingCount() == 0;
    }));
    advance(0.1);
    runUntilIdle();

    const auto requests = server().requests();
    ASSERT_EQ(requests.size(), 1u);
    // The parser is given a full address, so the recorded query is put behind a placeholder one.
    const auto query = queryParamsFromString("http://gateway/?" + requests.front().query);
    ASSERT_TRUE(query);
    EXPECT_EQ((*query)["api"].stringValue(), ZMLBSModel::kApi);
    const fnd::Value data = fnd::Json::read((*query)["data"].stringValue());
    EXPECT_EQ(data["itemId"].stringValue(), "2002");
    EXPECT_EQ(data["eventCode"].stringValue(), "4");
    // Coordinates travel as text with six decimals, so 30.25 becomes "30.250000".
    EXPECT_EQ(data["latitude"].stringValue(), "30.250000");
    EXPECT_EQ(data["longitude"].stringValue(), "120.100000");
}

TEST_F(ProgramHooksTest, TheGroupBuyCityLocatorIsTheShellsLocationUtility) {
    auto centres = fnd::readFile(fnd::Paths::join(zmtest::sourceDir(), "resources/CityCentres.json"));
    ASSERT_TRUE(centres.ok());
    // The table of city centres is copied from the source tree into the test's bundle, so the
    // position can be turned into a city name without a network service.
    writeBundleFile("CityCentres.json", centres.value());
    auto provider = std::make_shared<geo::ScriptedLocationProvider>();
    geo::setProvider(provider);

    auto listener = std::make_shared<RecordingCityListener>();
    auto locator = MrfCityLocator::make();
    ASSERT_TRUE(locator);
    locator->setDelegate(listener);
    locator->startLocationCity();
    // A position in Hangzhou, delivered by the scripted provider; the listener must hear the
    // city's name once.
    provider->deliver({{30.2741, 120.1551}, 50.0, fnd::Date(0)});
    runUntilIdle();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"杭州"});

    // A refusal reaches the group-buy side as an error.
    auto refused = MrfCityLocator::make();
    refused->setDelegate(listener);
    refused->startLocationCity();
    provider->setAuthorizationStatus(geo::AuthorizationStatus::Denied);
    runUntilIdle();
    // Exactly one entry follows the refusal, so the listener shared by both locators is not told
    // twice.
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard.back(), "failed zm.location");
}

TEST_F(ProgramHooksTest, TheBrowsersSafeLinksAreTheMessagingConfigurations) {
    writeBundleFile("settings.json", R"({"messaging":{"configParms":{"SafeLinks":["zumaro.test","quillo.test"]}}})");
    EXPECT_TRUE(ZMSafeLinkUtility::isSafeLink("http://www.zumaro.test/a.htm"));
    EXPECT_TRUE(ZMSafeLinkUtility::isSafeLink("http://quillo.test/"));
    EXPECT_FALSE(ZMSafeLinkUtility::isSafeLink("http://zumaro.example/"));

    // The hooks are not installed again after this change, so the answer below depends on the list
    // being asked for at the check and not kept from installation.
    writeBundleFile("settings.json", R"({"messaging":{}})");
    EXPECT_FALSE(ZMSafeLinkUtility::isSafeLink("http://www.zumaro.test/a.htm")) << "no list: nothing is safe";
}

TEST_F(ProgramHooksTest, AFirstShareHeardByTheItemPageBindsTheSocialAccountAtTheSandbox) {
    auto started = sandbox::startOnFreePorts(fnd::Settings::shared());
    ASSERT_TRUE(started) << started.error().message;
    const auto bindingSandbox = std::move(*started);
    // The bindings are counted from zero below, so any recorded earlier in the process are dropped
    // first.
    sandbox::resetSharingServices();
    fnd::Value settings = fnd::Settings::shared().all();
    fnd::Value sharing = settings["sharing"];
    sharing.set("shareBindUrl", bindingSandbox->baseUrl() + sandbox::kShareBindPath);
    settings.set("sharing", sharing);
    writeBundleFile("settings.json", fnd::Json::write(settings));
    // The session belongs to sandbox_buyer. The first share matches that nick; the second part
    // changes only the nick and leaves this session in place.
    RYX::setSession("sandbox-session-1");
    RYX::setWapSID("sandbox-sid-1");
    RYX::setUserNick("sandbox_buyer");

    // A page without an item (its alert answered) still hears of shares.
    auto page = ItemDetailViewController::init();
    (void)page->view();
    // The alert has to be answered before sharing, otherwise the later check that a successful
    // binding raises no alert would find this one.
    ASSERT_TRUE(runUntil([] { return ui::testing::currentAlert() != nullptr; }));
    ASSERT_TRUE(ui::testing::tapAlertButton("确定"));
    // Posts the notification a finished share sends out, with the kind of share and the account
    // name in its payload. The page is reached only through the notification centre, not called
    // directly.
    const auto share = [] {
        fnd::Notification notification;
        notification.name = kSharedNotification;
        notification.payload = fnd::Value::dictionary({{"share_Type", "PXWSina"}, {"share_Account", "沙盒微博用户"}});
        fnd::NotificationCenter::defaultCenter().postNotification(notification);
    };
    share();
    ASSERT_TRUE(runUntil([] { return sandbox::shareBindings().size() == 1; }));
    const auto bound = sandbox::shareBindings().front();
    EXPECT_EQ(bound.nick, "sandbox_buyer");
    EXPECT_EQ(bound.shareType, "PXWSina");
    EXPECT_EQ(bound.shareAccount, "沙盒微博用户");
    EXPECT_FALSE(ui::testing::currentAlert());

    // The service refuses another shopper's nick with this session: the page says so.
    RYX::setUserNick("sandbox_newcomer");
    share();
    // Waits for this particular message, since the refusal comes back from the sandbox some time
    // after the share.
    ASSERT_TRUE(runUntil([] {
        const auto alert = ui::testing::currentAlert();
        return alert && alert->message() == "绑定帐号失败";
    }));
    EXPECT_EQ(ui::testing::currentAlert()->title(), "提示");
    EXPECT_TRUE(ui::testing::tapAlertButton("确定"));
    // The refused share left no record; the one binding is still the first shopper's.
    EXPECT_EQ(sandbox::shareBindings().size(), 1u);
    bindingSandbox->stop();
}

}  // namespace
}  // namespace zm::app
