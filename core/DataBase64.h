#pragma once
// Base64 (standard alphabet, "=" padding) as the services' texts carry it.

#include "platform/security/Bytes.h"

#include <string>
#include <string_view>

namespace zm {

// Lines of 64 characters separated by CR LF, no line break at the end.
std::string base64EncodedString(sec::ByteView data);
// Lenient: every character outside the alphabet ("=" and line breaks included) is skipped; a final group
// of n characters gives n - 1 bytes. A text that is not ASCII gives no bytes.
sec::Bytes dataFromBase64String(std::string_view text);

}  // namespace zm
