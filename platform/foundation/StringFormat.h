#pragma once
// A printf-style formatter over typed arguments, for the conversions the system's format texts use:
// %@ %d %i %u %x %X %o %f %F %e %E %g %G %s %c %C %p %%, with flags '-', '+', ' ', '0', '#', a width, a
// precision and length modifiers (hh h l ll q j z t L, read for the width of unsigned conversions only).
// No C varargs: each argument carries its kind, so a mismatch cannot read stray memory.
//
// Conversions of a mismatched argument:
// - a number conversion of a text or a missing argument prints 0 (an address for a pointer);
// - %@ and %s of a missing or null argument print "(null)", of a number its decimal form (reals as
//   "%.16g"), of a character the character;
// - %u %x %X %o of a negative integer print its two's complement at the modifier's width: 8 bits for hh,
//   16 for h, 64 for ll, q, j, z, t and 32 otherwise (int and long of the system);
// - %d of any integer prints its whole value (no truncation to 32 bits).
// Widths and precisions of %@ and %s count UTF-16 units and never cut a character in half. An unknown
// conversion is copied as it stands and takes no argument; extra arguments are ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fnd {

class FormatArg {
public:
    enum class Kind : std::uint8_t { Null, Signed, Unsigned, Real, Text, Character, Pointer };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool b) : m_kind(Kind::Signed), m_signed(b ? 1 : 0) {}
    FormatArg(char c) : m_kind(Kind::Character), m_signed(static_cast<unsigned char>(c)) {}
    FormatArg(char16_t c) : m_kind(Kind::Character), m_signed(c) {}
    FormatArg(char32_t c) : m_kind(Kind::Character), m_signed(c) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
    FormatArg(T i) : m_kind(Kind::Signed), m_signed(i) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
                 !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>)
    FormatArg(T u) : m_kind(Kind::Unsigned), m_unsigned(u) {}
    FormatArg(double d) : m_kind(Kind::Real), m_real(d) {}
    FormatArg(float f) : FormatArg(static_cast<double>(f)) {}
    FormatArg(const char* s) : m_kind(s ? Kind::Text : Kind::Null), m_text(s ? s : "") {}
    FormatArg(std::string s) : m_kind(Kind::Text), m_text(std::move(s)) {}
    FormatArg(std::string_view s) : m_kind(Kind::Text), m_text(s) {}
    FormatArg(const void* p) : m_kind(p ? Kind::Pointer : Kind::Null), m_unsigned(reinterpret_cast<std::uintptr_t>(p)) {}

    Kind kind() const { return m_kind; }
    std::int64_t signedValue() const { return m_signed; }
    std::uint64_t unsignedValue() const { return m_unsigned; }
    double realValue() const { return m_real; }
    const std::string& text() const { return m_text; }

private:
    Kind m_kind = Kind::Null;
    union {
        std::int64_t m_signed = 0;
        std::uint64_t m_unsigned;
        double m_real;
    };
    std::string m_text;
};

std::string formatString(std::string_view format, std::span<const FormatArg> args);

// stringWithFormat("%@ has %d items", name, count)
template <class... Args>
std::string stringWithFormat(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatString(format, list);
}

}  // namespace fnd
