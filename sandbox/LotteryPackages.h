#pragma once
// The order-page packages of the lottery sandbox, served under "/lottery/package/<name>". They are built
// once per fixtures folder, when the lottery endpoint starts, from the files of fixtures/lottery/order_page/:
// the announced package, and for tests one with an entry that climbs out ("../"), one whose page is a
// symbolic link, and a file that is not a zip at all.

#include <optional>
#include <string>

namespace zm::sandbox {

inline constexpr const char* kLotteryPackageFolder = "/lottery/package/";
inline constexpr const char* kOrderPagesPackage = "order_pages.zip";
inline constexpr const char* kEscapingPackage = "escaping.zip";
inline constexpr const char* kLinkPackage = "link.zip";
inline constexpr const char* kNotZipPackage = "not_a_zip.zip";

// The bytes of the named package; none for an unknown name or when the fixtures cannot be read.
std::optional<std::string> lotteryPackage(const std::string& fixturesFolder, const std::string& name);

}  // namespace zm::sandbox
