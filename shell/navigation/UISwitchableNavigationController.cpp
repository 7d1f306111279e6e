/*
 * Swaps the bottom controller of a navigation stack by class, trying the current root first, then
 * the kept roots, then a new instance; screens pushed above the old root are dropped on each
 * successful switch.
 */
#include "shell/navigation/UISwitchableNavigationController.h"

#include "platform/runtime/Class.h"

namespace zm {

rt::Ref<ui::ViewController> UISwitchableNavigationController::switchRootToControllerClass(
    const rt::Class* controllerClass) {
    if (!controllerClass)
        return nullptr;
    const auto& stack = viewControllers();
    if (!stack.empty() && stack.front()->isKindOfClass(controllerClass)) {
        auto root = stack.front();
        popToRootViewControllerAnimated(false);
        return root;
    }
    // Runs once, at the first switch the current root can't satisfy, and saves that root before it
    // is replaced. With root A, asking for B keeps A then B, so a later request for A finds the
    // same object.
    if (!m_keepsRoots) {
        m_keepsRoots = true;
        m_rootViewControllers.reserve(2);
        if (!stack.empty())
            m_rootViewControllers.push_back(stack.front());
    }
    // Newest first, so of two kept roots that both match, the later one wins.
    for (auto it = m_rootViewControllers.rbegin(); it != m_rootViewControllers.rend(); ++it) {
        if ((*it)->isKindOfClass(controllerClass)) {
            auto root = *it;
            showOnly(root);
            return root;
        }
    }
    auto made = std::dynamic_pointer_cast<ui::ViewController>(controllerClass->createInstance());
    if (!made)
        return nullptr;
    m_rootViewControllers.push_back(made);
    showOnly(made);
    return made;
}

void UISwitchableNavigationController::showOnly(const rt::Ref<ui::ViewController>& root) {
    setViewControllers({root}, false);
    popToRootViewControllerAnimated(false);
}

}  // namespace zm
