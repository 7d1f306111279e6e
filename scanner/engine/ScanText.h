#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The text of decoded code bytes: read as UTF-8, else as GB18030, else as GB2312; nothing when none of the
// three reads the bytes without an error. The result is UTF-8.
std::optional<std::string> decodeScanText(std::string_view bytes);

} // namespace zm
