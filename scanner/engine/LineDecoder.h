#pragma once

#include "scanner/engine/PlaneView.h"
#include "scanner/engine/ScanResult.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// Which lines of a run of bar blocks a scan reads: every `step`-th row (or column) of its lane of blocks,
// and at most as many as `budget` holds, if given (the count goes down as lines are read); and whether a
// line that may hold a code and reads none is measured again between its extremes.
struct LinePlan {
    int step = 1;
    int* budget = nullptr;
    bool extremes = true;
};

// The linear reader: EAN-13 (UPC-A as its special case), EAN-8 and UPC-E along lines through long runs of
// bar blocks, horizontal lines first, each read forwards and, when that fails, mirrored. A scan goes on past
// its first reading to find a second line that confirms it.
class LineDecoder {
public:
    // Light modules a confirming line needs before the start guard and after the end of the code, within
    // the line's own pixels. The symbology asks for 7 to 11; a photograph cropped close keeps a few.
    static constexpr int kQuietModules = 3;
    // Blocks a line reaches beyond its run of bar blocks on each side at least, for the quiet zones; and
    // blocks on each side of a pixel's block whose means make its threshold.
    static constexpr int kLineMarginBlocks = 3;
    static constexpr int kThresholdReachBlocks = 5;
    // Samples a pixel of a grey line is read as.
    static constexpr int kSubpixels = 4;
    // The least rise or fall of a sharpened line's values that makes an edge between its extremes.
    static constexpr int kMinSwing = 12;

    enum class PatternSet { L, LAndG };
    struct Digit {
        int index;                // 0-9 an L pattern, 10-19 a G pattern
        std::array<int, 4> runs;  // the four run lengths measured
    };

    // Called before the lines of a lane of blocks are read, so that its block means may be measured then.
    using LaneMeasure = std::function<void(int lane, bool vertical)>;

    LineDecoder(int width, int height);
    void setLaneMeasure(LaneMeasure measure) { m_measureLane = std::move(measure); }

    // Starts the readings of a frame: the scans that follow add their lines' readings to it.
    void beginFrame();
    // Lines through runs of `acrossBars` blocks (or, for scanDown, `downBars` blocks); the maps are the
    // scanner's block maps (its block means and flat blocks) and the grey image is the frame's. A scan
    // stops at the first confirmed reading and reads nothing once the frame's reading is confirmed. The
    // result is the frame's reading so far: the first line of the digits most lines read.
    ScanResult scanAcross(PlaneView grey, PlaneView acrossBars, BlockMaps blocks, LinePlan plan = {});
    ScanResult scanDown(PlaneView grey, PlaneView downBars, BlockMaps blocks, LinePlan plan = {});

    // Reads one line, trying each start guard from the line's start; on success result() holds kind 0,
    // the subtype, the text and the extent.
    bool decodeLine(const Line& line);
    static std::optional<Digit> decodeDigit(const Line& line, int offset, PatternSet set);

    const ScanResult& result() const { return m_result; }
    // Runs of bar blocks the last scan found (two are needed to read anything).
    int runCount() const { return m_runCount; }
    // Runs of bar blocks in a bar map, across (rows) or down (columns).
    int runsIn(PlaneView bars, bool vertical) const;
    std::string_view text() const { return m_text; }
    // Whether the last line read has kQuietModules light modules before and after its code, counting
    // only the line's stored pixels (what lies past them is unknown, not light).
    bool quietZonesHold() const { return m_quietZonesHold; }
    // True when a second line of the frame read the same digits, one of the two with its quiet zones
    // holding, and other digits read on the frame's lines, if any, are far fewer.
    bool confirmed() const { return m_confirmed; }

private:
    // Lines of one text read in a frame: the first line's reading, how many lines read it, and how many of
    // them with their quiet zones.
    struct Reading {
        ScanResult first;
        int lines;
        int quietLines;
    };
    static constexpr std::size_t kMaxReadings = 8;
    // Lines of the frame's most read digits for each line that read others, for them to stand.
    static constexpr int kOutvoting = 4;
    // Lines whose runs may hold a code but that read none: a lane of blocks is left after this many, and
    // the scans of an image (the frame's grey image, its smoothed copy) stop after that many in all (a code
    // the lines cannot read costs a bounded amount).
    static constexpr int kLaneFailures = 3;
    static constexpr int kMaxPromisingLines = 48;

