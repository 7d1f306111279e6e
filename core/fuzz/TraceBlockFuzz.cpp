// Feeds arbitrary bytes to the trace store's block reader, as a store file and as an upload package.
#include "core/TraceBlockReader.h"
#include "core/TraceFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sec::Bytes dictionary = [] {
        sec::Bytes bytes(zm::trace::kDictionarySize);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>("||Page_dep=SYSTEM-"[i % 18]);
        return bytes;
    }();
    const sec::ByteView input(data, size);
    (void)zm::readTraceBlocks(input, dictionary);
    (void)zm::readTracePackage(input, dictionary);
    return 0;
}
