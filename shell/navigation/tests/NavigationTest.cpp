/*
 * Checks the skinned navigation stack: the pictures its bar hands to back and bar buttons, the
 * buttons' sizes and states, what push and pop do to a screen's items, switching between root
 * screens and the cancel button of presented stacks. Skinning depends on the stack having its own
 * kind of bar and on the system version, so tests replace either one to see it switched off.
 * Pictures are mostly compared by identity with those the bar holds, and two snapshots check that
 * the skin is really drawn. Several expectations depend on order, since a skin must be chosen
 * before the push that uses it and a button setting made before the view loads.
 */
#include "shell/navigation/tests/NavigationTestSupport.h"

#include "shell/navigation/BarSkin.h"
#include "shell/navigation/UISwitchableNavigationController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/navigation/ZMLeftCancelViewController.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace zm {
namespace {

using navtest::NavigationScreenTest;

rt::Ref<ui::ViewController> screenTitled(const std::string& title) {
    auto screen = ui::ViewController::create();
    screen->setTitle(title);
    return screen;
}

class NavigationTest : public NavigationScreenTest {
protected:
    // A stack in a window, laid out and shown.
    rt::Ref<ZMNavigationController> stackInWindow(const rt::Ref<ui::ViewController>& root) {
        // The window is kept in a member, so it outlives this helper and the stack stays on screen
        // for the rest of the test.
        auto stack = ZMNavigationController::createWithRootViewController(root);
        window = makeWindow();
        window->setRootViewController(stack);
        runUntilIdle();
        return stack;
    }
    static ui::NavigationBarButton* backButtonOf(ui::NavigationController& stack) {
        // The back button's view is made during layout, so layout is forced first. The result is
        // null when there is no back button or it is of another kind, so callers check it before
        // use.
        stack.navigationBar()->layoutIfNeeded();
        return dynamic_cast<ui::NavigationBarButton*>(stack.navigationBar()->backButtonView().get());
    }

    rt::Ref<ui::Window> window;
};

TEST_F(NavigationTest, PushedScreenShowsABackButtonTitledAfterTheCoveredScreenInTheShoppingSkin) {
    auto stack = stackInWindow(screenTitled("我的收藏"));
    // The title on the back button comes from the covered screen, not from the one being pushed,
    // so the two titles differ to tell them apart.
    stack->pushViewController(screenTitled("宝贝详情"), false);
    runUntilIdle();
    auto* back = backButtonOf(*stack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->displayedText(), "我的收藏");
    auto* bar = stack->realNavigationBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->theBackButtonBackgroundImage(), nullptr);
    // This compares the picture objects themselves, so a lookalike loaded a second time would not
    // pass.
    EXPECT_EQ(back->currentBackgroundImage(), bar->theBackButtonBackgroundImage());
    EXPECT_EQ(bar->theBackButtonBackgroundImage()->leftCapWidth(), 10);

    // The bar is the orange shopping picture and the back button wears its own picture.
    auto picture = snapshot("navigation_back_button");
    ASSERT_TRUE(picture);
    // The point is (300, 42), the same one that the messaging skin test samples: red is above 200
    // here and below 140 there, so mixing up the two skins fails one of the tests.
    const auto barPixel = picture->pixelAt(300, 22 + 20);
    EXPECT_GT(red(barPixel), 200);
    EXPECT_LT(blue(barPixel), 80);
}

TEST_F(NavigationTest, AnUntitledCoveredScreenGivesTheBackButtonTheDefaultTitle) {
    auto stack = stackInWindow(ui::ViewController::create());
    stack->pushViewController(screenTitled("B"), false);
    runUntilIdle();
    auto* back = backButtonOf(*stack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->displayedText(), kBackButtonTitle);
}

