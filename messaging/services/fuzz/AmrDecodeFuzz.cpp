// Arbitrary bytes as a received voice message: the AMR-to-WAV decoder must read no frame past its buffer,
// and any WAV it writes must hold a 48-byte header and 320 bytes per frame counted.

#include "messaging/services/AmrFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-amr-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    const std::string amrPath = folder + "/in.amr";
    const std::string wavPath = folder + "/out.wav";
    std::FILE* file = std::fopen(amrPath.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::filesystem::remove(wavPath);
    const int frames = zm::msg::amrDecodeFileToWav(amrPath.c_str(), wavPath.c_str());
    std::error_code error;
    const auto written = std::filesystem::file_size(wavPath, error);
    if (frames == 0 ? !error : written != zm::msg::kAmrWavHeaderSize + zm::msg::kAmrPcmFrameBytes * static_cast<unsigned>(frames))
        std::abort();
    return 0;
}
