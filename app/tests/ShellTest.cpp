/*
 * Checks the app's shell and the text-command driver that operates it, all within the test
 * process. A typical test launches a shell, gives its window to a HeadlessDriver that writes to a
 * string stream, feeds it one command line at a time and moves the main loop's clock with advance.
 * It then compares the live objects with what they should be, and the printed text with the
 * expected answers. A command that fails still returns true from execute and raises failures(), so
 * the running totals in a test depend on the order of its commands. Much of what is set here
 * belongs to the whole process (camera factory, page hook, motion, position, class and scheme
 * registrations), which is why many tests end by putting it back.
 */
#include "app/CameraPictures.h"
#include "app/HeadlessDriver.h"
#include "app/MainTabs.h"
#include "app/Shell.h"
#include "app/ShakeMonitor.h"
#include "core/PlugInManager.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "platform/foundation/MainLoop.h"
#include "platform/geo/LocationProvider.h"
#include "platform/net/Reachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/SyntheticFrameSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CaptureVideoPreviewLayer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace zm::app {
namespace {

// A type of its own, so that a cast can tell a root built from a registered class from the plain
// view controller a tab gets otherwise.
class SearchRoot : public ui::ViewController {
public:
    // The constructor is protected, so objects are made through create() and are held by a shared
    // reference from the start.
    friend struct ui::Access;
    static ui::Ref<SearchRoot> create() { return ui::makeRef<SearchRoot>(); }

protected:
    SearchRoot() { setTitle("search screen"); }
};

class ShellTest : public ui::testing::UiTest {
protected:
    // The base fixture is set up first, then the UI classes are registered by name, before a test
    // launches a shell or looks a class up.
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
    }

    // Gives null when the controller at that index is not a navigation stack, and throws when the
    // index is past the last tab, since at() checks its range.
    ui::Ref<ui::NavigationController> stackAt(const Shell& shell, std::size_t index) {
        return std::dynamic_pointer_cast<ui::NavigationController>(shell.tabBarController->viewControllers().at(index));
    }
};

// Walks the tabs in bar order and compares each with the spec found by its tag, so the order of
// the bar and the table of tabs are tied through tags and not through positions.
TEST_F(ShellTest, TabsCarryTheirTagsWithMessagingAtIndexThreeAndEmptyTitledRoots) {
    const Shell shell = launchShell();
    ASSERT_TRUE(shell.window->isKeyWindow());
    const auto& stacks = shell.tabBarController->viewControllers();
    ASSERT_EQ(stacks.size(), mainTabs().size());
    std::set<int> tags;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        const int tag = stacks[i]->tabBarItem()->tag();
        // insert reports false in its second member when the tag is already in the set, which is
        // how a duplicate shows up.
        EXPECT_TRUE(tags.insert(tag).second) << "tag " << tag << " twice";
        auto stack = stackAt(shell, i);
        ASSERT_TRUE(stack) << "tab " << i << " is no navigation stack";
        // A tab whose class the process registered (the program's modules, a test's stand-in) shows it; the
        // others an empty root titled after the tab.
        const TabSpec& tab = *tabWithTag(tag);
        // The outcome depends on what this process has registered, so both cases are accepted: a
        // known class name must match the root's class, an unknown one must leave the tab's title
        // on the root.
        if (rt::classNamed(tab.rootClassName))
            EXPECT_EQ(stack->topViewController()->className(), tab.rootClassName);
        else
            EXPECT_EQ(stack->topViewController()->title(), tab.title);
    }
    EXPECT_EQ(stacks[kMessagingTabIndex]->tabBarItem()->tag(), kTabMessaging);
    EXPECT_EQ(shell.tabBarController->selectedIndex(), 0u);
    // A tag that belongs to no tab gives null, so callers have to know that their tag exists
    // before they dereference the result.
    EXPECT_EQ(tabWithTag(6), nullptr);
    EXPECT_EQ(shell.tabBarController->tabBar()->className(), "ZMTabBar");
}

TEST_F(ShellTest, ARegisteredRootClassFillsItsTab) {
    // Names of the test's own: the program's classes may be registered in this process already.
    rt::registerClass<SearchRoot, ui::ViewController>("ShellSearchRoot");
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchRoot>(makeTabRoot({kTabSearch, "搜索", "ShellSearchRoot"})));
    // The same tab with a class name nobody registered: the root must still be made, with the
    // tab's title, and not come back null.
    const auto empty = makeTabRoot({kTabSearch, "搜索", "ShellUnregisteredRoot"});
    // typeid on a reference to a polymorphic object gives its real type. Comparing it proves the
    // root is exactly a ViewController, where a dynamic cast would also accept a subclass.
    const ui::ViewController& root = *empty;
    EXPECT_TRUE(typeid(root) == typeid(ui::ViewController));
    EXPECT_EQ(empty->title(), "搜索");
}

