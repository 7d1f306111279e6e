#include "scanner/engine/FrameScanner.h"

#include "scanner/engine/LineDecoder.h"
#include "scanner/engine/QRReader.h"

#include <algorithm>
#include <cstring>

namespace zm {

namespace {

constexpr int kStrongGradient = 1000;
constexpr int kMinBarCount = 8;
constexpr int kMaxCrossCount = 1;
constexpr uint8_t kBarBlock = 255;
constexpr int64_t kContrastVariance = 225;

bool reportedAtOnce(std::string_view text)
{
    if (text.size() < 3) {
        return false;
    }
    const std::string_view prefix = text.substr(0, 3);
    return prefix == "978" || (prefix >= "690" && prefix <= "695");
}

} // namespace

FrameScanner::FrameScanner(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_blocksAcross(width / kBlockSize)
    , m_blocksDown(height / kBlockSize)
    , m_grey(static_cast<std::size_t>(width) * height)
    , m_binary(m_grey.size())
    , m_wideBinary(m_grey.size())
    , m_meanTable(static_cast<std::size_t>(m_blocksAcross + 1) * (m_blocksDown + 1))
    , m_countTable(m_meanTable.size())
    , m_blockMeans(static_cast<std::size_t>(m_blocksAcross) * m_blocksDown)
    , m_contrastBlocks(m_blockMeans.size())
    , m_acrossBars(m_blockMeans.size())
    , m_downBars(m_blockMeans.size())
    , m_acrossCounts(m_blockMeans.size())
    , m_downCounts(m_blockMeans.size())
    , m_blockRowSums(static_cast<std::size_t>(m_blocksAcross))
    , m_blockRowSquares(m_blockRowSums.size())
    , m_lineDecoder(std::make_unique<LineDecoder>(width, height))
    , m_qrReader(std::make_unique<QRReader>())
{
    m_lastLinearText.reserve(kLinearTextCapacity);
}

FrameScanner::~FrameScanner() = default;

bool FrameScanner::fits(const ScanFrame& frame) const
{
    return frame.isUsable() && frame.width == m_width && frame.height == m_height;
}

ScanResult FrameScanner::scan(const ScanFrame& frame)
{
    if (!fits(frame)) {
        return {};
    }
    prepare(frame);
    binarize();

    if (auto qr = readQR(binary())) {
        return *qr;
    }

    ScanResult linear = m_lineDecoder->scanAcross(grey(), acrossBars(), blockMeans());
    if (linear.kind == ScanResult::kNothing) {
        linear = m_lineDecoder->scanDown(grey(), downBars(), blockMeans());
    }
    if (linear.kind == ScanResult::kNothing) {
        // Nothing at all: a QR code whose modules are too wide for the first threshold window may still be
        // read with the wide one. Frames the first pass reads never get here.
        binarizeWide();
        if (auto qr = readQR(wideBinary())) {
            return *qr;
        }
        return {};
    }
    if (!acceptLinear(linear)) {
        return {};
    }
    return linear;
}

std::optional<ScanResult> FrameScanner::readQR(PlaneView binary)
{
    const auto reading = m_qrReader->read(binary);
    ScanResult result;
    // A text longer than the record's field is refused rather than cut.
    if (!reading || !result.setText(reading->text)) {
        return std::nullopt;
    }
    result.kind = ScanResult::kQRCode;
    result.x = reading->x;
    result.y = reading->y;
    return result;
}

bool FrameScanner::acceptLinear(const ScanResult& reading)
{
    const std::string_view text = reading.textView();
    if (reportedAtOnce(text) || text == m_lastLinearText) {
        return true;
    }
    m_lastLinearText.assign(text.substr(0, kLinearTextCapacity));
    return false;
}

void FrameScanner::prepare(const ScanFrame& frame)
{
    for (int y = 0; y < m_height; ++y) {
        uint8_t* out = m_grey.data() + static_cast<std::size_t>(y) * m_width;
        const uint8_t* p = frame.pixel(0, y);
        for (int x = 0; x < m_width; ++x, p += 4) {
            out[x] = static_cast<uint8_t>((p[0] + p[2] + 2 * p[1]) >> 2);
        }
    }

    // Strong-gradient pixels counted per block, without a branch per pixel; the outermost pixel rows and
    // columns and whatever lies below or right of the last whole block count nowhere.
    std::fill(m_acrossCounts.begin(), m_acrossCounts.end(), 0);
    std::fill(m_downCounts.begin(), m_downCounts.end(), 0);
    const int lastRow = std::min(m_height - 1, m_blocksDown * kBlockSize);
    const int lastColumn = std::min(m_width - 1, m_blocksAcross * kBlockSize);
    for (int y = 1; y < lastRow; ++y) {
        const uint8_t* row = m_grey.data() + static_cast<std::size_t>(y) * m_width;
        const uint8_t* above = row - m_width;
        const uint8_t* below = row + m_width;
        uint8_t* across = m_acrossCounts.data() + static_cast<std::size_t>(y / kBlockSize) * m_blocksAcross;
        uint8_t* down = m_downCounts.data() + static_cast<std::size_t>(y / kBlockSize) * m_blocksAcross;
        for (int bx = 0; bx * kBlockSize < lastColumn; ++bx) {
            const int start = std::max(1, bx * kBlockSize);
            const int end = std::min(lastColumn, (bx + 1) * kBlockSize);
            int acrossCount = 0;
            int downCount = 0;
            for (int x = start; x < end; ++x) {
                const int dx = row[x - 1] - row[x + 1];
                const int dy = above[x] - below[x];
                const int strong = dx * dx + dy * dy >= kStrongGradient;
                const int horizontal = dx * dx > dy * dy;
                acrossCount += strong & horizontal;
                downCount += strong & (horizontal ^ 1);
            }
            across[bx] = static_cast<uint8_t>(across[bx] + acrossCount);
            down[bx] = static_cast<uint8_t>(down[bx] + downCount);
        }
    }

    for (std::size_t block = 0; block < m_blockMeans.size(); ++block) {
        const bool downBar = m_downCounts[block] >= kMinBarCount && m_acrossCounts[block] <= kMaxCrossCount;
        const bool acrossBar
            = !downBar && m_acrossCounts[block] >= kMinBarCount && m_downCounts[block] <= kMaxCrossCount;
        m_downBars[block] = downBar ? kBarBlock : 0;
        m_acrossBars[block] = acrossBar ? kBarBlock : 0;
    }
}

void FrameScanner::binarize()
{
    // The statistics of block (bi, bj) cover the 8 x 8 pixels starting one pixel right of and below the
    // block's corner. Blocks on the map's edge keep mean 0 and no contrast, and binary pixels outside the
    // inner blocks stay light: both are only ever written here, for inner blocks.
    int64_t total = 0;
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        uint32_t* sums = m_blockRowSums.data();
        uint32_t* squares = m_blockRowSquares.data();
        std::fill(m_blockRowSums.begin(), m_blockRowSums.end(), 0u);
        std::fill(m_blockRowSquares.begin(), m_blockRowSquares.end(), 0u);
        for (int r = kBlockSize * bi + 1; r <= kBlockSize * bi + kBlockSize; ++r) {
            const uint8_t* row = m_grey.data() + static_cast<std::size_t>(r) * m_width;
            for (int bj = 1; bj < m_blocksAcross - 1; ++bj) {
                const uint8_t* p = row + kBlockSize * bj + 1;
                uint32_t sum = 0;
                uint32_t square = 0;
                for (int i = 0; i < kBlockSize; ++i) {
                    sum += p[i];
                    square += static_cast<uint32_t>(p[i]) * p[i];
                }
                sums[bj] += sum;
                squares[bj] += square;
            }
        }
        for (int bj = 1; bj < m_blocksAcross - 1; ++bj) {
            const int64_t sum = sums[bj];
            const int64_t square = squares[bj];
            const std::size_t block = static_cast<std::size_t>(bi) * m_blocksAcross + bj;
            m_blockMeans[block] = static_cast<uint8_t>(sum / 64);
            total += (sum + 32) / 64;
            // variance = squares / 64 - (sum / 64)^2, compared exactly.
            m_contrastBlocks[block] = 64 * square - sum * sum > kContrastVariance * 64 * 64;
        }
    }
    const int64_t blockCount = int64_t{m_blocksAcross} * m_blocksDown;
    const int global = blockCount > 0 ? static_cast<int>(total / blockCount) : 0;

    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        for (int bj = 1; bj < m_blocksAcross - 1; ++bj) {
            int contrast = 0;
            int meanSum = 0;
            for (int di = -1; di <= 1; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    const std::size_t neighbour = static_cast<std::size_t>(bi + di) * m_blocksAcross + bj + dj;
                    contrast += m_contrastBlocks[neighbour];
                    meanSum += m_blockMeans[neighbour];
                }
            }
            // With contrast around, dark is 9 * grey < meanSum, that is grey < ceil(meanSum / 9); else grey
            // below the global mean.
            const int threshold = contrast >= 2 ? (meanSum + 8) / 9 : global;
            for (int y = kBlockSize * bi; y < kBlockSize * (bi + 1); ++y) {
                const std::size_t start = static_cast<std::size_t>(y) * m_width + kBlockSize * bj;
                const uint8_t* g = m_grey.data() + start;
                uint8_t* out = m_binary.data() + start;
                for (int x = 0; x < kBlockSize; ++x) {
                    out[x] = g[x] < threshold;
                }
            }
        }
    }
}

