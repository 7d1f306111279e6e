#pragma once
// Texts of the betting screens as coloured runs, and the label that receives them. The attributed label of
// the lottery screens is built elsewhere; here it is only the small interface every label writer needs.

#include <cstdint>
#include <string>
#include <vector>

namespace zm::lottery {

struct TextRun {
    std::string text;
    std::uint32_t rgb = 0;  // 0xRRGGBB, drawn opaque
    int fontSize = 0;
    bool operator==(const TextRun&) const = default;
};

using ColouredText = std::vector<TextRun>;

// All runs' texts joined, for readers that want the plain words.
std::string plainText(const ColouredText& text);

class ColouredRunSink {
public:
    virtual ~ColouredRunSink() = default;
    virtual void clearAttributedString() = 0;
    virtual void addLabelText(const std::string& text, std::uint32_t rgb, int fontSize) = 0;
};

// Appends every run of the text to the sink.
void appendRuns(ColouredRunSink& sink, const ColouredText& text);

namespace colours {
inline constexpr std::uint32_t kNumberRed = 0xD81A1A;
inline constexpr std::uint32_t kNumberBlue = 0x2059CC;
inline constexpr std::uint32_t kGrey = 0x8D8D8D;
inline constexpr std::uint32_t kOrange = 0xFF5000;
inline constexpr std::uint32_t kLabelRed = 0xA30D0D;
inline constexpr std::uint32_t kLabelBlue = 0x0D53B1;
}  // namespace colours

}  // namespace zm::lottery
