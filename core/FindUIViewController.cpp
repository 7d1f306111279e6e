/*
 * Finds a view's controller by a loop over nextResponder; the first function merely forwards to
 * the second.
 */
#include "core/FindUIViewController.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace zm {

ui::Ref<ui::ViewController> firstAvailableUIViewController(const ui::View& view) {
    return traverseResponderChainForUIViewController(view);
}

ui::Ref<ui::ViewController> traverseResponderChainForUIViewController(const ui::View& view) {
    for (ui::Responder* next = view.nextResponder(); next;) {
        // shared_from_this joins the existing ownership, so the answer keeps the controller alive;
        // the cast brings it back to the controller type.
        if (auto* controller = dynamic_cast<ui::ViewController*>(next))
            return std::dynamic_pointer_cast<ui::ViewController>(controller->shared_from_this());
        auto* superview = dynamic_cast<ui::View*>(next);
        if (!superview)
            return nullptr;
        next = superview->nextResponder();
    }
    return nullptr;
}

}  // namespace zm
