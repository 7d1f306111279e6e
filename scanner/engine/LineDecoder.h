#pragma once

#include "scanner/engine/PlaneView.h"
#include "scanner/engine/ScanResult.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// One scan line as the linear reader sees it: `length` pixels from `pixels`, of which only the first
// `stored` are backed by memory; every pixel past them, and every index outside the line, is light.
struct Line {
    const uint8_t* pixels = nullptr;
    int stored = 0;
    int length = 0;

    bool dark(int i) const { return i >= 0 && i < stored && i < length && pixels[i] != 0; }
};

// The linear reader: EAN-13 (UPC-A as its special case), EAN-8 and UPC-E along lines through long runs of
// bar blocks, horizontal lines first, each read forwards and, when that fails, mirrored.
class LineDecoder {
public:
    static constexpr int kLinePadding = 50;

    enum class PatternSet { L, LAndG };
    struct Digit {
        int index;                // 0-9 an L pattern, 10-19 a G pattern
        std::array<int, 4> runs;  // the four run lengths measured
    };

    LineDecoder(int width, int height);

    // Lines through runs of `acrossBars` blocks (or, for scanDown, `downBars` blocks); the maps are the
    // scanner's block maps and the grey image is the frame's.
    ScanResult scanAcross(PlaneView grey, PlaneView acrossBars, PlaneView blockMeans);
    ScanResult scanDown(PlaneView grey, PlaneView downBars, PlaneView blockMeans);

    // Reads one line; on success result() holds kind 0, the subtype, the text and the extent.
    bool decodeLine(const Line& line);
    static std::optional<Digit> decodeDigit(const Line& line, int offset, PatternSet set);

    const ScanResult& result() const { return m_result; }
    // Runs of bar blocks the last scan found (two are needed to read anything).
    int runCount() const { return m_runCount; }
    std::string_view text() const { return m_text; }

private:
    struct BarRun {
        int first;  // first block along the run
        int lane;   // block row (horizontal runs) or column (vertical runs)
        int length; // in blocks
    };

    std::vector<BarRun> findAcrossRuns(PlaneView bars) const;
    std::vector<BarRun> findDownRuns(PlaneView bars) const;
    // The runs in the order their lines are read: longest first, in found order among equals.
    static std::vector<BarRun> longestFirst(std::vector<BarRun> runs);
    bool readMirrored(const uint8_t* from, int count, int step);
    void clearLineImage();
    void markWritten(int rowBegin, int rowEnd);
    bool finish(std::string_view text, int subtype, int codeStart, int codeEnd);
    bool decodeEan13(const Line& line, int offset, int codeStart);
    bool decodeEan8(const Line& line, int offset, int codeStart);
    bool decodeUpcE(const Line& line, int offset, int codeStart);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_lineImage;
    std::vector<uint8_t> m_lineBuffer;
    int m_dirtyBegin; // rows of the line image written since it was last cleared
    int m_dirtyEnd;
    int m_runCount = 0;
    std::string m_text;
    ScanResult m_result;
};

} // namespace zm