TEST_F(ShellTest, AShakeReachingTheWindowPostsDeviceShakenOnce) {
    const Shell shell = launchShell();
    int heard = 0;
    // Kept only to compare addresses with the window; it is never dereferenced.
    const void* sender = nullptr;
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kDeviceShakenNotification, nullptr, [&](const fnd::Notification& n) {
            ++heard;
            sender = n.object;
        });
    // Sent straight to the window, before ShakeMonitor::watch is called here, so this first count
    // does not depend on the accelerometer.
    ui::testing::shake(*shell.window);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sender, shell.window.get());

    // A shake fed to the accelerometer reaches the window through the shake monitor; a tilt does not.
    motion::MotionFeed::tilt({0.8, 0.2, -0.5});
    // The tilt is fed before the monitor starts watching, and two seconds then pass. The count
    // must still be 1, so a steady lean is not taken for a shake.
    ShakeMonitor::watch(shell.window);
    advance(2);
    EXPECT_EQ(heard, 1);
    motion::MotionFeed::shake();
    advance(1);
    EXPECT_EQ(heard, 2);
    // The monitor and the motion feed outlive this test, so both are put back. The observer is
    // removed too because its block refers to heard and sender, which are locals of this function.
    ShakeMonitor::stop();
    motion::MotionHardware::reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

// A screen with controls and a title, as the routes open them.
class VisitedScreen : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<VisitedScreen> create() { return ui::makeRef<VisitedScreen>(); }
    // Weak on purpose: it remembers the latest screen without keeping it alive, so expired() tells
    // whether somebody else still holds it. It is static because the test never gets the object
    // that the driver creates.
    static inline std::weak_ptr<ui::ViewController> last;
    void viewDidLoad() override {
        last = self();
        setTitle("visited");
        auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
        button->setFrame({20, 20, 120, 40});
        button->setTitle("visited button");
        view()->addSubview(button);
    }

protected:
    VisitedScreen() = default;
};

// A screen the driver opened (by its class or by a route) and went back from is freed: the driver, the
// shell and the router keep nothing of a visit.
TEST_F(ShellTest, DriverVisitsLeaveNoScreenBehind) {
    rt::registerClass<VisitedScreen, ui::ViewController>("ShellVisitedScreen");
    // Ties the scheme to the class registered just above, so that push by class name and open by
    // route lead to the same kind of screen and the two ways can share one loop.
    PlugInManager::registerPluginForScheme("ShellVisitedScreen", "visitedTest");
    const Shell shell = launchShell();
    // The delegate is shared by the process, so it is pointed at this shell's tab bar for the test
    // and set back to null at the end.
    SystemTabBarDelegate::sharedDelegate()->setTabBarController(shell.tabBarController);
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    for (const char* opening : {"push ShellVisitedScreen", "open visitedTest://x?id=1"}) {
        // Cleared before each opening, so that a screen left from the previous round cannot pass
        // for the new one.
        VisitedScreen::last.reset();
        EXPECT_TRUE(driver.execute(opening));
        advance(1);
        EXPECT_TRUE(driver.execute("tap visited button"));
        EXPECT_TRUE(driver.execute("dump"));
        // Drawing is part of the visit: a tap, a dump and a snapshot each handle the screen's
        // views, and none of them may hold on to the screen afterwards.
        ASSERT_TRUE(ui::snapshotImage(*shell.window, 1)) << opening;
        ASSERT_FALSE(VisitedScreen::last.expired()) << opening << ": " << out.str();
        EXPECT_TRUE(driver.execute("back"));
        // Time for the way back to finish; the screen is expected to be gone only after it.
        advance(1);
        EXPECT_TRUE(VisitedScreen::last.expired()) << opening;
    }
    EXPECT_EQ(driver.failures(), 0) << out.str();
    SystemTabBarDelegate::sharedDelegate()->setTabBarController(nullptr);
    // Takes the test's scheme out of the process-wide table again, so that later tests do not find
    // it.
    PlugInManager::removeAllPluginsForTesting();
}

