#pragma once
// Textbook RSA (no padding) with the text-to-number encoding the gateway's login expects: the message is
// cut into chunks of floor((digits(n) - 2) / 3) bytes, each chunk read as a base-256 number (first byte
// most significant, bytes unsigned), raised to e modulo n, and written as its decimal digits followed by
// one space. Kept as it is for wire compatibility with the gateway; it is not a secure scheme.

#include "core/BigInt.h"
#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

namespace zm {

// A public key: modulus n and exponent e.
struct RsaKey {
    RsaKey(BigInt modulus, BigInt exponent) : n(std::move(modulus)), e(std::move(exponent)) {}
    BigInt n;
    BigInt e;
};

class RsaCipher {
public:
    static constexpr const char* kErrorDomain = "zm.rsa";
    enum ErrorCode { kKeyTooShort = 1 };  // "Error RSA01: Keys must be at least 8 digits long."
    static constexpr std::size_t kMinimumModulusDigits = 8;

    // Bytes per chunk under a modulus of `modulusDigits` decimal digits (at least kMinimumModulusDigits).
    static std::size_t chunkSize(std::size_t modulusDigits) { return (modulusDigits - 2) / 3; }

    // The spaced decimal cipher text of every chunk; "" for an empty message. A modulus of fewer than 8
    // digits is kKeyTooShort; a BigInt error (a negative exponent) is passed on.
    static fnd::Result<std::string> encrypt(std::string_view message, const RsaKey& key);
};

}  // namespace zm
