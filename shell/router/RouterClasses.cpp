#include "shell/router/RouterClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/router/ZumcodeConvertUtility.h"
#include "shell/tabs/TabsClasses.h"

namespace zm::router {

void registerClasses() {
    models::registerClasses();
    tabs::registerClasses();
    rt::registerClass<ZumcodeConvertUtility>("ZumcodeConvertUtility");
}

}  // namespace zm::router
