#pragma once
// Modular exponentiation of large integers by the crypto library, in decimal text: the login's textbook RSA
// (zm::BigInt) hands its numbers over here instead of squaring decimal digits itself.

#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

namespace sec {

// base^exponent mod modulus of non-negative decimal integers, as decimal digits without leading zeros. Text
// that is not digits only is kErrorInvalidArgument, a zero modulus too (an exponent of 0 gives 0 under a
// modulus of 1, as the library's convention has it).
fnd::Result<std::string> modularPower(std::string_view base, std::string_view exponent, std::string_view modulus);

}  // namespace sec
