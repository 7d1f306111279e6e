#include "messaging/chat/tests/ChatTestSupport.h"

#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ZMQuillozEzevoHelper.h"
#include "messaging/chat/ZMSingleImageViewController.h"

#include "core/PlugInManager.h"
#include "shell/navigation/NavigationClasses.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/router/RouterClasses.h"
#include "shell/router/ZMURLRecognizeHelper.h"

#include "platform/foundation/Device.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Screen.h"

namespace zm::msg::chattest {
namespace {

// Stand-ins of the other features' screens, each recording what it was told.
class HookRecordingScreen : public ui::ViewController {
public:
    // One entry per call, in call order, so a test can compare the sequence as well as the
    // arguments.
    std::vector<std::string> calls;
    void record(const std::string& selector, const fnd::Value& argument) {
        // The argument's text is glued to the selector: "initWithSellerNick:" with
        // "sandbox_seller" becomes "initWithSellerNick:sandbox_seller". An argument whose text is
        // empty leaves the bare selector, and an object is noted as "<object>" without saying
        // which one.
        calls.push_back(selector + (argument.isObject() ? std::string("<object>") : argument.stringValue()));
    }
};

class ShopScreenStandIn : public HookRecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<ShopScreenStandIn> create() { return ui::makeRef<ShopScreenStandIn>(); }
    // Ties selector strings to members. The strings are the contract with the code that calls by
    // name, so they must keep the exact spelling, colon included, while the C++ names could change
    // freely.
    static void describeClass(rt::ClassDescription<ShopScreenStandIn>& d) {
        d.method("initWithSellerNick:", &ShopScreenStandIn::initWithSellerNick)
            .method("setSearchKeyword:", &ShopScreenStandIn::setSearchKeyword);
    }
    void initWithSellerNick(fnd::Value nick) { record("initWithSellerNick:", nick); }
    void setSearchKeyword(fnd::Value keyword) { record("setSearchKeyword:", keyword); }
};

class PageScreenStandIn : public HookRecordingScreen {
public:
    friend struct ui::Access;
    static ui::Ref<PageScreenStandIn> create() { return ui::makeRef<PageScreenStandIn>(); }
    static void describeClass(rt::ClassDescription<PageScreenStandIn>& d) {
        d.method("initWithPageURL:", &PageScreenStandIn::initWithPageURL);
    }
    void initWithPageURL(fnd::Value url) { record("initWithPageURL:", url); }
};

// Is itself a navigation controller because the hook presents the window directly, without
// wrapping it. It keeps the delegate and the two selector names in separate fields instead of a
// call log, so their order is not checked.
class LoginWindowStandIn : public ui::NavigationController {
public:
    friend struct ui::Access;
    static ui::Ref<LoginWindowStandIn> create() { return ui::makeRef<LoginWindowStandIn>(); }
    static void describeClass(rt::ClassDescription<LoginWindowStandIn>& d) {
        d.method("setLoginDelegate:", &LoginWindowStandIn::setLoginDelegate)
            .method("setLoginSuccessSelector:", &LoginWindowStandIn::setLoginSuccessSelector)
            .method("setLoginCancelSelector:", &LoginWindowStandIn::setLoginCancelSelector);
    }
    // Keeps the object rather than a text of it, so that a test can compare it by identity with
    // the target it passed in.
    void setLoginDelegate(fnd::Value delegate) { loginDelegate = delegate.objectValue(); }
    void setLoginSuccessSelector(fnd::Value selector) { successSelector = selector.stringValue(); }
    void setLoginCancelSelector(fnd::Value selector) { cancelSelector = selector.stringValue(); }
    // What the window does after a successful shopping login.
    void succeed() { (void)loginDelegate->performSelector(successSelector, fnd::Value()); }
    rt::Ref<rt::Object> loginDelegate;
    std::string successSelector;
    std::string cancelSelector;
};

class PhotoViewStandIn : public ui::View {
public:
    friend struct ui::Access;
    // Starts with a default rectangle, so a frame that later matches the viewer's bounds must have
    // been set by the viewer.
    static ui::Ref<PhotoViewStandIn> create() { return ui::makeRef<PhotoViewStandIn>(gfx::Rect()); }
    static void describeClass(rt::ClassDescription<PhotoViewStandIn>& d) {
        d.method("setImageURL:", &PhotoViewStandIn::setImageURL);
    }
    void setImageURL(fnd::Value url) { imageURL = url.stringValue(); }
    std::string imageURL;

protected:
    using ui::View::View;
};

// Has no behaviour of its own; finding this type on top of the stack is the proof that the router
// opened the link.
class LinkedScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<LinkedScreen> create() { return ui::makeRef<LinkedScreen>(); }
};

