#include "messaging/services/Base64.h"

#include "platform/security/Encoding.h"

namespace zm::msg {

std::string Base64::encode(const fnd::Bytes& data) { return sec::base64Encode(data); }

std::optional<fnd::Bytes> Base64::decode(std::string_view text) {
    // The shared decoder skips white space; here it is a character outside the alphabet like any other.
    if (text.empty() || text.size() % 4 != 0 || text.find_first_of("\r\n \t") != std::string_view::npos)
        return std::nullopt;
    auto bytes = sec::base64Decode(text);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

}  // namespace zm::msg
