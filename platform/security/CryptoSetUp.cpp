#include "platform/security/CryptoSetUp.h"

#include "platform/security/internal/CryptoLibrary.h"

#include "platform/foundation/LazyLibrary.h"

namespace sec {

namespace {

// Loading the library (its own relocations and initialisers) and binding the module's table, then fetching
// one digest and one cipher sets up its default provider, the table of algorithm names and the provider's
// digest and cipher tables; the fetched ones are kept there. A launch's first frame does not need it: it
// waits for that first.
void setUpCrypto() {
    fnd::awaitFirstLoads();
    const Crypto* library = findCrypto();
    if (!library)
        return;
    library->EVP_MD_free(library->EVP_MD_fetch(nullptr, "SHA1", nullptr));
    library->EVP_CIPHER_free(library->EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
}

}  // namespace

std::jthread startCryptoSetUp() {
    return std::jthread(setUpCrypto);
}

}  // namespace sec
