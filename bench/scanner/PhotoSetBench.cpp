// The scan engine and zxing-cpp's ReadBarcode on a set of real photographs: every picture of each folder at
// 0, 90, 180 and 270 degrees, handed to ZMImageScanner as the camera screen hands a frame (4-byte pixels,
// blue, green, red), beside ReadBarcode with the engine's formats and TryHarder off, and with its defaults
// (every format, TryHarder). Folders named "falsepositives..." hold pictures without a code; every other folder
// holds one code a picture, whose text is in `<picture>.txt` beside it.
//
// The set's folder: --photos=DIR, else $ZM_PHOTO_SET, else the shared test data beside the checkout. Each
// picture and rotation is read by an engine of its own (warmed with a blank frame of its size), so a reading
// stands on its frame alone, as a single camera frame must. Times are the reading thread's CPU time.

#include "scanner/engine/ScanEngine.h"
#include "scanner/engine/ScanResult.h"
#include "scanner/engine/ZMImage.h"
#include "scanner/engine/ZMImageScanner.h"

#include "FrameFiles.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using zmbench::scan::fileBytes;
using zmbench::scan::Frame;
using zmbench::scan::loadFrame;

// One entry stands for a file at one quarter turn, so a file fills four entries that share `name`
// and `expected` and differ in `rotation` (degrees) and pixels. `expected` holds the text file's
// bytes as they are, so a line break at its end takes part in the comparison.
struct Picture {
    std::string name;
    int rotation = 0;
    std::string expected; // empty for a picture without a code
    Frame frame;
};

// `withoutCode` decides how a reading is judged: with it set, a returned text counts as a false
// positive; otherwise the text must equal the picture's `expected`.
struct Folder {
    std::string name;
    bool withoutCode = false;
    std::vector<Picture> pictures;
};

// Turned clockwise by quarter turns.
Frame rotated(const Frame& frame, int quarterTurns)
{
    Frame out;
    const bool across = quarterTurns % 2 == 1;
    out.width = across ? frame.height : frame.width;
    out.height = across ? frame.width : frame.height;
    // A turn swaps the sides but keeps the pixel count, so the byte count stays the same. The
    // index sums below take 4 bytes a pixel and rows without padding.
    out.bytes.resize(frame.bytes.size());
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            int tx = x, ty = y;
            switch (quarterTurns) {
            // A frame 3 wide and 2 high becomes 2 wide and 3 high: its top left pixel (0, 0) goes
            // to (1, 0), the top right, and (2, 1) goes to (0, 2), the bottom left.
            case 1: tx = frame.height - 1 - y, ty = x; break;
            case 2: tx = frame.width - 1 - x, ty = frame.height - 1 - y; break;
            case 3: tx = y, ty = frame.width - 1 - x; break;
            default: break;
            }
            // Source rows step by `frame.width` and target rows by `out.width`; the two differ
            // after an odd turn of a picture that is not square. The cast comes before the product
            // so that it is computed in `size_t`, not `int`.
            std::copy_n(frame.bytes.begin() + 4 * (static_cast<std::size_t>(y) * frame.width + x), 4,
                        out.bytes.begin() + 4 * (static_cast<std::size_t>(ty) * out.width + tx));
        }
    }
    return out;
}

fs::path photoSetFolder(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The first such option wins. The prefix is 9 characters long, so `--photos=/data/set`
        // yields `/data/set`.
        if (argument.rfind("--photos=", 0) == 0) {
            return argument.substr(9);
        }
    }
    // A variable that is set but empty is still non-null, so it is taken and the default is not
    // reached; main then stops because an empty path is no folder.
    if (const char* fromEnvironment = std::getenv("ZM_PHOTO_SET")) {
        return fromEnvironment;
    }
    return ZM_DEFAULT_PHOTO_SET;
}

