#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zm::qr {

// One segment of a QR code's data, with what its mode and the ECI header before it say about its text.
struct ContentSegment {
    enum class Kind {
        kAscii, // numeric and alphanumeric modes: ASCII characters whatever the character set
        kBytes, // byte mode, in the character set of `eci` (none: the code does not say)
        kKanji, // Kanji mode: Shift_JIS by definition
        kHanzi, // the Chinese mode's GB 2312 subset: GB 2312 by definition
    };
    Kind kind = Kind::kAscii;
    int eci = -1; // the ECI designator in force, -1 before any
    std::string bytes;
};

// The segments of a code's data codewords (error-corrected, in order) for its version (1-40); nothing when
// the bit stream is cut inside a segment or holds a mode the symbology does not have.
std::optional<std::vector<ContentSegment>> parseContent(std::span<const uint8_t> codewords, int version);

// The code's text. When no segment names its character set (no Kanji or Chinese mode, no ECI header), the
// bytes as they stand, which the image scanner reads as UTF-8, else GB18030, else GB2312. Otherwise UTF-8:
// each segment decoded by what the code says, bytes without an ECI (or under one naming no character set
// ICU knows, or whose bytes are not valid in it) by that same order of UTF-8, GB18030, GB2312. When some
// bytes read in none of them, the bytes as they stand.
std::string contentText(const std::vector<ContentSegment>& segments);

// The character set an ECI designator names, as ICU knows it; null for designators naming none.
const char* eciCharset(int eci);

} // namespace zm::qr
