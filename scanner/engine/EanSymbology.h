#pragma once

#include <array>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zm {

// The EAN/UPC symbology tables and rules the linear reader applies.
namespace ean {

// Digit patterns as four module widths: the L set for digits 0-9, then the G set (mirrored L) as 10-19.
extern const std::array<std::array<int, 4>, 20> kDigitPatterns;

// The EAN-13 first digit encoded by the L/G parity of the six left digits (bit 5 - i set for a G digit i).
std::optional<int> firstDigitForParity(int parity);

struct NumberSystemAndCheck {
    int numberSystem;
    int checkDigit;
};
// The UPC-E number system (0 first, then 1) and check digit encoded by the six digits' parity.
std::optional<NumberSystemAndCheck> upcEForParity(int parity);

// True when the last digit is the EAN/UPC check digit of the others (all characters digits).
bool hasValidCheckDigit(std::string_view digits);

// The 12-digit UPC-A number that an 8-character UPC-E text stands for; empty when the text is malformed.
std::string expandUpcE(std::string_view upcE);

} // namespace ean

inline constexpr unsigned kVarianceTooLarge = UINT_MAX;

// Mismatch between measured runs and a pattern of module widths, in integers scaled by 256: the total
// deviation divided by the total run length, or kVarianceTooLarge when any run deviates by more than
// `limit`/256 of a module or the runs are shorter than the pattern.
unsigned patternVariance(std::span<const int> runs, std::span<const int> pattern, unsigned limit);

} // namespace zm
