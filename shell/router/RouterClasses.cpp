#include "shell/router/RouterClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/router/ZumcodeConvertUtility.h"
#include "shell/tabs/TabsClasses.h"

namespace zm::router {

void registerClasses() {
    models::registerClasses();
    tabs::registerClasses();
    rt::registerClass<ZumcodeConvertUtility>("ZumcodeConvertUtility");
    // Picture addresses get size suffixes only on the picture CDN.
    AppExecEnvHelper::setPictureServerTest(&ZMURLRecognizeHelper::isZumaroCdnURL);
}

}  // namespace zm::router