// Comes from the maker installed in SetUp and not from a class name, which is why it has no entry
// in registerHookStandIns.
class LinkWebScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<LinkWebScreen> create() { return ui::makeRef<LinkWebScreen>(); }
    std::string url;
};

constexpr const char* kLinkedScheme = "chatlinktest";

// Registration outlasts the test that asks for it. That is why
// HooksOfScreensThatAreNotRegisteredDoNothing skips itself once a test of the fixture below has
// run in the same process.
void registerHookStandIns() {
    registerChatClasses();
    navigation::registerClasses();
    router::registerClasses();
    rt::registerClass<ShopScreenStandIn, ui::ViewController>(ZMQuillozEzevoHelper::kShopControllerClass);
    rt::registerClass<PageScreenStandIn, ui::ViewController>(ZMQuillozEzevoHelper::kPageControllerClass);
    rt::registerClass<LoginWindowStandIn, ui::NavigationController>(ZMQuillozEzevoHelper::kLoginWindowClass);
    rt::registerClass<PhotoViewStandIn, ui::View>(ZMSingleImageViewController::kPhotoViewClass);
    // This literal has to match the name given to registerPluginForScheme in SetUp, since the text
    // is the sole link between the scheme and the class.
    rt::registerClass<LinkedScreen, ui::ViewController>("ChatLinkedScreen");
}

class QuilloHostHooksTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        useRepositoryBundle();
        registerHookStandIns();
        // Clears what an earlier test may have left in the routing tables before the plug-in of
        // this one is added.
        ZMURLRecognizeHelper::resetTablesForTesting();
        PlugInManager::registerPluginForScheme("ChatLinkedScreen", kLinkedScheme);
        // The screen is handed out with its address stored, so a test can tell which link reached
        // it.
        ChatScreens::setLinkWebMaker([](const std::string& url) {
            auto screen = LinkWebScreen::create();
            screen->url = url;
            return screen;
        });
        helper = std::make_shared<ZMQuillozEzevoHelper>();
        window = makeWindow();
    }
    void TearDown() override {
        // The plug-in and the tables would otherwise outlive the test and route links in the next
        // one, so they go before the base class winds down.
        PlugInManager::removeAllPluginsForTesting();
        ZMURLRecognizeHelper::resetTablesForTesting();
        window.reset();
        ChatTest::TearDown();
    }

    // A chat-like screen at the root of a stack with the shell's bar, in the window, and a view of a
    // message inside it.
    ui::Ref<ui::View> messageViewInStack(const ui::Ref<ui::NavigationController>& stack) {
        // The message lies two levels below the chat's view, message in bubble in view. The link
        // hook receives just an address and this view, so it has to find the stack by starting
        // from here. The stack needs a root controller already.
        auto chat = stack->topViewController();
        auto bubble = ui::View::create({0, 0, 100, 40});
        auto message = ui::View::create({0, 0, 80, 20});
        bubble->addSubview(message);
        chat->view()->addSubview(bubble);
        return message;
    }
    // Built through the helper and not directly, because that is what gives the stack the shell's
    // own bar. It also becomes the window's root, which puts it on screen before anything is
    // presented from it.
    ui::Ref<ui::NavigationController> shellStack() {
        auto stack = helper->createNavigationControllerWithRootViewController(ui::ViewController::create());
        window->setRootViewController(stack);
        return stack;
    }

    std::shared_ptr<ZMQuillozEzevoHelper> helper;
    ui::Ref<ui::Window> window;
};