TEST_F(ShellTest, DriverTapsTabsByTitleGoesBackAndReportsErrors) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);

    EXPECT_TRUE(driver.execute("tap 购物车"));
    EXPECT_EQ(shell.tabBarController->selectedIndex(), 2u);

    auto stack = stackAt(shell, 2);
    // Pushed without animation, so the stack already has two screens when back is executed and no
    // time has to pass.
    stack->pushViewController(ui::ViewController::create(), false);
    EXPECT_TRUE(driver.execute("back"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(driver.failures(), 0);

    // Each of these fails on its own and the session goes on.
    for (const char* line : {"back", "tap no such text", "frobnicate", "wait soon", "type abc"})
        EXPECT_TRUE(driver.execute(line)) << line;
    // One failure for each of the five lines. The first is back itself, since the stack is at its
    // root again and has nothing to pop.
    EXPECT_EQ(driver.failures(), 5);
    EXPECT_NE(out.str().find("error frobnicate: unknown command"), std::string::npos);

    // A comment and an empty line are accepted and do nothing: the failure count checked after
    // them is still 5.
    EXPECT_TRUE(driver.execute("# a comment"));
    EXPECT_TRUE(driver.execute(""));
    // quit is the one command here for which execute returns false. That value means the session
    // is over, not that something failed.
    EXPECT_FALSE(driver.execute("quit"));
    EXPECT_EQ(driver.failures(), 5);
}

TEST_F(ShellTest, DriverTapsAPointAndDumpsTheTree) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    // The fourth of six tabs along the bottom (160 to 213 points): messaging.
    EXPECT_TRUE(driver.execute("tap 186 470"));
    EXPECT_EQ(shell.tabBarController->selectedIndex(), kMessagingTabIndex);
    EXPECT_TRUE(driver.execute("dump"));
    const std::string dump = out.str();
    // Both answers are matched as one piece: the dump starts directly after the tap's ok line, and
    // its first line is the window itself with its frame.
    EXPECT_NE(dump.find("ok tap\nMotionWindow (0,0 320x480)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TabBarButton"), std::string::npos);
    EXPECT_NE(dump.find("\"消息\""), std::string::npos);
}

TEST_F(ShellTest, DriverDumpsAndTapsTheEditMenuAndReadsThePasteboard) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    // The pasteboard is shared, so what an earlier test copied is dropped first; otherwise the
    // answer would not be none.
    ui::Pasteboard::generalPasteboard().clear();
    EXPECT_TRUE(driver.execute("pasteboard"));
    EXPECT_NE(out.str().find("pasteboard none\nok pasteboard\n"), std::string::npos) << out.str();

    auto& menu = ui::MenuController::sharedMenuController();
    // The first item copies a text with quotation marks in it, to test the escaping below. The
    // second has no action at all and is there to be listed and, later, not found.
    menu.setMenuItems({{"复制", [] { ui::Pasteboard::generalPasteboard().setString("62 \"00\""); }}, {"全选", nullptr}});
    menu.setMenuVisible(true);
    EXPECT_TRUE(driver.execute("dump"));
    EXPECT_NE(out.str().find("EditMenu \"复制\" \"全选\"\nok dump"), std::string::npos) << out.str();
    EXPECT_TRUE(driver.execute("tap 复制"));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(driver.execute("pasteboard"));
    // The text is printed between quotation marks with its own marks escaped by a backslash, so 62
    // "00" comes out as "62 \"00\"" and stays on one readable line.
    EXPECT_NE(out.str().find("pasteboard \"62 \\\"00\\\"\"\nok pasteboard"), std::string::npos) << out.str();
    // A hidden menu's items are nothing to tap, and its line is gone from the dump.
    const auto before = out.str().size();
    // Fails, as the menu went away with the tap on its other item; this is the single failure
    // counted below.
    EXPECT_TRUE(driver.execute("tap 全选"));
    EXPECT_TRUE(driver.execute("dump"));
    // The search starts at the length noted before these two commands, because the earlier dump in
    // the same stream does contain an EditMenu line.
    EXPECT_EQ(out.str().find("EditMenu", before), std::string::npos);
    EXPECT_EQ(driver.failures(), 1);
    menu.resetForTesting();
}

