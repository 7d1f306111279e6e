/*
 * Registers the router's classes, then the delegate under the string name by which it is looked
 * up.
 */
#include "app/AppClasses.h"

#include "app/AppDelegate.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/router/RouterClasses.h"

namespace zm::app {

void registerClasses() {
    router::registerClasses();
    rt::registerClass<zumaro4zezevoAppDelegate>("zumaro4zezevoAppDelegate");
}

}  // namespace zm::app
