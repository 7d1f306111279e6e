// Feeds arbitrary bytes to the detector-file parser as both file kinds.
#include "ar/engine/DetectorFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (auto kind : {zm::ar::DetectorFileKind::Counts, zm::ar::DetectorFileKind::LogProbabilities}) {
        auto model = zm::ar::DetectorFile::parse(bytes, kind);
        (void)model.ok();
    }
    return 0;
}
