#pragma once
// The device model: the machine identifier ("hw.machine", e.g. "zEzevo3,1"), its display name, and
// whether the screen is a high-resolution one.

#include <string>

namespace zm {

class UIDeviceHardware {
public:
    std::string platform() const;
    // The display name of a known identifier ("zEzevo 4", "iPod Touch 3G", "Simulator"), else the
    // identifier itself.
    std::string platformString() const;
    // System version 4.0 or later and a screen scale above 1, as the device is now.
    static bool isRetinaDisplay();
};

}  // namespace zm
