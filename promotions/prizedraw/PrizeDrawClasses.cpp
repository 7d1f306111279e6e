/*
 * Registers the page configuration with ZMModel as its parent, after the core classes it builds
 * on.
 */
#include "promotions/prizedraw/PrizeDrawClasses.h"

#include "core/CoreClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "promotions/prizedraw/ZMSlotMachinePageConfig.h"

namespace zm::prizedraw {

void registerClasses() {
    core::registerClasses();
    rt::registerClass<ZMSlotMachinePageConfig, ZMModel>("ZMSlotMachinePageConfig");
}

}  // namespace zm::prizedraw
