#pragma once
// Texts in and out of the encodings the system meets: UTF-8, GB18030, GBK, GB2312 (EUC-CN) and
// ISO 8859-1. Conversions never substitute: a character the target cannot hold, or bytes that are not
// valid in the source encoding, make the conversion answer an error.

#include "platform/foundation/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

enum class TextEncoding { Utf8, GB18030, GBK, GB2312, Latin1 };

// From a charset name as HTTP and XML write it ("utf-8", "GBK", "gb2312", "ISO-8859-1", "latin1", ...),
// case-insensitive; none for a name not listed.
std::optional<TextEncoding> textEncodingFromName(std::string_view name);
const char* textEncodingName(TextEncoding encoding);

// UTF-8 text to bytes of the encoding.
Result<std::string> encodeText(std::string_view utf8, TextEncoding encoding);
// Bytes of the encoding to UTF-8 text.
Result<std::string> decodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace fnd
