#pragma once
// The texts and framing of the tracking records that the trace store keeps: the record line, the system
// information line, framed record batches and big-endian lengths, and the sizes the store is built for.
//
// Record and system lines carry outside text (keywords, URLs, nicks). Each field is cut (at a UTF-8
// character boundary) to a fixed length before the line is built, so that any record fits a batch and
// any system line fits its part of a block.

#include "platform/foundation/Value.h"
#include "platform/security/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zm::trace {

inline constexpr std::size_t kMaxSystemInformation = 2048;
inline constexpr std::size_t kMaxRecordBatch = 10240;
// Plain part of a block: 4-byte length, system information, record batch.
inline constexpr std::size_t kMaxPlainSize = kMaxSystemInformation + kMaxRecordBatch + 4;
inline constexpr std::size_t kDictionarySize = 1024;
// Block header on disk: plain length, compressed length.
inline constexpr std::size_t kBlockHeaderSize = 8;

// Longest text of one record field (page, arg1, arg2, arg3, extra arguments) and of one system value.
inline constexpr std::size_t kMaxRecordFieldBytes = 1900;
inline constexpr std::size_t kMaxSystemValueBytes = 64;
// Time, milliseconds, event and the sequence part with their separators stay below this.
inline constexpr std::size_t kRecordLineFixedBytes = 128;
inline constexpr std::size_t kMaxRecordLine = kRecordLineFixedBytes + 5 * kMaxRecordFieldBytes;
static_assert(kMaxRecordLine + 4 <= kMaxRecordBatch, "a framed record always fits a batch");

struct TraceRecordFields {
    double time = 0;  // seconds since 1970, server-corrected
    std::string page;
    std::int64_t eventId = 0;
    std::string arg1;
    std::string arg2;
    std::string arg3;
    std::int64_t sequence = 0;
    std::string args;  // extra-argument text, "key=value" items joined by ","
};

// "time||ms||page||event||arg1||arg2||arg3||dep=<sequence>[,<args>]", empty arguments as "-".
std::string traceRecordLine(const TraceRecordFields& fields);

// The 29 keys of the system information line, in their order.
inline constexpr std::array<std::string_view, 29> kSystemInformationKeys = {
    "version", "imei", "imsi", "brand", "cpu", "device_id", "device_model", "resolution", "carrier", "access",
    "access_subtype", "channel", "app_key", "app_version", "userid", "usernick", "phone_number", "country",
    "language", "os", "os_version", "sdk_type", "sdk_version", "reserve1", "reserve2", "reserve3", "reserve4",
    "reserve5", "reserves"};
static_assert(kSystemInformationKeys.size() * (kMaxSystemValueBytes + 2) <= kMaxSystemInformation,
              "a system line always fits its part of a block");

// The values of kSystemInformationKeys in order, each followed by "||"; a missing, empty or non-text value
// is "-".
std::string systemInformationLine(const fnd::Dictionary& values);

// Cuts text to at most maxBytes without splitting a UTF-8 character.
void truncateUtf8(std::string& text, std::size_t maxBytes);

void appendBigEndian32(sec::Bytes& out, std::uint32_t value);
void storeBigEndian32(std::uint8_t* out, std::uint32_t value);
std::uint32_t loadBigEndian32(const std::uint8_t* in);
// Appends the line's length (4 bytes, big-endian) and the line.
void appendFramedRecord(sec::Bytes& batch, std::string_view line);

}  // namespace zm::trace