TEST_F(ShellTest, DriverSwipesScrollViewsAndSwipeRecognizers) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    auto root = stackAt(shell, 0)->topViewController();
    auto scroll = ui::ScrollView::create({0, 0, 320, 300});
    scroll->setContentSize({320, 2000});
    root->view()->addSubview(scroll);

    // The finger moves from y 250 up to 150, and the content follows it by the same 100 points.
    EXPECT_TRUE(driver.execute("swipe 160 250 160 150"));
    EXPECT_EQ(scroll->contentOffset().y, 100);

    // Sideways over a vertical list inside a paged strip: the strip turns its page.
    auto strip = ui::ScrollView::create({0, 300, 320, 100});
    // Twice the strip's width of 320, which makes two pages. The list inside is as wide as its
    // frame, so it can only scroll up and down.
    strip->setContentSize({640, 100});
    strip->setPagingEnabled(true);
    auto list = ui::ScrollView::create({0, 0, 320, 100});
    list->setContentSize({320, 500});
    strip->addSubview(list);
    root->view()->addSubview(strip);
    // The strip's middle line in window coordinates (a null view means the window), since the
    // driver's points are not relative to a view.
    const double stripY = strip->convertRectToView(strip->bounds(), nullptr).midY();
    // The finger travels 280 points to the left, from 300 to 20, yet the offset must be 320:
    // paging completes the turn to a whole page.
    EXPECT_TRUE(driver.execute("swipe 300 " + std::to_string(stripY) + " 20 " + std::to_string(stripY)));
    EXPECT_EQ(strip->contentOffset().x, 320);
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 0}));
    strip->removeFromSuperview();

    int swipes = 0;
    auto recognizer = ui::SwipeGestureRecognizer::create();
    recognizer->setDirection(ui::SwipeDirectionLeft);
    recognizer->addAction([&](ui::GestureRecognizer&) { ++swipes; });
    scroll->addGestureRecognizer(recognizer);
    // 160 points to the left and only 10 down. The recognizer takes it as one left swipe, and the
    // list beneath must not scroll by those 10 points.
    EXPECT_TRUE(driver.execute("swipe 200 200 40 210"));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(scroll->contentOffset().y, 100);

    // A slider in the list takes the finger that lands on its thumb: the thumb follows, the list stays.
    auto slider = ui::Slider::create({40, 150, 223, 23});
    slider->setMaximumValue(10);
    scroll->addSubview(slider);
    // Asked from the slider and converted to window coordinates, as the list is already scrolled
    // by 100 and the slider's frame alone does not tell where the thumb is shown.
    const gfx::Rect thumb = slider->convertRectToView(slider->thumbRectForBounds(slider->bounds()), nullptr);
    EXPECT_TRUE(driver.execute("swipe " + std::to_string(thumb.midX()) + " " + std::to_string(thumb.midY()) + " " +
                               std::to_string(thumb.midX() + 100) + " " + std::to_string(thumb.midY() + 5)));
    // A move of 100 points turns 0 into 5 out of 10, so the thumb's whole travel is 200 of the
    // slider's 223 points. The 5 points downward neither change the value nor scroll the list.
    EXPECT_DOUBLE_EQ(slider->value(), 5);
    EXPECT_EQ(scroll->contentOffset().y, 100);
    EXPECT_EQ(swipes, 1);

    // A swipe that ends where it starts is refused; with the unknown scheme in the next line that
    // makes the two failures.
    EXPECT_TRUE(driver.execute("swipe 160 200 160 200"));
    EXPECT_TRUE(driver.execute("open nothing://here"));
    EXPECT_EQ(driver.failures(), 2);
    EXPECT_NE(out.str().find("error open: unknown scheme \"nothing\""), std::string::npos) << out.str();
}

class PictureTaken : public ui::ImagePickerControllerDelegate {
public:
    int taken = 0;
    // Counts only a result that carries an original image, so a callback without a picture leaves
    // the count at 0.
    void imagePickerDidFinishPickingMedia(ui::ImagePickerController&, const ui::PickedMedia& media) override {
        taken += media.originalImage ? 1 : 0;
    }
};

