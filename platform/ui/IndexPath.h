#pragma once
// A row's place in a table: section and row.

#include <compare>
#include <cstddef>
#include <string>

namespace ui {

struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;

    static IndexPath indexPathForRowInSection(std::size_t row, std::size_t section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
    std::string describe() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
};

}  // namespace ui
