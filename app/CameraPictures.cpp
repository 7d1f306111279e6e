/*
 * Feeds picture files, played in a loop, to the back-facing video devices and to the image
 * picker's camera. A path is first resolved to a list of files and its first picture is tried;
 * then the list is stored and installed on both cameras. The setting is turned into such a path,
 * and clearing installs an empty list by the same route. The devices share one source that swaps
 * its inner file source, while the picker gets a fresh source per request.
 */
#include "app/CameraPictures.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/FileFrameSource.h"
#include "platform/ui/ImagePickerController.h"

#include <filesystem>

namespace zm::app {

namespace {

constexpr const char* kErrorDomain = "app.camera";

std::vector<std::string>& current() {
    static std::vector<std::string> paths;
    return paths;
}

std::unique_ptr<media::FileFrameSource> loopingSource(const std::vector<std::string>& paths) {
    auto source = std::make_unique<media::FileFrameSource>(paths);
    source->setLoops(true);
    return source;
}

// The back camera's source: the pictures in use, changed in place, so a session that runs plays new pictures
// at once (it keeps the source it attached).
class PicturesSource final : public media::FrameSource {
public:
    void play(const std::vector<std::string>& paths) {
        // The old pictures stop before they are replaced, and the new ones start only if the
        // camera was already started.
        if (m_pictures)
            m_pictures->stop();
        m_pictures = loopingSource(paths);
        m_pictures->setFrameHandler([this](const media::FrameView& frame) { deliverFrame(frame); });
        if (m_running)
            m_pictures->start();
    }
    std::optional<media::FrameSize> videoDimensions() const override {
        return m_pictures ? m_pictures->videoDimensions() : std::nullopt;
    }
    void start() override {
        m_running = true;
        if (m_pictures)
            m_pictures->start();
    }
    void stop() override {
        m_running = false;
        if (m_pictures)
            m_pictures->stop();
    }
    bool isRunning() const override { return m_running; }

private:
    std::unique_ptr<media::FileFrameSource> m_pictures;
    // Kept apart from m_pictures, so a start() that comes before the first play() is remembered
    // and takes effect there.
    bool m_running = false;
};

void installOnCameras(const std::vector<std::string>& paths) {
    static const auto pictures = std::make_shared<PicturesSource>();
    if (!paths.empty())
        pictures->play(paths);
    for (const auto& device : media::CaptureDevices::shared().devicesWithMediaType(media::CaptureMediaType::Video))
        if (device->position() == media::CapturePosition::Back)
            device->setFrameSource(paths.empty() ? nullptr : pictures);
    // An empty list takes the source off the devices and leaves the picker an empty factory.
    if (paths.empty())
        ui::ImagePickerController::setCameraFactory({});
    else
        ui::ImagePickerController::setCameraFactory([paths]() -> std::unique_ptr<media::FrameSource> { return loopingSource(paths); });
}

}  // namespace

fnd::Status CameraPictures::use(const std::string& path) {
    std::error_code error;
    std::vector<std::string> paths;
    // The overloads with an error code answer false for a missing path instead of throwing, so the
    // list stays empty and the check below refuses it.
    if (std::filesystem::is_directory(path, error)) {
        auto found = media::FileFrameSource::picturePathsInFolder(path);
        if (!found)
            return found.error();
        paths = std::move(*found);
    } else if (std::filesystem::is_regular_file(path, error)) {
        paths = {path};
    }
    // The first picture must read: a file of another kind, or a folder without pictures, gives no frames.
    if (paths.empty() || !media::FileFrameSource(paths).videoDimensions())
        return fnd::makeError(kErrorDomain, 1, "no picture at " + path);
    // Stored only after the checks, so a refused path leaves the earlier pictures in use.
    current() = paths;
    installOnCameras(paths);
    return {};
}

fnd::Status CameraPictures::useSetting(const fnd::Settings& settings) {
    const std::string path = settings.stringValue(kFramesSetting);
    if (path.empty())
        return {};
    return use(path.front() == '/' ? path : fnd::Paths::join(fnd::Bundle::main().bundlePath(), path));
}

const std::vector<std::string>& CameraPictures::paths() { return current(); }

void CameraPictures::clear() {
    current().clear();
    installOnCameras({});
}

}  // namespace zm::app
