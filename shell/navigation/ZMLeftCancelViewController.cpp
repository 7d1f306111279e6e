#include "shell/navigation/ZMLeftCancelViewController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"

namespace zm {

void addCancelButtonWhenStackRoot(ui::ViewController& controller, std::function<void()> cancel) {
    // Only the stack's own root: a page held by another screen of the stack (a home page) reaches the same
    // stack through its parent but is no root of it.
    const ui::NavigationController* stack = controller.navigationController();
    if (!stack || stack->viewControllers().size() != 1 || stack->viewControllers().front().get() != &controller)
        return;
    auto button = ui::BarButtonItem::createWithTitle(kCancelButtonTitle, ui::BarButtonItemStyle::Bordered);
    button->setAction([cancel = std::move(cancel)](ui::BarButtonItem&) { cancel(); });
    controller.navigationItem()->setLeftBarButtonItem(button);
}

namespace {

// The cancel action: the controller is reached weakly, as the button outlives nothing it should keep.
template <class C>
std::function<void()> cancelOf(C& controller) {
    rt::Weak<ui::ViewController> weak = controller.self();
    return [weak] {
        if (auto self = std::dynamic_pointer_cast<C>(weak.lock()))
            self->cancelButtonClicked();
    };
}

// The modally presented controller that holds this one: its navigation stack, else itself.
void dismissPresentedStack(ui::ViewController& controller) {
    if (ui::NavigationController* stack = controller.navigationController())
        stack->dismissViewControllerAnimated(true);
    else
        controller.dismissViewControllerAnimated(true);
}

}  // namespace

void ZMLeftCancelViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    addCancelButtonWhenStackRoot(*this, cancelOf(*this));
}

void ZMLeftCancelViewController::cancelButtonClicked() { dismissPresentedStack(*this); }

void ZMLeftCancelTableViewController::describeClass(rt::ClassDescription<ZMLeftCancelTableViewController>& d) {
    d.add("hideCancelButton", &ZMLeftCancelTableViewController::hideCancelButton,
          &ZMLeftCancelTableViewController::setHideCancelButton);
}

void ZMLeftCancelTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    if (!m_hideCancelButton)
        addCancelButtonWhenStackRoot(*this, cancelOf(*this));
}

void ZMLeftCancelTableViewController::cancelButtonClicked() { dismissPresentedStack(*this); }

}  // namespace zm
