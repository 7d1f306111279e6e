#pragma once
// A navigation stack whose root can be switched between controllers of different classes; each root it
// has shown is kept and shown again when its class is asked for once more.

#include "platform/ui/NavigationController.h"

namespace rt {
class Class;
}

namespace zm {

class UISwitchableNavigationController : public ui::NavigationController {
public:
    friend struct ui::Access;
    static rt::Ref<UISwitchableNavigationController> create() { return ui::makeRef<UISwitchableNavigationController>(); }

    // Pops to the root (not animated) and answers it when it is of the class (or a subclass); else the
    // last kept root of the class, else a new one, becomes the only controller. None for a class that is
    // not a view-controller class.
    rt::Ref<ui::ViewController> switchRootToControllerClass(const rt::Class* controllerClass);
    const std::vector<rt::Ref<ui::ViewController>>& rootViewControllers() const { return m_rootViewControllers; }

protected:
    UISwitchableNavigationController() = default;

private:
    void showOnly(const rt::Ref<ui::ViewController>& root);

    std::vector<rt::Ref<ui::ViewController>> m_rootViewControllers;
    bool m_keepsRoots = false;
};

}  // namespace zm
