// The safe-domain document comes from the server, and the links it is checked against from chat messages:
// the first line is a link, the rest the document. Reading answers trimmed, bounded, non-empty domains, and
// a link trusted by no list is never trusted.
#include "messaging/services/SaveLinkCommand.h"

#include "platform/foundation/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view link = input.substr(0, lineEnd);
    const std::string_view document = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const auto domains = zm::msg::safeDomainsFromXml(document);
    for (const std::string& domain : domains)
        if (domain.empty() || domain.size() > 253 || fnd::trimWhitespaceAndNewlines(domain) != domain)
            __builtin_trap();
    if (zm::msg::isSafeLink(link, {}))
        __builtin_trap();
    (void)zm::msg::isSafeLink(link, domains);
    return 0;
}
