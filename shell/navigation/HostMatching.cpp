/*
 * Compares hosts by lowering both sides first, then tests an address's host against the configured
 * domain suffixes.
 */
#include "shell/navigation/HostMatching.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Url.h"

#include <algorithm>

namespace zm {

std::string lowercaseAscii(std::string_view text) {
    std::string lower(text);
    // Only A to Z change; unsigned char keeps bytes above 0x7F from turning negative.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

bool hostHasSuffix(std::string_view host, std::string_view suffix) {
    return lowercaseAscii(host).ends_with(lowercaseAscii(suffix));
}

bool isOwnDomainURL(std::string_view url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !parsed->host() || parsed->host()->empty())
        return false;
    // Empty entries are skipped because every host ends with the empty string.
    for (const auto& domain : fnd::Settings::shared().value("browser.ownDomains").arrayValue())
        if (auto suffix = domain.asString(); suffix && !suffix->empty() && hostHasSuffix(*parsed->host(), *suffix))
            return true;
    return false;
}

}  // namespace zm
