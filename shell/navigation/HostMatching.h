#pragma once
// Host comparisons of the browser, the location utility and the safe-link check: host names compare
// without regard to ASCII case.

#include <string>
#include <string_view>

namespace zm {

std::string lowercaseAscii(std::string_view text);
// host ends with suffix, ignoring case.
bool hostHasSuffix(std::string_view host, std::string_view suffix);
// The URL's host ends with one of the deployment's own domains (settings "browser.ownDomains"): only
// these hosts get the session id and the user's position added to their addresses.
bool isOwnDomainURL(std::string_view url);

}  // namespace zm
