/*
 * Maps the name "ZMCodingImage" to its C++ type in the runtime's class registry.
 */
#include "shell/common/ShellCommonClasses.h"

#include "shell/common/ImageCategories.h"

#include "platform/runtime/ClassDescription.h"

namespace zm::shellcommon {

void registerClasses() { rt::registerClass<ZMCodingImage>("ZMCodingImage"); }

}  // namespace zm::shellcommon
