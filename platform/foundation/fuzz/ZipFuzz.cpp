// Zip archives come from the network (AR packs, the order-page package): any bytes, read as an archive, must answer
// entries within the limits or an error.
#include "platform/foundation/ZipArchive.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("zm-zip-fuzz-" + std::to_string(::getpid()) + ".zip")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;
    (void)fnd::zipForEachEntry(path, [](const fnd::ZipEntry& entry) {
        (void)fnd::zipEntryNameIsSafe(entry.name);
        (void)fnd::zipPrintableName(entry.name);
        return true;
    });
    return 0;
}
