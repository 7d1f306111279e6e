#include "platform/security/CryptoSetUp.h"

#include "platform/foundation/LazyLibrary.h"

#include <openssl/evp.h>

namespace sec {

namespace {

#define ZM_SET_UP_FUNCTIONS(X) X(EVP_CIPHER_fetch) X(EVP_CIPHER_free) X(EVP_MD_fetch) X(EVP_MD_free)

ZM_LAZY_LIBRARY(SetUp, "libcrypto.so.3", ZM_SET_UP_FUNCTIONS)

// Loading the library (its own relocations and initialisers), then fetching one digest and one cipher sets up
// its default provider, the table of algorithm names and the provider's digest and cipher tables; the fetched
// ones are kept there.
void setUpCrypto() {
    const SetUp* library = findSetUp();
    if (!library)
        return;
    library->EVP_MD_free(library->EVP_MD_fetch(nullptr, "SHA1", nullptr));
    library->EVP_CIPHER_free(library->EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
}

}  // namespace

std::jthread startCryptoSetUp() { return std::jthread(setUpCrypto); }

}  // namespace sec
