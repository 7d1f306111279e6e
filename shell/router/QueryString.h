#pragma once
// Reading and writing URL query strings, as every screen reads its URL's parameters.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

// The query of a URL text as name to value. The text is trimmed of white space and read as a URL; no URL
// or an empty query answers none. Pieces between "&" are used only when they split at "=" into exactly
// two parts (a value holding "=" drops its pair); both parts are percent-unescaped as UTF-8 and a pair
// that does not unescape is dropped; a later name replaces an earlier one; "+" stays "+".
std::optional<fnd::Dictionary> queryParamsFromString(std::string_view urlText);

// name=value pairs joined by "&" in the dictionary's order, names and values percent-escaped as UTF-8
// with the reserved characters "!*'();:@&=+$,/?%#[]" escaped as well. Values that are not text are
// written as their text (numbers in decimal).
std::string queryStringFromParams(const fnd::Dictionary& params);

// The text percent-escaped like a query name or value.
std::string stringForHttpRequest(std::string_view text);

}  // namespace zm
