#pragma once
// Bytes from the crypto library's secure random generator.

#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

namespace sec {

fnd::Result<Bytes> randomBytes(std::size_t count);

}  // namespace sec
