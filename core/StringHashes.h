#pragma once
// Lower-case hexadecimal digests of a text's UTF-8 bytes; none for an empty text.

#include <optional>
#include <string>
#include <string_view>

namespace zm {

std::optional<std::string> stringFromMD5(std::string_view text);   // 32 digits
std::optional<std::string> stringFromSHA1(std::string_view text);  // 40 digits

}  // namespace zm
