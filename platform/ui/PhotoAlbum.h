#pragma once
// The saved-photos album: pictures are written as PNG files to <Documents>/PhotoAlbum of the application
// data folder, and the paths written in this process are kept in order (tests read them). The image
// picker reads the album's PNG, JPEG and GIF files back by name.

#include "platform/foundation/Result.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class PhotoAlbum {
  public:
    static fnd::Result<std::string> saveImage(const gfx::Image& image);
    // Writes on a thread of its own, so the main thread never waits for the disk; done hears the outcome on
    // the main loop.
    static void saveImageInBackground(gfx::ImageRef image,
                                      std::function<void(const fnd::Result<std::string>& saved)> done);
    static std::vector<std::string> savedPictures();
    static std::string folder();
    // The album's pictures (PNG, JPEG and GIF files), by name in name order.
    static std::vector<std::string> pictureNames();
    // None for a name that is missing, unreadable or leaves the folder.
    static gfx::ImageRef pictureNamed(const std::string& name);
    static void resetForTesting();
};

}  // namespace ui
