#pragma once
// Reads keyed and unkeyed archives made by KeyedArchiver. Reading is bounded: every count and length is
// checked against the bytes that remain, nesting is limited, trailing bytes are refused; a damaged,
// truncated or foreign archive reads as none. An object whose class is not registered (or cannot be
// created) reads as null in its place.

#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rt {

class KeyedUnarchiver {
public:
    static std::optional<fnd::Value> unarchiveObjectWithData(std::span<const std::uint8_t> data);

    // Whether the object being read was stored by key (decodeValueForKey) or in order (decodeValue).
    bool allowsKeyedCoding() const { return m_values == nullptr; }
    // For initWithCoder: the field stored under key, null when there is none (always in an unkeyed archive).
    const fnd::Value& decodeValueForKey(std::string_view key) const { return m_fields[key]; }
    bool containsValueForKey(std::string_view key) const { return m_fields.contains(key); }
    // For initWithCoder of an unkeyed archive: the next stored value, null past the last one.
    const fnd::Value& decodeValue() const;

private:
    friend class ArchiveReader;
    explicit KeyedUnarchiver(const fnd::Dictionary& fields) : m_fields(fields) {}
    explicit KeyedUnarchiver(const fnd::Array& values) : m_fields(noFields()), m_values(&values) {}
    static const fnd::Dictionary& noFields();

    const fnd::Dictionary& m_fields;
    const fnd::Array* m_values = nullptr;
    mutable std::size_t m_next = 0;
};

}  // namespace rt