TEST_F(ShellTest, DriverHoldsTakesCameraPicturesAndFeedsMotion) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    auto stack = stackAt(shell, shell.tabBarController->selectedIndex());

    // Press and hold: the long-press recognizer judges the duration.
    auto label = ui::Label::create({20, 100, 100, 30});
    label->setText("按住");
    label->setUserInteractionEnabled(true);
    auto press = ui::LongPressGestureRecognizer::create();
    // Between the one second that hold lasts by default and the two seconds given later, so the
    // same label shows both outcomes.
    press->setMinimumPressDuration(1.5);
    int held = 0;
    press->addAction([&](ui::GestureRecognizer&) { ++held; });
    label->addGestureRecognizer(press);
    stack->topViewController()->view()->addSubview(label);
    EXPECT_TRUE(driver.execute("hold 按住"));
    EXPECT_EQ(held, 0) << "one second is too short";
    EXPECT_TRUE(driver.execute("hold 按住 2"));
    EXPECT_GT(held, 0) << "two seconds are long enough";

    // The camera of a shown picker.
    EXPECT_TRUE(driver.execute("camera"));
    EXPECT_EQ(driver.failures(), 1) << "no picker is shown";
    // Static because the frame view below holds only a pointer to these bytes, which must stay
    // valid as long as the camera delivers frames. The size is 4 by 4 pixels of 4 bytes, hence 16
    // bytes a row.
    static const std::vector<std::uint8_t> frame(4 * 4 * 4, 128);
    ui::ImagePickerController::setCameraFactory([] {
        return std::make_unique<media::SyntheticFrameSource>(media::FrameSize{4, 4}, [](int64_t) {
            return std::optional<media::FrameView>(media::FrameView{frame.data(), 4, 4, 16, media::PixelFormat::RGBA32});
        });
    });
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    auto taken = std::make_shared<PictureTaken>();
    picker->setPickerDelegate(taken);
    stack->presentViewController(picker, false);
    // Lets the picker's camera run for a moment before the driver asks it for a picture.
    advance(0.5);
    EXPECT_TRUE(driver.execute("camera"));
    EXPECT_EQ(taken->taken, 1);
    // pick with something that is not a number is an error, the second one after the camera
    // command without a picker.
    EXPECT_TRUE(driver.execute("pick x"));
    EXPECT_EQ(driver.failures(), 2);
    // An empty factory takes the synthetic camera away again, as the setting is static and would
    // stay for later tests.
    ui::ImagePickerController::setCameraFactory({});
    stack->dismissViewControllerAnimated(false);

    // Motion: a fed shake reaches the window as the device-shaken notification.
    int shakes = 0;
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kDeviceShakenNotification, nullptr, [&](const fnd::Notification&) { ++shakes; });
    EXPECT_TRUE(driver.execute("motion tilt 0 -1 0"));
    advance(1);
    EXPECT_EQ(shakes, 0);
    // The test itself does not call ShakeMonitor::watch, so the shake has to reach the window
    // through what the shell and the motion command set up.
    EXPECT_TRUE(driver.execute("motion shake"));
    advance(1);
    EXPECT_EQ(shakes, 1);
    // Along x and y the window shakes too; through the screen it does not. (The detector forgets the last
    // shake's swings first.)
    advance(1);
    EXPECT_TRUE(driver.execute("motion shake xy"));
    advance(1);
    EXPECT_EQ(shakes, 2);
    EXPECT_TRUE(driver.execute("motion shake z"));
    advance(1);
    EXPECT_EQ(shakes, 2);
    // A shake told to last goes on for that long.
    EXPECT_TRUE(driver.execute("motion shake z 5"));
    // Half a second before the end of the five: the acceleration must still be swinging. Another
    // 0.6 s makes 5.1, just past the end, and it must be exactly zero.
    advance(4.5);
    EXPECT_GT(std::abs(motion::MotionHardware::read().userAcceleration.z), 2);
    advance(0.6);
    EXPECT_EQ(motion::MotionHardware::read().userAcceleration.z, 0);
    for (const char* line : {"motion tilt 0 0", "motion spin", "pick 0", "motion shake y", "motion shake x z",
                             "motion shake z 0", "motion shake z 61", "motion shake z 2 3"})
        EXPECT_TRUE(driver.execute(line)) << line;
    // The two failures from the camera part and one for each of the eight lines above. Among them
    // are the lengths 0 and 61 for a shake, both refused, and a number too many.
    EXPECT_EQ(driver.failures(), 10);
    EXPECT_NE(out.str().find("error motion: motion shake takes x, xy or z"), std::string::npos) << out.str();
    ShakeMonitor::stop();
    motion::MotionHardware::reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