TEST_F(NavigationTest, APlainSystemBarSkinsNothing) {
    auto root = screenTitled("A");
    auto right = ui::BarButtonItem::createWithTitle("编辑", ui::BarButtonItemStyle::Bordered);
    root->navigationItem()->setRightBarButtonItem(right);
    auto stack = ZMNavigationController::createWithRootViewController(root);
    // With a plain bar in place there is no skinned bar to take pictures from, so
    // realNavigationBar is null and the push must leave the back item and the right button
    // untouched.
    stack->setNavigationBar(ui::NavigationBar::create());
    stack->pushViewController(screenTitled("B"), false);
    EXPECT_EQ(root->navigationItem()->backBarButtonItem(), nullptr);
    EXPECT_EQ(right->backgroundImage(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(stack->realNavigationBar(), nullptr);
}

TEST_F(NavigationTest, SkinsSwitchAndTheNextPushWearsTheNewPictures) {
    auto root = screenTitled("A");
    auto stack = stackInWindow(root);
    auto* bar = stack->realNavigationBar();
    // The skin is switched before the push because it is the push that dresses the covered
    // screen's back item with the bar's current pictures.
    bar->restoreToQuillixDefault();
    stack->pushViewController(screenTitled("B"), false);
    const auto& back = root->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->backButtonBackgroundImage(ui::ControlStateNormal), bar->theBackButtonBackgroundImage());
    // The cap width tells the skins apart: 15 for this back picture against 10 in the shopping
    // skin.
    EXPECT_EQ(bar->theBackButtonBackgroundImage()->leftCapWidth(), 15);
    EXPECT_EQ(bar->theButtonBackgroundImage()->leftCapWidth(), 5);
    auto picture = snapshot("navigation_messaging_skin");
    ASSERT_TRUE(picture);
    const auto barPixel = picture->pixelAt(300, 42);
    EXPECT_LT(red(barPixel), 140);  // the slate messaging bar, not the orange one

    // Going back to the system look clears the pictures, so the bar has none left to hand to
    // buttons.
    bar->restoreToSystemDefault();
    EXPECT_EQ(bar->backgroundImage(ui::BarMetrics::Default), nullptr);
    EXPECT_EQ(bar->theBackButtonBackgroundImage(), nullptr);
    EXPECT_EQ(bar->theButtonBackgroundHighlightedImage(), nullptr);
}

TEST_F(NavigationTest, PopStripsTheLeavingScreensButtonsButNeverTheRoots) {
    auto root = screenTitled("A");
    auto rootButton = ui::BarButtonItem::createWithTitle("设置", ui::BarButtonItemStyle::Bordered);
    root->navigationItem()->setRightBarButtonItem(rootButton);
    auto stack = stackInWindow(root);
    auto pushed = screenTitled("B");
    pushed->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithTitle("完成", ui::BarButtonItemStyle::Done));
    stack->pushViewController(pushed, false);
    // A Done item also gets a picture for the selected state; this is checked before the pop,
    // which takes the item away.
    EXPECT_NE(pushed->navigationItem()->rightBarButtonItem()->backgroundImage(ui::ControlStateSelected), nullptr);
    EXPECT_EQ(stack->popViewControllerAnimated(false), pushed);
    EXPECT_EQ(pushed->navigationItem()->rightBarButtonItem(), nullptr);
    // The root cannot be popped, so the call returns null. It must also stop before the stripping
    // step, or the root would lose its button while still on screen.
    EXPECT_EQ(stack->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(root->navigationItem()->rightBarButtonItem(), rootButton);
    EXPECT_EQ(rootButton->backgroundImage(ui::ControlStateNormal), stack->realNavigationBar()->theButtonBackgroundImage());
}

TEST_F(NavigationTest, BeforeSystemVersionFiveTheBarIsBlackWithTheSkinTintAndButtonsStayPlain) {
    // The version is lowered before the bar is created, since the bar takes its look on creation:
    // a black style with a tint in place of a background picture.
    fnd::Device::current().setSystemVersion("4.3");
    auto bar = ZMNavigationBar::create();
    EXPECT_EQ(bar->barStyle(), ui::BarStyle::Black);
    EXPECT_EQ(bar->tintColor(), gfx::Color::rgb255(245, 138, 0));
    EXPECT_EQ(bar->backgroundImage(ui::BarMetrics::Default), nullptr);
    bar->restoreToQuillixDefault();
    EXPECT_EQ(bar->tintColor(), gfx::Color::rgb255(83, 86, 101));

    auto item = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction("保存", ui::BarButtonItemStyle::Bordered, {});
    // On the old version the factory returns an ordinary bar button item, so callers must not
    // count on getting a ZMBarButtonItem back.
    EXPECT_FALSE(std::dynamic_pointer_cast<ZMBarButtonItem>(item));
    EXPECT_EQ(item->title(), "保存");
    EXPECT_EQ(item->backgroundImage(ui::ControlStateNormal), nullptr);
    auto system = ZMBarButtonItem::createBarButtonItemWithSystemItemTargetAction(ui::BarButtonSystemItem::Add, {});
    EXPECT_EQ(system->backgroundImage(ui::ControlStateNormal), nullptr);

    auto stack = ZMNavigationController::createWithRootViewController(screenTitled("A"));
    stack->pushViewController(screenTitled("B"), false);
    // The push itself skips the skin as well: the covered screen gets no back item of its own.
    EXPECT_EQ(stack->viewControllers().front()->navigationItem()->backBarButtonItem(), nullptr);
}

TEST_F(NavigationTest, TitleButtonsMeasureTheirTitleAndFireOnTouchUp) {
    int fired = 0;
    auto untitled = ZMBarButtonItem::buttonWithTitleTargetAction("", [&] { ++fired; });
    // An empty title measures nothing, so the 16 points left over are the padding that is added to
    // any title's width.
    EXPECT_EQ(untitled->frame().size.width, 16);
    EXPECT_EQ(untitled->frame().size.height, 30);  // the button picture's height
    auto titled = ZMBarButtonItem::buttonWithTitleTargetAction("分享", [&] { ++fired; });
    // The expected width is measured with the button's own font and a limit of 1e9, large enough
    // that the title is not cut; the same 16 points of padding are then added.
    EXPECT_EQ(titled->frame().size.width,
              gfx::sizeWithFontForWidth("分享", gfx::Font::boldSystemFont(12), 1e9, gfx::LineBreakMode::TailTruncation).width + 16);
    ASSERT_NE(titled->backgroundImageForState(ui::ControlStateNormal), nullptr);
    EXPECT_NE(titled->backgroundImageForState(ui::ControlStateDisabled), titled->backgroundImageForState(ui::ControlStateNormal));
    EXPECT_NE(titled->backgroundImageForState(ui::ControlStateHighlighted), titled->backgroundImageForState(ui::ControlStateNormal));
    // Selected and highlighted share one picture, so a pressed button and a Done button look
    // alike.
    EXPECT_EQ(titled->backgroundImageForState(ui::ControlStateSelected), titled->backgroundImageForState(ui::ControlStateHighlighted));
    EXPECT_EQ(titled->titleColorForState(ui::ControlStateDisabled), gfx::Color::white(1, 0.5));
    titled->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(fired, 1);

    auto arrow = skinPicture("bundle://leftArrow.png");
    ASSERT_TRUE(arrow);
    auto pictured = ZMBarButtonItem::buttonWithImageTargetAction(arrow, {});
    // A picture button takes its height from the picture plus 11 points. Its width is checked just
    // as a minimum, the picture's width plus 16.
    EXPECT_EQ(pictured->frame().size.height, arrow->size().height + 11);
    EXPECT_GE(pictured->frame().size.width, arrow->size().width + 16);
}

TEST_F(NavigationTest, DoneStyleSelectsAForcedCustomButtonAndBorderedDeselectsIt) {
    int fired = 0;
    // The final argument forces a real button as the item's custom view even on a system that
    // could skin the item itself.
    auto item = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetActionForceCustomView(
        "完成", ui::BarButtonItemStyle::Done, [&] { ++fired; }, true);
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isSelected());
    // A custom view does not follow the item's style by itself, so the change made after creation
    // has to be passed on to the button's selected state.
    item->setStyle(ui::BarButtonItemStyle::Bordered);
    EXPECT_FALSE(button->isSelected());
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(fired, 1);

    auto skinned = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction("编辑", ui::BarButtonItemStyle::Bordered,
                                                                                 [&] { ++fired; });
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMBarButtonItem>(skinned));
    EXPECT_NE(skinned->backgroundImage(ui::ControlStateHighlighted), nullptr);
    skinned->sendAction();
    // The counter is shared with the custom button above, so two means that each of the two items
    // fired once.
    EXPECT_EQ(fired, 2);
    auto refresh = ZMBarButtonItem::createBarButtonItemWithSystemItemTargetAction(ui::BarButtonSystemItem::Refresh, {});
    EXPECT_EQ(refresh->systemItem(), ui::BarButtonSystemItem::Refresh);
    EXPECT_NE(refresh->backgroundImage(ui::ControlStateDisabled), nullptr);
}

