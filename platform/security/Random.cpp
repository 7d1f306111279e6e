#include "platform/security/Random.h"

#include "platform/foundation/LazyLibrary.h"
#include "platform/security/Errors.h"

#include <openssl/rand.h>

#include <climits>

namespace sec {
namespace {

// The crypto library is loaded with the first random bytes (or digest, or cipher).
#define ZM_RANDOM_FUNCTIONS(X) X(RAND_bytes)

ZM_LAZY_LIBRARY(RandomSource, "libcrypto.so.3", ZM_RANDOM_FUNCTIONS)

}  // namespace

fnd::Result<Bytes> randomBytes(std::size_t count) {
    if (count > static_cast<std::size_t>(INT_MAX))
        return fnd::makeError(kCryptoErrorDomain, kErrorInvalidArgument, "too many random bytes asked for");
    Bytes out(count);
    if (count == 0)
        return out;
    const RandomSource* source = findRandomSource();
    if (!source)
        return fnd::makeError(kCryptoErrorDomain, kErrorUnavailable, "the crypto library cannot be loaded");
    if (source->RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        return fnd::makeError(kCryptoErrorDomain, kErrorCipherFailed, "secure random generator failed");
    return out;
}

}  // namespace sec