void FrameScanner::binarizeWide()
{
    // Running sums over the block map of the interior blocks' means and of how many there are, so that each
    // window's mean costs four lookups.
    const int across = m_blocksAcross + 1;
    for (int bi = 0; bi <= m_blocksDown; ++bi) {
        for (int bj = 0; bj <= m_blocksAcross; ++bj) {
            const std::size_t at = static_cast<std::size_t>(bi) * across + bj;
            if (bi == 0 || bj == 0) {
                m_meanTable[at] = 0;
                m_countTable[at] = 0;
                continue;
            }
            const int i = bi - 1;
            const int j = bj - 1;
            const bool interior = i >= 1 && i < m_blocksDown - 1 && j >= 1 && j < m_blocksAcross - 1;
            const int32_t mean = interior ? m_blockMeans[static_cast<std::size_t>(i) * m_blocksAcross + j] : 0;
            m_meanTable[at] = mean + m_meanTable[at - 1] + m_meanTable[at - across] - m_meanTable[at - across - 1];
            m_countTable[at] = (interior ? 1 : 0) + m_countTable[at - 1] + m_countTable[at - across]
                - m_countTable[at - across - 1];
        }
    }
    const int radius = wideWindowRadius();
    auto windowSum = [&](const std::vector<int32_t>& table, int i0, int j0, int i1, int j1) {
        auto t = [&](int i, int j) { return table[static_cast<std::size_t>(i) * across + j]; };
        return t(i1 + 1, j1 + 1) - t(i0, j1 + 1) - t(i1 + 1, j0) + t(i0, j0);
    };
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        const int i0 = std::max(0, bi - radius);
        const int i1 = std::min(m_blocksDown - 1, bi + radius);
        for (int bj = 1; bj < m_blocksAcross - 1; ++bj) {
            const int j0 = std::max(0, bj - radius);
            const int j1 = std::min(m_blocksAcross - 1, bj + radius);
            const int sum = windowSum(m_meanTable, i0, j0, i1, j1);
            const int count = windowSum(m_countTable, i0, j0, i1, j1);
            // Dark below the window's mean: grey * count < sum.
            for (int y = kBlockSize * bi; y < kBlockSize * (bi + 1); ++y) {
                const std::size_t start = static_cast<std::size_t>(y) * m_width + kBlockSize * bj;
                const uint8_t* g = m_grey.data() + start;
                uint8_t* out = m_wideBinary.data() + start;
                for (int x = 0; x < kBlockSize; ++x) {
                    out[x] = g[x] * count < sum;
                }
            }
        }
    }
}

} // namespace zm