TEST_F(NavigationTest, TheInterfaceFileGivesASkinnedStackHoldingTheRoot) {
    auto root = screenTitled("登录");
    auto stack = ZMNavigationController::createCustomNavigationControlelrWithRootViewController(root);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers(), std::vector<rt::Ref<ui::ViewController>>{root});
    EXPECT_NE(stack->realNavigationBar(), nullptr);

    // The interface file is replaced by one that holds an ordinary navigation controller. The
    // creator must then give null and not pass off a stack of the wrong type.
    ui::InterfaceFile::registerFactory(kNavigationInterfaceFile, [](rt::Object*) {
        ui::InterfaceObjects objects;
        objects.controllers.push_back(ui::NavigationController::create());
        return objects;
    });
    EXPECT_EQ(ZMNavigationController::createCustomNavigationControlelrWithRootViewController(root), nullptr);
    // The registration is shared by the process, so the real one is put back for later tests. The
    // check before it does not end the test on failure, so this line always follows it.
    ZMNavigationController::registerInterfaceFile();
}

// Two distinct classes are needed because the switchable stack is asked for a root by class.
class FirstRoot : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<FirstRoot> create() { return ui::makeRef<FirstRoot>(); }
protected:
    FirstRoot() = default;
};
class SecondRoot : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<SecondRoot> create() { return ui::makeRef<SecondRoot>(); }
protected:
    SecondRoot() = default;
};