// Everything is decoded and rotated before a benchmark runs, so file reading stays out of the
// timings, at the price of holding four copies of each picture in memory.
std::vector<Folder> loadFolders(const fs::path& root)
{
    std::vector<Folder> folders;
    std::vector<fs::path> folderPaths;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            folderPaths.push_back(entry.path());
        }
    }
    // A directory iterator gives entries in no specified order; sorting keeps the benchmarks and
    // the table rows in the same order from run to run.
    std::sort(folderPaths.begin(), folderPaths.end());
    for (const fs::path& folderPath : folderPaths) {
        Folder folder;
        folder.name = folderPath.filename().string();
        folder.withoutCode = folder.name.rfind("falsepositives", 0) == 0;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folderPath)) {
            const std::string extension = entry.path().extension().string();
            // The match is exact and case-sensitive: `.JPG` and `.jpeg` files are passed over.
            if (extension == ".png" || extension == ".jpg") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string expected;
            // Pictures without a code need no text file, and their `expected` stays empty.
            if (!folder.withoutCode) {
                fs::path textPath = file;
                textPath.replace_extension(".txt");
                const auto text = fileBytes(textPath);
                if (!text) {
                    continue; // a picture without its text is not counted
                }
                expected.assign(text->begin(), text->end());
            }
            const auto frame = loadFrame(file);
            // An unreadable picture is reported and left out of the counts. A folder can therefore
            // end up with no pictures; it is still added and registered.
            if (!frame) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                continue;
            }
            for (int turn = 0; turn < 4; ++turn) {
                folder.pictures.push_back({file.filename().string(), 90 * turn, expected, rotated(*frame, turn)});
            }
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

// The values index `kReaderNames`, the arrays in `g_outcomes` and the table's columns, so a new
// reader goes before `kReaderCount` and needs a name at the same position.
enum Reader { kEngine, kSameFormats, kDefaults, kReaderCount };
constexpr std::array<const char*, kReaderCount> kReaderNames = {"engine", "ReadBarcode_fast", "ReadBarcode_defaults"};

// What one reader made of one frame: the text read (none when nothing was), and its thread CPU time.
struct Outcome {
    std::optional<std::string> text;
    double seconds = 0;
};

// The clock counts CPU time of the calling thread only, so waiting is left out, and a difference
// means something only when both values come from the same thread.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// An engine of its own for a frame, its buffers made with a blank frame of that size (which reads nothing).
struct FreshEngine {
    // Must stay declared before `scanner`, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    zm::ScanEngine engine;
    zm::ZMImageScanner scanner{engine};

    explicit FreshEngine(const Frame& frame)
    {
        // Each byte is 200, an even light grey, and the buffer has as many bytes as the real
        // frame, so the 4-byte row step below fits it too.
        const std::vector<uint8_t> blank(frame.bytes.size(), 200);
        const zm::ZMPicture picture{blank, 4 * frame.width};
        const zm::ZMImage image(&picture, static_cast<float>(frame.width), static_cast<float>(frame.height));
        scanner.scanImage(&image);
    }
};

// The frame as the camera screen hands it on: a picture made into an image and scanned.
std::optional<std::string> readWithEngine(zm::ZMImageScanner& scanner, const Frame& frame)
{
    const zm::ZMPicture picture{frame.bytes, 4 * frame.width};
    const zm::ZMImage image(&picture, static_cast<float>(frame.width), static_cast<float>(frame.height));
    if (scanner.scanImage(&image) == 0 || !scanner.results()) {
        return std::nullopt;
    }
    // The body returns on its first pass, so only the first symbol's text is used; an empty set of
    // results falls through to no reading.
    for (const zm::ZMSymbol& symbol : *scanner.results()) {
        return symbol.data();
    }
    return std::nullopt;
}

