#pragma once
// Where the program's camera pictures come from: a picture file or a folder of them (PNG, JPEG), played
// in a loop by the back camera (media::CaptureDevices) and by the image picker's camera. The setting
// "camera.frames" names them at start (a path relative to the bundle folder, or absolute; none by
// default: no camera frames), and the driver's `frames` changes them while running: a camera session that
// runs plays the new pictures at once. Main thread only.

#include "platform/foundation/Result.h"

#include <string>
#include <vector>

namespace fnd {
class Settings;
}

namespace zm::app {

class CameraPictures {
public:
    static constexpr const char* kFramesSetting = "camera.frames";

    // An error, and nothing changes, when the path is neither a picture file nor a folder with one.
    static fnd::Status use(const std::string& path);
    // The setting's pictures; nothing when it names none.
    static fnd::Status useSetting(const fnd::Settings& settings);
    // The pictures in use, in playing order.
    static const std::vector<std::string>& paths();
    // No pictures: the back camera and the picker's camera give none.
    static void clear();
};

}  // namespace zm::app
