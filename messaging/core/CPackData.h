#pragma once
// The field-typed body encoding of the messaging protocol: a field count, then for each field a one-byte
// type code and its value, big-endian. CPackData writes and reads it over a byte string; readers keep
// the first error they meet (later reads do nothing) so that an unpacker checks once at the end.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

// Result of an unpack: 0 success, else the first failure met.
enum PACKRETCODE : int {
    kPackOk = 0,
    kPackShort = 3,      // data too short, or fewer fields than required
    kPackWrongType = 5,  // a field has another type than expected
    kPackBadCode = 6,    // invalid type code
    kPackFailed = 7,     // any other failure
};

// Type codes. Below 0x40 a code stands by itself; from 0x40 on the high nibble is the kind and the low
// nibble the width of the length or count prefix (1: one byte, 2: two bytes, else four).
namespace ft {
inline constexpr std::uint8_t kUInt8 = 2;
inline constexpr std::uint8_t kInt32 = 5;
inline constexpr std::uint8_t kUInt32 = 6;
inline constexpr std::uint8_t kInt64 = 7;
inline constexpr std::uint8_t kUInt64 = 8;
inline constexpr std::uint8_t kStruct = 9;
inline constexpr std::uint8_t kMap = 10;  // one-byte entry count
inline constexpr std::uint8_t kDouble = 13;
inline constexpr std::uint8_t kMap32 = 14;  // four-byte entry count
inline constexpr std::uint8_t kString = 0x40;
inline constexpr std::uint8_t kVector = 0x50;
}  // namespace ft

// A vector announcing more elements than this fails before anything is reserved.
inline constexpr std::uint32_t kMaxVectorCount = 10'485'760;
// Type codes and structures nest at most this deep; deeper input is refused as an invalid code, so
// that no input can exhaust the stack.
inline constexpr int kMaxNesting = 32;

// A type code as read from a stream, with the element types of vectors (one) and maps (two).
struct CFieldType {
    std::uint32_t kind = 0;   // the code below 0x40, else the code with its low nibble cleared
    std::uint32_t width = 0;  // the prefix width nibble; 0 for codes below 0x40
    std::vector<CFieldType> elements;
};

class CPackData {
public:
    CPackData();
    CPackData(const CPackData&);  // copies start with fresh cursors over their own buffers
    CPackData& operator=(const CPackData&);
    ~CPackData() = default;

    // --- read side ---
    // Reads `in` (which must outlive the reads) from offset 0 and clears the error.
    void lendInput(std::string_view in);
    // Goes back to reading the object's own (empty) input.
    void releaseInput();
    // The first failure since lendInput (a PACKRETCODE), 0 while none.
    int error() const { return m_error; }
    void fail(int code) {
        if (m_error == 0)
            m_error = code;
    }
    std::size_t readCursor() const { return m_inCursor; }
    std::size_t remaining() const;

    CPackData& operator>>(std::uint8_t& v);
    CPackData& operator>>(std::uint16_t& v);
    CPackData& operator>>(std::uint32_t& v);
    CPackData& operator>>(std::int32_t& v);
    CPackData& operator>>(std::uint64_t& v);
    CPackData& operator>>(std::int64_t& v);
    CPackData& operator>>(double& v);
    CPackData& operator>>(std::string& v);  // four-byte length, then the bytes
    CPackData& operator>>(CFieldType& v);
    CPackData& operator>>(std::map<std::string, std::string>& v);  // a whole map field, code included

    // Reads a type code and skips one value of that type.
    void PeekField();
    // Skips one value of the given type.
    void PeekField(const CFieldType& type);

    // --- write side ---
    // Writes into `out` (which must outlive the writes) from offset 0, overwriting and appending.
    void lendOutput(std::string& out);
    void releaseOutput();
    std::size_t writeCursor() const { return m_outCursor; }
    // Set when a value cannot be written (a map of more than 255 entries); the packer then empties its
    // output instead of sending a truncated body.
    bool writeFailed() const { return m_writeFailed; }

    CPackData& operator<<(std::uint8_t v);
    CPackData& operator<<(std::uint16_t v);
    CPackData& operator<<(std::uint32_t v);
    CPackData& operator<<(std::int32_t v);
    CPackData& operator<<(std::uint64_t v);
    CPackData& operator<<(std::int64_t v);
    CPackData& operator<<(double v);
    CPackData& operator<<(const std::string& v);  // four-byte length, then the bytes
    // A whole map field: code 0x0a 0x40 0x40, a one-byte count, entries in ascending key order.
    CPackData& operator<<(const std::map<std::string, std::string>& v);

    // XOR of the first n bytes; none when `data` is shorter than n.
    static std::optional<std::uint8_t> CalcLrc(std::string_view data, std::size_t n);
    // Replaces the bytes from `offset` on by a four-byte original length and their zlib stream; false
    // (string unchanged) when they do not shrink, exceed the maximum body size, or zlib fails.
    static bool CompressData2(std::string& data, std::size_t offset);
    // The reverse: 1 on success, 0 (string unchanged) on damaged data, a short prefix, output longer than
    // announced + 100 bytes, or an announced length above the maximum body size.
    static int UncompressData2(std::string& data, std::size_t offset);

private:
    bool take(void* dst, std::size_t n);
    void put(const void* src, std::size_t n);
    std::uint32_t readPrefix(std::uint32_t width);
    void readFieldType(CFieldType& type, int depth);
    void skipValue(const CFieldType& type, int depth);
    void skipBytes(std::uint64_t n);

    std::string m_inBuff;
    std::size_t m_inCursor = 0;
    std::string_view m_inData;
    std::string m_outBuff;
    std::size_t m_outCursor = 0;
    std::string* m_outData;
    int m_error = 0;
    bool m_writeFailed = false;
};

}  // namespace zm::msg
