#pragma once
// Message digests, HMAC and PBKDF2 over the crypto library. Digests of text are over its UTF-8 bytes.

#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

#include <cstdint>
#include <string>

namespace sec {

enum class HashAlgorithm { Md5, Sha1, Sha256 };

// Digest length in bytes: 16, 20 and 32.
std::size_t digestLength(HashAlgorithm algorithm);

Bytes digest(HashAlgorithm algorithm, ByteView data);
inline Bytes md5(ByteView data) { return digest(HashAlgorithm::Md5, data); }
inline Bytes sha1(ByteView data) { return digest(HashAlgorithm::Sha1, data); }
inline Bytes sha256(ByteView data) { return digest(HashAlgorithm::Sha256, data); }

// Lower-case hexadecimal digests (32, 40 and 64 digits).
std::string md5Hex(ByteView data);
std::string sha1Hex(ByteView data);
std::string sha256Hex(ByteView data);

Bytes hmac(HashAlgorithm algorithm, ByteView key, ByteView data);

// Whether a and b hold the same bytes, in a time that depends on their lengths only: for checking a
// signature, token or digest someone sent against the expected one.
bool equalsInConstantTime(ByteView a, ByteView b);

// PBKDF2 with HMAC-SHA-256. iterations and length must be at least 1.
fnd::Result<Bytes> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                    std::size_t length);

}  // namespace sec