TEST_F(NavigationTest, SwitchingRootsAlternatelyReusesTwoInstances) {
    // The classes are registered by name so that the runtime can create the instances; the
    // returned descriptions are what the stack is given.
    const auto& first = rt::registerClass<FirstRoot, ui::ViewController>("NavTestFirstRoot");
    const auto& second = rt::registerClass<SecondRoot, ui::ViewController>("NavTestSecondRoot");
    auto stack = UISwitchableNavigationController::create();
    auto a = stack->switchRootToControllerClass(&first);
    // A screen is pushed on the first root so that the next switch has something to clear: the
    // stack must then hold the new root alone.
    stack->pushViewController(screenTitled("pushed"), false);
    auto b = stack->switchRootToControllerClass(&second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(stack->viewControllers(), std::vector<rt::Ref<ui::ViewController>>{b});
    // Coming back to a class returns the instance made before, and asking for the class already
    // shown returns it again. After five switches there are therefore still two roots.
    EXPECT_EQ(stack->switchRootToControllerClass(&first), a);
    EXPECT_EQ(stack->switchRootToControllerClass(&second), b);
    EXPECT_EQ(stack->switchRootToControllerClass(&second), b);
    EXPECT_EQ(stack->rootViewControllers().size(), 2u);
    // A view class is known to the runtime but makes no screen, so the switch is refused with
    // null.
    EXPECT_EQ(stack->switchRootToControllerClass(rt::ClassRegistry::classOf<ui::View>()), nullptr);
}

// --- the cancel button of presented stacks ---

TEST_F(NavigationTest, OnlyTheRootOfAPresentedStackGetsACancelButtonThatDismissesTheStack) {
    auto host = stackInWindow(screenTitled("首页"));
    auto presentedRoot = ZMLeftCancelViewController::create();
    auto presented = ZMNavigationController::createWithRootViewController(presentedRoot);
    // The stack has to be presented, not merely built, for the cancel button to have something to
    // dismiss.
    host->presentViewController(presented, false);
    runUntilIdle();
    const auto& cancel = presentedRoot->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->title(), kCancelButtonTitle);
    EXPECT_EQ(cancel->style(), ui::BarButtonItemStyle::Bordered);

    // A page held by the root (as the home strip holds its pages) reaches the stack but is no root of it.
    auto page = ZMLeftCancelViewController::create();
    page->setParent(presentedRoot);
    // Asking for the view makes it load, which is when the cancel button is decided; without this
    // call the check below would pass for the wrong reason. The same goes for the second screen.
    page->view();
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem(), nullptr);

    auto second = ZMLeftCancelViewController::create();
    presented->pushViewController(second, false);
    second->view();
    EXPECT_EQ(second->navigationItem()->leftBarButtonItem(), nullptr);

    cancel->sendAction();
    // The dismissal may take time, so the clock is moved on before the host is asked whether it
    // still presents anything.
    ui::testing::advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(NavigationTest, ATableScreenThatHidesTheCancelButtonNeverShowsIt) {
    for (bool hide : {false, true}) {
        auto table = ZMLeftCancelTableViewController::create();
        // This must come before the view is loaded, as the button is put in at that point.
        table->setHideCancelButton(hide);
        auto stack = ZMNavigationController::createWithRootViewController(table);
        table->view();
        // The button's absence is compared with the flag itself, so one line checks both
        // directions: shown when false, missing when true.
        EXPECT_EQ(table->navigationItem()->leftBarButtonItem() == nullptr, hide) << hide;
    }
}

}  // namespace
}  // namespace zm
