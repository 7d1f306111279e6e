#pragma once
// The device's identifiers derived from its network hardware address: the global identifier is the
// gateway's "imei" and part of the device registration. Also the process-wide first-run flag that the
// device registration sends.

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The hardware address of the device's network interface as "%02X:%02X:%02X:%02X:%02X:%02X"; none
// without one.
std::optional<std::string> macaddress();
// SHA-1 of the text's UTF-8 bytes as 40 lower-case hexadecimal digits; none for an empty text.
std::optional<std::string> sha1ForString(std::string_view text);
// sha1ForString of macaddress: the same for every application on the device.
std::optional<std::string> uniqueGlobalDeviceIdentifier();
// sha1ForString of macaddress followed by the bundle identifier: one per application.
std::optional<std::string> uniqueDeviceIdentifier();

// Whether this start-up is the program's first run on the device; set once by the launch sequence.
void zmsdkSetNewDevice(bool isNew);
bool zmsdkIsNewDevice();

}  // namespace zm
