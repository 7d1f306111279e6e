#pragma once
// Test helpers that spell wire bytes: hex text and a builder of typed fields.

#include <cstdint>
#include <string>
#include <string_view>

namespace zm::msg::testing {

// "88 06 0a" -> the three bytes; spaces are ignored.
inline std::string hex(std::string_view text) {
    std::string out;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Builds bodies byte by byte: raw numbers (big-endian) and typed fields (code, then value).
class Wire {
public:
    Wire& u8(std::uint8_t v) { return be(v, 1); }
    Wire& u16(std::uint16_t v) { return be(v, 2); }
    Wire& u32(std::uint32_t v) { return be(v, 4); }
    Wire& u64(std::uint64_t v) { return be(v, 8); }
    Wire& raw(std::string_view bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    Wire& raw(const Wire& other) { return raw(std::string_view(other.m_bytes)); }
    Wire& str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        return raw(s);
    }

    Wire& fU8(std::uint8_t v) { return u8(2).u8(v); }
    Wire& fI32(std::int32_t v) { return u8(5).u32(static_cast<std::uint32_t>(v)); }
    Wire& fU32(std::uint32_t v) { return u8(6).u32(v); }
    Wire& fI64(std::int64_t v) { return u8(7).u64(static_cast<std::uint64_t>(v)); }
    Wire& fU64(std::uint64_t v) { return u8(8).u64(v); }
    Wire& fStr(std::string_view s) { return u8(0x40).str(s); }
    // A structure field: code 9 and the structure's bytes (its count and fields).
    Wire& fStruct(const Wire& inner) { return u8(9).raw(inner.bytes()); }

    const std::string& bytes() const { return m_bytes; }
    operator const std::string&() const { return m_bytes; }
    operator std::string_view() const { return m_bytes; }

private:
    Wire& be(std::uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return *this;
    }
    std::string m_bytes;
};

}  // namespace zm::msg::testing
