/*
 * Fills a new buffer from the crypto library's secure generator and answers an error, never partly
 * filled bytes, when that fails.
 */
#include "platform/security/Random.h"

#include "platform/security/Errors.h"
#include "platform/security/internal/CryptoLibrary.h"

#include <climits>

namespace sec {

fnd::Result<Bytes> randomBytes(std::size_t count) {
    // RAND_bytes takes its length as an int, so a larger count would not survive the cast below.
    if (count > static_cast<std::size_t>(INT_MAX))
        return fnd::makeError(kCryptoErrorDomain, kErrorInvalidArgument, "too many random bytes asked for");
    Bytes out(count);
    // Nothing asked for needs no library, so this succeeds even where it cannot be loaded.
    if (count == 0)
        return out;
    const Crypto* source = findCrypto();
    if (!source)
        return fnd::makeError(kCryptoErrorDomain, kErrorUnavailable, "the crypto library cannot be loaded");
    if (source->RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        return fnd::makeError(kCryptoErrorDomain, kErrorCipherFailed, "secure random generator failed");
    return out;
}

}  // namespace sec
