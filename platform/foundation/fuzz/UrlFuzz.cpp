// Addresses arrive in answers, pushes and scanned codes: parsing, resolving against a base, reading the
// query and percent unescaping must answer a value or none for any text.
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto base = fnd::Url::urlWithString("http://h.example/a/b/c?q=1#f");
    if (auto url = fnd::Url::urlWithString(text)) {
        (void)url->queryItems();
        if (auto again = fnd::Url::urlWithString(url->absoluteString()); !again || !(*again == *url))
            __builtin_trap();  // the text form must read back as the same parts
        if (auto built = fnd::Url::urlWithParts(url->parts()); !built || !(*built == *url))
            __builtin_trap();  // its own parts build it again (the host already in its one form)
    }
    if (auto resolved = fnd::Url::urlWithStringRelativeToUrl(text, *base))
        (void)resolved->queryItems();
    (void)fnd::Url::parseQuery(text);
    if (auto unescaped = fnd::percentUnescapeBytes(text)) {
        if (fnd::percentUnescapeBytes(fnd::percentEscape(*unescaped)) != unescaped)
            __builtin_trap();  // escaping then unescaping gives the bytes back
    }
    (void)fnd::percentUnescape(text);
    return 0;
}
