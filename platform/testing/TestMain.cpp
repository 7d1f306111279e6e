#include <gtest/gtest.h>

#include <cstdlib>

// The thread checker cannot see the synchronisation inside the software GL driver (its own worker threads,
// uninstrumented), so it reports every texture the game uploads: reports inside the driver are skipped.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\nmutex:swrast_dri.so\n";
}

int main(int argc, char** argv) {
    // Every test program lives in one zone whatever the machine's: the texts tests expect of a clock reading
    // (and the programs the driver tests start, which inherit it) are written for UTC. Set before any thread
    // starts, so nothing reads the environment while it changes.
    ::setenv("TZ", "UTC", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
