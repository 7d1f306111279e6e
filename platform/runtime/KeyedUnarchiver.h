#pragma once
// Reads keyed archives made by KeyedArchiver. Reading is bounded: every count and length is checked
// against the bytes that remain, nesting is limited, trailing bytes are refused; a damaged, truncated or
// foreign archive reads as none. An object whose class is not registered (or cannot be created) reads
// as null in its place.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt {

class KeyedUnarchiver {
public:
    static std::optional<fnd::Value> unarchiveObjectWithData(std::span<const std::uint8_t> data);

    // For initWithCoder: the field stored under key, null when there is none.
    const fnd::Value& decodeValueForKey(std::string_view key) const { return m_fields[key]; }
    bool containsValueForKey(std::string_view key) const { return m_fields.contains(key); }

private:
    friend class ArchiveReader;
    explicit KeyedUnarchiver(const fnd::Dictionary& fields) : m_fields(fields) {}
    const fnd::Dictionary& m_fields;
};

}  // namespace rt
