/*
 * Encodes images as PNG files in one album folder, and lists and decodes the pictures found there.
 * Both ways of saving end in savePictureInFolder, one on the calling thread and one on a
 * background worker, so a process-wide lock guards the choice of file name and the list of saved
 * paths. Reading goes by the folder's contents and not by that list, so pictures from earlier runs
 * are found too.
 */
#include "platform/ui/PhotoAlbum.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cctype>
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

constexpr std::uint64_t kMaxAlbumPictureBytes = 32u * 1024u * 1024u;

// Lower-casing first lets IMG_1.PNG pass; the unsigned char parameter keeps bytes above 127 from
// reaching tolower as negative values, which it does not accept.
bool isAlbumPictureName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg") || lower.ends_with(".gif");
}

// Writes the picture as the next free IMG_<n>.png of the folder.
fnd::Result<std::string> savePictureInFolder(const gfx::Image& image, const std::string& folder) {
    auto png = image.pngRepresentation();
    if (!png.ok())
        return png.error();
    if (auto made = fnd::createDirectory(folder); !made.ok())
        return made.error();
    // Held until the path is recorded: two saves at once could otherwise find the same number free
    // and write the same file.
    std::lock_guard guard(album().lock);
    std::string path;
    // Starts past the pictures saved in this run, so after two saves the search begins at IMG_3; a
    // new run begins at IMG_1 and steps over the files already there.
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

}  // namespace

fnd::Result<std::string> PhotoAlbum::saveImage(const gfx::Image& image) { return savePictureInFolder(image, folder()); }

void PhotoAlbum::saveImageInBackground(gfx::ImageRef image,
                                       std::function<void(const fnd::Result<std::string>& saved)> done) {
    // The folder is read here, on the main thread, where the data folder is known.
    const std::string target = folder();
    fnd::runInBackground(
        [image = std::move(image), target] {
            return image ? savePictureInFolder(*image, target)
                         : fnd::Result<std::string>(fnd::makeError("ui.PhotoAlbum", 1, "no picture"));
        },
        [done = std::move(done)](fnd::Result<std::string> saved) {
            if (done)
                done(saved);
        });
}

std::string PhotoAlbum::folder() { return fnd::Paths::join(fnd::Paths::documentsFolder(), "PhotoAlbum"); }

std::vector<std::string> PhotoAlbum::pictureNames() {
    std::vector<std::string> names;
    auto listed = fnd::contentsOfDirectory(folder());
    if (!listed)
        return names;
    for (auto& name : *listed)
        if (isAlbumPictureName(name))
            names.push_back(std::move(name));
    // Compares character by character, so IMG_10.png comes before IMG_2.png.
    std::sort(names.begin(), names.end());
    return names;
}

gfx::ImageRef PhotoAlbum::pictureNamed(const std::string& name) {
    if (name.find('/') != std::string::npos || !isAlbumPictureName(name))
        return nullptr;
    auto bytes = fnd::readFile(fnd::Paths::join(folder(), name), kMaxAlbumPictureBytes);
    if (!bytes)
        return nullptr;
    auto image = gfx::Image::decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    return image ? *image : nullptr;
}

std::vector<std::string> PhotoAlbum::savedPictures() {
    std::lock_guard guard(album().lock);
    return album().saved;
}

void PhotoAlbum::resetForTesting() {
    std::lock_guard guard(album().lock);
    // Only the list is emptied: the files stay, and the next save searches from IMG_1 again.
    album().saved.clear();
}

}  // namespace ui
