/*
 * Runs a navigation stack and dresses its screens from the bar's current skin.
 * setBarButtonItemsOfController does the dressing; appearing, pushing and popping call it around
 * the base class's own work, so a screen picks up the current pictures and title each time.
 * Controllers come straight from create or out of an interface file, whose registered factory
 * calls create as well.
 */
#include "shell/navigation/ZMNavigationController.h"

#include "shell/navigation/BarSkin.h"
#include "shell/navigation/ZMNavigationBar.h"

#include "platform/ui/InterfaceFile.h"

#include <typeinfo>

namespace zm {

rt::Ref<ZMNavigationController> ZMNavigationController::create() {
    auto controller = ui::makeRef<ZMNavigationController>();
    controller->setNavigationBar(ZMNavigationBar::create());
    return controller;
}

rt::Ref<ZMNavigationController> ZMNavigationController::createWithRootViewController(
    const rt::Ref<ui::ViewController>& root) {
    auto controller = create();
    // A null root leaves the stack as create made it.
    if (root)
        controller->setViewControllers({root});
    return controller;
}

void ZMNavigationController::registerInterfaceFile() {
    ui::InterfaceFile::registerFactory(kNavigationInterfaceFile, [](rt::Object*) {
        ui::InterfaceObjects objects;
        objects.controllers.push_back(create());
        return objects;
    });
}

rt::Ref<ZMNavigationController> ZMNavigationController::createCustomNavigationControlelrWithRootViewController(
    const rt::Ref<ui::ViewController>& root) {
    auto objects = ui::InterfaceFile::load(kNavigationInterfaceFile);
    if (!objects)
        return nullptr;
    for (const auto& candidate : objects->controllers) {
        const ui::ViewController* made = candidate.get();
        // An exact type match: a subclass is passed over, and the match is what makes the static
        // cast below valid. The first match is used and later ones are ignored.
        if (!made || typeid(*made) != typeid(ZMNavigationController))
            continue;
        auto controller = std::static_pointer_cast<ZMNavigationController>(candidate);
        controller->setViewControllers({root});
        return controller;
    }
    return nullptr;
}

ZMNavigationBar* ZMNavigationController::realNavigationBar() const {
    return dynamic_cast<ZMNavigationBar*>(navigationBar().get());
}

void ZMNavigationController::setBarButtonItemsOfController(ui::ViewController& controller) {
    const auto& bar = navigationBar();
    const ui::NavigationBar* shown = bar.get();
    // The bar must be exactly a ZMNavigationBar; with a subclass the screen is left undressed,
    // although realNavigationBar would return that bar.
    if (!hasBarButtonAppearance() || !shown || typeid(*shown) != typeid(ZMNavigationBar))
        return;
    const auto& skin = static_cast<const ZMNavigationBar&>(*bar);
    const auto& item = controller.navigationItem();
    for (const auto& button : {item->leftBarButtonItem(), item->rightBarButtonItem()}) {
        if (!button)
            continue;
        button->setBackgroundImage(skin.theButtonBackgroundImage(), ui::ControlStateNormal);
        button->setBackgroundImage(skin.theButtonBackgroundHighlightedImage(), ui::ControlStateHighlighted);
        button->setBackgroundImage(skin.theButtonBackgroundHighlightedImage(), ui::ControlStateSelected);
    }
    auto back = item->backBarButtonItem();
    const std::string title = controller.title().empty() ? kBackButtonTitle : controller.title();
    // An existing back item is kept and retitled, so a title changed since the last dressing is
    // picked up.
    if (back) {
        back->setTitle(title);
    } else {
        back = ui::BarButtonItem::createWithTitle(title, ui::BarButtonItemStyle::Bordered);
        item->setBackBarButtonItem(back);
    }
    back->setBackButtonBackgroundImage(skin.theBackButtonBackgroundImage(), ui::ControlStateNormal);
    back->setBackButtonBackgroundImage(skin.theBackButtonBackgroundHighlightedImage(), ui::ControlStateHighlighted);
    bar->setNeedsDisplay();
}

void ZMNavigationController::viewWillAppear(bool animated) {
    ui::NavigationController::viewWillAppear(animated);
    if (auto top = topViewController())
        setBarButtonItemsOfController(*top);
}

void ZMNavigationController::pushViewController(const rt::Ref<ui::ViewController>& controller, bool animated) {
    // The covered screen is dressed before the base push, because its back item is the one the
    // pushed screen shows and its title or the skin may have changed since it was last dressed.
    if (auto top = topViewController())
        setBarButtonItemsOfController(*top);
    ui::NavigationController::pushViewController(controller, animated);
    if (controller)
        setBarButtonItemsOfController(*controller);
}

rt::Ref<ui::ViewController> ZMNavigationController::popViewControllerAnimated(bool animated) {
    // The root stays, and keeps its buttons.
    if (auto top = topViewController(); top && viewControllers().size() > 1) {
        // Done before the base pop, while topViewController is still the screen that leaves. With
        // two screens the size is 2 and the top one is stripped; with one screen nothing is
        // removed.
        top->navigationItem()->setLeftBarButtonItem(nullptr);
        top->navigationItem()->setRightBarButtonItem(nullptr);
    }
    auto popped = ui::NavigationController::popViewControllerAnimated(animated);
    // Dresses the screen now on top, since the skin may have changed while it was covered.
    if (auto top = topViewController())
        setBarButtonItemsOfController(*top);
    return popped;
}

}  // namespace zm
