/*
 * Answers questions about the model and screen from the current device on each call, keeping
 * nothing in between.
 */
#include "core/UIDeviceHardware.h"

#include "platform/foundation/Device.h"

#include <utility>

namespace zm {

std::string UIDeviceHardware::platform() const { return fnd::Device::current().machine(); }

std::string UIDeviceHardware::platformString() const {
    // Identifiers are matched whole, so one missing from the table, such as "zEzevo3,3", comes
    // back unchanged instead of taking a relative's name.
    static constexpr std::pair<const char*, const char*> kNames[] = {
        {"zEzevo1,1", "zEzevo 1G"},   {"zEzevo1,2", "zEzevo 3G"},       {"zEzevo2,1", "zEzevo 3GS"},
        {"zEzevo3,1", "zEzevo 4"},    {"zEzevo3,2", "zEzevo 4"},        {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"}, {"iPod3,1", "iPod Touch 3G"},     {"iPod4,1", "iPod Touch 4G"},
        {"iPad1,1", "iPad"},          {"i386", "Simulator"},
    };
    const std::string machine = platform();
    for (const auto& [identifier, name] : kNames) {
        // machine is a std::string, so this compares characters, not pointers.
        if (machine == identifier)
            return name;
    }
    return machine;
}

bool UIDeviceHardware::isRetinaDisplay() {
    // Read each time: the screen is a device setting, and the answer is cheap.
    const fnd::Device& device = fnd::Device::current();
    // The version is tested first, so the scale is read only from 4.0 on.
    return device.compareSystemVersion("4.0") >= 0 && device.screenScale() > 1;
}

}  // namespace zm
