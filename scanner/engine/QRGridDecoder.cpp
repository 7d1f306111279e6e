#include "scanner/engine/QRGridDecoder.h"

#include "scanner/engine/QRContent.h"
#include "scanner/engine/QRGeometry.h"

#include "platform/foundation/LazyLibrary.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>

namespace zm {

namespace {

constexpr uint8_t kDarkPixel = 0;
constexpr uint8_t kLightPixel = 255;

int canvasSide(int dimension)
{
    return (dimension + 2 * QRGridDecoder::kQuietModules) * QRGridDecoder::kPixelsPerModule;
}

// Finder patterns with their separators, and the two timing patterns, as the symbology defines them.
// Returns -1 for a data module, else 1 for dark and 0 for light.
int functionModule(int row, int column, int dimension)
{
    auto finder = [](int r, int c) {
        if (r < -1 || r > 7 || c < -1 || c > 7) {
            return -1;
        }
        const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
        return (ring == 4 || ring == 2) ? 0 : 1;
    };
    for (const auto& [top, left] : {std::pair{0, 0}, std::pair{0, dimension - 7}, std::pair{dimension - 7, 0}}) {
        const int value = finder(row - top, column - left);
        if (value >= 0) {
            return value;
        }
    }
    if (row == 6 || column == 6) {
        return (row + column) % 2 == 0 ? 1 : 0;
    }
    return -1;
}

// ZXing is opened with the first grid to decode: a process that reads no QR code maps none of it, and the
// program's start looks none of its C++ symbols up (they were a fifth of a bare start's work). The decoder calls
// two of its functions, bound here by their symbol names, which the library's soname keeps stable; the rest
// of what it uses is inline in the headers. `Result::bytes() const` takes its object as its first argument.
struct ZXingEntryPoints {
    ZXing::Result (*readBarcode)(const ZXing::ImageView&, const ZXing::DecodeHints&) = nullptr;
    const ZXing::ByteArray& (*resultBytes)(const ZXing::Result*) = nullptr;
};

fnd::Result<const ZXingEntryPoints*> loadZXing()
{
    constexpr const char* kFile = "libZXing.so.2";
    const auto library = fnd::openLazyLibrary(kFile);
    if (!library) {
        return library.error();
    }
    const auto readBarcode
        = fnd::lazyLibrarySymbol(*library, kFile, "_ZN5ZXing11ReadBarcodeERKNS_9ImageViewERKNS_11DecodeHintsE");
    if (!readBarcode) {
        return readBarcode.error();
    }
    const auto resultBytes = fnd::lazyLibrarySymbol(*library, kFile, "_ZNK5ZXing6Result5bytesEv");
    if (!resultBytes) {
        return resultBytes.error();
    }
    static ZXingEntryPoints table;
    table.readBarcode = reinterpret_cast<decltype(table.readBarcode)>(*readBarcode);
    table.resultBytes = reinterpret_cast<decltype(table.resultBytes)>(*resultBytes);
    return &table;
}

// The entry points, or null when the library cannot be opened (said once on standard error): no grid decodes.
const ZXingEntryPoints* zxing()
{
    static const ZXingEntryPoints* const entries = fnd::lazyLibraryOrNull(loadZXing());
    return entries;
}

} // namespace

QRGridDecoder::QRGridDecoder()
{
    const int side = canvasSide(qr::kMaxDimension);
    m_canvas.resize(static_cast<std::size_t>(side) * side);
}

std::optional<std::string> QRGridDecoder::decode(std::span<const uint8_t> modules, int dimension)
{
    if (dimension < qr::kMinDimension || dimension > qr::kMaxDimension
        || modules.size() < static_cast<std::size_t>(dimension) * dimension) {
        return std::nullopt;
    }
    const int side = canvasSide(dimension);
    std::fill(m_canvas.begin(), m_canvas.begin() + static_cast<std::ptrdiff_t>(side) * side, kLightPixel);
    for (int row = 0; row < dimension; ++row) {
        for (int column = 0; column < dimension; ++column) {
            const int fixed = functionModule(row, column, dimension);
            const bool dark = fixed >= 0 ? fixed == 1 : modules[static_cast<std::size_t>(row) * dimension + column] == 0;
            if (!dark) {
                continue;
            }
            const int top = (row + kQuietModules) * kPixelsPerModule;
            const int left = (column + kQuietModules) * kPixelsPerModule;
            for (int dy = 0; dy < kPixelsPerModule; ++dy) {
                uint8_t* line = m_canvas.data() + static_cast<std::size_t>(top + dy) * side + left;
                std::fill(line, line + kPixelsPerModule, kDarkPixel);
            }
        }
    }

    const ZXingEntryPoints* library = zxing();
    if (!library) {
        return std::nullopt;
    }
    try {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode)
            .setIsPure(true)
            .setBinarizer(ZXing::Binarizer::BoolCast)
            .setTryRotate(false)
            .setTryDownscale(false);
        const ZXing::Result result
            = library->readBarcode(ZXing::ImageView(m_canvas.data(), side, side, ZXing::ImageFormat::Lum), hints);
        if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) {
            return std::nullopt;
        }
        // The data codewords after error correction: the engine reads their segments itself, to decode each
        // by what the code says of its character set. A stream it cannot read gives the decoder's bytes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const ZXing::ByteArray& codewords = result.rawBytes();
#pragma GCC diagnostic pop
        if (const auto segments = qr::parseContent(codewords, (dimension - 17) / 4)) {
            return qr::contentText(*segments);
        }
        const ZXing::ByteArray& bytes = library->resultBytes(&result);
        return std::string(bytes.begin(), bytes.end());
    } catch (...) {
        // The decoder is a library edge: whatever it throws is a grid that did not decode.
        return std::nullopt;
    }
}

} // namespace zm
