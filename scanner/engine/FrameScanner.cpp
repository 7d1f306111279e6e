#include "scanner/engine/FrameScanner.h"

#include "scanner/engine/LineDecoder.h"
#include "scanner/engine/PixelLoops.h"
#include "scanner/engine/QRReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zm {

namespace {

constexpr int kStrongGradient = 1000;
constexpr int16_t kStrongDifference = 32; // 32 * 32 >= kStrongGradient
constexpr int kBusyBlockCount = 8;
constexpr int kMinBarCount = 8;
constexpr int kMaxCrossCount = 1;
// Loose bar blocks: a few strong edges, at least twice as many one way as the other.
constexpr int kMinLooseBarCount = 4;
constexpr int kLooseDominance = 2;
constexpr int kLooseLineStep = 2;
constexpr int kLooseLineBudget = 64;
constexpr uint8_t kBarBlock = 255;
constexpr int64_t kContrastVariance = 225;
// Grey values that spread no more than a camera's sensor noise: a flat surface.
constexpr int64_t kFlatVariance = 16;
// The camera frame is read once, from memory: its rows a few ahead are asked for while one is converted.
constexpr int kPrefetchRows = 4;
constexpr int kCacheLine = 64;

// The sum of eight bytes whose total fits a byte.
int sumOfEight(const uint8_t* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return static_cast<int>((word * 0x0101010101010101ull) >> 56);
}

// A fingerprint of a grey image: the same frame handed twice gives the same one, and two camera frames,
// never alike to the last pixel, different ones.
uint64_t fingerprint(const std::vector<uint8_t>& grey)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ grey.size();
    std::size_t i = 0;
    for (; i + 8 <= grey.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, grey.data() + i, sizeof word);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
    }
    for (; i < grey.size(); ++i) {
        hash = (hash ^ grey[i]) * 0x100000001B3ull;
    }
    return hash;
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
    , m_blockMeans(static_cast<std::size_t>(m_blocksAcross) * m_blocksDown)
    , m_contrastBlocks(m_blockMeans.size())
    , m_flatBlocks(m_blockMeans.size())
    , m_acrossBars(m_blockMeans.size())
    , m_downBars(m_blockMeans.size())
    , m_looseAcrossBars(m_blockMeans.size())
    , m_looseDownBars(m_blockMeans.size())
    , m_measuredBlocks(m_blockMeans.size())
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
    m_qrReader->setGrey(grey());
    m_lineDecoder->setLaneMeasure([this](int lane, bool vertical) { measureLane(lane, vertical); });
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
    m_lineDecoder->beginFrame();
    // Bars run one way: a QR code of wide modules has edges, and so runs of bar blocks, both ways. A frame
    // that plainly holds a barcode is read for it first: when its lines confirm a reading, the binary
    // image and the QR reader cost nothing (at most one code is reported a frame).
    const int acrossRuns = m_lineDecoder->runsIn(acrossBars(), false);
    const int downRuns = m_lineDecoder->runsIn(downBars(), true);
    const bool barRows = (acrossRuns >= 2 && downRuns == 0) || (downRuns >= 2 && acrossRuns == 0);
    ScanResult linear;
    if (barRows) {
        linear = readLinearStrict();
        if (m_lineDecoder->confirmed()) {
            return linear;
        }
    }
    binarize();
    m_qrReader->shareRows(binary());

    if (auto qr = readQR(binary(), QRReader::Effort::kStandard)) {
        return *qr;
    }
    const bool firstPassSawFinders = m_qrReader->sawFinders();
    const bool firstPassSawAnyFinder = m_qrReader->sawAnyFinder();
    const bool firstPassSawTriple = m_qrReader->sawTriple();

    if (!barRows) {
        linear = readLinearStrict();
    }
    if (!m_lineDecoder->confirmed() && m_noisy) {
        linear = readLinearSmoothed();
    }
    // Bar blocks one way only, or a line that read digits no other line confirmed: a barcode, whose loose
    // lines confirm it sooner than the harder QR passes would find a code.
    const bool barsOneWay = (acrossRuns > 0) != (downRuns > 0);
    const bool looseFirst = !m_lineDecoder->confirmed() && (barsOneWay || linear.kind != ScanResult::kNothing);
    if (looseFirst) {
        linear = readLinearLoose();
    }
    if (!m_lineDecoder->confirmed()) {
        // A frame that plainly holds a barcode (long runs of bar blocks, all one way) and showed no finder
        // pattern twice holds no QR code worth the harder passes.
        // Nor does one whose first pass found no finder pattern at all (plain and empty frames): the codes
        // the wide window reads, in the tests and the bench's hard frames, all show one on the first image.
        const bool qrWorthIt = !(barRows && !firstPassSawFinders) && firstPassSawAnyFinder;
        // No confirmed barcode: a QR code whose modules are too wide for the first threshold window may still
        // be read with the wide one, and one whose dimension the run lengths misjudged by a recount from the
        // finder patterns' edges, on either binary image (a lone line may read digits across a QR code's
        // modules). Frames the first pass reads never get here.
        if (qrWorthIt) {
            binarizeWide();
            if (auto qr = readQR(wideBinary(), QRReader::Effort::kThorough)) {
                return *qr;
            }
            // The first image's thorough read works from a triple its first pass showed (the recount and the
            // slanted mappings need one): every code it reads in the bench frames and the photographs showed
            // one there, while busy frames without a code often show pairs of boxes only.
            if (firstPassSawTriple) {
                if (auto qr = readQR(binary(), QRReader::Effort::kThorough)) {
                    return *qr;
                }
            }
        }
    }
    if (!m_lineDecoder->confirmed() && !looseFirst) {
        linear = readLinearLoose();
    }
    if (linear.kind == ScanResult::kNothing || !acceptLinear(linear, m_lineDecoder->confirmed())) {
        return {};
    }
    return linear;
}

