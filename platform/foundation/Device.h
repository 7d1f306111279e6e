#pragma once
// What the program knows about the device it runs on: system name and version, model, machine identifier
// ("hw.machine"), interface idiom, screen, identifiers, the hardware address of a network interface and the
// carrier. The system version, model and idiom that layouts branch on come from the settings group
// "device" at launch (applySettings; system version "6.0" by default), never from the host system;
// the rest defaults to the running system's values. Every value is settable (tests pin them), and
// reset() goes back to the defaults.

#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fnd {

class Settings;

class Device {
public:
    enum class Idiom { Phone, Pad };
    struct ScreenSize {
        double width = 0;
        double height = 0;
        bool operator==(const ScreenSize&) const = default;
    };

    static Device& current();

    std::string systemName() const;
    void setSystemName(std::string name);
    std::string systemVersion() const;
    void setSystemVersion(std::string version);
    // The system version compared numerically with `version` ("4.0", "5.1.1"): <0, 0 or >0.
    int compareSystemVersion(std::string_view version) const;
    std::string model() const;
    void setModel(std::string model);
    // The machine identifier, the system value "hw.machine".
    std::string machine() const;
    void setMachine(std::string machine);
    Idiom userInterfaceIdiom() const;
    void setUserInterfaceIdiom(Idiom idiom);

    // Screen bounds in points (origin 0,0) and points-to-pixels scale.
    ScreenSize screenSize() const;
    double screenScale() const;
    void setScreen(ScreenSize size, double scale);

    std::string identifierForVendor() const;
    void setIdentifierForVendor(std::string identifier);
    std::string uniqueIdentifier() const;
    void setUniqueIdentifier(std::string identifier);

    // The network interface whose hardware address is reported; by default the first one (by name) that
    // is not the loopback.
    std::string networkInterface() const;
    void setNetworkInterface(std::string name);
    // The six bytes of the interface's hardware address (from /sys/class/net/<name>/address), or none.
    std::optional<Bytes> hardwareAddress() const;
    // The address is read once per interface name. Pins the answer of hardwareAddress() (none: no
    // address); clearHardwareAddress() reads the interface again.
    void setHardwareAddress(std::optional<Bytes> address);
    void clearHardwareAddress();

    // None without a carrier (no SIM).
    std::optional<std::string> carrierName() const;
    std::optional<std::string> carrierCountryCode() const;
    void setCarrier(std::optional<std::string> name, std::optional<std::string> isoCountryCode);

    // The system version, model and idiom of the settings' "device" group ("systemVersion", "model",
    // "idiom": "phone" or "pad"); missing values take the defaults.
    void applySettings(const Settings& settings);
    // Back to the defaults.
    void reset();

    // Compares dotted version texts component by component as numbers ("10.0" > "9.3", "4" == "4.0.0"):
    // <0, 0 or >0. Each component is read by prefix ("5b2" counts as 5).
    static int compareVersions(std::string_view a, std::string_view b);

private:
    Device();

    struct Info {
        std::string systemName;
        std::string systemVersion;
        std::string model;
        std::string machine;
        Idiom idiom = Idiom::Phone;
        ScreenSize screen;
        double scale = 1;
        std::string identifierForVendor;
        std::string uniqueIdentifier;
        std::string networkInterface;
        bool hardwareAddressPinned = false;
        std::optional<Bytes> hardwareAddress;
        // The last address read from the system and the interface it was read for: every signed request
        // asks, and the read is most of a request's cost.
        mutable std::optional<std::pair<std::string, std::optional<Bytes>>> readAddress;
        std::optional<std::string> carrierName;
        std::optional<std::string> carrierCountryCode;
    };
    static Info systemInfo();

    mutable std::mutex m_mutex;
    Info m_info;
};

}  // namespace fnd
