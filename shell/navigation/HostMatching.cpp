#include "shell/navigation/HostMatching.h"

#include <algorithm>

namespace zm {

std::string lowercaseAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

bool hostHasSuffix(std::string_view host, std::string_view suffix) {
    return lowercaseAscii(host).ends_with(lowercaseAscii(suffix));
}

}  // namespace zm
