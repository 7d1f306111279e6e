#pragma once
// The trace store's text: code points with their UTF-8 form. The store uses it to form the back file's
// path from the main file's.

#include "core/ZMObject.h"

#include <optional>
#include <string>
#include <string_view>

namespace zm {

class ZMString : public ZMObject {
public:
    ZMString() = default;
    // None for malformed UTF-8 (a path cut at a bad byte would name another file).
    static std::optional<ZMString> FromUtf8(std::string_view utf8);
    ZMString(ZMString&& other) noexcept : m_codePoints(std::move(other.m_codePoints)) {}
    ZMString& operator=(ZMString&& other) noexcept {
        m_codePoints = std::move(other.m_codePoints);
        return *this;
    }

    const char* ClassName() const override { return "ZMString"; }
    bool IsKindOf(std::string_view name) const override { return name == ZMString::ClassName() || ZMObject::IsKindOf(name); }

    void Append(const ZMString& other);
    std::size_t Length() const { return m_codePoints.size(); }
    const std::u32string& CodePoints() const { return m_codePoints; }
    std::string Utf8() const;

    // UTF-8 of code points; none for a code point that has no UTF-8 form (a surrogate, beyond U+10FFFF).
    static std::optional<std::string> EncodeUtf8(std::u32string_view codePoints);

private:
    std::u32string m_codePoints;
};

}  // namespace zm
