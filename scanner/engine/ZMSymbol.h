/*
 * Holds one read code as values set at construction and exposed through read-only accessors.
 */
#pragma once

#include <cstdint>
#include <string>

namespace zm {

struct ZMRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// One code read in a scan: its index, text, position and kind.
class ZMSymbol {
public:
    // The image scanner passes the record's index twice, as text in `name` and as a number in
    // `count`, so `count` is a position and not a total; `type` and `subType` take the record's
    // kind and subtype.
    ZMSymbol(std::string name, std::string data, int32_t count, ZMRect bound, int32_t type, int32_t subType)
        : m_typeName(std::move(name)), m_data(std::move(data)), m_count(count), m_bounds(bound), m_type(type),
          m_subType(subType)
    {
    }

    const std::string& typeName() const { return m_typeName; }
    const std::string& data() const { return m_data; }
    int32_t count() const { return m_count; }
    ZMRect bounds() const { return m_bounds; }
    int32_t type() const { return m_type; }
    int32_t subType() const { return m_subType; }

private:
    std::string m_typeName;
    std::string m_data;
    int32_t m_count;
    ZMRect m_bounds;
    int32_t m_type;
    int32_t m_subType;
};

} // namespace zm
