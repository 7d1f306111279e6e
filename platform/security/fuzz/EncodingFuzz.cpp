// Base64 and hexadecimal text comes in answers and stored values: decoding any text answers bytes or an
// error, and what decodes strictly encodes back to text that decodes to the same bytes.
#include "platform/security/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = sec::base64Decode(text)) {
        auto again = sec::base64Decode(sec::base64Encode(*bytes));
        if (!again || *again != *bytes)
            __builtin_trap();
    }
    (void)sec::base64DecodeLenient(text);
    if (auto bytes = sec::hexDecode(text)) {
        auto again = sec::hexDecode(sec::hexUpper(*bytes));
        if (!again || *again != *bytes)
            __builtin_trap();
    }
    return 0;
}
