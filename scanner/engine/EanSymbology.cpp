/*
 * Turns what a linear reader measured into digits and checks them, by fixed tables and plain
 * arithmetic with no state kept between calls. The parity lookups recover digits that have no bars
 * of their own, and give nothing for a parity outside their tables. A UPC-E text is expanded
 * before its check digit is tested, because that digit belongs to the 12-digit number.
 */
#include "scanner/engine/EanSymbology.h"

#include <cstdint>

namespace zm {

namespace ean {

// The four widths of each entry add up to 7 modules.
const std::array<std::array<int, 4>, 20> kDigitPatterns = {{
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},
}};

namespace {

constexpr std::array<int, 10> kFirstDigitParities = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

// Number system 0; number system 1 uses the complements.
constexpr std::array<int, 10> kUpcEParities = {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25};

} // namespace

std::optional<int> firstDigitForParity(int parity)
{
    for (int digit = 0; digit < 10; ++digit) {
        // Parity 0x0B is 001011, G digits at places 2, 4 and 5, and gives first digit 1.
        if (kFirstDigitParities[digit] == parity) {
            return digit;
        }
    }
    return std::nullopt;
}

std::optional<NumberSystemAndCheck> upcEForParity(int parity)
{
    for (int numberSystem = 0; numberSystem < 2; ++numberSystem) {
        for (int check = 0; check < 10; ++check) {
            // The mask drops the high bits that the complement sets: 0x38 becomes 0x07. Table
            // values all have bit 5 set and their complements do not, so a parity matches one
            // number system at most.
            const int encoding = numberSystem == 0 ? kUpcEParities[check] : (~kUpcEParities[check] & 0x3F);
            if (encoding == parity) {
                return NumberSystemAndCheck{numberSystem, check};
            }
        }
    }
    return std::nullopt;
}

bool hasValidCheckDigit(std::string_view digits)
{
    if (digits.size() < 2) {
        return false;
    }
    int sum = 0;
    int weight = 3; // the digit just before the check digit weighs 3
    // Weights run from the right, so one loop serves every length. For 12345670 the sum is 60, and
    // the outer % 10 turns 10 - 0 into check digit 0.
    for (std::size_t i = digits.size() - 1; i-- > 0;) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            return false;
        }
        sum += weight * (c - '0');
        weight = 4 - weight;
    }
    const char check = digits.back();
    return check >= '0' && check <= '9' && (10 - sum % 10) % 10 == check - '0';
}

std::string expandUpcE(std::string_view upcE)
{
    if (upcE.size() != 8) {
        return {};
    }
    const std::string_view d = upcE.substr(1, 6);
    std::string a(1, upcE[0]);
    // The last of the six digits tells where the zeros were left out; each case adds ten digits.
    // 01234565 ends its six in 6 and becomes 012345000065.
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        a.append(d.substr(0, 2)).push_back(d[5]);
        a.append("0000").append(d.substr(2, 3));
        break;
    case '3':
        a.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2));
        break;
    case '4':
        a.append(d.substr(0, 4)).append("00000").push_back(d[4]);
        break;
    default:
        a.append(d.substr(0, 5)).append("0000").push_back(d[5]);
        break;
    }
    a.push_back(upcE[7]);
    return a;
}

} // namespace ean

} // namespace zm
