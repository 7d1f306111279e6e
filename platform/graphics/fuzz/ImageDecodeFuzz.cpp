// Pictures come from the network and from packs: decoding any bytes as PNG, JPEG or GIF must answer an
// image or an error, within the decode budget.
#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto image = gfx::Image::decode(bytes);
    if (image)
        (void)(*image)->pngRepresentation();
    return 0;
}