std::optional<std::string> readWithZXing(const Frame& frame, Reader reader)
{
    ZXing::DecodeHints hints;
    // For `kDefaults` the hints stay as constructed; only the fast reader narrows the formats and
    // turns TryHarder off.
    if (reader == kSameFormats) {
        hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
                         | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE);
        hints.setTryHarder(false);
    }
    // The view points at the frame's bytes without copying them, so the frame must outlive the
    // read. BGRX tells the library to ignore each fourth byte.
    const ZXing::ImageView view(frame.bytes.data(), frame.width, frame.height, ZXing::ImageFormat::BGRX, 4 * frame.width);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    // A UPC-A number is the EAN-13 number with a leading 0, which is how the engine gives it.
    std::string text = result.text();
    if (result.format() == ZXing::BarcodeFormat::UPCA) {
        // For example, "012345678905" becomes "0012345678905", 13 digits. Other formats keep their
        // text unchanged.
        text.insert(text.begin(), '0');
    }
    return text;
}

// Filled by runFolder and read by printTables, keyed by folder name. A reader whose benchmark did
// not run, for instance because of a filter, leaves its vector empty, and the tables rely on that.
std::map<std::string, std::array<std::vector<Outcome>, kReaderCount>> g_outcomes;

void runFolder(benchmark::State& state, const Folder& folder, Reader reader)
{
    std::vector<Outcome> outcomes(folder.pictures.size());
    std::vector<std::vector<double>> times(folder.pictures.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < folder.pictures.size(); ++i) {
            const Frame& frame = folder.pictures[i].frame;
            // Scoped to one picture and one iteration, so nothing the engine learns from a frame
            // reaches the next one.
            std::optional<FreshEngine> fresh;
            if (reader == kEngine) {
                fresh.emplace(frame);
            }
            // The clock starts after the engine is built and warmed, so these times leave the
            // warm-up out, whereas the time the benchmark library reports for the loop includes
            // it.
            const double start = threadSeconds();
            // Each iteration overwrites the text, so the last reading is the one judged, while the
            // times of all iterations are kept.
            outcomes[i].text = reader == kEngine ? readWithEngine(fresh->scanner, frame) : readWithZXing(frame, reader);
            times[i].push_back(threadSeconds() - start);
        }
    }
    // Each frame's median over the iterations.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // Three iterations put the median at index 1: times of 5, 3 and 4 ms give 4 ms.
        std::nth_element(times[i].begin(), times[i].begin() + times[i].size() / 2, times[i].end());
        outcomes[i].seconds = times[i][times[i].size() / 2];
    }
    // If the benchmark is repeated, the later run replaces the earlier one.
    g_outcomes[folder.name][reader] = outcomes;
    int read = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        read += outcomes[i].text && *outcomes[i].text == folder.pictures[i].expected ? 1 : 0;
    }
    state.counters["frames"] = static_cast<double>(outcomes.size());
    state.counters["read"] = read;
}

struct Tally {
    int frames = 0;
    int read = 0;
    int wrong = 0;
    int falsePositives = 0;
    double medianMs = 0;
};

// `outcomes[i]` belongs to `folder.pictures[i]`, so both must keep the same length and order. A
// frame with no text adds to none of the three counts: misses are what remains of `frames`.
Tally tally(const Folder& folder, const std::vector<Outcome>& outcomes)
{
    Tally t;
    t.frames = static_cast<int>(outcomes.size());
    std::vector<double> seconds;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        seconds.push_back(outcomes[i].seconds);
        if (!outcomes[i].text) {
            continue;
        }
        if (folder.withoutCode) {
            ++t.falsePositives;
        } else if (*outcomes[i].text == folder.pictures[i].expected) {
            ++t.read;
        } else {
            ++t.wrong;
        }
    }
    // Without this guard an empty folder would index into an empty vector. For an even number of
    // frames the upper middle value is taken: 1, 2, 3 and 4 ms give 3 ms.
    if (!seconds.empty()) {
        std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
        t.medianMs = 1e3 * seconds[seconds.size() / 2];
    }
    return t;
}

