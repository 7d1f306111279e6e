/*
 * Digests a text with the platform's hash helpers, treating an empty text as having no digest at
 * all.
 */
#include "core/StringHashes.h"

#include "platform/security/Digest.h"

namespace zm {

std::optional<std::string> stringFromMD5(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(sec::md5Hex(text));
}

std::optional<std::string> stringFromSHA1(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(sec::sha1Hex(text));
}

}  // namespace zm