ScanResult FrameScanner::readLinearStrict()
{
    // Every second line of a lane: its lines see the same bars.
    ScanResult linear = m_lineDecoder->scanAcross(grey(), acrossBars(), blockMaps(), LinePlan{2});
    if (!m_lineDecoder->confirmed()) {
        linear = m_lineDecoder->scanDown(grey(), downBars(), blockMaps(), LinePlan{2});
    }
    return linear;
}

ScanResult FrameScanner::readLinearLoose()
{
    // Bars that curve, tilt or blur leave edges the other way too, and their blocks fail the bar test;
    // blocks whose edges mostly run one way give further lines (on the smoothed image for a noisy frame,
    // whose bar maps were made from it).
    // Print and texture make many such blocks: every second row (or column) of the longest runs, and a
    // bounded number of lines in all, read by their thresholds alone (measured again between their
    // extremes, they cost frames without a code more and read no more codes).
    const PlaneView lines = m_noisy ? smoothGrey() : grey();
    int budget = kLooseLineBudget;
    const LinePlan plan{kLooseLineStep, &budget, false};
    ScanResult linear = m_lineDecoder->scanAcross(lines, looseAcrossBars(), blockMaps(), plan);
    if (!m_lineDecoder->confirmed()) {
        linear = m_lineDecoder->scanDown(lines, looseDownBars(), blockMaps(), plan);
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
    ScanResult linear = m_lineDecoder->scanAcross(smoothed, acrossBars(), blockMaps());
    if (!m_lineDecoder->confirmed()) {
        linear = m_lineDecoder->scanDown(smoothed, downBars(), blockMaps());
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

bool FrameScanner::acceptLinear(const ScanResult& reading, bool confirmedInFrame)
{
    // A second line of the frame that reads the same digits with quiet zones on both sides, or another
    // frame that read them: a lone line across a texture or a cropped code may pass every check by chance,
    // and the same frame handed twice is one reading.
    if (confirmedInFrame) {
        return true;
    }
    const std::string_view text = reading.textView();
    const uint64_t frame = fingerprint(m_grey);
    if (text == m_lastLinearText && frame != m_lastLinearFrame) {
        return true;
    }
    m_lastLinearText.assign(text.substr(0, kLinearTextCapacity));
    m_lastLinearFrame = frame;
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
        if (y + kPrefetchRows < height) {
            const uint8_t* ahead = frame.pixel(0, y + kPrefetchRows);
            for (int byte = 0; byte < 4 * width; byte += kCacheLine) {
                __builtin_prefetch(ahead + byte);
            }
        }
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>((p[4 * x] + p[4 * x + 2] + 2 * p[4 * x + 1]) >> 2);
        }
    }

    std::fill(m_measuredBlocks.begin(), m_measuredBlocks.end(), 0);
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
    // Strong-gradient pixels counted per block: per direction and pixel column, the pixels of the block row's
    // rows that pass (8 at most, a byte), then one sum per 8 columns when the block row is done.
    // The outermost pixel rows and columns and whatever lies below or right of the last whole block count
    // nowhere; their columns stay 0 from construction. Differences and squares in 16 bits (twice the lanes):
    // a difference of 32 or more is strong whatever the other, and two below 32 square to less than 2048.
    const int width = m_width;
    const int blocksAcross = m_blocksAcross;
    std::fill(m_acrossCounts.begin(), m_acrossCounts.end(), 0);
    std::fill(m_downCounts.begin(), m_downCounts.end(), 0);
    const int lastRow = std::min(m_height - 1, m_blocksDown * kBlockSize);
    const int lastColumn = std::min(width - 1, blocksAcross * kBlockSize);
    uint8_t* __restrict acrossColumns = m_acrossFlags.data();
    uint8_t* __restrict downColumns = m_downFlags.data();
    for (int y = 1; y < lastRow; ++y) {
        if (y % kBlockSize == 0 || y == 1) {
            std::fill(acrossColumns, acrossColumns + lastColumn, 0);
            std::fill(downColumns, downColumns + lastColumn, 0);
        }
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
            acrossColumns[x] = static_cast<uint8_t>(acrossColumns[x] + (strong & horizontal));
            downColumns[x] = static_cast<uint8_t>(downColumns[x] + (strong & !horizontal));
        }
        if (y % kBlockSize == kBlockSize - 1 || y + 1 == lastRow) {
            uint8_t* across = m_acrossCounts.data() + static_cast<std::size_t>(y / kBlockSize) * blocksAcross;
            uint8_t* down = m_downCounts.data() + static_cast<std::size_t>(y / kBlockSize) * blocksAcross;
            for (int bx = 0; bx < blocksAcross; ++bx) {
                across[bx] = static_cast<uint8_t>(sumOfEight(acrossColumns + kBlockSize * bx));
                down[bx] = static_cast<uint8_t>(sumOfEight(downColumns + kBlockSize * bx));
            }
        }
    }

    for (std::size_t block = 0; block < m_blockMeans.size(); ++block) {
        const int across = m_acrossCounts[block];
        const int down = m_downCounts[block];
        const bool downBar = down >= kMinBarCount && across <= kMaxCrossCount;
        const bool acrossBar = !downBar && across >= kMinBarCount && down <= kMaxCrossCount;
        m_downBars[block] = downBar ? kBarBlock : 0;
        m_acrossBars[block] = acrossBar ? kBarBlock : 0;
        m_looseDownBars[block] = down >= kMinLooseBarCount && kLooseDominance * across <= down ? kBarBlock : 0;
        m_looseAcrossBars[block] = across >= kMinLooseBarCount && kLooseDominance * down <= across ? kBarBlock : 0;
    }
}