TEST_F(ChatTest, TheDefaultHelperIsOneBaseHelperUntilReplaced) {
    auto first = ZMQuilloHelper::defaultHelper();
    ASSERT_TRUE(first);
    // Compares pointers: a second request has to return the same helper, not an equal new one.
    EXPECT_EQ(ZMQuilloHelper::defaultHelper(), first);
    EXPECT_FALSE(first->createNavigationControllerWithRootViewController(ui::ViewController::create()))
        << "the base opens no chat";
    auto installed = std::make_shared<ZMQuillozEzevoHelper>();
    ZMQuilloHelper::setDefaultHelper(installed);
    EXPECT_EQ(ZMQuilloHelper::defaultHelper(), installed);
}

TEST_F(ChatTest, LoginErrorTextsAreReadByDecimalCodeAndRetriedWhileMissing) {
    ZMQuilloHelper helper;
    // The code is a number here while the keys of the property list are strings, so the lookup
    // goes through decimal text: 1 finds the key "1".
    const auto error = [](int code) { return fnd::Value::dictionary({{"domain", ""}, {"code", code}}); };
    // The same helper is asked again after the file is written and must then find the text, so a
    // failed read may not be remembered as the final answer.
    EXPECT_FALSE(helper.loginErrorMessageForError(error(1))) << "no texts in this bundle yet";
    writeBundleFile("Quillo.bundle/quillix_login_return_code.plist",
                    R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                    R"(<key>1</key><string>帐号或密码错误</string><key>7</key><string></string></dict></plist>)");
    EXPECT_EQ(helper.loginErrorMessageForError(error(1)), std::optional<std::string>("帐号或密码错误"));
    EXPECT_FALSE(helper.loginErrorMessageForError(error(2))) << "an unknown code";
    EXPECT_FALSE(helper.loginErrorMessageForError(fnd::Value("1"))) << "not an error";
    // Code 1 has a message by now, yet the base helper still gives neither title nor subtitle for
    // it.
    EXPECT_FALSE(helper.titleForQuilloError(error(1)));
    EXPECT_FALSE(helper.subtitleForQuilloError(error(1)));

    // An empty text makes the failure alert say "未知错误".
    ZMQuilloHelper::setDefaultHelper(std::make_shared<ZMQuilloHelper>());
    // Code 7 is present in the file with an empty text, unlike code 2, which is absent. The login
    // comes first so that the failure answers an attempt under way.
    user->login();
    FakeMessenger::post(MessengerAccess::kMessengerLoginFailed, FakeMessenger::error(7));
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->message(), "未知错误");
}

TEST_F(ChatTest, HooksOfScreensThatAreNotRegisteredDoNothing) {
    // Classes cannot be assumed absent here: whether they are depends on which tests ran earlier
    // in this process. One name is enough to ask about, as registerHookStandIns adds them
    // together.
    if (rt::classNamed(ZMQuillozEzevoHelper::kShopControllerClass))
        GTEST_SKIP() << "the stand-ins are registered in this process";
    ZMQuillozEzevoHelper helper;
    auto stack = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    helper.visitShopWithSellerNickContainerController("sandbox_seller", stack);
    helper.loadTablePage(stack.get());
    auto parent = ui::ViewController::create();
    helper.loginToZumaroWithTargetContainerController(nullptr, parent);
    // One controller left means that neither the shop nor the help page was pushed; a missing
    // class must not end in an empty screen or a crash.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(parent->presentedViewController());
}

