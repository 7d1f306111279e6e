#pragma once
// Overwrites secret bytes with zeros in a way the compiler keeps, before their memory is let go.

#include "platform/security/Bytes.h"

#include <cstddef>
#include <string>

namespace sec {

void wipe(void* data, std::size_t size);
void wipe(Bytes& bytes);
void wipe(std::string& text);

}  // namespace sec
