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
// Bytes of any character set ICU converts, named as ICU knows it ("Shift_JIS", "ISO-8859-5", "Big5",
// "UTF-16BE", ...), to UTF-8 text; an unknown name is an error like invalid bytes.
Result<std::string> decodeTextInCharset(std::string_view bytes, const char* charset);

}  // namespace fnd
