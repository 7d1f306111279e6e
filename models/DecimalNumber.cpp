/*
 * Turns a loosely typed value into a 64-bit integer by trying its integer, real and text forms in
 * turn, giving none rather than a rounded or cut-off number.
 */
#include "models/DecimalNumber.h"

#include <charconv>
#include <cmath>

namespace zm {

std::optional<std::int64_t> decimalNumber(const fnd::Value& value) {
    if (value.isInteger())
        return value.intValue();
    if (value.isReal()) {
        const double d = value.realValue();
        // 2^63 is the first double past the int64 range.
        constexpr double kLimit = 9223372036854775808.0;
        // These tests keep the cast defined: 12.0 gives 12, while 12.5, NaN and 2^63 give none.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -kLimit && d < kLimit)
            return static_cast<std::int64_t>(d);
        return std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    const std::string& text = value.string();
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    // Parsing must use up the whole text, so "12a" and "" both give none.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

}  // namespace zm
