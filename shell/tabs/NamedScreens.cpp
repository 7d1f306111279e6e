/*
 * Builds a screen from its registered class name and can run an initialising selector on it. The
 * class and the argument count are checked before anything is created, and the selector before it
 * is performed, so a refusal gives null and not a half-prepared screen.
 */
#include "shell/tabs/NamedScreens.h"

#include "platform/runtime/Class.h"

namespace zm {

ui::Ref<ui::ViewController> makeNamedController(std::string_view className, std::string_view initSelector,
                                                 const std::vector<fnd::Value>& arguments) {
    const rt::Class* cls = rt::classNamed(className);
    const rt::Class* base = rt::ClassRegistry::classOf<ui::ViewController>();
    if (!cls || !base || !cls->isSubclassOfClass(base) || arguments.size() > 2)
        return nullptr;
    auto controller = std::dynamic_pointer_cast<ui::ViewController>(cls->createInstance());
    // Without a selector the new controller is returned as it is, and arguments given with it go
    // unused.
    if (!controller || initSelector.empty())
        return controller;
    if (!controller->respondsToSelector(initSelector))
        return nullptr;
    if (arguments.empty())
        (void)controller->performSelector(initSelector);
    else if (arguments.size() == 1)
        (void)controller->performSelector(initSelector, arguments[0]);
    else
        (void)controller->performSelector(initSelector, arguments[0], arguments[1]);
    return controller;
}

}  // namespace zm
