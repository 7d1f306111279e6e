// Service answers may be GB18030: decoding any bytes must answer UTF-8 text or an error, and text that
// decodes must encode back to bytes that decode to the same text.
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = fnd::decodeText(bytes, fnd::TextEncoding::GB18030);
    if (!decoded)
        return 0;
    if (!fnd::isValidUtf8(*decoded))
        __builtin_trap();
    auto encoded = fnd::encodeText(*decoded, fnd::TextEncoding::GB18030);
    if (!encoded)
        __builtin_trap();
    auto again = fnd::decodeText(*encoded, fnd::TextEncoding::GB18030);
    if (!again || *again != *decoded)
        __builtin_trap();
    return 0;
}
