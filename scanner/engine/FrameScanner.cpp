#include "scanner/engine/FrameScanner.h"

#include "scanner/engine/LineDecoder.h"
#include "scanner/engine/QRReader.h"

#include <algorithm>
#include <cstring>

// The pixel loops are also compiled for AVX2 (twice the lanes), chosen when the program loads on a
// processor that has it. GCC only: clang wants the clones named where the header first declares the members.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZM_PIXEL_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define ZM_PIXEL_LOOPS
#endif

namespace zm {

namespace {

constexpr int kStrongGradient = 1000;
constexpr int16_t kStrongDifference = 32; // 32 * 32 >= kStrongGradient
constexpr int kBusyBlockCount = 8;
constexpr int kMinBarCount = 8;
constexpr int kMaxCrossCount = 1;
constexpr uint8_t kBarBlock = 255;
constexpr int64_t kContrastVariance = 225;

// The sum of eight bytes that are each 0 or 1.
int sumOfEight(const uint8_t* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return static_cast<int>((word * 0x0101010101010101ull) >> 56);
}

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
    , m_smoothGrey(m_grey.size())
    , m_rowSums(static_cast<std::size_t>(width))
    , m_meanTable(static_cast<std::size_t>(m_blocksAcross + 1) * (m_blocksDown + 1))
    , m_countTable(m_meanTable.size())
    , m_blockMeans(static_cast<std::size_t>(m_blocksAcross) * m_blocksDown)
    , m_contrastBlocks(m_blockMeans.size())
    , m_acrossBars(m_blockMeans.size())
    , m_downBars(m_blockMeans.size())
    , m_acrossFlags(static_cast<std::size_t>(m_blocksAcross + 1) * kBlockSize)
    , m_downFlags(m_acrossFlags.size())
    , m_acrossCounts(m_blockMeans.size())
    , m_downCounts(m_blockMeans.size())
    , m_columnSums(static_cast<std::size_t>(width) + 1)
    , m_columnSquares(m_columnSums.size())
    , m_columnThresholds(m_columnSums.size())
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
    m_longText.clear();
    prepare(frame);
    binarize();

    if (auto qr = readQR(binary(), QRReader::Effort::kStandard)) {
        return *qr;
    }
    const bool firstPassSawFinders = m_qrReader->sawFinders();
    const bool firstPassSawAnyFinder = m_qrReader->sawAnyFinder();

