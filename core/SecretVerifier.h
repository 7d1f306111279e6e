#pragma once
// Verifiers of short secrets (the app lock code, the safe code, the account password): the secret is
// never kept, only a salted slow hash of it. PBKDF2 with HMAC-SHA-256, a fresh 16-byte salt from the
// secure random source for every verifier, 32 bytes of result.
//
// The verifier text is "pbkdf2-sha256$<iterations>$<salt, Base64>$<result, Base64>", so that the
// iteration count can be raised later without breaking stored verifiers.

#include "platform/foundation/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zm {

class SecretVerifier {
public:
    static constexpr const char* kScheme = "pbkdf2-sha256";
    static constexpr std::uint32_t kIterations = 100000;
    static constexpr std::size_t kSaltLength = 16;
    static constexpr std::size_t kResultLength = 32;
    // Stored counts above this are refused rather than run: a damaged store must not stall the program.
    static constexpr std::uint32_t kMaxIterations = 10000000;

    SecretVerifier() = delete;

    // The iteration count of new verifiers: the setting "security.verifierIterations", kIterations when it
    // is missing or out of range.
    static std::uint32_t configuredIterations();
    // A new verifier text of the secret's UTF-8 bytes with the configured count; fails only when random
    // bytes or the hash fail.
    static fnd::Result<std::string> makeVerifier(std::string_view secret);
    static fnd::Result<std::string> makeVerifier(std::string_view secret, std::uint32_t iterations);
    // Whether the secret matches the verifier, compared in constant time. A verifier that cannot be read
    // (another scheme, a bad count, salt or result) matches nothing.
    static bool matches(std::string_view secret, std::string_view verifier);
};

}  // namespace zm
