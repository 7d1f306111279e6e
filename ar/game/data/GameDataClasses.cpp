/*
 * Registers the core classes first, then FVKGWRequest together with KGWRequest, then the
 * data-access helper, each under its literal name.
 */
#include "ar/game/data/GameDataClasses.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVKGWRequest.h"
#include "core/CoreClasses.h"
#include "platform/runtime/Class.h"

namespace zm::ar {

void registerGameDataClasses() {
    core::registerClasses();
    rt::registerClass<FVKGWRequest, KGWRequest>("FVKGWRequest");
    rt::registerClass<FVDALHelper>("FVDALHelper");
}

}  // namespace zm::ar
