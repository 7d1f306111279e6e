#pragma once
// The first frame of a launch pays for the first use of two libraries: ICU loads the host's time zone,
// its rules and the locale's digits for the first request timestamp, and the raster back end reads
// fontconfig's configuration, opens the Latin and CJK font files and renders the bars' titles.
// A LaunchWarmUp does that work on a thread of its own while the modules register. What it makes lands
// in the libraries' process-wide caches, each shared under its own lock, so the main thread finds it
// made, or waits only for the part it would otherwise have done itself; nothing the main thread sees
// changes. Destroying it waits for the thread: keep it in main() (or shorter), never in a static.

#include <thread>

namespace zm::app {

class LaunchWarmUp {
public:
    LaunchWarmUp();
    ~LaunchWarmUp();
    LaunchWarmUp(const LaunchWarmUp&) = delete;
    LaunchWarmUp& operator=(const LaunchWarmUp&) = delete;

private:
    std::thread m_thread;
};

}  // namespace zm::app
