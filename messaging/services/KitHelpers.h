#pragma once
// Small helpers of the messaging kit: text measuring and MD5 of strings, the current locale's codes, and
// the kit's general helper class.

#include "platform/graphics/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zm::msg {

namespace text {
// Height of the text laid out (tail truncation) in a box of `width` and unlimited height.
double heightWithFont(std::string_view text, const gfx::Font& font, int width);
// That height divided by ascender - descender + 1, truncated.
int numberOfLinesWithFont(std::string_view text, const gfx::Font& font, int width);
// Width of the text on one unlimited line.
double widthWithFont(std::string_view text, const gfx::Font& font);
// 32 lower-case hex digits of the MD5 of the text's UTF-8 bytes.
std::string md5(std::string_view text);
}  // namespace text

class LocaleUtils {
public:
    // From the current locale's identifier ("zh_CN", "en-US", "zh_Hans_CN"); "" when it names none.
    static std::string getCountryCode();
    static std::string getLanguageCode();
};

class CommomFunction {
public:
    static std::optional<std::string> generateUUID();
    // Whether the system version, read as a number, is at least 4.0.
    static bool isHighResolutionDevice();
    // The name unchanged on a high-resolution device, else with ".png" appended.
    static std::string imageName(const std::string& name);
    // A stopwatch on the monotonic clock: IFQCountEnd gives the nanoseconds since the last start.
    static void IFQCountStart();
    static std::uint64_t IFQCountEnd();
};

}  // namespace zm::msg
