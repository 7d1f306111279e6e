#include <gtest/gtest.h>

// The thread checker cannot see the synchronisation inside the software GL driver (its own worker threads,
// uninstrumented), so it reports every texture the game uploads: reports inside the driver are skipped.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\nmutex:swrast_dri.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
