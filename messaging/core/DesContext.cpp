/*
 * Holds an 8-byte key and runs message bodies through the security module's DES with it. A context
 * starts from fromSessionKey; both body methods leave it unchanged and pass on the cipher's error.
 * Each copy wipes its own key when destroyed.
 */
#include "messaging/core/DesContext.h"

#include "platform/security/Cipher.h"
#include "platform/security/Wipe.h"

#include <cstring>

namespace zm::msg {

// Copies 8 bytes without a length check; fromSessionKey guarantees them.
DesContext::DesContext(std::string_view key) { std::memcpy(m_key.data(), key.data(), m_key.size()); }

DesContext::~DesContext() { sec::wipe(m_key.data(), m_key.size()); }

std::optional<DesContext> DesContext::fromSessionKey(std::string_view sessionKey) {
    if (sessionKey.size() < kKeySize)
        return std::nullopt;
    return DesContext(sessionKey.substr(0, kKeySize));
}

fnd::Result<std::string> DesContext::encryptBody(std::string_view body) const {
    auto result = sec::desEcbEncrypt(sec::ByteView(m_key.data(), m_key.size()), body);
    if (!result)
        return result.error();
    return sec::toString(*result);
}

fnd::Result<std::string> DesContext::decryptBody(std::string_view body) const {
    auto result = sec::desEcbDecrypt(sec::ByteView(m_key.data(), m_key.size()), body);
    if (!result)
        return result.error();
    return sec::toString(*result);
}

}  // namespace zm::msg
