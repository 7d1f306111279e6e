#include "app/HeadlessDriver.h"
#include "app/MainTabs.h"
#include "app/Shell.h"
#include "app/ShakeMonitor.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SyntheticFrameSource.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace zm::app {
namespace {

class SearchRoot : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<SearchRoot> create() { return ui::makeRef<SearchRoot>(); }

protected:
    SearchRoot() { setTitle("search screen"); }
};

class ShellTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::registerClasses();
    }

    ui::Ref<ui::NavigationController> stackAt(const Shell& shell, std::size_t index) {
        return std::dynamic_pointer_cast<ui::NavigationController>(shell.tabBarController->viewControllers().at(index));
    }
};

TEST_F(ShellTest, TabsCarryTheirTagsWithMessagingAtIndexThreeAndEmptyTitledRoots) {
    const Shell shell = launchShell();
    ASSERT_TRUE(shell.window->isKeyWindow());
    const auto& stacks = shell.tabBarController->viewControllers();
    ASSERT_EQ(stacks.size(), mainTabs().size());
    std::set<int> tags;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        const int tag = stacks[i]->tabBarItem()->tag();
        EXPECT_TRUE(tags.insert(tag).second) << "tag " << tag << " twice";
        auto stack = stackAt(shell, i);
        ASSERT_TRUE(stack) << "tab " << i << " is no navigation stack";
        EXPECT_EQ(stack->topViewController()->title(), tabWithTag(tag)->title);
    }
    EXPECT_EQ(stacks[kMessagingTabIndex]->tabBarItem()->tag(), kTabMessaging);
    EXPECT_EQ(shell.tabBarController->selectedIndex(), 0u);
    EXPECT_EQ(tabWithTag(6), nullptr);
    EXPECT_EQ(shell.tabBarController->tabBar()->className(), "ZMTabBar");
}

TEST_F(ShellTest, ARegisteredRootClassFillsItsTab) {
    rt::registerClass<SearchRoot, ui::ViewController>("SearchTabRootController");
    const Shell shell = launchShell();
    auto stack = stackAt(shell, 1);
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchRoot>(stack->topViewController()));
}

TEST_F(ShellTest, AShakeReachingTheWindowPostsDeviceShakenOnce) {
    const Shell shell = launchShell();
    int heard = 0;
    const void* sender = nullptr;
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kDeviceShakenNotification, nullptr, [&](const fnd::Notification& n) {
            ++heard;
            sender = n.object;
        });
    ui::testing::shake(*shell.window);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sender, shell.window.get());

    // A shake fed to the accelerometer reaches the window through the shake monitor; a tilt does not.
    motion::MotionFeed::tilt({0.8, 0.2, -0.5});
    ShakeMonitor::watch(shell.window);
    advance(2);
    EXPECT_EQ(heard, 1);
    motion::MotionFeed::shake();
    advance(1);
    EXPECT_EQ(heard, 2);
    ShakeMonitor::stop();
    motion::MotionHardware::reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

TEST_F(ShellTest, DriverTapsTabsByTitleGoesBackAndReportsErrors) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);

    EXPECT_TRUE(driver.execute("tap 购物车"));
    EXPECT_EQ(shell.tabBarController->selectedIndex(), 2u);

    auto stack = stackAt(shell, 2);
    stack->pushViewController(ui::ViewController::create(), false);
    EXPECT_TRUE(driver.execute("back"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(driver.failures(), 0);

    // Each of these fails on its own and the session goes on.
    for (const char* line : {"back", "tap no such text", "frobnicate", "wait soon", "type abc"})
        EXPECT_TRUE(driver.execute(line)) << line;
    EXPECT_EQ(driver.failures(), 5);
    EXPECT_NE(out.str().find("error frobnicate: unknown command"), std::string::npos);

    EXPECT_TRUE(driver.execute("# a comment"));
    EXPECT_TRUE(driver.execute(""));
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
    EXPECT_NE(dump.find("ok tap\nMotionWindow (0,0 320x480)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TabBarButton"), std::string::npos);
    EXPECT_NE(dump.find("\"消息\""), std::string::npos);
}

TEST_F(ShellTest, DriverSwipesScrollViewsAndSwipeRecognizers) {
    const Shell shell = launchShell();
    std::ostringstream out;
    HeadlessDriver driver(shell.window, out);
    auto root = stackAt(shell, 0)->topViewController();
    auto scroll = ui::ScrollView::create({0, 0, 320, 300});
    scroll->setContentSize({320, 2000});
    root->view()->addSubview(scroll);

    EXPECT_TRUE(driver.execute("swipe 160 250 160 150"));
    EXPECT_EQ(scroll->contentOffset().y, 100);

    int swipes = 0;
    auto recognizer = ui::SwipeGestureRecognizer::create();
    recognizer->setDirection(ui::SwipeDirectionLeft);
    recognizer->addAction([&](ui::GestureRecognizer&) { ++swipes; });
    scroll->addGestureRecognizer(recognizer);
    EXPECT_TRUE(driver.execute("swipe 200 200 40 210"));
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(scroll->contentOffset().y, 100);

    EXPECT_TRUE(driver.execute("swipe 160 200 160 200"));
    EXPECT_TRUE(driver.execute("open nothing://here"));
    EXPECT_EQ(driver.failures(), 2);
    EXPECT_NE(out.str().find("error open: nothing opens nothing://here"), std::string::npos) << out.str();
}

class PictureTaken : public ui::ImagePickerControllerDelegate {
public:
    int taken = 0;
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
    advance(0.5);
    EXPECT_TRUE(driver.execute("camera"));
    EXPECT_EQ(taken->taken, 1);
    EXPECT_TRUE(driver.execute("pick x"));
    EXPECT_EQ(driver.failures(), 2);
    ui::ImagePickerController::setCameraFactory({});
    stack->dismissViewControllerAnimated(false);

    // Motion: a fed shake reaches the window as the device-shaken notification.
    int shakes = 0;
    auto handle = fnd::NotificationCenter::defaultCenter().addObserverForName(
        kDeviceShakenNotification, nullptr, [&](const fnd::Notification&) { ++shakes; });
    EXPECT_TRUE(driver.execute("motion tilt 0 -1 0"));
    advance(1);
    EXPECT_EQ(shakes, 0);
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
    for (const char* line : {"motion tilt 0 0", "motion spin", "pick 0", "motion shake y", "motion shake x z"})
        EXPECT_TRUE(driver.execute(line)) << line;
    EXPECT_EQ(driver.failures(), 7);
    EXPECT_NE(out.str().find("error motion: motion shake takes x, xy or z"), std::string::npos) << out.str();
    ShakeMonitor::stop();
    motion::MotionHardware::reset();
    fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

}  // namespace
}  // namespace zm::app
