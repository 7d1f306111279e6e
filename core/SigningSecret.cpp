/*
 * Derives the signing secret by decrypting two blocks with the key from the settings and joining a
 * slice of each plaintext. The key and the plaintexts are wiped along the way, and the destructor
 * wipes the secret itself.
 */
#include "core/SigningSecret.h"

#include "core/RYX.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Cipher.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace zm {
namespace {

constexpr std::size_t kPartLength = 16;
constexpr std::size_t kFirstPartOffset = 2;

// Appends up to kPartLength bytes of the block's plaintext from offset, and wipes the plaintext.
void appendPart(sec::Bytes& secret, sec::ByteView key, const sec::Bytes& block, std::size_t offset) {
    const sec::Bytes iv(sec::kAesBlockLength, 0);
    auto plain = sec::aes128CbcDecrypt(key, iv, block);
    if (!plain)
        return;
    sec::Bytes& bytes = *plain;
    // The check also keeps the subtraction below from wrapping. With offset 2, a 10-byte plaintext
    // adds min(16, 8) = 8 bytes, and one of 2 bytes or fewer adds none.
    if (offset < bytes.size()) {
        const std::size_t length = std::min(kPartLength, bytes.size() - offset);
        secret.insert(secret.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    wipeBytes(bytes);
}

}  // namespace

void wipeBytes(sec::Bytes& bytes) {
    if (!bytes.empty())
        ::explicit_bzero(bytes.data(), bytes.size());
}

SigningSecret SigningSecret::derive() {
    SigningSecret secret;
    secret.m_bytes.reserve(2 * kPartLength);  // no reallocation leaves a copy behind
    std::string keyText = fnd::Settings::shared().stringValue("api.signingKey");
    sec::Bytes key(keyText.begin(), keyText.end());
    ::explicit_bzero(keyText.data(), keyText.size());
    // With a key of any other length both blocks are skipped, and the caller gets an empty secret,
    // not an error.
    if (key.size() == sec::kAes128KeyLength) {
        RYX::SigningBlocks blocks = RYX::signingBlocks();
        appendPart(secret.m_bytes, key, blocks.first, kFirstPartOffset);
        appendPart(secret.m_bytes, key, blocks.second, 0);
    }
    // Both blocks need the key, so it is wiped only after the second.
    wipeBytes(key);
    return secret;
}

SigningSecret::SigningSecret(SigningSecret&& other) noexcept : m_bytes(std::move(other.m_bytes)) {}

SigningSecret::~SigningSecret() { wipeBytes(m_bytes); }

}  // namespace zm
