/*
 * Holds the installed factory in a function-local static, created at first use; make() gives null
 * until setFactory() has stored a callable one.
 */
#include "promotions/groupbuy/ZMLocationUtility.h"

namespace zm {
namespace {

ZMLocationUtility::Factory& locationFactory() {
    static ZMLocationUtility::Factory factory;
    return factory;
}

}  // namespace

void ZMLocationUtility::setFactory(Factory factory) { locationFactory() = std::move(factory); }

rt::Ref<ZMLocationUtility> ZMLocationUtility::make() {
    const Factory& factory = locationFactory();
    return factory ? factory() : nullptr;
}

}  // namespace zm
