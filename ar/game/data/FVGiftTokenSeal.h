#pragma once
// The gift token at rest: AES-256-GCM under a 32-byte key made from the secure random source on first use
// and kept in the keychain. Each sealing takes a fresh nonce; the stored text is Base64 of nonce, tag and
// ciphertext. The butterfly's id is authenticated with the token, so a sealed token opens only in its row.

#include <cstdint>
#include <optional>
#include <string>

namespace zm::ar {

inline constexpr const char* kFVGiftKeyService = "zumaro.fluvane.museum";
inline constexpr const char* kFVGiftKeyAccount = "encrypto_token_key";

// The stored text of a token; none when there is no keychain or no key could be made.
std::optional<std::string> sealGiftToken(const std::string& token, std::uint32_t butterflyId);
// The token of a stored text; empty when it cannot be opened (no key, damaged, another row's).
std::string openGiftToken(const std::string& sealed, std::uint32_t butterflyId);

}  // namespace zm::ar
