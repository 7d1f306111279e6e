#pragma once
// Host comparisons of the browser and the safe-link check: host names compare without regard to ASCII case.

#include <string>
#include <string_view>

namespace zm {

std::string lowercaseAscii(std::string_view text);
// host ends with suffix, ignoring case.
bool hostHasSuffix(std::string_view host, std::string_view suffix);

}  // namespace zm
