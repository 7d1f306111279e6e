// The pass that keeps hostile pages from nesting too deep sees every page first: for any bytes and any bound
// (the first byte), it may only take start and end tags out, never add or change a character.
#include "platform/ui/HtmlNesting.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t bound = 1 + data[0] % 64;
    const std::string_view html(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string flattened = ui::flattenDeepNesting(html, bound);
    std::size_t at = 0;
    for (const char c : flattened) {
        at = html.find(c, at);
        if (at == std::string_view::npos)
            __builtin_trap();  // a character the page does not have there
        ++at;
    }
    return 0;
}
