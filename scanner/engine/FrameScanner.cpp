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
    , m_blockMeans(static_cast<std::size_t>(m_blocksAcross) * m_blocksDown)
    , m_contrastBlocks(m_blockMeans.size())
    , m_acrossBars(m_blockMeans.size())
    , m_downBars(m_blockMeans.size())
    , m_acrossCounts(m_blockMeans.size())
    , m_downCounts(m_blockMeans.size())
    , m_sums(m_grey.size())
    , m_squareSums(m_grey.size())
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

    if (const auto reading = m_qrReader->read(binary())) {
        ScanResult result;
        // A text longer than the record's field is refused rather than cut.
        if (result.setText(reading->text)) {
            result.kind = ScanResult::kQRCode;
            result.x = reading->x;
            result.y = reading->y;
            return result;
        }
    }

    ScanResult linear = m_lineDecoder->scanAcross(grey(), acrossBars(), blockMeans());
    if (linear.kind == ScanResult::kNothing) {
        linear = m_lineDecoder->scanDown(grey(), downBars(), blockMeans());
    }
    if (linear.kind == ScanResult::kNothing || !acceptLinear(linear)) {
        return {};
    }
    return linear;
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

    std::fill(m_acrossCounts.begin(), m_acrossCounts.end(), 0);
    std::fill(m_downCounts.begin(), m_downCounts.end(), 0);
    for (int y = 1; y < m_height - 1; ++y) {
        const int by = y / kBlockSize;
        if (by >= m_blocksDown) {
            break; // rows below the last whole block belong to no block
        }
        const uint8_t* row = m_grey.data() + static_cast<std::size_t>(y) * m_width;
        for (int x = 1; x < m_width - 1; ++x) {
            const int bx = x / kBlockSize;
            if (bx >= m_blocksAcross) {
                break;
            }
            const int dx = row[x - 1] - row[x + 1];
            const int dy = row[x - m_width] - row[x + m_width];
            if (dx * dx + dy * dy < kStrongGradient) {
                continue;
            }
            const std::size_t block = static_cast<std::size_t>(by) * m_blocksAcross + bx;
            if (dx * dx > dy * dy) {
                ++m_acrossCounts[block];
            } else {
                ++m_downCounts[block];
            }
        }
    }

    std::fill(m_acrossBars.begin(), m_acrossBars.end(), 0);
    std::fill(m_downBars.begin(), m_downBars.end(), 0);
    for (std::size_t block = 0; block < m_blockMeans.size(); ++block) {
        if (m_downCounts[block] >= kMinBarCount && m_acrossCounts[block] <= kMaxCrossCount) {
            m_downBars[block] = kBarBlock;
        } else if (m_acrossCounts[block] >= kMinBarCount && m_downCounts[block] <= kMaxCrossCount) {
            m_acrossBars[block] = kBarBlock;
        }
    }
}

void FrameScanner::fillIntegralImages()
{
    for (int y = 0; y < m_height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * m_width;
        uint64_t rowSum = 0;
        uint64_t rowSquares = 0;
        for (int x = 0; x < m_width; ++x) {
            const uint64_t g = m_grey[rowStart + x];
            rowSum += g;
            rowSquares += g * g;
            const uint64_t aboveSum = y > 0 ? m_sums[rowStart - m_width + x] : 0;
            const uint64_t aboveSquares = y > 0 ? m_squareSums[rowStart - m_width + x] : 0;
            m_sums[rowStart + x] = aboveSum + rowSum;
            m_squareSums[rowStart + x] = aboveSquares + rowSquares;
        }
    }
}

void FrameScanner::binarize()
{
    fillIntegralImages();
    // Sum over rows r0..r1 and columns c0..c1, with r0 and c0 at least 1.
    auto rectSum = [this](const std::vector<uint64_t>& table, int r0, int c0, int r1, int c1) {
        auto at = [&](int r, int c) { return table[static_cast<std::size_t>(r) * m_width + c]; };
        return at(r1, c1) + at(r0 - 1, c0 - 1) - at(r0 - 1, c1) - at(r1, c0 - 1);
    };

    std::fill(m_contrastBlocks.begin(), m_contrastBlocks.end(), 0);
    int64_t total = 0;
    for (int bi = 1; bi < m_blocksDown - 1; ++bi) {
        for (int bj = 1; bj < m_blocksAcross - 1; ++bj) {
            const int r0 = kBlockSize * bi + 1;
            const int c0 = kBlockSize * bj + 1;
            const int r1 = r0 + kBlockSize - 1;
            const int c1 = c0 + kBlockSize - 1;
            const int64_t sum = static_cast<int64_t>(rectSum(m_sums, r0, c0, r1, c1));
            const int64_t squares = static_cast<int64_t>(rectSum(m_squareSums, r0, c0, r1, c1));
            const std::size_t block = static_cast<std::size_t>(bi) * m_blocksAcross + bj;
            m_blockMeans[block] = static_cast<uint8_t>(sum / 64);
            total += (sum + 32) / 64;
            // variance = squares / 64 - (sum / 64)^2, compared exactly.
            if (64 * squares - sum * sum > kContrastVariance * 64 * 64) {
                m_contrastBlocks[block] = 1;
            }
        }
    }
    const int64_t blockCount = int64_t{m_blocksAcross} * m_blocksDown;
    const int global = blockCount > 0 ? static_cast<int>(total / blockCount) : 0;

    std::fill(m_binary.begin(), m_binary.end(), 0);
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
            // Local threshold meanSum / 9 compared as 9 * grey < meanSum, exactly.
            const bool local = contrast >= 2;
            for (int y = kBlockSize * bi; y < kBlockSize * (bi + 1); ++y) {
                const std::size_t rowStart = static_cast<std::size_t>(y) * m_width;
                for (int x = kBlockSize * bj; x < kBlockSize * (bj + 1); ++x) {
                    const int g = m_grey[rowStart + x];
                    m_binary[rowStart + x] = local ? (9 * g < meanSum) : (g < global);
                }
            }
        }
    }
}

} // namespace zm
