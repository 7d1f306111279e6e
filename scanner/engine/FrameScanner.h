#pragma once

#include "scanner/engine/PlaneView.h"
#include "scanner/engine/QRReader.h"
#include "scanner/engine/ScanFrame.h"
#include "scanner/engine/ScanResult.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

class LineDecoder;

// The scanner kept across frames: every buffer of the frame's size, allocated once when it is built, the
// two readers, and the last linear text held back by the acceptance rule.
class FrameScanner {
public:
    static constexpr int kBlockSize = 8;
    static constexpr std::size_t kLinearTextCapacity = 100;
    static constexpr int kMinWideRadius = 4;

    FrameScanner(int width, int height);
    ~FrameScanner();
    FrameScanner(const FrameScanner&) = delete;
    FrameScanner& operator=(const FrameScanner&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int blocksAcross() const { return m_blocksAcross; }
    int blocksDown() const { return m_blocksDown; }

    // True when the frame is usable and has the size this scanner was built for.
    bool fits(const ScanFrame& frame) const;

    // The whole pipeline for one frame; a frame that does not fit gives kind -1.
    ScanResult scan(const ScanFrame& frame);
    // Greyscale, gradient counts and bar maps.
    void prepare(const ScanFrame& frame);
    // Gradient counts and bar maps of a grey plane of the frame's size.
    void markBars(const uint8_t* grey);
    // The grey image's 3 x 3 means (the outermost rows and columns as they are), for noisy frames.
    void smooth();
    // Block statistics, then the adaptive binary image.
    void binarize();
    // The block statistics alone: means, contrast and the global mean.
    void measureBlocks();
    // The statistics of the blocks of one lane (a row of blocks, or a column when vertical) not yet
    // measured since the frame was prepared: the lines through the lane read their means.
    void measureLane(int lane, bool vertical);
    // The second binary image, for a frame the first pass found nothing in: each block's threshold is the
    // mean of the block means within wideWindowRadius() blocks, a window wide enough to hold a
    // finder pattern of a code held close to the camera, whose modules the 3 x 3-block window cannot span.
    // Needs binarize() first.
    void binarizeWide();
    int wideWindowRadius() const { return std::max(kMinWideRadius, std::min(m_blocksAcross, m_blocksDown) / 6); }

    PlaneView grey() const { return {m_grey.data(), m_width, m_height}; }
    PlaneView binary() const { return {m_binary.data(), m_width, m_height}; }
    PlaneView wideBinary() const { return {m_wideBinary.data(), m_width, m_height}; }
    PlaneView smoothGrey() const { return {m_smoothGrey.data(), m_width, m_height}; }
    PlaneView blockMeans() const { return blockMap(m_blockMeans); }
    PlaneView contrastBlocks() const { return blockMap(m_contrastBlocks); }
    // Blocks whose grey values spread no more than sensor noise.
    PlaneView flatBlocks() const { return blockMap(m_flatBlocks); }
    BlockMaps blockMaps() const { return {blockMeans(), flatBlocks()}; }
    PlaneView acrossBars() const { return blockMap(m_acrossBars); }
    PlaneView downBars() const { return blockMap(m_downBars); }
    // Blocks with a few strong edges, most of them one way: bars that curve, tilt or blur.
    PlaneView looseAcrossBars() const { return blockMap(m_looseAcrossBars); }
    PlaneView looseDownBars() const { return blockMap(m_looseDownBars); }
    std::string_view lastLinearText() const { return m_lastLinearText; }
    // The whole text of the last scan's QR code when it is longer than the record's field holds (the record's
    // text is then empty); empty otherwise.
    const std::string& longText() const { return m_longText; }
    // True when most blocks of the last prepared frame hold many strong differences: sensor noise.
    bool noisy() const { return m_noisy; }

private:
    PlaneView blockMap(const std::vector<uint8_t>& map) const { return {map.data(), m_blocksAcross, m_blocksDown}; }
    bool acceptLinear(const ScanResult& reading, bool confirmedInFrame);
    // Means and contrast of blocks firstBlock..endBlock - 1 of block row bi; the total of their rounded means.
    int64_t measureBlockRow(int bi, int firstBlock, int endBlock);
    // The binary image from the measured blocks.
    void binarizePixels();
    // Pixel rows of block row bi of a binary image, dark below their block's threshold (m_blockThresholds).
    void thresholdBlockRow(int bi, uint8_t* binary);
    // The linear reader through runs of bar blocks, rows then columns.
    ScanResult readLinearStrict();
    // The linear reader on the smoothed grey image, with bar maps made from it.
    ScanResult readLinearSmoothed();
    // The linear reader through runs of loose bar blocks.
    ScanResult readLinearLoose();
    std::optional<ScanResult> readQR(PlaneView binary, QRReader::Effort effort);

    int m_width;
    int m_height;
    int m_blocksAcross;
    int m_blocksDown;
    std::vector<uint8_t> m_grey;
    std::vector<uint8_t> m_binary;
    std::vector<uint8_t> m_wideBinary;
    std::vector<uint8_t> m_smoothGrey;
    std::vector<uint16_t> m_rowSums; // one row of three-row sums, a zero beside each end
    std::vector<int32_t> m_meanTable; // running sums of block means, (bw+1) x (bh+1)
    std::vector<uint8_t> m_blockMeans;
    std::vector<uint8_t> m_contrastBlocks;
    std::vector<uint8_t> m_flatBlocks;
    std::vector<uint8_t> m_acrossBars;
    std::vector<uint8_t> m_downBars;
    std::vector<uint8_t> m_looseAcrossBars;
    std::vector<uint8_t> m_looseDownBars;
    std::vector<uint8_t> m_measuredBlocks; // 1 where the block's statistics belong to the prepared frame
    std::vector<uint8_t> m_acrossFlags; // per pixel column, the block row's pixels that passed each gradient test
    std::vector<uint8_t> m_downFlags;
    std::vector<uint8_t> m_acrossCounts; // strong-gradient pixels whose horizontal difference dominates
    std::vector<uint8_t> m_downCounts;   // ... whose vertical difference dominates
    // Per pixel column, grey and grey-squared sums over one row of blocks (8 * 255 and 8 * 255 * 255 at
    // most; the one column past the frame stays 0), and the threshold of each column's block.
    std::vector<uint16_t> m_columnSums;
    std::vector<uint32_t> m_columnSquares;
    std::vector<uint8_t> m_columnThresholds;
    std::vector<uint8_t> m_blockThresholds; // one block row's
    // The 3 x 3-block window's sums down its block rows, a column each, with a zero column beside each end.
    std::vector<uint16_t> m_windowMeans;
    std::vector<uint8_t> m_windowContrasts;
    std::unique_ptr<LineDecoder> m_lineDecoder;
    std::unique_ptr<QRReader> m_qrReader;
    std::string m_lastLinearText;
    uint64_t m_lastLinearFrame = 0; // the fingerprint of the frame that read it
    std::string m_longText;
    bool m_noisy = false;
    int m_globalThreshold = 0;
};

} // namespace zm
