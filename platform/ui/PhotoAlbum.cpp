#include "platform/ui/PhotoAlbum.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

#include <mutex>

namespace ui {

namespace {

struct Album {
    std::mutex lock;
    std::vector<std::string> saved;
};

Album& album() {
    static Album instance;
    return instance;
}

}  // namespace

fnd::Result<std::string> PhotoAlbum::saveImage(const gfx::Image& image) {
    auto png = image.pngRepresentation();
    if (!png.ok())
        return png.error();
    const std::string folder = fnd::Paths::join(fnd::Paths::documentsFolder(), "PhotoAlbum");
    if (auto made = fnd::createDirectory(folder); !made.ok())
        return made.error();
    std::lock_guard guard(album().lock);
    std::string path;
    for (std::size_t n = album().saved.size() + 1;; ++n) {
        path = fnd::Paths::join(folder, "IMG_" + std::to_string(n) + ".png");
        if (!fnd::fileExists(path))
            break;
    }
    if (auto written = fnd::writeFileAtomically(path, std::string(png->begin(), png->end())); !written.ok())
        return written.error();
    album().saved.push_back(path);
    return path;
}

std::vector<std::string> PhotoAlbum::savedPictures() {
    std::lock_guard guard(album().lock);
    return album().saved;
}

void PhotoAlbum::resetForTesting() {
    std::lock_guard guard(album().lock);
    album().saved.clear();
}

}  // namespace ui
