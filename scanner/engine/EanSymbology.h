#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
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
// `limit`/256 of a module or the runs are shorter than the pattern. Inline: the guard tests call it for every
// dark run of every line, and their fixed patterns let the compiler drop the division by the pattern's width.
inline unsigned patternVariance(std::span<const int> runs, std::span<const int> pattern, unsigned limit)
{
    if (runs.size() != pattern.size()) {
        return kVarianceTooLarge;
    }
    uint64_t total = 0;
    uint64_t length = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i] < 0 || pattern[i] < 0) {
            return kVarianceTooLarge;
        }
        total += static_cast<uint64_t>(runs[i]);
        length += static_cast<uint64_t>(pattern[i]);
    }
    if (length == 0 || total < length) {
        return kVarianceTooLarge;
    }
    const uint64_t unit = (total << 8) / length;
    const uint64_t allowed = (uint64_t{limit} * unit) >> 8;
    uint64_t sum = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const uint64_t scaledRun = static_cast<uint64_t>(runs[i]) << 8;
        const uint64_t expected = static_cast<uint64_t>(pattern[i]) * unit;
        const uint64_t deviation = scaledRun > expected ? scaledRun - expected : expected - scaledRun;
        if (deviation > allowed) {
            return kVarianceTooLarge;
        }
        sum += deviation;
    }
    return static_cast<unsigned>(sum / total);
}

} // namespace zm
