#pragma once
// The field-typed body encoding of the messaging protocol: a field count, then for each field a one-byte
// type code and its value, big-endian. CPackData writes and reads it over a byte string; readers keep
// the first error they meet (later reads do nothing) so that an unpacker checks once at the end.

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

// Swaps between the wire's big-endian order and the machine's.
template <class U>
constexpr U wireOrder(U v) {
    if constexpr (sizeof(U) == 1 || std::endian::native == std::endian::big)
        return v;
    else if constexpr (sizeof(U) == 2)
        return static_cast<U>(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4)
        return static_cast<U>(__builtin_bswap32(v));
    else
        return static_cast<U>(__builtin_bswap64(v));
}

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
    std::size_t remaining() const { return m_inData.size() - m_inCursor; }

    // Numbers are read and written inline: they are most of a body's fields.
    CPackData& operator>>(std::uint8_t& v) { return readBig(v); }
    CPackData& operator>>(std::uint16_t& v) { return readBig(v); }
    CPackData& operator>>(std::uint32_t& v) { return readBig(v); }
    CPackData& operator>>(std::uint64_t& v) { return readBig(v); }
    CPackData& operator>>(std::int32_t& v) { return readSigned<std::uint32_t>(v); }
    CPackData& operator>>(std::int64_t& v) { return readSigned<std::uint64_t>(v); }
    CPackData& operator>>(double& v) {
        std::uint64_t u = 0;
        readBig(u);
        if (m_error == 0)
            v = std::bit_cast<double>(u);
        return *this;
    }
    // Four-byte length, then the bytes.
    CPackData& operator>>(std::string& v) {
        std::uint32_t length = 0;
        readBig(length);
        if (m_error != 0)
            return *this;
        if (length > remaining()) {
            fail(kPackShort);
            return *this;
        }
        v.assign(m_inData.data() + m_inCursor, length);
        m_inCursor += length;
        return *this;
    }
    CPackData& operator>>(CFieldType& v);
    // A whole map field of texts, code included, with a one-byte (code 10) or four-byte (code 14) count.
    CPackData& operator>>(std::map<std::string, std::string>& v);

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

    CPackData& operator<<(std::uint8_t v) { return writeBig(v); }
    CPackData& operator<<(std::uint16_t v) { return writeBig(v); }
    CPackData& operator<<(std::uint32_t v) { return writeBig(v); }
    CPackData& operator<<(std::uint64_t v) { return writeBig(v); }
    CPackData& operator<<(std::int32_t v) { return writeBig(static_cast<std::uint32_t>(v)); }
    CPackData& operator<<(std::int64_t v) { return writeBig(static_cast<std::uint64_t>(v)); }
    CPackData& operator<<(double v) { return writeBig(std::bit_cast<std::uint64_t>(v)); }
    // Four-byte length, then the bytes.
    CPackData& operator<<(const std::string& v) {
        writeBig(static_cast<std::uint32_t>(v.size()));
        put(v.data(), v.size());
        return *this;
    }
    // A whole map field: code 0x0a 0x40 0x40, a one-byte count, entries in ascending key order.
    CPackData& operator<<(const std::map<std::string, std::string>& v);
    // The same up to 255 entries; a larger map is written with a four-byte count (code 14, 0x40 0x40),
    // for data the client keeps itself rather than sends.
    CPackData& writeMap(const std::map<std::string, std::string>& v);

    // XOR of the first n bytes; none when `data` is shorter than n.
    static std::optional<std::uint8_t> CalcLrc(std::string_view data, std::size_t n);
    // Replaces the bytes from `offset` on by a four-byte original length and their zlib stream; false
    // (string unchanged) when they do not shrink, exceed the maximum body size, or zlib fails.
    static bool CompressData2(std::string& data, std::size_t offset);
    // The reverse: 1 on success, 0 (string unchanged) on damaged data, a short prefix, output longer than
    // announced + 100 bytes, or an announced length above the maximum body size.
    static int UncompressData2(std::string& data, std::size_t offset);

private:
    template <class U>
    CPackData& readBig(U& v) {
        if (m_error != 0)
            return *this;
        if (remaining() < sizeof(U)) {
            fail(kPackShort);
            return *this;
        }
        U raw;
        std::memcpy(&raw, m_inData.data() + m_inCursor, sizeof(U));
        m_inCursor += sizeof(U);
        v = wireOrder(raw);
        return *this;
    }
    template <class U, class S>
    CPackData& readSigned(S& v) {
        U u = 0;
        readBig(u);
        if (m_error == 0)
            v = static_cast<S>(u);
        return *this;
    }
    template <class U>
    CPackData& writeBig(U v) {
        const U raw = wireOrder(v);
        put(&raw, sizeof(U));
        return *this;
    }
    // Output that is already long enough is overwritten through its own pointer, held while it keeps its size.
    void put(const void* src, std::size_t n) {
        if (n > m_outSize - m_outCursor)
            grow(m_outCursor + n);
        if (n != 0)
            std::memcpy(m_outBytes + m_outCursor, src, n);
        m_outCursor += n;
    }
    void grow(std::size_t size);
    void holdOutput(std::string* out) {
        m_outData = out;
        m_outBytes = out->data();
        m_outSize = out->size();
    }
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
    char* m_outBytes;
    std::size_t m_outSize = 0;
    int m_error = 0;
    bool m_writeFailed = false;
};

}  // namespace zm::msg
