/*
 * Turns a QR code's data codewords into segments, then segments into text. The parser walks the
 * bit stream mode by mode; ECI and FNC1 headers yield no segment but set state that applies to the
 * segments after them. Each segment keeps raw bytes with its kind and ECI, so character sets are
 * dealt with only in the second stage, where neighbouring segments can be decoded together. Any
 * malformed segment fails the whole parse.
 */
#include "scanner/engine/QRContent.h"

#include "scanner/engine/ScanText.h"

#include "platform/foundation/TextEncoding.h"

#include <array>
#include <string_view>
#include <utility>

namespace zm::qr {

namespace {

// Mode indicators of the bit stream.
enum Mode : int {
    kTerminator = 0x0,
    kNumeric = 0x1,
    kAlphanumeric = 0x2,
    kStructuredAppend = 0x3,
    kByte = 0x4,
    kFnc1First = 0x5,
    kEci = 0x7,
    kKanji = 0x8,
    kFnc1Second = 0x9,
    kHanzi = 0xD,
};

constexpr int kHanziGb2312Subset = 1;
constexpr char kGroupSeparator = 0x1D;
// A character's position is its code: 'A' is 10 and ':' is 44.
constexpr std::string_view kAlphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Reads bits from the most significant end of each byte. A refused read leaves the position where
// it was. The bytes are not owned and must outlive the reader.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t available() const { return 8 * m_bytes.size() - m_position; }