TEST_F(ShellTest, DriverCutsTheNetworkAndMovesThePosition) {
    // A bare window is enough, since these commands act on the network and the position and touch
    // no tab.
    auto window = makeWindow();
    std::ostringstream out;
    HeadlessDriver driver(window, out);
    // A status that stands out: after the network is cut and joined again, ReachableViaWWAN proves
    // that the earlier status came back and not just any reachable one.
    net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(driver.execute("network off"));
    EXPECT_FALSE(net::Reachability::reachabilityForInternetConnection()->isReachable());
    EXPECT_TRUE(net::Reachability::isNetworkCut());
    EXPECT_TRUE(driver.execute("network on"));
    EXPECT_FALSE(net::Reachability::isNetworkCut());
    EXPECT_EQ(net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(),
              net::NetworkStatus::ReachableViaWWAN)
        << "back to what it was";
    // Ends the forced status, which is static and would otherwise hold for later tests.
    net::Reachability::setStatusForTesting(std::nullopt);

    EXPECT_TRUE(driver.execute("location 30.24 120.24"));
    std::vector<geo::Coordinate> fixes;
    geo::currentProvider()->start({[&](const geo::Location& l) { fixes.push_back(l.coordinate); }, {}});
    advance(0.1);
    // Stopped before the fixes are read: the callback refers to the local vector and must not run
    // once the test has returned.
    geo::currentProvider()->stop();
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(fixes[0].latitude, 30.24);
    EXPECT_DOUBLE_EQ(fixes[0].longitude, 120.24);
    EXPECT_EQ(driver.failures(), 0) << out.str();

    for (const char* line : {"network", "network maybe", "location 30.24", "location 91 0", "location a b", "location 1 2 3"})
        EXPECT_TRUE(driver.execute(line)) << line;
    // One failure for each of the six lines. Latitude 91 is among them because a latitude ends at
    // 90 degrees.
    EXPECT_EQ(driver.failures(), 6);
    EXPECT_NE(out.str().find("error network: network needs off or on"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error location: location needs a latitude and a longitude"), std::string::npos) << out.str();
    // The location command replaced the provider for the whole process; this brings back the
    // default one.
    geo::resetProvider();
}

// A view that handles its touches itself (no control, no recognizer), as a talk button does: it notes when
// and where each phase came on the main loop's clock.
class TouchLog : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<TouchLog> create(gfx::Rect frame) { return ui::makeRef<TouchLog>(frame); }
    // Grows together with times, so the same index in both means the same event. A test that reads
    // times after clearing one has to clear the other too.
    std::vector<std::string> phases;
    std::vector<double> times;
    gfx::Point lastPoint;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) override { note("began", touches); }
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event&) override { note("moved", touches); }
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event&) override { note("ended", touches); }
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event&) override { note("cancelled", touches); }

protected:
    using ui::View::View;

private:
    void note(const char* phase, const std::vector<ui::Touch>& touches) {
        phases.push_back(phase);
        // The main loop's clock is the one that advance moves, so the differences between these
        // times can be compared exactly with the seconds a command asked for.
        times.push_back(fnd::MainLoop::main().clock().now());
        // An event without touches leaves the last known point as it was, since front() on an
        // empty vector is not allowed.
        if (!touches.empty())
            lastPoint = touches.front().locationInWindow;
    }
};

TEST_F(ShellTest, DriverKeepsAPressOnAViewThatHandlesItsOwnTouches) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    auto stack = stackAt(shell, shell.tabBarController->selectedIndex());
    auto pad = TouchLog::create({20, 300, 200, 40});
    stack->topViewController()->view()->addSubview(pad);
    const gfx::Point centre = pad->convertPointToView(pad->bounds().center(), nullptr);
    const std::string at = std::to_string(centre.x) + " " + std::to_string(centre.y);

    // A hold lasts its seconds between the finger going down and coming up.
    EXPECT_TRUE(driver.execute("hold " + at + " 2.5"));
    // A hold sends no moved phase, because the finger comes up where it went down.
    ASSERT_EQ(pad->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_NEAR(pad->times[1] - pad->times[0], 2.5, 1e-6);

    // A press stays down across other commands until release, which may lift the finger elsewhere.
    pad->phases.clear();
    pad->times.clear();
    EXPECT_TRUE(driver.execute("press " + at));
    // One number is neither a point nor nothing, so this is an error. The finger has to stay down
    // all the same, which the single began phase below shows.
    EXPECT_TRUE(driver.execute("release 1"));
    EXPECT_TRUE(driver.execute("dump"));
    advance(0.7);
    EXPECT_EQ(pad->phases, std::vector<std::string>{"began"});
    EXPECT_TRUE(driver.execute("press " + at)) << "a second finger is refused, not fatal";
    EXPECT_TRUE(driver.execute("release 100 120"));
    EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "moved", "ended"}));
    // The driver takes screen points while a touch reports window points, so the window's own y is
    // subtracted. For a window at 0 both are 120.
    EXPECT_EQ(pad->lastPoint, (gfx::Point{100, 120 - shell.window->frame().y()}));
    // Only the advance of 0.7 s counts: the dump and the refused commands in between must not move
    // the clock.
    EXPECT_NEAR(pad->times[2] - pad->times[0], 0.7, 1e-6);
    EXPECT_TRUE(driver.execute("release"));
    // The release with one number, the second press while a finger was down, and the release with
    // none down.
    EXPECT_EQ(driver.failures(), 3) << out.str();
    EXPECT_NE(out.str().find("error release: no finger is down"), std::string::npos) << out.str();

    // waitfor runs the loop until a text shows, or fails after its seconds.
    auto late = ui::Label::create({20, 360, 100, 30});
    stack->topViewController()->view()->addSubview(late);
    // The text is set by a task on the main loop, so waitfor sees it only if it runs the loop and
    // does not just look once. The block holds its own reference to the label.
    fnd::MainLoop::main().post([late] { late->setText("到了"); });
    EXPECT_TRUE(driver.execute("waitfor 到了"));
    EXPECT_TRUE(driver.execute("waitfor 没来 0.05"));
    EXPECT_EQ(driver.failures(), 4);
    EXPECT_NE(out.str().find("error waitfor: no visible view showed \"没来\" in time"), std::string::npos) << out.str();

    // A long-press recognizer judges the press's length at release.
    auto press = ui::LongPressGestureRecognizer::create();
    press->setMinimumPressDuration(1.5);
    int held = 0;
    press->addAction([&](ui::GestureRecognizer&) { ++held; });
    pad->addGestureRecognizer(press);
    // Only the phases are cleared, which is enough here because the times are not read again.
    pad->phases.clear();
    EXPECT_TRUE(driver.execute("press " + at));
    advance(2);
    EXPECT_TRUE(driver.execute("release"));
    EXPECT_GT(held, 0);
    EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "cancelled"})) << "the recognizer took the touch";
}

