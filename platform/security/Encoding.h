#pragma once
// Base64 (RFC 4648, standard alphabet with "=" padding) and hexadecimal text for bytes.

#include "platform/foundation/Result.h"
#include "platform/security/Bytes.h"

#include <string>
#include <string_view>

namespace sec {

std::string base64Encode(ByteView data);
// The same text cut into lines of 64 characters separated by CR LF, with no line break at the end.
std::string base64EncodeWithLineBreaks(ByteView data);
// Skips CR, LF, space and tab anywhere; refuses any other character outside the alphabet, a length
// that is not a multiple of four, and "=" anywhere but the last one or two places.
fnd::Result<Bytes> base64Decode(std::string_view text);
// The services' lenient reading: every character outside the alphabet ("=" and line breaks included) is
// skipped and a final group of n characters gives n - 1 bytes. A text that is not ASCII gives no bytes.
Bytes base64DecodeLenient(std::string_view text);

std::string hexLower(ByteView data);
std::string hexUpper(ByteView data);
// Accepts either case; refuses an odd length or a character that is not a hexadecimal digit.
fnd::Result<Bytes> hexDecode(std::string_view text);

}  // namespace sec
