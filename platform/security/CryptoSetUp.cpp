#include "platform/security/CryptoSetUp.h"

#include <openssl/evp.h>

namespace sec {

namespace {

// Fetching one digest and one cipher sets up the library, its default provider, the table of
// algorithm names and the provider's digest and cipher tables; the fetched ones are kept there.
void setUpCrypto() {
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
}

}  // namespace

std::jthread startCryptoSetUp() { return std::jthread(setUpCrypto); }

}  // namespace sec