void FrameScanner::binarize()
{
    measureBlocks();
    binarizePixels();
}

ZM_PIXEL_LOOPS void FrameScanner::measureBlocks()
{
    const int blocksAcross = m_blocksAcross;
    const int blocksDown = m_blocksDown;
    if (blocksAcross == 0 || blocksDown == 0) {
        m_globalThreshold = 0;
        return;
    }
    int64_t total = 0;
    for (int bi = 0; bi < blocksDown; ++bi) {
        total += measureBlockRow(bi, 0, blocksAcross);
    }
    m_globalThreshold = static_cast<int>(total / (int64_t{blocksAcross} * blocksDown));
}

void FrameScanner::measureLane(int lane, bool vertical)
{
    // The lines of a lane need the means of its blocks only: a frame whose lines read its barcode is never
    // measured whole.
    if (vertical) {
        if (lane < 0 || lane >= m_blocksAcross) {
            return;
        }
        for (int bi = 0; bi < m_blocksDown; ++bi) {
            if (!m_measuredBlocks[static_cast<std::size_t>(bi) * m_blocksAcross + lane]) {
                measureBlockRow(bi, lane, lane + 1);
            }
        }
        return;
    }
    if (lane >= 0 && lane < m_blocksDown && m_blocksAcross > 0
        && !std::all_of(m_measuredBlocks.begin() + static_cast<std::ptrdiff_t>(lane) * m_blocksAcross,
                        m_measuredBlocks.begin() + static_cast<std::ptrdiff_t>(lane + 1) * m_blocksAcross,
                        [](uint8_t measured) { return measured != 0; })) {
        measureBlockRow(lane, 0, m_blocksAcross);
    }
}

