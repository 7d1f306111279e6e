#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace zm {

// The engine's fixed 1000-byte result record.
struct ScanResult {
    enum Kind : int32_t { kNothing = -1, kLinear = 0, kQRCode = 1 };
    enum Subtype : int32_t { kEAN13 = 0, kEAN8 = 1, kUPCA = 2, kUPCE = 3 };
    static constexpr std::size_t kTextSize = 976;
    static constexpr std::size_t kMaxTextLength = kTextSize - 1;

    int32_t kind = kNothing;
    int32_t subtype = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t extent = 0;
    int32_t reserved = 0;
    char text[kTextSize] = {};

    // The text up to its terminating zero.
    std::string_view textView() const
    {
        const void* end = std::memchr(text, 0, kTextSize);
        return {text, end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : kTextSize};
    }

    // Stores the text with its terminating zero; a text that does not fit is refused and nothing changes.
    [[nodiscard]] bool setText(std::string_view value)
    {
        if (value.size() > kMaxTextLength) {
            return false;
        }
        std::memcpy(text, value.data(), value.size());
        std::memset(text + value.size(), 0, kTextSize - value.size());
        return true;
    }
};

static_assert(sizeof(ScanResult) == 1000, "the result record is exactly 1000 bytes");
static_assert(std::is_standard_layout_v<ScanResult> && std::is_trivially_copyable_v<ScanResult>);
static_assert(offsetof(ScanResult, text) == 24);

} // namespace zm