    // The next `count` bits (at most 24) as a number, or nothing when fewer are left.
    std::optional<int> read(int count)
    {
        if (count < 0 || static_cast<std::size_t>(count) > available()) {
            return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < count; ++i, ++m_position) {
            // Position 10, for instance, is in byte 1 and is shifted down by 5.
            const int bit = (m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1;
            value = (value << 1) | bit;
        }
        return value;
    }

private:
    std::span<const uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// Bits of a segment's character count, by mode and version range (1-9, 10-26, 27-40).
int countBits(int mode, int version)
{
    // The width changes at versions 10 and 27: a byte-mode count has 8 bits in version 9 and 16 in
    // version 10. A wrong width would misalign everything read after it.
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    switch (mode) {
    case kNumeric: return std::array{10, 12, 14}[range];
    case kAlphanumeric: return std::array{9, 11, 13}[range];
    case kByte: return std::array{8, 16, 16}[range];
    default: return std::array{8, 10, 12}[range]; // Kanji and Hanzi
    }
}

// Digits come in groups of three in 10 bits, with a remainder of two in 7 bits or one in 4, so
// five digits take 17 bits. Ten bits can hold up to 1023, hence the check that a value fits its
// digit count.
bool readNumeric(BitReader& bits, int count, std::string& out)
{
    for (; count > 0; count -= 3) {
        const int digits = count >= 3 ? 3 : count;
        const auto value = bits.read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
        if (!value || *value >= (digits == 3 ? 1000 : digits == 2 ? 100 : 10)) {
            return false;
        }
        const std::string group = std::to_string(*value);
        // Restores leading zeros lost in the number: a group of three with value 7 becomes "007".
        out.append(static_cast<std::size_t>(digits) - group.size(), '0').append(group);
    }
    return true;
}

// Two characters share 11 bits as first * 45 + second, and a last odd one takes 6. The value 462
// is 10 * 45 + 12, giving "AC". Values from 2025 up name no pair and are refused.
bool readAlphanumeric(BitReader& bits, int count, bool fnc1, std::string& out)
{
    const std::size_t start = out.size();
    for (; count > 0; count -= 2) {
        const bool pair = count >= 2;
        const auto value = bits.read(pair ? 11 : 6);
        if (!value || *value >= (pair ? 45 * 45 : 45)) {
            return false;
        }
        if (pair) {
            out.push_back(kAlphanumerics[static_cast<std::size_t>(*value / 45)]);
        }
        out.push_back(kAlphanumerics[static_cast<std::size_t>(*value % 45)]);
    }
    if (fnc1) {
        // Under FNC1 a '%' stands for the separator of GS1 fields, and "%%" for a '%'.
        std::string text;
        // Runs after all characters are unpacked, since a "%%" may straddle two pairs. Only this
        // segment's part of `out` is rewritten: "A%B%%" becomes A, the separator, B and '%'.
        for (std::size_t i = start; i < out.size(); ++i) {
            if (out[i] == '%') {
                const bool doubled = i + 1 < out.size() && out[i + 1] == '%';
                text.push_back(doubled ? '%' : kGroupSeparator);
                i += doubled ? 1 : 0;
            } else {
                text.push_back(out[i]);
            }
        }
        out.replace(start, std::string::npos, text);
    }
    return true;
}

// Two-byte characters of 13 bits each: Kanji mode's Shift_JIS and the Chinese mode's GB 2312.
bool readDoubleBytes(BitReader& bits, int count, bool kanji, std::string& out)
{
    for (int i = 0; i < count; ++i) {
        const auto value = bits.read(13);
        if (!value) {
            return false;
        }
        const int row = kanji ? 0xC0 : 0x60;
        // Quotient and remainder become the high and low byte, and an offset then moves them into
        // the encoding's range, with a larger one past the gap in lead bytes. Kanji value 3487 is
        // 18 * 192 + 31, so 0x121F, plus 0x8140 gives 0x935F. Chinese value 960 is 10 * 96, so
        // 0x0A00, plus 0xA6A1 gives 0xB0A1.
        int code = ((*value / row) << 8) | (*value % row);
        if (kanji) {
            code += code < 0x1F00 ? 0x8140 : 0xC140;
        } else {
            code += code < 0x0A00 ? 0xA1A1 : 0xA6A1;
        }
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return true;
}

// The leading bits of the first byte give the length: 0 means 7 value bits in one byte, 10 means
// 14 bits in two, 110 means 21 bits in three. The byte 0x1A is designator 26, and 0x81 0x00 is
// 256. A first byte starting with 111 is refused.
std::optional<int> readEci(BitReader& bits)
{
    const auto first = bits.read(8);
    if (!first) {
        return std::nullopt;
    }
    if ((*first & 0x80) == 0) {
        return *first;
    }
    if ((*first & 0xC0) == 0x80) {
        const auto rest = bits.read(8);
        return rest ? std::optional<int>(((*first & 0x3F) << 8) | *rest) : std::nullopt;
    }
    if ((*first & 0xE0) == 0xC0) {
        const auto rest = bits.read(16);
        return rest ? std::optional<int>(((*first & 0x1F) << 16) | *rest) : std::nullopt;
    }
    return std::nullopt;
}

// What a segment's bytes are to be read as: none for the bytes the code says nothing of.
const char* charsetOf(const ContentSegment& segment)
{
    switch (segment.kind) {
    case ContentSegment::Kind::kKanji: return "Shift_JIS";
    case ContentSegment::Kind::kHanzi: return "GB2312";
    case ContentSegment::Kind::kBytes: return segment.eci >= 0 ? eciCharset(segment.eci) : nullptr;
    case ContentSegment::Kind::kAscii: return nullptr;
    }
    return nullptr;
}

// An ECI in force counts whatever the segment's kind, and even if eciCharset() has no name for it.
bool namesItsCharset(const ContentSegment& segment)
{
    return segment.kind == ContentSegment::Kind::kKanji || segment.kind == ContentSegment::Kind::kHanzi
        || segment.eci >= 0;
}

} // namespace

// The returned names are string literals, so callers may keep the pointer without owning it.
const char* eciCharset(int eci)
{
    struct Entry {
        int eci;
        const char* charset;
    };
    // ISO-8859-16 (ECI 18) is missing: ICU has no converter for it, and its bytes go the way of bytes the
    // code says nothing of.
    static constexpr std::array<Entry, 33> kCharsets = {{
        {0, "IBM437"}, {1, "ISO-8859-1"}, {2, "IBM437"}, {3, "ISO-8859-1"}, {4, "ISO-8859-2"}, {5, "ISO-8859-3"},
        {6, "ISO-8859-4"}, {7, "ISO-8859-5"}, {8, "ISO-8859-6"}, {9, "ISO-8859-7"}, {10, "ISO-8859-8"},
        {11, "ISO-8859-9"}, {12, "ISO-8859-10"}, {13, "ISO-8859-11"}, {15, "ISO-8859-13"}, {16, "ISO-8859-14"},
        {17, "ISO-8859-15"}, {20, "Shift_JIS"}, {21, "windows-1250"}, {22, "windows-1251"},
        {23, "windows-1252"}, {24, "windows-1256"}, {25, "UTF-16BE"}, {26, "UTF-8"}, {27, "US-ASCII"},
        {28, "Big5"}, {29, "GB18030"}, {30, "EUC-KR"}, {31, "GBK"}, {32, "GB18030"}, {33, "UTF-16LE"},
        {34, "UTF-32BE"}, {35, "UTF-32LE"},
    }};
    for (const Entry& entry : kCharsets) {
        if (entry.eci == eci) {
            return entry.charset;
        }
    }
    return eci == 170 ? "US-ASCII" : nullptr;
}

// Returns all segments or nothing: a failure late in the stream also drops the segments already
// read. An empty stream gives an empty list, which is a success.
std::optional<std::vector<ContentSegment>> parseContent(std::span<const uint8_t> codewords, int version)
{
    if (version < 1 || version > 40) {
        return std::nullopt;
    }
    BitReader bits(codewords);
    std::vector<ContentSegment> segments;
    int eci = -1;
    bool fnc1 = false;
    // Fewer than four bits left cannot hold a mode, so the stream may end without a terminator.
    // The same check makes the unchecked read of the mode valid.
    while (bits.available() >= 4) {
        const int mode = *bits.read(4);
        if (mode == kTerminator) {
            break;
        }
        switch (mode) {
        case kStructuredAppend:
            // The symbol's place in its sequence and the sequence's parity: no text.
            if (!bits.read(16)) {
                return std::nullopt;
            }
            // Headers carry no character count, so they go straight to the next mode instead of
            // falling through to the count below.
            continue;
        case kFnc1First:
            fnc1 = true;
            continue;
        case kFnc1Second:
            fnc1 = true;
            // The eight bits after this mode must be consumed to keep the stream aligned; their
            // value is not kept.
            if (!bits.read(8)) {
                return std::nullopt;
            }
            continue;
        case kEci: {
            const auto designator = readEci(bits);
            if (!designator) {
                return std::nullopt;
            }
            // Stays in force for later segments until another ECI header replaces it.
            eci = *designator;
            continue;
        }
        case kHanzi: {
            // The subset indicator sits between the mode and the count, so it has to be read
            // first.
            const auto subset = bits.read(4);
            if (!subset || *subset != kHanziGb2312Subset) {
                return std::nullopt;
            }
            break;
        }
        case kNumeric:
        case kAlphanumeric:
        case kByte:
        case kKanji:
            break;
        default:
            return std::nullopt;
        }
        const auto count = bits.read(countBits(mode, version));
        if (!count) {
            return std::nullopt;
        }
        ContentSegment segment;
        // Kanji and Chinese segments carry the ECI too, though charsetOf() ignores it for them.
        segment.eci = eci;
        bool read = false;
        switch (mode) {
        case kNumeric:
            read = readNumeric(bits, *count, segment.bytes);
            break;
        case kAlphanumeric:
            read = readAlphanumeric(bits, *count, fnc1, segment.bytes);
            break;
        case kByte:
            segment.kind = ContentSegment::Kind::kBytes;
            read = true;
            for (int i = 0; i < *count && read; ++i) {
                const auto byte = bits.read(8);
                read = byte.has_value();
                // When the bits run out a 0 is appended, but the segment is then discarded with
                // the whole result.
                segment.bytes.push_back(static_cast<char>(byte.value_or(0)));
            }
            break;
        default:
            segment.kind = mode == kKanji ? ContentSegment::Kind::kKanji : ContentSegment::Kind::kHanzi;
            read = readDoubleBytes(bits, *count, mode == kKanji, segment.bytes);
            break;
        }
        if (!read) {
            return std::nullopt;
        }
        segments.push_back(std::move(segment));
    }
    return segments;
}

std::string contentText(const std::vector<ContentSegment>& segments)
{
    // Kept in full even when decoding follows, as the result to fall back on.
    std::string bytes;
    bool named = false;
    for (const ContentSegment& segment : segments) {
        bytes += segment.bytes;
        named = named || namesItsCharset(segment);
    }
    if (!named) {
        return bytes;
    }
    std::string text;
    // Runs of segments of one character set are decoded together; ASCII characters are text as they are.
    for (std::size_t i = 0; i < segments.size();) {
        const ContentSegment& first = segments[i];
        if (first.kind == ContentSegment::Kind::kAscii) {
            text += first.bytes;
            ++i;
            continue;
        }
        const char* charset = charsetOf(first);
        std::string run;
        // Joining the run matters when a multi-byte character is split between segments: 0xC3
        // ending one and 0xA9 starting the next are a single UTF-8 character. Names are compared
        // as pointers, which match for equal ECIs because they come from the same table entry. The
        // first segment matches itself, so `i` moves on each time.
        for (; i < segments.size() && segments[i].kind != ContentSegment::Kind::kAscii
               && charsetOf(segments[i]) == charset && segments[i].kind == first.kind;
             ++i) {
            run += segments[i].bytes;
        }
        std::optional<std::string> decoded;
        if (charset) {
            if (auto converted = fnd::decodeTextInCharset(run, charset)) {
                decoded = std::move(converted).value();
            }
        }
        // Reached when no character set is named or when the named one failed to convert the run.
        if (!decoded) {
            decoded = decodeScanText(run);
        }
        if (!decoded) {
            // Gives up text already decoded as well, so that the result never mixes decoded text
            // with raw bytes.
            return bytes;
        }
        text += *decoded;
    }
    return text;
}

} // namespace zm::qr
