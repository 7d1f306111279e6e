// Each picture file given (or every PNG and JPEG in a folder given) read once by the frame scanner, with its
// text or "-" and the thread CPU time it took: a pass short enough to run under callgrind or perf over one
// group of frames, such as those zm_scanner_hard_frames_bench --dump=DIR writes.
//
//   zm_scanner_scan_frames [--repeat=N] FILE|DIR ...
//   valgrind --tool=callgrind --toggle-collect='zm::FrameScanner::scan(zm::ScanFrame const&)'
//       zm_scanner_scan_frames DIR

#include "FrameFiles.h"

#include "scanner/engine/FrameScanner.h"
#include "scanner/engine/ScanResult.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

std::vector<fs::path> pictureFiles(const std::vector<std::string>& arguments)
{
    std::vector<fs::path> files;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (!fs::is_directory(argument, error)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (const auto& entry : fs::directory_iterator(argument)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".png" || extension == ".jpg")
                inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 1;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--repeat=", 0) == 0)
            repeat = std::max(1, std::atoi(argument.c_str() + 9));
        else
            arguments.push_back(argument);
    }
    if (arguments.empty()) {
        std::fprintf(stderr, "usage: %s [--repeat=N] FILE|DIR ...\n", argv[0]);
        return 2;
    }
    std::unique_ptr<zm::FrameScanner> scanner;
    double total = 0;
    int failed = 0;
    for (const fs::path& file : pictureFiles(arguments)) {
        const auto frame = zmbench::scan::loadFrame(file);
        if (!frame) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            ++failed;
            continue;
        }
        if (!scanner || scanner->width() != frame->width || scanner->height() != frame->height)
            scanner = std::make_unique<zm::FrameScanner>(frame->width, frame->height);
        zm::ScanResult result;
        const double start = threadSeconds();
        for (int i = 0; i < repeat; ++i)
            result = scanner->scan(frame->view());
        const double seconds = (threadSeconds() - start) / repeat;
        total += seconds;
        const std::string text = result.kind == zm::ScanResult::kNothing ? "-" : std::string(result.textView());
        std::printf("%s\t%.3f ms\t%s\n", file.filename().c_str(), 1e3 * seconds, text.c_str());
    }
    std::printf("total %.3f ms\n", 1e3 * total);
    return failed == 0 ? 0 : 1;
}
