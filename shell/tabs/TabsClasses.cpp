/*
 * Registers the core classes first, then the tab-bar delegate and the login continuation under
 * their runtime names.
 */
#include "shell/tabs/TabsClasses.h"

#include "core/CoreClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/tabs/SystemTabBarDelegate.h"

namespace zm::tabs {

void registerClasses() {
    core::registerClasses();
    rt::registerClass<SystemTabBarDelegate>("SystemTabBarDelegate");
    rt::registerClass<LoginContinuation>(LoginContinuation::kClassName);
}

}  // namespace zm::tabs