    void addReading(ScanResult reading, bool vertical, int lane);
    std::optional<Reading> bestReading() const;
    bool bestIsConfirmed() const;
    ScanResult currentResult();

    struct BarRun {
        int first;  // first block along the run
        int lane;   // block row (horizontal runs) or column (vertical runs)
        int length; // in blocks
    };

    std::vector<BarRun> findAcrossRuns(PlaneView bars) const;
    std::vector<BarRun> findDownRuns(PlaneView bars) const;
    // The runs in the order their lines are read: longest first, in found order among equals.
    static std::vector<BarRun> longestFirst(std::vector<BarRun> runs);
    // The lines of each run, rows (or columns) from the top (or left): the first reading, and whether a
    // later line confirmed it.
    ScanResult scan(PlaneView grey, BlockMaps blocks, const std::vector<BarRun>& runs, bool vertical, LinePlan plan);
    // The thresholds and flat flags of the blocks along a lane of blocks, and of the `count` pixels from
    // `begin` along it that its lines span, for the lines through it.
    void prepareLane(BlockMaps blocks, int lane, bool vertical, int begin, int count);
    // Binarises row (or column) `line` of the grey image over the prepared lane's pixels and reads it
    // forwards, then mirrored; `at` becomes the code's middle along the line.
    bool readGreyLine(PlaneView grey, int line, bool vertical, int& at);
    // Per pixel of a sharpened line (its `count` values and one more), bit 0 where a run starts at its first
    // sample, and above it the sample inside it where the next starts (0 when none does).
    static void classifyPixels(const int16_t* sharpened, const uint8_t* thresholds, int count, uint8_t* starting);
    // The runs of the line just sharpened (`count` pixels) into m_runStarts, with an edge between each two
    // extremes of its values; false when no edge moved off the thresholds the first runs were made by.
    bool measureByExtremes(int count);

    // The guards whose runs fit from a run of the line (markGuardFits), one bit a guard's count of runs.
    static constexpr uint8_t guardBit(int runs) { return runs == 3 ? 1 : runs == 5 ? 2 : 4; }
    // The runs of a line (m_runStarts), read from its start or from its end (mirrored): run i's length and
    // where it starts in that order, and how much of it lies in the line's stored pixels. The lengths are
    // laid out in the view's order, since every guard and digit test reads them; which guards fit from each
    // run, and which dark runs may start a code, are kept in the line's own order, for both views. A grey
    // line also has, per pixel, the count of pixels before it that lie off flat surfaces.
    struct RunView {
        const int* starts;
        const int* lengths;
        const uint8_t* guards;
        const uint8_t* mayStart; // kStartsForwards, kStartsBackwards, in the line's own order
        int count;
        int length;
        int stored;
        bool reversed;
        const int* offFlatBefore; // null for a line of pixels without block statistics

