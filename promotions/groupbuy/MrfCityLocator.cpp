/*
 * Keeps one process-wide factory in a function-local static, so it exists at first use, and builds
 * each locator by calling it.
 */
#include "promotions/groupbuy/MrfCityLocator.h"

namespace zm {
namespace {

MrfCityLocator::Factory& cityLocatorFactory() {
    static MrfCityLocator::Factory factory;
    return factory;
}

}  // namespace

void MrfCityLocator::setFactory(Factory factory) { cityLocatorFactory() = std::move(factory); }

rt::Ref<MrfCityLocator> MrfCityLocator::make() {
    const Factory& factory = cityLocatorFactory();
    return factory ? factory() : nullptr;
}

}  // namespace zm