void printTables(const std::vector<Folder>& folders, bool listMisses)
{
    std::printf("\nper folder and reader: frames read with the right text, wrong texts, readings on pictures without a "
                "code, median thread CPU ms a frame\n");
    std::printf("%-18s %5s | %-24s | %-24s | %-24s\n", "folder", "n", "engine  read wrong fp ms", "fast    read wrong fp ms",
                "defaults read wrong fp ms");
    for (const Folder& folder : folders) {
        // `find` is used because `operator[]` would add an entry for a folder that never ran.
        const auto found = g_outcomes.find(folder.name);
        if (found == g_outcomes.end()) {
            continue;
        }
        std::printf("%-18s %5zu", folder.name.c_str(), folder.pictures.size());
        for (int r = 0; r < kReaderCount; ++r) {
            if (found->second[r].empty()) {
                std::printf(" | %-24s", "-");
                continue;
            }
            const Tally t = tally(folder, found->second[r]);
            std::printf(" | %9d %5d %3d %5.2f", t.read, t.wrong, t.falsePositives, t.medianMs);
        }
        std::printf("\n");
    }
    if (!listMisses) {
        return;
    }
    std::printf("\nframes the engine misses or misreads (r = read by ReadBarcode fast / defaults)\n");
    for (const Folder& folder : folders) {
        const auto found = g_outcomes.find(folder.name);
        if (found == g_outcomes.end() || found->second[kEngine].empty()) {
            continue;
        }
        const auto& outcomes = found->second;
        for (std::size_t i = 0; i < folder.pictures.size(); ++i) {
            const Picture& picture = folder.pictures[i];
            const auto& engine = outcomes[kEngine][i].text;
            // On a picture without a code, silence is the right answer; otherwise there must be a
            // text and it must match exactly.
            const bool right = folder.withoutCode ? !engine : engine && *engine == picture.expected;
            if (right) {
                continue;
            }
            // Gives '-' when the reader did not run, 'r' when it was right and '.' when it was
            // not. For a picture without a code, 'r' therefore means that nothing was read.
            auto mark = [&](Reader r) {
                if (outcomes[r].empty()) {
                    return '-';
                }
                const auto& text = outcomes[r][i].text;
                return (folder.withoutCode ? !text : text && *text == picture.expected) ? 'r' : '.';
            };
            // A misread text is cut to 40 characters; a miss prints the word alone, without
            // quotes.
            std::printf("%s/%s at %d: %s%.40s%s [%c%c]\n", folder.name.c_str(), picture.name.c_str(),
                        picture.rotation, engine ? "read \"" : "missed", engine ? engine->c_str() : "",
                        engine ? "\"" : "", mark(kSameFormats), mark(kDefaults));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path root = photoSetFolder(argc, argv);
    bool listMisses = false;
    std::vector<char*> arguments;
    // Starts at 0 to keep the program name, which the benchmark library expects first. The two
    // options of this program are taken out here; photoSetFolder has already searched the full
    // `argv`.
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--misses") {
            listMisses = true;
        } else if (argument.rfind("--photos=", 0) != 0) {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    std::error_code error;
    // With an `error_code` the check returns false for a missing path instead of throwing.
    if (!fs::is_directory(root, error)) {
        std::fprintf(stderr, "no photo set at %s: pass --photos=DIR or set ZM_PHOTO_SET\n", root.c_str());
        return 1;
    }
    // The registered lambdas hold references to these elements, so the vector must outlive the
    // runs and must not change once registration starts.
    static const std::vector<Folder> folders = loadFolders(root);
    for (const Folder& folder : folders) {
        for (int r = 0; r < kReaderCount; ++r) {
            // Names look like `folder/engine`, so a benchmark filter can pick a folder or a
            // reader. `r` is captured by value because the loop variable is gone by the time the
            // lambda runs.
            benchmark::RegisterBenchmark((folder.name + "/" + kReaderNames[r]).c_str(),
                                         [&folder, r](benchmark::State& state) { runFolder(state, folder, static_cast<Reader>(r)); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    printTables(folders, listMisses);
    benchmark::Shutdown();
    return 0;
}
