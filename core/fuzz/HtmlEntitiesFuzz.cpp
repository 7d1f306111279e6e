// Review texts and titles carry HTML entities: decoding any text must answer text, never longer than
// what a numeric reference can make of each byte.
#include "core/HTMLEntities.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = zm::stringByDecodingHTMLEntities(text);
    if (decoded.size() > text.size() * 3 + 3)
        __builtin_trap();
    return 0;
}
