#pragma once
// DES (FIPS 46-3) over whole message bodies with the session key: ECB, each 8-byte block on its own, a
// final partial block filled with zero bytes (the cipher itself is the security module's). It is the messaging server's format and is kept only for
// compatibility with it; it protects nothing by today's standards.

#include "platform/foundation/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

class DesContext {
public:
    DesContext(const DesContext&) = default;
    DesContext& operator=(const DesContext&) = default;
    ~DesContext();

    // Key setup from the first 8 bytes of the session key (parity bits ignored); none when the key is
    // shorter than 8 bytes.
    static std::optional<DesContext> fromSessionKey(std::string_view sessionKey);

    // Length rounded up to a multiple of 8; an empty body gives an empty result.
    [[nodiscard]] fnd::Result<std::string> encryptBody(std::string_view body) const;
    // Decrypts every whole block; bytes after the last whole block are dropped and the sender's zero
    // fill is kept.
    [[nodiscard]] fnd::Result<std::string> decryptBody(std::string_view body) const;

private:
    static constexpr std::size_t kKeySize = 8;
    explicit DesContext(std::string_view key);

    std::array<unsigned char, kKeySize> m_key{};
};

}  // namespace zm::msg
