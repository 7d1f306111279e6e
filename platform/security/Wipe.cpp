#include "platform/security/Wipe.h"

#include <openssl/crypto.h>

namespace sec {

void wipe(Bytes& bytes) {
    if (!bytes.empty())
        OPENSSL_cleanse(bytes.data(), bytes.size());
}

void wipe(std::string& text) {
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace sec
