/*
 * Computes digests, HMACs and PBKDF2 output and compares byte strings through OpenSSL's one-shot
 * functions. messageDigest() turns the algorithm into OpenSSL's descriptor, and digests() supplies
 * the function table or ends the process. A failed digest or HMAC also ends it, while
 * pbkdf2HmacSha256 returns an error for parameters out of range or a failed derivation.
 */
#include "platform/security/Digest.h"

#include "platform/security/Encoding.h"
#include "platform/security/Errors.h"
#include "platform/security/internal/CryptoLibrary.h"

#include <climits>
#include <cstdlib>

namespace sec {
namespace {

// The default provider always has these digests; a failure here means the crypto library itself is
// missing or broken, which no caller could handle, so the process stops instead of answering a wrong digest.
[[noreturn]] void digestUnavailable() { std::abort(); }

const Crypto& digests() {
    const Crypto* table = findCrypto();
    if (!table)
        digestUnavailable();
    return *table;
}

const EVP_MD* messageDigest(HashAlgorithm algorithm) {
    switch (algorithm) {
    case HashAlgorithm::Md5:
        return digests().EVP_md5();
    case HashAlgorithm::Sha1:
        return digests().EVP_sha1();
    case HashAlgorithm::Sha256:
        return digests().EVP_sha256();
    }
    // Reached only by a value outside the enumerators, which a cast could produce.
    return digests().EVP_sha256();
}

}  // namespace

std::size_t digestLength(HashAlgorithm algorithm) {
    return static_cast<std::size_t>(digests().EVP_MD_get_size(messageDigest(algorithm)));
}

Bytes digest(HashAlgorithm algorithm, ByteView data) {
    // Sized for the largest digest OpenSSL has, then cut to the length it reports, such as 20 for
    // SHA-1.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (digests().EVP_Digest(data.data(), data.size(), out.data(), &length, messageDigest(algorithm), nullptr) != 1)
        digestUnavailable();
    out.resize(length);
    return out;
}

std::string md5Hex(ByteView data) { return hexLower(md5(data)); }
std::string sha1Hex(ByteView data) { return hexLower(sha1(data)); }
std::string sha256Hex(ByteView data) { return hexLower(sha256(data)); }

Bytes hmac(HashAlgorithm algorithm, ByteView key, ByteView data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // HMAC() takes an int key length; a key beyond that is hashed first anyway.
    Bytes hashedKey;
    // usedKey may come to point into hashedKey, which therefore is declared outside the if and
    // lives until the HMAC call is done.
    ByteView usedKey = key;
    if (key.size() > static_cast<std::size_t>(INT_MAX)) {
        hashedKey = digest(algorithm, key);
        usedKey = hashedKey;
    }
    // An empty view can hold a null pointer; the address of this byte with length 0 passes an
    // empty key without one.
    static const std::uint8_t kEmpty = 0;
    const void* keyData = usedKey.empty() ? &kEmpty : usedKey.data();
    if (!digests().HMAC(messageDigest(algorithm), keyData, static_cast<int>(usedKey.size()), data.data(),
                        data.size(), out.data(), &length))
        digestUnavailable();
    out.resize(length);
    return out;
}

fnd::Result<Bytes> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                    std::size_t length) {
    // The upper bounds keep the int casts below from overflowing, and the output is capped at 1
    // MiB: 1048576 bytes pass, 1048577 do not.
    if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX) || length == 0 ||
        length > 1024 * 1024 || password.size() > static_cast<std::size_t>(INT_MAX) ||
        salt.size() > static_cast<std::size_t>(INT_MAX))
        return fnd::makeError(kCryptoErrorDomain, kErrorInvalidArgument, "PBKDF2 parameters out of range");
    Bytes out(length);
    static const std::uint8_t kEmpty = 0;
    const char* pass = reinterpret_cast<const char*>(password.empty() ? &kEmpty : password.data());
    if (digests().PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.empty() ? &kEmpty : salt.data(),
                                    static_cast<int>(salt.size()), static_cast<int>(iterations),
                                    digests().EVP_sha256(), static_cast<int>(length), out.data()) != 1)
        return fnd::makeError(kCryptoErrorDomain, kErrorCipherFailed, "PBKDF2 failed");
    return out;
}

// CRYPTO_memcmp does not stop at the first difference. Unequal lengths return false at once, and
// two empty views are equal without a call to the library.
bool equalsInConstantTime(ByteView a, ByteView b) {
    return a.size() == b.size() && (a.empty() || digests().CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace sec
