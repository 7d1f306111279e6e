/*
 * Turns bytes into text for display and computes MD5 digests. The dump cuts its input into lines
 * of up to 16 bytes and formats each by itself; the other functions pass straight to the security
 * library.
 */
#include "shell/common/DataHelpers.h"

#include "platform/foundation/CompilerQuirks.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

#include <algorithm>
#include <cstdio>

namespace zm {

namespace {

constexpr std::size_t kDumpLineBytes = 16;
// A full line needs 16 x 3 characters plus the 2 of the gap, exactly 50.
constexpr std::size_t kDumpHexColumns = 50;

// Explicit ASCII ranges keep the result independent of the locale, unlike isalnum.
bool isAsciiLetterOrDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
std::string dumpLine(const std::uint8_t* bytes, std::size_t count, std::size_t offset) {
    char offsetText[24];
    // The precision pads to at least four digits, so taking four characters below stays within the
    // text.
    std::snprintf(offsetText, sizeof offsetText, "%.4zx", offset);

    std::string hex;
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) {
        char byteText[4];
        std::snprintf(byteText, sizeof byteText, "%02X ", bytes[i]);
        hex += byteText;
        letters += isAsciiLetterOrDigit(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        if (i == 7) {
            hex += "  ";
            letters += ' ';
        }
    }
    // Pads a short last line so that its letters start in the same column as those above.
    hex.resize(kDumpHexColumns, ' ');

    // "[%4.4s]   %-50.50s  %s\n": the offset shows its first four digits.
    return "[" + std::string(offsetText, 4) + "]   " + hex + "  " + letters + "\n";
}
ZM_GCC_LIBRARY_FALSE_POSITIVES_END

}  // namespace

std::string hexval(sec::ByteView data) {
    return sec::hexLower(data);
}

std::string hexdump(sec::ByteView data) {
    std::string text;
    for (std::size_t offset = 0; offset < data.size(); offset += kDumpLineBytes) {
        const std::size_t count = std::min(kDumpLineBytes, data.size() - offset);
        text += dumpLine(data.data() + offset, count, offset);
    }
    return text;
}

sec::Bytes md5HashData(sec::ByteView data) {
    return sec::md5(data);
}

std::string md5HashString(sec::ByteView data) {
    return sec::hexUpper(sec::md5(data));
}

}  // namespace zm
