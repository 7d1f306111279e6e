/*
 * Converts bytes to Base64 or hexadecimal text and back. The strict decoders return an error at
 * the first thing they cannot accept, while base64DecodeLenient passes over characters outside the
 * alphabet. Both Base64 decoders look characters up in kDecodeTable, derived from kAlphabet at
 * compile time, and gather four 6-bit values into a 24-bit group before they write bytes.
 */
#include "platform/security/Encoding.h"

#include "platform/foundation/NumberParsing.h"
#include "platform/security/Errors.h"

#include <array>

namespace sec {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;

// Maps 'A' to 0 and '/' to 63, with -1 for anything outside the alphabet. That includes '=', which
// is why base64Decode tests for it before the lookup.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecodeTable = makeDecodeTable();

bool isSkippedSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

fnd::Error invalid(const char* what) { return fnd::makeError(kEncodingErrorDomain, kErrorInvalidEncoding, what); }

std::string hex(ByteView data, const char* digits) {
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t byte : data) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

}  // namespace

std::string base64Encode(ByteView data) {
    std::string out;
    // Four characters for each group of three begun: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 3 <= size because size - 3 would wrap for short input. "Man" becomes "TWFu".
    for (; i + 3 <= data.size(); i += 3) {
        std::uint32_t group = (data.data()[i] << 16) | (data.data()[i + 1] << 8) | data.data()[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    // One or two bytes may remain: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t group = data.data()[i] << 16;
        if (rest == 2)
            group |= data.data()[i + 1] << 8;
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string base64EncodeWithLineBreaks(ByteView data) {
    std::string plain = base64Encode(data);
    std::string out;
    out.reserve(plain.size() + plain.size() / kLineLength * 2);
    // Breaks go between lines only, with none at the end: 132 characters become lines of 64, 64
    // and 4, while 64 stay one line.
    for (std::size_t i = 0; i < plain.size(); i += kLineLength) {
        if (i > 0)
            out += "\r\n";
        out.append(plain, i, kLineLength);
    }
    return out;
}

fnd::Result<Bytes> base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0;    // alphabet characters and padding seen in the current group of four
    int padding = 0;    // "=" seen; once set only further "=" may follow, up to the group's end
    bool ended = false; // a padded group closed the text
    for (char c : text) {
        if (isSkippedSpace(c))
            continue;
        if (ended)
            return invalid("Base64 text continues after its padding");
        if (c == '=') {
            // One character carries only 6 bits, less than a byte, so "T===" is refused.
            if (inGroup < 2)
                return invalid("Base64 padding in the wrong place");
            ++padding;
        } else {
            std::int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
            if (value < 0)
                return invalid("Base64 text holds a character outside its alphabet");
            // Catches a character after padding inside the same group, as in "TQ=A"; text after a
            // finished padded group is caught by ended.
            if (padding > 0)
                return invalid("Base64 padding in the wrong place");
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        if (++inGroup < 4)
            continue;
        // Padding added no bits to the group, so the shift moves the real ones into place: "TQ=="
        // gives 0x4D0, shifted by 12 to 0x4D0000, whose top byte is 'M'.
        group <<= 6 * padding;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(group));
        ended = padding > 0;
        group = 0;
        inGroup = 0;
        padding = 0;
    }
    // Missing padding is an error here: "TWE" is refused, though the lenient decoder accepts it.
    if (inGroup != 0)
        return invalid("Base64 text length is not a multiple of four");
    return out;
}

std::string hexLower(ByteView data) { return hex(data, "0123456789abcdef"); }
std::string hexUpper(ByteView data) { return hex(data, "0123456789ABCDEF"); }

// Nothing is skipped, so spaces between digits are refused. Empty text gives empty bytes.
fnd::Result<Bytes> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0)
        return invalid("hexadecimal text has an odd length");
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = fnd::hexDigitValue(text[i]);
        int low = fnd::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return invalid("hexadecimal text holds a character that is not a digit");
        out.push_back(static_cast<std::uint8_t>((high << 4) | low));
    }
    return out;
}

Bytes base64DecodeLenient(std::string_view text) {
    // A single non-ASCII byte rejects the whole text, and the empty result looks the same as that
    // for empty text.
    for (char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return {};
    }
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const std::int8_t sextet = kDecodeTable[static_cast<unsigned char>(c)];
        // '=' is passed over like any other such character and does not close a group, so
        // characters after it continue the same one.
        if (sextet < 0)
            continue;
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (++count == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A final group of n characters gives n - 1 bytes.
    if (count > 1) {
        // "TWE" leaves three characters, 18 bits; shifted by 6 they line up as a full group and
        // give the two bytes "Ma". A single leftover character is dropped.
        group <<= 6 * (4 - count);
        for (int i = 0; i < count - 1; ++i)
            bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * i)));
    }
    return bytes;
}

}  // namespace sec