        int run(int i) const { return lengths[i]; }
        int start(int i) const; // start(count) is the line's length
        int knownLength(int i) const;
        // Whether some sample of runs first..end - 1 lies off flat surfaces (always, without statistics).
        bool offFlat(int first, int end) const;
        // Whether run k is dark and it and the runs where a code's other guards would fall after it fit them.
        bool guardsMayStart(int k) const;
        // Whether runs first..first + count - 1 fit a guard of that many runs.
        template <int count>
        bool guardAt(int first) const;
    };
    // The runs of a pixel line into m_runStarts.
    void measureLine(const Line& line);
    // Lays out the run lengths in each view's order (one buffer a direction) and which guards fit: the
    // line read forwards, then mirrored.
    std::array<RunView, 2> views(int length, int stored, const int* offFlatBefore);
    // Reads the runs, trying each start guard from the start; the first code read is the result.
    bool decodeRuns(const RunView& runs);
    // The guardBit()s of the guards of 3, 5 and 6 runs whose runs from lengths[i] fit, into fits[i].
    static constexpr int kLongestGuard = 6;
    // The RunView::mayStart of each run, from the guardBit()s of `count` runs (kGuardReach more either side).
    static void markStarts(const uint8_t* guards, int count, bool firstDark, uint8_t* mayStart);
    // The farthest run from a start guard's first at which a guard is looked for (EAN-13's end guard's last).
    static constexpr int kGuardReach = 64;
    static constexpr uint8_t kStartsForwards = 1;
    static constexpr uint8_t kStartsBackwards = 2;
    template <typename Number>
    static void markGuardFits(std::span<const int> lengths, uint8_t* fits);
    // Whether the dark run `k` can start a code: a 1:1:1 start guard, and the guards that code has at fixed
    // runs after it (digits are four runs each) within the guards' own width limits, digits of about one
    // width in a row, and the light zone of the shorter codes.
    static bool mayStartCode(const RunView& runs, int k);
    bool readDigits(const RunView& runs, int first, int count, PatternSet set, std::string& text, int& parity);
    // The digit of the four runs from `at`: its pattern index, or -1 when none stands. Each run is read once a
    // RunView, for both pattern sets at once: the three symbologies read the same runs after each start guard.
    int digitAt(const RunView& runs, int at, PatternSet set);
    static bool guardMatches(const RunView& runs, int first, std::span<const int> pattern);
    static bool lightZoneFollows(const RunView& runs, int patternFirst, int zone);
    bool finish(const RunView& runs, std::string_view text, int subtype, int first, int end);
    bool decodeEan13(const RunView& runs, int k);
    bool decodeEan8(const RunView& runs, int k);
    bool decodeUpcE(const RunView& runs, int k);

    int m_width;
    int m_height;
    LaneMeasure m_measureLane;
    std::vector<uint8_t> m_thresholds; // one a block along the lane being read
    std::vector<uint8_t> m_laneFlat; // and whether it is flat
    std::vector<int> m_laneSums;     // the lane's block means summed from its start
    bool m_laneHasFlat = false;
    int m_thresholdBlocks = 0;
    int m_laneBegin = 0; // the pixels along the lane its lines span
    int m_laneCount = 0;
    std::vector<int16_t> m_sharpened;      // the line's sharpened pixels
    std::vector<uint8_t> m_pixelThresholds; // and their thresholds
    std::vector<uint8_t> m_pixelStarts;     // and the runs starting in each (bit 0 at it, above inside it)
    std::vector<int> m_gatheredStarts;      // and where they start, two at most a pixel
    std::vector<int> m_offFlatBefore;        // and how many before each lie off flat surfaces
    std::vector<int> m_extremes;            // where its values turn
    int m_runCount = 0;
    std::vector<Reading> m_readings;
    std::vector<uint8_t> m_rowsRead; // lines of the frame that gave a reading
    std::vector<uint8_t> m_columnsRead;
    // Lanes of blocks whose lines were read on the plane last scanned, and that plane.
    std::vector<uint8_t> m_rowLanesTried;
    std::vector<uint8_t> m_columnLanesTried;
    const uint8_t* m_lanesPlane = nullptr;
    int m_promisingLines = 0;     // of the image being read
    bool m_linePromising = false; // the last line read
    bool m_laneMeasuredAgain = true; // whether the lane's lines that read nothing are measured by extremes
    bool m_quietZonesHold = false;
    bool m_confirmed = false;
    int m_codeStart = 0; // of the last reading, in its line's order
    int m_codeEnd = 0;
    int m_codeEndRun = 0; // the run after its code
    bool m_firstDark = false;
    // Where each run of the line being decoded starts, and the line's length after the last.
    std::vector<int> m_runStarts;
    std::array<std::vector<int>, 2> m_runLengths; // forwards, mirrored
    std::vector<uint8_t> m_guardFits; // guardBit()s of the guards that fit from each run, kGuardReach either side
    std::vector<uint8_t> m_mayStart;  // RunView::mayStart
    // The digits read so far from each run of the RunView being decoded, per pattern set (kUnread until read).
    static constexpr int8_t kUnread = -2;
    std::array<std::vector<int8_t>, 2> m_digits;
    std::string m_text;
    ScanResult m_result;
};

} // namespace zm
