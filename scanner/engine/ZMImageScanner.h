#pragma once

#include "scanner/engine/ZMSymbolSet.h"

#include <cstdint>
#include <memory>

namespace zm {

class ScanEngine;
class ZMImage;

// Runs the scan engine on an image and turns its result record into symbols with decoded text.
class ZMImageScanner {
public:
    ZMImageScanner();
    explicit ZMImageScanner(ScanEngine& engine);

    // Scans the image and returns the number of symbols found; the previous results are dropped first, so a
    // scan that finds nothing leaves no results.
    int32_t scanImage(const ZMImage* image);

    const std::shared_ptr<const ZMSymbolSet>& results() const { return m_results; }
    void setResults(std::shared_ptr<const ZMSymbolSet> results) { m_results = std::move(results); }

private:
    ScanEngine& m_engine;
    std::shared_ptr<const ZMSymbolSet> m_results;
};

} // namespace zm
