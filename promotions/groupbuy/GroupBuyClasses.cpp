/*
 * Registers the general model classes first, then adds ZMMrfModel to the runtime under its string
 * name.
 */
#include "promotions/groupbuy/GroupBuyClasses.h"

#include "models/ModelClasses.h"
#include "platform/runtime/ClassDescription.h"
#include "promotions/groupbuy/ZMMrfModel.h"

namespace zm::groupbuy {

void registerClasses() {
    models::registerClasses();
    rt::registerClass<ZMMrfModel>("ZMMrfModel");
}

}  // namespace zm::groupbuy
