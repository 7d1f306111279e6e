/*
 * Writes the hardware address as text and hashes that text, alone or followed by the bundle
 * identifier; without an address there is no identifier either. The first-run flag is separate
 * state, atomic so that threads may share it.
 */
#include "core/DeviceIdentifier.h"

#include "core/StringHashes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

#include <atomic>
#include <cstdio>

namespace zm {
namespace {

std::atomic<bool> g_newDevice{false};

}  // namespace

std::optional<std::string> macaddress() {
    const std::optional<fnd::Bytes> address = fnd::Device::current().hardwareAddress();
    if (!address || address->size() != 6)
        return std::nullopt;
    const fnd::Bytes& a = *address;
    // Twelve digits, five colons and the closing zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return std::string(text);
}

std::optional<std::string> sha1ForString(std::string_view text) { return stringFromSHA1(text); }

std::optional<std::string> uniqueGlobalDeviceIdentifier() {
    const auto address = macaddress();
    return address ? sha1ForString(*address) : std::nullopt;
}

std::optional<std::string> uniqueDeviceIdentifier() {
    // The hash covers the formatted text, so changing its letter case or separators would change
    // the identifiers.
    const auto address = macaddress();
    return address ? sha1ForString(*address + fnd::Bundle::main().bundleIdentifier()) : std::nullopt;
}

void zmsdkSetNewDevice(bool isNew) { g_newDevice = isNew; }

bool zmsdkIsNewDevice() { return g_newDevice; }

}  // namespace zm
