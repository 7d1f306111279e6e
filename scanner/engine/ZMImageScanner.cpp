/*
 * Scans an image's frame into a local record area, decodes the text and publishes a new symbol set
 * only when it has a symbol. The engine is held by reference, so one passed in must outlive the
 * scanner.
 */
#include "scanner/engine/ZMImageScanner.h"

#include "scanner/engine/ScanEngine.h"
#include "scanner/engine/ScanText.h"
#include "scanner/engine/ZMImage.h"

#include <array>
#include <string>
#include <vector>

namespace zm {

namespace {

constexpr int kResultCapacity = 3;

} // namespace

ZMImageScanner::ZMImageScanner() : ZMImageScanner(ScanEngine::shared()) {}

ZMImageScanner::ZMImageScanner(ScanEngine& engine) : m_engine(engine) {}

int32_t ZMImageScanner::scanImage(const ZMImage* image)
{
    m_results.reset();
    if (image == nullptr) {
        return 0;
    }
    // Each call has its own result area, so scanners on different threads never share one.
    std::array<ScanResult, kResultCapacity> area{};
    int found = 0;
    std::string longText;
    // An image without a frame gives a null pointer here, which the engine answers with 0.
    if (m_engine.scanFrame(image->zmImg(), area, found, &longText) == 0) {
        return 0;
    }
    std::vector<ZMSymbol> symbols;
    symbols.reserve(2);
    for (int i = 0; i < found && i < kResultCapacity; ++i) {
        const ScanResult& record = area[i];
        auto text = decodeScanText(i == 0 && !longText.empty() ? std::string_view(longText) : record.textView());
        // A record whose bytes no encoding reads is dropped, so the count returned can be lower
        // than `found`.
        if (!text) {
            continue;
        }
        // The bounds mark the record's point with a fixed 1 x 1 size; its extent is not passed on.
        symbols.emplace_back(std::to_string(i), std::move(*text), i,
                             ZMRect{static_cast<float>(record.x), static_cast<float>(record.y), 1, 1}, record.kind,
                             record.subtype);
    }
    if (!symbols.empty()) {
        m_results = std::make_shared<const ZMSymbolSet>(std::move(symbols));
    }
    return m_results ? m_results->count() : 0;
}

} // namespace zm