ZM_PIXEL_LOOPS int64_t FrameScanner::measureBlockRow(int bi, int firstBlock, int endBlock)
{
    // The statistics of block (bi, bj) cover the 8 x 8 pixels starting one pixel right of and below the
    // block's corner, clipped by the frame for the last row and column of blocks. Column sums over the
    // block row's pixel rows first, so that the long loops vectorise; a block is then eight columns.
    const int width = m_width;
    const int blocksAcross = m_blocksAcross;
    const int rowBegin = kBlockSize * bi + 1;
    const int rowEnd = std::min(kBlockSize * bi + kBlockSize + 1, m_height);
    const int pixelBegin = kBlockSize * firstBlock + 1;
    const int pixelEnd = std::min(kBlockSize * endBlock + 1, width);
    uint32_t* __restrict columnSums = m_columnSums.data();
    uint32_t* __restrict columnSquares = m_columnSquares.data();
    std::fill(columnSums + pixelBegin, columnSums + pixelEnd, 0u);
    std::fill(columnSquares + pixelBegin, columnSquares + pixelEnd, 0u);
    for (int r = rowBegin; r < rowEnd; ++r) {
        const uint8_t* __restrict row = m_grey.data() + static_cast<std::size_t>(r) * width;
        for (int x = pixelBegin; x < pixelEnd; ++x) {
            const uint32_t g = row[x];
            columnSums[x] += g;
            columnSquares[x] += g * g;
        }
    }
    // The rounded means' total, for the global mean.
    int64_t total = 0;
    for (int bj = firstBlock; bj < endBlock; ++bj) {
        const int columnBegin = kBlockSize * bj + 1;
        const int columnEnd = std::min(kBlockSize * bj + kBlockSize + 1, width);
        int64_t sum = 0;
        int64_t square = 0;
        for (int x = columnBegin; x < columnEnd; ++x) {
            sum += columnSums[x];
            square += columnSquares[x];
        }
        const int64_t count = int64_t{rowEnd - rowBegin} * (columnEnd - columnBegin);
        const std::size_t block = static_cast<std::size_t>(bi) * blocksAcross + bj;
        m_blockMeans[block] = static_cast<uint8_t>(sum / count);
        total += (sum + count / 2) / count;
        // variance = squares / count - (sum / count)^2, compared exactly.
        const int64_t spread = count * square - sum * sum;
        m_contrastBlocks[block] = spread > kContrastVariance * count * count;
        m_flatBlocks[block] = spread <= kFlatVariance * count * count;
        m_measuredBlocks[block] = 1;
    }
    return total;
}

