#pragma once
// One book of the picture-search answer: its status (0 when it matches), standard-product id, title,
// category and picture name.

#include <cstdint>
#include <memory>
#include <string>

namespace zm {

struct ZMCameraSearchItem {
    std::uint32_t Status = 0;
    std::uint32_t SpuId = 0;
    std::string SpuTitle;
    std::string SpuCategory;
    std::string PictName;
};

using ZMCameraSearchItemRef = std::shared_ptr<const ZMCameraSearchItem>;

}  // namespace zm
