#pragma once
// Reading numbers and booleans from the start of a text, the lenient way the system's code reads them:
// leading blanks, an optional sign, digits up to the first other character; 0 (or false) when there are
// none. Never fails and never throws.

#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

// "  12abc" -> 12, "-7" -> -7, "abc" -> 0; beyond the 64-bit range the nearest limit.
std::int64_t prefixInteger(std::string_view text);
// "-3.5x" -> -3.5, "1e3" -> 1000, ".5" -> 0.5, "abc" -> 0; an exponent without digits is left out.
double prefixDouble(std::string_view text);
// True when the text starts (after blanks, a sign and zeros) with 'Y', 'y', 'T', 't' or a digit 1-9:
// "true", "YES", "1", "0012" are true; "false", "no", "0", "" are false.
bool prefixBool(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// The shortest decimal text that reads back as exactly the same double ("0.1", "1e+300"); "nan",
// "inf" and "-inf" for the values that have no number form.
std::string shortestDouble(double value);

}  // namespace fnd