ZM_PIXEL_LOOPS void FrameScanner::binarizePixels()
{
    const int width = m_width;
    const int height = m_height;
    const int blocksAcross = m_blocksAcross;
    const int blocksDown = m_blocksDown;
    if (blocksAcross == 0 || blocksDown == 0) {
        // Under a block a side: no code fits.
        std::fill(m_binary.begin(), m_binary.end(), 0);
        return;
    }
    const int global = m_globalThreshold;
    // Every block gets a threshold from the blocks around it that lie in the frame: the frame's border is
    // unknown, not light, so a code whose quiet zone the edge cuts keeps its outer modules. Pixels right of
    // and below the last whole block take that block's threshold.
    // One threshold per block, spread over its columns: with contrast around, dark is count * grey < meanSum,
    // that is grey < ceil(meanSum / count); else grey below the global mean. Both fit a byte.
    uint8_t* __restrict thresholds = m_columnThresholds.data();
    for (int bi = 0; bi < blocksDown; ++bi) {
        for (int bj = 0; bj < blocksAcross; ++bj) {
            int contrast = 0;
            int meanSum = 0;
            int count = 0;
            for (int i = std::max(0, bi - 1); i <= std::min(blocksDown - 1, bi + 1); ++i) {
                for (int j = std::max(0, bj - 1); j <= std::min(blocksAcross - 1, bj + 1); ++j) {
                    const std::size_t neighbour = static_cast<std::size_t>(i) * blocksAcross + j;
                    contrast += m_contrastBlocks[neighbour];
                    meanSum += m_blockMeans[neighbour];
                    ++count;
                }
            }
            const int threshold = contrast >= 2 ? (meanSum + count - 1) / count : global;
            const int columnEnd = bj + 1 == blocksAcross ? width : kBlockSize * (bj + 1);
            std::fill(thresholds + kBlockSize * bj, thresholds + columnEnd, static_cast<uint8_t>(threshold));
        }
        const int rowEnd = bi + 1 == blocksDown ? height : kBlockSize * (bi + 1);
        for (int y = kBlockSize * bi; y < rowEnd; ++y) {
            const uint8_t* __restrict g = m_grey.data() + static_cast<std::size_t>(y) * width;
            uint8_t* __restrict out = m_binary.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                out[x] = g[x] < thresholds[x];
            }
        }
    }
}

ZM_PIXEL_LOOPS void FrameScanner::binarizeWide()
{
    const int width = m_width;
    const int height = m_height;
    const int blocksAcross = m_blocksAcross;
    const int blocksDown = m_blocksDown;
    if (blocksAcross == 0 || blocksDown == 0) {
        std::fill(m_wideBinary.begin(), m_wideBinary.end(), 0);
        return;
    }
    // Running sums over the block map of the block means, so that each window's mean costs four lookups; a
    // window is clipped by the frame (its count is its area).
    const int across = blocksAcross + 1;
    for (int bi = 0; bi <= blocksDown; ++bi) {
        for (int bj = 0; bj <= blocksAcross; ++bj) {
            const std::size_t at = static_cast<std::size_t>(bi) * across + bj;
            if (bi == 0 || bj == 0) {
                m_meanTable[at] = 0;
                continue;
            }
            const int32_t mean = m_blockMeans[static_cast<std::size_t>(bi - 1) * blocksAcross + bj - 1];
            m_meanTable[at] = mean + m_meanTable[at - 1] + m_meanTable[at - across] - m_meanTable[at - across - 1];
        }
    }
    const int radius = wideWindowRadius();
    auto windowSum = [&](int i0, int j0, int i1, int j1) {
        auto t = [&](int i, int j) { return m_meanTable[static_cast<std::size_t>(i) * across + j]; };
        return t(i1 + 1, j1 + 1) - t(i0, j1 + 1) - t(i1 + 1, j0) + t(i0, j0);
    };
    // Dark below the window's mean: grey * count < sum, that is grey < ceil(sum / count) (a mean, so it fits
    // a byte). One threshold per block spread over its columns, then whole pixel rows, as in binarize(), so
    // that the pixel loop vectorises.
    uint8_t* __restrict thresholds = m_columnThresholds.data();
    for (int bi = 0; bi < blocksDown; ++bi) {
        const int i0 = std::max(0, bi - radius);
        const int i1 = std::min(blocksDown - 1, bi + radius);
        for (int bj = 0; bj < blocksAcross; ++bj) {
            const int j0 = std::max(0, bj - radius);
            const int j1 = std::min(blocksAcross - 1, bj + radius);
            const int sum = windowSum(i0, j0, i1, j1);
            const int count = (i1 - i0 + 1) * (j1 - j0 + 1);
            const int threshold = (sum + count - 1) / count;
            const int columnEnd = bj + 1 == blocksAcross ? width : kBlockSize * (bj + 1);
            std::fill(thresholds + kBlockSize * bj, thresholds + columnEnd, static_cast<uint8_t>(threshold));
        }
        const int rowEnd = bi + 1 == blocksDown ? height : kBlockSize * (bi + 1);
        for (int y = kBlockSize * bi; y < rowEnd; ++y) {
            const uint8_t* __restrict g = m_grey.data() + static_cast<std::size_t>(y) * width;
            uint8_t* __restrict out = m_wideBinary.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                out[x] = g[x] < thresholds[x];
            }
        }
    }
}

} // namespace zm
