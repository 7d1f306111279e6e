/*
 * Turns tracking values into separator-joined text lines and packs lines into length-prefixed
 * binary batches. Outside text is cut before it is joined, which is what makes the size limits
 * asserted in the header hold. The functions keep no state between calls.
 */
#include "core/TraceFormat.h"

#include "core/DateFormatting.h"

#include <cmath>

namespace zm::trace {
namespace {

constexpr std::string_view kSeparator = "||";

void appendField(std::string& line, std::string_view value, std::size_t maxBytes) {
    if (value.empty()) {
        line += '-';
        return;
    }
    // Copies slightly more than the limit on purpose: truncateUtf8 must see an overlong text and
    // the first byte beyond the cut. A copy of exactly maxBytes would return unchanged and could
    // end in half a character.
    std::string text(value.substr(0, maxBytes + 4));
    truncateUtf8(text, maxBytes);
    line += text;
}

}  // namespace

void truncateUtf8(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return;
    // Looks at the first byte to be dropped. For "a" plus a two-byte character and a limit of 2,
    // byte 2 is a continuation, so end steps back to 1 and "a" remains.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

std::string traceRecordLine(const TraceRecordFields& fields) {
    // floor rounds down for times before 1970 as well, where a plain cast would round towards
    // zero.
    const auto milliseconds = static_cast<std::int64_t>(std::floor(fields.time * 1000.0));
    std::string line = dateStringWithFormat(fnd::Date(fields.time), "yyyy-MM-dd HH:mm:ss");
    // With the date held to 32 bytes, three integers of up to 20, seven separators, "dep=" and a
    // comma, the fixed part reaches at most 111 of its 128 bytes.
    truncateUtf8(line, 32);
    line += kSeparator;
    line += std::to_string(milliseconds);
    line += kSeparator;
    appendField(line, fields.page, kMaxRecordFieldBytes);
    line += kSeparator;
    line += std::to_string(fields.eventId);
    for (const std::string* arg : {&fields.arg1, &fields.arg2, &fields.arg3}) {
        line += kSeparator;
        appendField(line, *arg, kMaxRecordFieldBytes);
    }
    line += kSeparator;
    line += "dep=" + std::to_string(fields.sequence);
    if (!fields.args.empty()) {
        line += ',';
        std::string args = fields.args.substr(0, kMaxRecordFieldBytes + 4);
        truncateUtf8(args, kMaxRecordFieldBytes);
        line += args;
    }
    return line;
}

std::string systemInformationLine(const fnd::Dictionary& values) {
    std::string line;
    // Absent values still fill their place with "-", so a value's position identifies its key.
    for (std::string_view key : kSystemInformationKeys) {
        const fnd::Value& value = values[key];
        appendField(line, value.isString() ? std::string_view(value.string()) : std::string_view(), kMaxSystemValueBytes);
        line += kSeparator;
    }
    return line;
}

void storeBigEndian32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t loadBigEndian32(const std::uint8_t* in) {
    // Each byte is widened to unsigned before shifting; a promoted int would overflow for a top
    // byte of 0x80 or more. Bytes 00 00 01 02 give 258.
    return (std::uint32_t(in[0]) << 24) | (std::uint32_t(in[1]) << 16) | (std::uint32_t(in[2]) << 8) | in[3];
}

void appendBigEndian32(sec::Bytes& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    storeBigEndian32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void appendFramedRecord(sec::Bytes& batch, std::string_view line) {
    appendBigEndian32(batch, static_cast<std::uint32_t>(line.size()));
    batch.insert(batch.end(), line.begin(), line.end());
}

}  // namespace zm::trace
