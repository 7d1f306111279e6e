// The main of a fuzz target built as a plain program: runs the target's entry point once on every file of
// the folders (or the files) named on the command line, its checked-in seeds. The test build runs each
// target this way, so a change that breaks a target, or makes one of its seeds crash, fails the tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        (void)LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named(argv[i]);
        std::error_code error;
        if (!std::filesystem::is_directory(named, error)) {
            seeds.push_back(named);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(named, error))
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds to run\n");
        return 1;
    }
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::ifstream file(seed, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", seed.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        static const std::uint8_t kNoByte = 0;
        (void)LLVMFuzzerTestOneInput(bytes.empty() ? &kNoByte : reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
    }
    std::printf("%zu seeds ran\n", seeds.size());
    return 0;
}
