/*
 * Enters the core layer's classes in the runtime under their text names, each with its parent
 * class where one is given, and has the user interface layer enter its own.
 */
#include "core/CoreClasses.h"

#include "core/KGWLoginRequest.h"
#include "core/KGWRequest.h"
#include "core/KgwDeviceIdRequest.h"
#include "core/KgwPushdeviceUpdateRequest.h"
#include "core/KgwPushkeyRequest.h"
#include "core/RYXRequest.h"
#include "core/SystemHelper.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMMemoryCache.h"
#include "core/ZMModel.h"
#include "core/ZMSDKRequestModel.h"
#include "core/ZMSession.h"
#include "core/ZMURLRequestModel.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"

namespace zm::core {

void registerClasses() {
    rt::registerClass<ZMModel>("ZMModel");
    rt::registerClass<ZMErrorResponse>("ZMErrorResponse");
    rt::registerClass<RYXRequest>("RYXRequest");
    // The second type argument is the parent: KGWLoginRequest hangs from KGWRequest, and that from
    // RYXRequest. Each core parent is registered before its children; keep that order when adding
    // a class.
    rt::registerClass<KGWRequest, RYXRequest>("KGWRequest");
    rt::registerClass<KGWLoginRequest, KGWRequest>("KGWLoginRequest");
    rt::registerClass<ZMSession>("ZMSession");
    rt::registerClass<KgwDeviceIdRequest>("KgwDeviceIdRequest");
    rt::registerClass<KgwPushkeyRequest>("KgwPushkeyRequest");
    rt::registerClass<KgwPushdeviceUpdateRequest>("KgwPushdeviceUpdateRequest");
    // Runs again with each call of registerClasses, so it has to bear repeating as the
    // registrations do.
    KgwDeviceIdRequest::installDeviceIdSource();
    rt::registerClass<ZMMemoryCache>("ZMMemoryCache");
    rt::registerClass<SystemHelper>("SystemHelper");
    ui::registerClasses();
    // From here on the parents include ui::Model and ui::URLRequestModel, which belong to the
    // layer registered just above.
    rt::registerClass<ZMSDKRequestModel, ui::Model>("ZMSDKRequestModel");
    rt::registerClass<ZMSDKActionModel, ZMSDKRequestModel>("ZMSDKActionModel");
    rt::registerClass<ZMURLRequestModel, ui::URLRequestModel>("ZMURLRequestModel");
    rt::registerClass<ZMActionModel, ZMURLRequestModel>("ZMActionModel");
}

}  // namespace zm::core