    ScanResult linear = m_lineDecoder->scanAcross(grey(), acrossBars(), blockMeans());
    const int acrossRuns = m_lineDecoder->runCount();
    int downRuns = 0;
    if (linear.kind == ScanResult::kNothing) {
        linear = m_lineDecoder->scanDown(grey(), downBars(), blockMeans());
        downRuns = m_lineDecoder->runCount();
    }
    // Bars run one way: a QR code of wide modules has edges, and so runs of bar blocks, both ways.
    const bool barRows = (acrossRuns >= 2 && downRuns == 0) || (downRuns >= 2 && acrossRuns == 0);
    if (linear.kind == ScanResult::kNothing && m_noisy) {
        linear = readLinearSmoothed();
    }
    if (linear.kind == ScanResult::kNothing) {
        // A frame that plainly holds a barcode (long runs of bar blocks, all one way) and showed no finder
        // pattern twice holds no QR code worth the harder passes.
        // Nor does one whose first pass found no finder pattern at all (plain and empty frames): the codes
        // the wide window reads, in the tests and the bench's hard frames, all show one on the first image.
        if ((barRows && !firstPassSawFinders) || !firstPassSawAnyFinder) {
            return {};
        }
        // Nothing at all: a QR code whose modules are too wide for the first threshold window may still be
        // read with the wide one, and one whose dimension the run lengths misjudged by a recount from the
        // finder patterns' edges, on either binary image. Frames the first pass reads never get here.
        binarizeWide();
        if (auto qr = readQR(wideBinary(), QRReader::Effort::kThorough)) {
            return *qr;
        }
        if (firstPassSawFinders) {
            if (auto qr = readQR(binary(), QRReader::Effort::kThorough)) {
                return *qr;
            }
        }
        return {};
    }
    if (!acceptLinear(linear)) {
        return {};
    }
    return linear;
}

ScanResult FrameScanner::readLinearSmoothed()
{
    // Sensor noise puts strong differences across the bars, so no block counts as a bar block and a
    // sharpened line breaks into short runs; a 3 x 3 mean divides the noise by three and keeps bars of
    // three pixels and more.
    smooth();
    markBars(m_smoothGrey.data());
    const PlaneView smoothed{m_smoothGrey.data(), m_width, m_height};
    ScanResult linear = m_lineDecoder->scanAcross(smoothed, acrossBars(), blockMeans());
    if (linear.kind == ScanResult::kNothing) {
        linear = m_lineDecoder->scanDown(smoothed, downBars(), blockMeans());
    }
    return linear;
}

ZM_PIXEL_LOOPS void FrameScanner::smooth()
{
    // Vertical sums of three rows (at most 765) in 16 bits, then three of them across; the outermost
    // rows and columns keep their grey values.
    const int width = m_width;
    const uint8_t* __restrict grey = m_grey.data();
    uint8_t* __restrict out = m_smoothGrey.data();
    uint16_t* __restrict sums = m_rowSums.data();
    std::copy_n(grey, width, out);
    for (int y = 1; y + 1 < m_height; ++y) {
        const uint8_t* __restrict above = grey + static_cast<std::size_t>(y - 1) * width;
        const uint8_t* __restrict row = above + width;
        const uint8_t* __restrict below = row + width;
        for (int x = 0; x < width; ++x) {
            sums[x] = static_cast<uint16_t>(above[x] + row[x] + below[x]);
        }
        uint8_t* __restrict target = out + static_cast<std::size_t>(y) * width;
        target[0] = row[0];
        target[width - 1] = row[width - 1];
        for (int x = 1; x + 1 < width; ++x) {
            target[x] = static_cast<uint8_t>((sums[x - 1] + sums[x] + sums[x + 1]) / 9);
        }
    }
    if (m_height > 1) {
        std::copy_n(grey + static_cast<std::size_t>(m_height - 1) * width, width,
                    out + static_cast<std::size_t>(m_height - 1) * width);
    }
}

std::optional<ScanResult> FrameScanner::readQR(PlaneView binary, QRReader::Effort effort)
{
    const auto reading = m_qrReader->read(binary, effort);
    if (!reading) {
        return std::nullopt;
    }
    ScanResult result;
    // A text longer than the record's field is not cut: the record goes without it and the text waits beside.
    if (!result.setText(reading->text)) {
        m_longText = reading->text;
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

ZM_PIXEL_LOOPS void FrameScanner::prepare(const ScanFrame& frame)
{
    // Sizes in locals: byte stores may alias members, which would keep these loops from vectorising.
    const int width = m_width;
    const int height = m_height;
    for (int y = 0; y < height; ++y) {
        uint8_t* __restrict out = m_grey.data() + static_cast<std::size_t>(y) * width;
        const uint8_t* __restrict p = frame.pixel(0, y);
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>((p[4 * x] + p[4 * x + 2] + 2 * p[4 * x + 1]) >> 2);
        }
    }

    markBars(m_grey.data());
    // Sensor noise makes strong differences everywhere, flat surfaces included.
    std::size_t busyBlocks = 0;
    for (std::size_t block = 0; block < m_acrossCounts.size(); ++block) {
        busyBlocks += m_acrossCounts[block] + m_downCounts[block] >= kBusyBlockCount ? 1 : 0;
    }
    m_noisy = 2 * busyBlocks > m_acrossCounts.size();
}

ZM_PIXEL_LOOPS void FrameScanner::markBars(const uint8_t* grey)
{
    // Strong-gradient pixels counted per block: a row of 0/1 flags per direction, then one sum per 8 flags.
    // The outermost pixel rows and columns and whatever lies below or right of the last whole block count
    // nowhere; their flags stay 0 from construction. Differences and squares in 16 bits (twice the lanes):
    // a difference of 32 or more is strong whatever the other, and two below 32 square to less than 2048.
    const int width = m_width;
    const int blocksAcross = m_blocksAcross;
    std::fill(m_acrossCounts.begin(), m_acrossCounts.end(), 0);
    std::fill(m_downCounts.begin(), m_downCounts.end(), 0);
    const int lastRow = std::min(m_height - 1, m_blocksDown * kBlockSize);
    const int lastColumn = std::min(width - 1, blocksAcross * kBlockSize);
    uint8_t* __restrict acrossFlags = m_acrossFlags.data();
    uint8_t* __restrict downFlags = m_downFlags.data();
    for (int y = 1; y < lastRow; ++y) {
        const uint8_t* __restrict row = grey + static_cast<std::size_t>(y) * width;
        const uint8_t* __restrict above = row - width;
        const uint8_t* __restrict below = row + width;
        for (int x = 1; x < lastColumn; ++x) {
            const int16_t dx = static_cast<int16_t>(row[x - 1] - row[x + 1]);
            const int16_t dy = static_cast<int16_t>(above[x] - below[x]);
            const int16_t ax = static_cast<int16_t>(dx < 0 ? -dx : dx);
            const int16_t ay = static_cast<int16_t>(dy < 0 ? -dy : dy);
            const int16_t cx = std::min<int16_t>(ax, kStrongDifference);
            const int16_t cy = std::min<int16_t>(ay, kStrongDifference);
            const bool strong = static_cast<int16_t>(cx * cx + cy * cy) >= kStrongGradient;
            const bool horizontal = ax > ay;
            acrossFlags[x] = static_cast<uint8_t>(strong & horizontal);
            downFlags[x] = static_cast<uint8_t>(strong & !horizontal);
        }
        uint8_t* across = m_acrossCounts.data() + static_cast<std::size_t>(y / kBlockSize) * blocksAcross;
        uint8_t* down = m_downCounts.data() + static_cast<std::size_t>(y / kBlockSize) * blocksAcross;
        for (int bx = 0; bx < blocksAcross; ++bx) {
            across[bx] = static_cast<uint8_t>(across[bx] + sumOfEight(acrossFlags + kBlockSize * bx));
            down[bx] = static_cast<uint8_t>(down[bx] + sumOfEight(downFlags + kBlockSize * bx));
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

ZM_PIXEL_LOOPS void FrameScanner::binarize()
{
    // The statistics of block (bi, bj) cover the 8 x 8 pixels starting one pixel right of and below the
    // block's corner. Blocks on the map's edge keep mean 0 and no contrast, and binary pixels outside the
    // inner blocks stay light: both are only ever written here, for inner blocks. Column sums over the
    // block row's eight pixel rows first, so that the long loops vectorise; a block is then eight columns.
    const int width = m_width;
    const int blocksAcross = m_blocksAcross;
    const int firstColumn = kBlockSize + 1;
    const int endColumn = kBlockSize * (blocksAcross - 1) + 1;
    uint32_t* __restrict columnSums = m_columnSums.data();
    uint32_t* __restrict columnSquares = m_columnSquares.data();
    int64_t total = 0;
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        std::fill(m_columnSums.begin(), m_columnSums.end(), 0u);
        std::fill(m_columnSquares.begin(), m_columnSquares.end(), 0u);
        for (int r = kBlockSize * bi + 1; r <= kBlockSize * bi + kBlockSize; ++r) {
            const uint8_t* __restrict row = m_grey.data() + static_cast<std::size_t>(r) * width;
            for (int x = firstColumn; x < endColumn; ++x) {
                const uint32_t g = row[x];
                columnSums[x] += g;
                columnSquares[x] += g * g;
            }
        }
        for (int bj = 1; bj < blocksAcross - 1; ++bj) {
            int64_t sum = 0;
            int64_t square = 0;
            for (int x = kBlockSize * bj + 1; x <= kBlockSize * bj + kBlockSize; ++x) {
                sum += columnSums[x];
                square += columnSquares[x];
            }
            const std::size_t block = static_cast<std::size_t>(bi) * blocksAcross + bj;
            m_blockMeans[block] = static_cast<uint8_t>(sum / 64);
            total += (sum + 32) / 64;
            // variance = squares / 64 - (sum / 64)^2, compared exactly.
            m_contrastBlocks[block] = 64 * square - sum * sum > kContrastVariance * 64 * 64;
        }
    }
    const int64_t blockCount = int64_t{blocksAcross} * m_blocksDown;
    const int global = blockCount > 0 ? static_cast<int>(total / blockCount) : 0;

    // One threshold per block, spread over its eight columns: with contrast around, dark is
    // 9 * grey < meanSum, that is grey < ceil(meanSum / 9); else grey below the global mean. Both fit a byte.
    uint8_t* __restrict thresholds = m_columnThresholds.data();
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        for (int bj = 1; bj < blocksAcross - 1; ++bj) {
            int contrast = 0;
            int meanSum = 0;
            for (int di = -1; di <= 1; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    const std::size_t neighbour = static_cast<std::size_t>(bi + di) * blocksAcross + bj + dj;
                    contrast += m_contrastBlocks[neighbour];
                    meanSum += m_blockMeans[neighbour];
                }
            }
            const int threshold = contrast >= 2 ? (meanSum + 8) / 9 : global;
            std::fill(thresholds + kBlockSize * bj, thresholds + kBlockSize * (bj + 1), static_cast<uint8_t>(threshold));
        }
        for (int y = kBlockSize * bi; y < kBlockSize * (bi + 1); ++y) {
            const uint8_t* __restrict g = m_grey.data() + static_cast<std::size_t>(y) * width;
            uint8_t* __restrict out = m_binary.data() + static_cast<std::size_t>(y) * width;
            for (int x = kBlockSize; x < kBlockSize * (blocksAcross - 1); ++x) {
                out[x] = g[x] < thresholds[x];
            }
        }
    }
}

ZM_PIXEL_LOOPS void FrameScanner::binarizeWide()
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
    // Dark below the window's mean: grey * count < sum, that is grey < ceil(sum / count) (a mean, so it fits
    // a byte; no window blocks, no dark). One threshold per block spread over its columns, then whole pixel
    // rows, as in binarize(), so that the pixel loop vectorises.
    const int width = m_width;
    const int blocksAcross = m_blocksAcross;
    uint8_t* __restrict thresholds = m_columnThresholds.data();
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        const int i0 = std::max(0, bi - radius);
        const int i1 = std::min(m_blocksDown - 1, bi + radius);
        for (int bj = 1; bj < blocksAcross - 1; ++bj) {
            const int j0 = std::max(0, bj - radius);
            const int j1 = std::min(blocksAcross - 1, bj + radius);
            const int sum = windowSum(m_meanTable, i0, j0, i1, j1);
            const int count = windowSum(m_countTable, i0, j0, i1, j1);
            const int threshold = count > 0 ? (sum + count - 1) / count : 0;
            std::fill(thresholds + kBlockSize * bj, thresholds + kBlockSize * (bj + 1), static_cast<uint8_t>(threshold));
        }
        for (int y = kBlockSize * bi; y < kBlockSize * (bi + 1); ++y) {
            const uint8_t* __restrict g = m_grey.data() + static_cast<std::size_t>(y) * width;
            uint8_t* __restrict out = m_wideBinary.data() + static_cast<std::size_t>(y) * width;
            for (int x = kBlockSize; x < kBlockSize * (blocksAcross - 1); ++x) {
                out[x] = g[x] < thresholds[x];
            }
        }
    }
}

} // namespace zm