// A screen nothing opens: the back camera's picture above a button that takes a photo with the picker.
class CameraStandIn : public ui::ViewController, public ui::ImagePickerControllerDelegate {
public:
    friend struct ui::Access;
    // Static, like the preview, so the test can read it without holding the screen. It keeps the
    // image alive, so the test lets go of both at its end.
    static inline gfx::ImageRef photo;
    static inline ui::Ref<ui::CaptureVideoPreviewLayer> preview;
    static ui::Ref<CameraStandIn> create() { return ui::makeRef<CameraStandIn>(); }

    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::whiteColor());
        // The layer is tied to the session right away, although the session gets its camera only
        // when the screen appears.
        preview = ui::CaptureVideoPreviewLayer::create(m_session);
        preview->setFrame({20, 20, 280, 200});
        view()->layer().addSublayer(preview);
        auto shutter = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
        shutter->setFrame({110, 240, 100, 40});
        shutter->setTitle("拍照", ui::ControlStateNormal);
        shutter->addAction([this](ui::Control&) {
            auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
            picker->setPickerDelegate(selfAs<ui::ImagePickerControllerDelegate>(this));
            presentViewController(picker, false);
        }, ui::ControlEventTouchUpInside);
        view()->addSubview(shutter);
    }
    void viewDidAppear(bool) override {
        for (const auto& camera : media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Video))
            if (camera->position() == media::CapturePosition::Back && m_session->inputs().empty())
                (void)m_session->addInput(media::CaptureDeviceInput::create(camera).value());
        m_session->startRunning();
    }
    // Pairs with the start on appearing: the session runs only while the screen is shown.
    void viewDidDisappear(bool) override { m_session->stopRunning(); }
    void imagePickerDidFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override {
        photo = media.originalImage;
        picker.dismissViewControllerAnimated(false);
    }

protected:
    CameraStandIn() = default;

private:
    std::shared_ptr<media::CaptureSession> m_session = media::CaptureSession::create();
};

// A PNG file of two halves, left and right, in the colours given (RGB).
std::string writeTwoColourPicture(const std::string& path, std::array<std::uint8_t, 3> left = {230, 20, 20},
                                  std::array<std::uint8_t, 3> right = {20, 20, 230}) {
    // Small and not square, so a photo with swapped sides or another scale would fail the size
    // checks of 8 and 6.
    const int w = 8, h = 6;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Columns 0 to 3 take the left colour and 4 to 7 the right one.
            const auto& colour = x < w / 2 ? left : right;
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], 255});
        }
    const auto png = gfx::codecs::encodePng(w, h, rgba);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                static_cast<std::streamsize>(png->size()));
    return path;
}