TEST_F(QuilloHostHooksTest, TheShellStackAndSkinsAreTheHosts) {
    fnd::Device::current().setSystemVersion("4.3");  // the skins show in the bar's tint
    auto stack = shellStack();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZMNavigationController>(stack));
    auto* bar = dynamic_cast<ZMNavigationBar*>(stack->navigationBar().get());
    ASSERT_TRUE(bar);
    // Entering the chat and leaving it are a pair: the first call gives the bar the chat's tint,
    // the second puts the shell's orange back.
    helper->customNavigationBarWhenComeInToQuillo(bar);
    EXPECT_EQ(bar->tintColor(), gfx::Color::rgb255(83, 86, 101));
    helper->customNavigationBarWhenLeaveFromQuillo(bar);
    EXPECT_EQ(bar->tintColor(), gfx::Color::rgb255(245, 138, 0));

    // The skin depends on the bar's actual type, so a plain bar keeps having no tint. The null bar
    // below must simply be accepted.
    auto plain = ui::NavigationBar::create();
    helper->customNavigationBarWhenComeInToQuillo(plain.get());
    helper->customNavigationBarWhenLeaveFromQuillo(nullptr);
    EXPECT_FALSE(plain->tintColor()) << "another bar is left alone";
}

TEST_F(QuilloHostHooksTest, TheShopIsPushedOnlyOnANavigationController) {
    // A controller that is no navigation controller cannot be pushed on, and the hook must not
    // fall back to presenting the shop modally.
    auto notStack = ui::ViewController::create();
    helper->visitShopWithSellerNickContainerController("sandbox_seller", notStack);
    EXPECT_FALSE(notStack->presentedViewController());

    auto stack = shellStack();
    helper->visitShopWithSellerNickContainerController("sandbox_seller", stack);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto shop = std::dynamic_pointer_cast<ShopScreenStandIn>(stack->topViewController());
    ASSERT_TRUE(shop);
    // The initializer has to come before the keyword. The keyword is sent although it is empty, so
    // its entry is the bare selector.
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"initWithSellerNick:sandbox_seller", "setSearchKeyword:"}));
}

TEST_F(QuilloHostHooksTest, TheHelpPageIsTheSettingsHostWithItsPath) {
    auto stack = shellStack();
    helper->loadTablePage(stack.get());
    auto page = std::dynamic_pointer_cast<PageScreenStandIn>(stack->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->calls, std::vector<std::string>{"initWithPageURL:http://127.0.0.1:18080/go/rgn/zumaroiphone/quillohelp.php"});
    // There is nothing to check afterwards; the call passes by returning without touching a stack.
    helper->loadTablePage(nullptr);
}

TEST_F(QuilloHostHooksTest, APictureIsPushedOnANavigationControllerAndStaysPortrait) {
    auto notStack = ui::ViewController::create();
    helper->viewImageWithImageURLContainerController("http://127.0.0.1:18080/img/a.jpg", notStack);
    EXPECT_FALSE(notStack->presentedViewController());

    auto stack = shellStack();
    helper->viewImageWithImageURLContainerController("http://127.0.0.1:18080/img/a.jpg", stack);
    auto viewer = std::dynamic_pointer_cast<ZMSingleImageViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageURLPath(), "http://127.0.0.1:18080/img/a.jpg");
    // The photo view is expected to be the first subview, so adding something beneath it in the
    // viewer breaks this cast.
    auto photo = std::dynamic_pointer_cast<PhotoViewStandIn>(viewer->view()->subviews().front());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->imageURL, "http://127.0.0.1:18080/img/a.jpg");
    // Equal to the bounds, not the frame: the photo is placed in the coordinates of the viewer's
    // own view.
    EXPECT_EQ(photo->frame(), viewer->view()->bounds());
    EXPECT_EQ(photo->backgroundColor(), std::optional<gfx::Color>(gfx::Color::black()));
    EXPECT_EQ(viewer->view()->frame().size.width, ui::Screen::applicationFrame().size.width);

    EXPECT_TRUE(viewer->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    for (auto orientation : {ui::InterfaceOrientation::PortraitUpsideDown, ui::InterfaceOrientation::LandscapeLeft,
                             ui::InterfaceOrientation::LandscapeRight})
        EXPECT_FALSE(viewer->shouldAutorotateToInterfaceOrientation(orientation));
}

