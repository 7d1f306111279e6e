#include <gtest/gtest.h>

// The leak checker skips what fontconfig loses while it parses its own configuration once per process
// (a known leak of the library, not of ours).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
