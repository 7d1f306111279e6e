#pragma once
// Property lists in their XML and binary forms, to and from Value. Every kind but null and object has a
// property-list form; dictionaries keep their order. Dates keep microseconds and must lie within the
// years 1933-2069 (the reader library keeps whole seconds since 2001 in 32 bits).

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

class PropertyList {
public:
    enum class Format { Xml, Binary };

    // Input nested deeper, or with more items (containers' items counted each time they are reached), is
    // refused before it is parsed.
    static constexpr int kMaxDepth = 512;
    static constexpr std::uint64_t kMaxObjects = 500000;

    // Reads either form (told apart by the binary header). Errors in domain "fnd.plist".
    static Result<Value> parse(std::string_view bytes);
    // The same, answering null for unreadable input.
    static Value read(std::string_view bytes);
    // The bytes of the value in the given form; an error when the value holds a null or an object, or a
    // date out of range.
    static Result<std::string> write(const Value& value, Format format);
    // Whether write() can hold the value (no null, no object, dates in range), at any depth.
    static bool isPropertyList(const Value& value);
};

}  // namespace fnd
