#include "scanner/screens/ScannerScreensClasses.h"

#include "scanner/screens/FennixResult.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::scannerscreens {

void registerClasses() {
    rt::registerClass<FennixResult>("FennixResult");
}

}  // namespace zm::scannerscreens
