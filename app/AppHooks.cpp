/*
 * Holds the process's one AppHooks object, built empty on first use.
 */
#include "app/AppHooks.h"

namespace zm::app {

AppHooks& appHooks() {
    static AppHooks hooks;
    return hooks;
}

}  // namespace zm::app