TEST_F(QuilloHostHooksTest, ALinkTheRouterDoesNotTakeOpensTheWebScreenModally) {
    // Both kinds of bar must give the same result, since the web screen brings its own navigation
    // controller.
    for (bool shellBar : {true, false}) {
        SCOPED_TRACE(shellBar ? "the shell's bar" : "a plain bar");
        auto stack = shellBar ? shellStack()
                              : ui::NavigationController::createWithRootViewController(ui::ViewController::create());
        window->setRootViewController(stack);
        helper->handleLinkURLInMessageContentMessageView("http://nobody.sandbox.test/page", messageViewInStack(stack));
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
        ASSERT_TRUE(presented);
        // The shell's controller derives from the plain one, so the cast above would accept it
        // too; this line is what rules it out.
        EXPECT_FALSE(std::dynamic_pointer_cast<ZMNavigationController>(presented)) << "a plain navigation controller";
        auto web = std::dynamic_pointer_cast<LinkWebScreen>(presented->topViewController());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->url, "http://nobody.sandbox.test/page");
        EXPECT_EQ(stack->viewControllers().size(), 1u);
        // Takes the web screen away again, without animation, so that it is gone before the next
        // pass.
        stack->dismissViewControllerAnimated(false);
    }
}

TEST_F(QuilloHostHooksTest, ALinkTheRouterTakesIsPushedWithABackButtonFromSystemVersionFive) {
    // 5.0 is the boundary and already gets the button, 6.1 lies above it, and 4.3 below it gets
    // none.
    for (const char* version : {"6.1", "5.0", "4.3"}) {
        SCOPED_TRACE(version);
        // Set before the stack is built, so that everything made in this pass sees the same
        // version.
        fnd::Device::current().setSystemVersion(version);
        auto stack = shellStack();
        // Kept before the push, because a back button belongs to the navigation item of the screen
        // underneath and not to the one pushed.
        auto chat = stack->topViewController();
        helper->customNavigationBarWhenComeInToQuillo(stack->navigationBar().get());
        helper->handleLinkURLInMessageContentMessageView(std::string(kLinkedScheme) + "://item/1",
                                                         messageViewInStack(stack));
        ASSERT_EQ(stack->viewControllers().size(), 2u);
        EXPECT_TRUE(std::dynamic_pointer_cast<LinkedScreen>(stack->topViewController()));
        EXPECT_FALSE(stack->presentedViewController());
        const auto& back = chat->navigationItem()->backBarButtonItem();
        if (std::string(version) == "4.3") {
            EXPECT_FALSE(back) << "no custom back button below version 5";
            continue;
        }
        ASSERT_TRUE(back);
        auto* bar = dynamic_cast<ZMNavigationBar*>(stack->navigationBar().get());
        EXPECT_EQ(back->title(), "返回");
        EXPECT_EQ(back->style(), ui::BarButtonItemStyle::Bordered);
        // The button has to carry the images of the very bar it appears in, for the normal and the
        // highlighted state alike.
        EXPECT_EQ(back->backButtonBackgroundImage(ui::ControlStateNormal), bar->theBackButtonBackgroundImage());
        EXPECT_EQ(back->backButtonBackgroundImage(ui::ControlStateHighlighted),
                  bar->theBackButtonBackgroundHighlightedImage());
    }
}

TEST_F(QuilloHostHooksTest, TheLoginWindowCallsTheTargetBack) {
    auto parent = ui::ViewController::create();
    window->setRootViewController(parent);
    // Made by its class name, so the target is a runtime object that can be called by selector, as
    // the login window does.
    auto target = rt::createInstance("ZMQuilloChatHelper");
    ASSERT_TRUE(target);
    helper->loginToZumaroWithTargetContainerController(target, parent);
    auto login = std::dynamic_pointer_cast<LoginWindowStandIn>(parent->presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->loginDelegate, target);
    // Passed on as text and called later by name; the colon is part of the name and stands for one
    // argument.
    EXPECT_EQ(login->successSelector, "loginToQuillo:");
    EXPECT_EQ(login->cancelSelector, "cancelLoginTop:");
    // Without a container there is nowhere to present the window, and the call has to return
    // quietly.
    helper->loginToZumaroWithTargetContainerController(target, nullptr);
}

}  // namespace
}  // namespace zm::msg::chattest
