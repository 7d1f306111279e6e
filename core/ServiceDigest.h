#pragma once
// The digest the lottery and flight services check on every request: the app secret, then every key of the
// parameters in ascending byte order followed at once by its value's text, then the secret again; the MD5 of
// that text as 32 upper-case hexadecimal digits. "digest" itself is never part of the input.

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace zm {

// Values are texts as they are, integers in decimal, reals in their shortest form (4.0 gives "4"), flags "1"/"0";
// other kinds (null, data, arrays, dictionaries) count as the empty text.
std::string serviceRequestDigest(const fnd::Dictionary& parameters, std::string_view appSecret);

// The shared app secret of both services ("services.appSecret"); empty when the settings have none.
std::string serviceAppSecret();

}  // namespace zm
