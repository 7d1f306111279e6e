#pragma once
// The first frame of a launch pays for the first use of three libraries and for its largest pictures:
// the bundle's description is a property list, ICU loads the host's time zone, its rules and the locale's
// digits for the first request timestamp, the raster back end reads fontconfig's configuration, opens the
// Latin and CJK font files and renders the bars' titles, and the home search bar's background picture is
// decoded.
// startLaunchWarmUp() does that work on a thread of its own while the modules register. What it makes lands
// in the libraries' process-wide caches, each shared under its own lock, so the main thread finds it
// made, or waits only for the part it would otherwise have done itself; nothing the main thread sees
// changes. Until the warm-up's libraries are loaded, loads the first frame does not need wait (fnd::FirstLoads).
// The returned thread joins when it is destroyed: keep it in main() (or shorter), never in a static.

#include <thread>

namespace zm::app {

[[nodiscard]] std::jthread startLaunchWarmUp();

}  // namespace zm::app
