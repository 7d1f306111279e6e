#pragma once

#include "scanner/engine/ZMSymbol.h"

#include <cstdint>
#include <vector>

namespace zm {

// The symbols of one scan, in order; iterate it with a range-for.
class ZMSymbolSet {
public:
    explicit ZMSymbolSet(std::vector<ZMSymbol> set) : m_set(std::move(set)), m_count(static_cast<int32_t>(m_set.size()))
    {
    }

    const std::vector<ZMSymbol>& set() const { return m_set; }
    int32_t count() const { return m_count; }

    std::vector<ZMSymbol>::const_iterator begin() const { return m_set.begin(); }
    std::vector<ZMSymbol>::const_iterator end() const { return m_set.end(); }

private:
    std::vector<ZMSymbol> m_set;
    int32_t m_count;
};

} // namespace zm
