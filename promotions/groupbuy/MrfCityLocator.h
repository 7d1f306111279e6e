#pragma once
// What the group-buy model needs of the city locator: start locating, and hear the city (or a failure).
// The locator itself belongs to the application shell; it installs a factory here, and tests a fake.
// Without a factory no locator is made and the model keeps the stored city.

#include "platform/foundation/Result.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <string>

namespace zm {

class MrfCityLocatorDelegate {
public:
    virtual ~MrfCityLocatorDelegate() = default;
    virtual void locationCityDidChanged(const std::string& city) = 0;
    virtual void locationFailedWithError(const fnd::Error& error) = 0;
};

class MrfCityLocator {
public:
    virtual ~MrfCityLocator() = default;
    virtual void setDelegate(rt::Weak<MrfCityLocatorDelegate> delegate) = 0;
    virtual void startLocationCity() = 0;

    using Factory = std::function<rt::Ref<MrfCityLocator>()>;
    static void setFactory(Factory factory);
    // A new locator from the installed factory; none without one.
    static rt::Ref<MrfCityLocator> make();
};

}  // namespace zm
