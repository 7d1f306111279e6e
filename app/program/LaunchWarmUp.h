#pragma once
// The first frame of a launch pays for the first use of two libraries and for its largest pictures: the
// bundle's description is a property list, the raster back end reads fontconfig's configuration, opens the
// Latin and CJK font files and renders the bars' titles, and the home search bar's background picture is
// decoded. Right after the frame the launch's requests and the usage track stamp their first dates: ICU
// loads the host's time zone, its rules and the locale's digits.
// startLaunchWarmUp() does that work on a thread of its own while the modules register, ICU's part once the
// first frame is drawn (fnd::FirstLoads). What it makes lands in the libraries' process-wide caches, each
// shared under its own lock, so the main thread finds it made, or waits only for the part it would otherwise
// have done itself; nothing the main thread sees changes. Until the warm-up's raster libraries are loaded,
// loads the first frame does not need wait too.
// The returned thread joins when it is destroyed: keep it in main() (or shorter), never in a static.

#include <thread>

namespace zm::app {

[[nodiscard]] std::jthread startLaunchWarmUp();

}  // namespace zm::app
