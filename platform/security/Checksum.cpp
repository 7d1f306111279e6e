/*
 * Computes a 16-bit checksum one byte at a time from a 256-entry table built at compile time.
 */
#include "platform/security/Checksum.h"

#include <array>

namespace sec {
namespace {

constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> table{};
    for (std::uint16_t i = 0; i < 256; ++i) {
        std::uint16_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr auto kTable = makeTable();

}  // namespace

// Passing one call's result as crc continues the sum, so data fed in pieces gives the same value
// as in one call.
std::uint16_t crc16Arc(ByteView data, std::uint16_t crc) {
    for (std::uint8_t byte : data)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ byte) & 0xff]);
    return crc;
}

}  // namespace sec