// Follows one picture from the file through the frames command to the preview on the screen and to
// the photo taken, then changes the picture while the camera runs.
TEST_F(ShellTest, DriverPushesScreensPlaysCameraPicturesAndSendsPageSchemesToTheHook) {
    rt::registerClass<CameraStandIn, ui::ViewController>("ShellCameraStandIn");
    media::CaptureDevices::shared().reset();
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::string folder = ::testing::TempDir() + "/shell-frames-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string picture = writeTwoColourPicture(folder + "/a.png");
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);

    // The camera plays the folder's picture: the stand-in's preview shows it, its photo is it.
    EXPECT_TRUE(driver.execute("frames " + folder));
    EXPECT_EQ(CameraPictures::paths(), std::vector<std::string>{picture});
    EXPECT_TRUE(driver.execute("push ShellCameraStandIn"));
    auto stack = stackAt(shell, shell.tabBarController->selectedIndex());
    ASSERT_TRUE(std::dynamic_pointer_cast<CameraStandIn>(stack->topViewController())) << out.str();
    advance(0.5);
    const std::string shot = folder + "/screen.shot";
    EXPECT_TRUE(driver.execute("screenshot " + shot));
    auto screen = ui::snapshotImage(*shell.window, 1);
    ASSERT_TRUE(screen);
    // The preview's layer has its corner at (20,20) in its view. Converting that point to the
    // window gives the origin from which the pixels below are counted.
    const gfx::Point origin = CameraStandIn::preview->superlayer()->view()->convertPointToView({20, 20}, nullptr);
    // Pixels read as red, green, blue, alpha: 230, 20, 20 and opaque is E6 14 14 FF. The preview
    // is 280 wide with its middle at 140, so 40 lies in the left half and 240 in the right.
    EXPECT_EQ((*screen)->pixelAt(int(origin.x) + 40, int(origin.y) + 100), 0xE61414FFu) << "red on the left";
    EXPECT_EQ((*screen)->pixelAt(int(origin.x) + 240, int(origin.y) + 100), 0x1414E6FFu) << "blue on the right";

    EXPECT_TRUE(driver.execute("tap 拍照"));
    advance(0.5);
    EXPECT_TRUE(driver.execute("camera"));
    ASSERT_TRUE(CameraStandIn::photo);
    const auto file = gfx::Image::imageWithContentsOfFile(picture);
    ASSERT_TRUE(file);
    ASSERT_EQ(CameraStandIn::photo->pixelWidth(), 8);
    ASSERT_EQ(CameraStandIn::photo->pixelHeight(), 6);
    // Pixel by pixel against the decoded file: the photo must be the picture itself, neither
    // scaled nor drawn again for the preview.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(CameraStandIn::photo->pixelAt(x, y), (*file)->pixelAt(x, y)) << x << "," << y;
    EXPECT_TRUE(driver.execute("back"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // Other pictures: the camera session that runs plays them at once.
    EXPECT_TRUE(driver.execute("push ShellCameraStandIn"));
    advance(0.5);
    // Both halves in one colour, so the pixel at the middle of the preview can be tested; 20, 200,
    // 40 is 14 C8 28 in the check below. The command is given a single file this time, not a
    // folder.
    const std::string green = writeTwoColourPicture(folder + "/green.png", {20, 200, 40}, {20, 200, 40});
    EXPECT_TRUE(driver.execute("frames " + green));
    advance(0.5);
    screen = ui::snapshotImage(*shell.window, 1);
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)->pixelAt(int(origin.x) + 140, int(origin.y) + 100), 0x14C828FFu) << "the new picture";
    EXPECT_TRUE(driver.execute("back"));

    // Page schemes go to the hook, as a page tap sends them; without one they are errors.
    std::vector<std::string> sent;
    // The hook is static and its block refers to the local vector, so it must be taken out before
    // the test ends.
    HeadlessDriver::setPageSchemeHook([&](const std::string& url) {
        sent.push_back(url);
        return true;
    });
    EXPECT_TRUE(driver.execute("open talkTo://seller"));
    EXPECT_TRUE(driver.execute("open bookCoverScan://"));
    EXPECT_EQ(sent, (std::vector<std::string>{"talkTo://seller", "bookCoverScan://"}));
    EXPECT_EQ(driver.failures(), 0) << out.str();
    // With the hook gone, the same talkTo line that has just succeeded becomes the last of the
    // five errors below.
    HeadlessDriver::setPageSchemeHook({});

    for (const char* line : {"push NoSuchScreenController", "push", "frames /no/such/folder", "frames", "open talkTo://seller"})
        EXPECT_TRUE(driver.execute(line)) << line;
    EXPECT_EQ(driver.failures(), 5);
    EXPECT_NE(out.str().find("error push: no screen class named \"NoSuchScreenController\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error frames: no picture at /no/such/folder"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error open: no page hook is installed for talkTo://seller"), std::string::npos) << out.str();
    EXPECT_EQ(CameraPictures::paths(), std::vector<std::string>{green}) << "a failed change keeps the pictures";

    // The chosen pictures, the two statics and the camera devices would outlive the test, so they
    // are dropped before the folder with the files is removed.
    CameraPictures::clear();
    CameraStandIn::photo.reset();
    CameraStandIn::preview.reset();
    media::CaptureDevices::shared().reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zm::app
