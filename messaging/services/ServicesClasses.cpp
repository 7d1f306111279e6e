/*
 * Registers the NTVBaseModelObject runtime class under its name, then installs the profile
 * requests, in one start-up call.
 */
#include "messaging/services/ServicesClasses.h"

#include "messaging/services/NTVBaseModelObject.h"
#include "messaging/services/WebApiRequests.h"
#include "platform/runtime/ClassDescription.h"

namespace zm::msg {

void registerServicesClasses() {
    rt::registerClass<NTVBaseModelObject>("NTVBaseModelObject");
    installProfileRequests();
}

}  // namespace zm::msg
