/*
 * Supplies the function table through which this module reaches libcrypto.
 */
#include "platform/security/internal/CryptoLibrary.h"

namespace sec {

ZM_LAZY_LIBRARY_DEFINE(Crypto, "libcrypto.so.3", ZM_CRYPTO_FUNCTIONS)

}  // namespace sec
