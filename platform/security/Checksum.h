#pragma once
// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR ("123456789" gives 0xBB3D).

#include "platform/security/Bytes.h"

#include <cstdint>

namespace sec {

std::uint16_t crc16Arc(ByteView data, std::uint16_t crc = 0);

}  // namespace sec
