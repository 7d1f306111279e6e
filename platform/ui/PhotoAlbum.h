#pragma once
// The saved-photos album: pictures are written as PNG files to <Documents>/PhotoAlbum of the application
// data folder, and the paths written in this process are kept in order (tests read them).

#include "platform/foundation/Result.h"
#include "platform/graphics/Image.h"

#include <string>
#include <vector>

namespace ui {

class PhotoAlbum {
  public:
    static fnd::Result<std::string> saveImage(const gfx::Image& image);
    static std::vector<std::string> savedPictures();
    static void resetForTesting();
};

}  // namespace ui
