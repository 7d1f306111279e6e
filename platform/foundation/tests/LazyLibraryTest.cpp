#include "platform/foundation/LazyLibrary.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/internal/IcuLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A header's own renaming (as ICU's versioned names do) is followed: the table binds the renamed symbol.
#define zmTestChecksum crc32
#define ZM_TEST_ZLIB_FUNCTIONS(X) X(zlibVersion) X(zmTestChecksum)
ZM_LAZY_LIBRARY(Zlib, "libz.so.1", ZM_TEST_ZLIB_FUNCTIONS)

#define ZM_TEST_ABSENT_FUNCTIONS(X) X(zlibVersion)
ZM_LAZY_LIBRARY(Absent, "libzm-no-such-library.so.0", ZM_TEST_ABSENT_FUNCTIONS)

TEST(LazyLibraryTest, BindsEveryFunctionOnceAndCallsThem) {
    const auto zlib = loadZlib();
    ASSERT_TRUE(zlib) << zlib.error().describe();
    EXPECT_EQ(std::string((*zlib)->zlibVersion()).substr(0, 2), "1.");
    const char text[] = "abc";
    EXPECT_EQ((*zlib)->crc32(0, reinterpret_cast<const Bytef*>(text), 3), 0x352441c2u);
    EXPECT_EQ(*loadZlib(), *zlib);
    EXPECT_EQ(findZlib(), *zlib);
}

TEST(LazyLibraryTest, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
    const auto absent = loadAbsent();
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().domain, "fnd.library");
    EXPECT_NE(absent.error().message.find("libzm-no-such-library.so.0"), std::string::npos) << absent.error().message;
    EXPECT_EQ(findAbsent(), nullptr);

    const auto library = fnd::openLazyLibrary("libz.so.1");
    ASSERT_TRUE(library) << library.error().describe();
    const auto symbol = fnd::lazyLibrarySymbol(*library, "libz.so.1", "zm_no_such_function");
    ASSERT_FALSE(symbol);
    EXPECT_EQ(symbol.error().message, "libz.so.1 lacks zm_no_such_function");
}

// ICU's two tables open the files of the version the program was built against and bind every function the
// program calls: the same functions this test, which links ICU, calls directly.
TEST(LazyLibraryTest, IcuTablesBindTheBuiltVersionsFunctions) {
    const auto common = fnd::loadIcuCommon();
    ASSERT_TRUE(common) << common.error().describe();
    const auto i18n = fnd::loadIcuI18n();
    ASSERT_TRUE(i18n) << i18n.error().describe();
    EXPECT_EQ((*common)->ucnv_open, &ucnv_open);
    EXPECT_EQ((*common)->UCNV_TO_U_CALLBACK_STOP, &UCNV_TO_U_CALLBACK_STOP);
    EXPECT_EQ((*i18n)->ucal_open, &ucal_open);
    EXPECT_EQ((*i18n)->ucol_strcollUTF8, &ucol_strcollUTF8);
    EXPECT_EQ(fnd::findIcuCommon(), *common);
    EXPECT_EQ(fnd::findIcuI18n(), *i18n);
}

// A load held back waits while any of the launch's first loads is under way, on another thread than the
// main thread, and goes once the last is released, by release() or by the hold's end (a warm-up that stops
// early or throws); a moved hold is released once.
TEST(LazyLibraryTest, HeldBackLoadsWaitForEveryFirstLoadOffTheMainThreadOnly) {
    fnd::MainLoop::main().bindToCurrentThread();
    const auto waitsOnAnotherThread = [](std::atomic<bool>& through) {
        return std::thread([&through] {
            fnd::awaitFirstLoads();
            through = true;
        });
    };
    const auto stillWaiting = [](const std::atomic<bool>& through) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !through;
    };

    std::atomic<bool> unheld{false};
    waitsOnAnotherThread(unheld).join();
    EXPECT_TRUE(unheld);

    std::optional<fnd::FirstLoads> ended(std::in_place);
    fnd::FirstLoads released;
    fnd::FirstLoads moved(std::move(released));
    released.release();  // moved from: holds nothing, so the count is not lowered twice
    fnd::awaitFirstLoads();  // the main thread goes at once

    std::atomic<bool> through{false};
    std::thread waiter = waitsOnAnotherThread(through);
    EXPECT_TRUE(stillWaiting(through));
    moved.release();
    moved.release();
    EXPECT_TRUE(stillWaiting(through));
    ended.reset();
    waiter.join();
    EXPECT_TRUE(through);
}

// Main-thread work held back runs at once without a hold; with one, on the main loop once the last hold
// goes, in the order it was asked for.
TEST(LazyLibraryTest, WorkAfterTheFirstLoadsRunsOnTheMainLoopOnceTheLastHoldGoes) {
    fnd::MainLoop::main().bindToCurrentThread();
    std::vector<int> ran;
    fnd::afterFirstLoads([&ran] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});

    std::optional<fnd::FirstLoads> first(std::in_place), second(std::in_place);
    for (int job = 1; job <= 3; ++job)
        fnd::afterFirstLoads([&ran, job] { ran.push_back(job); });
    first.reset();
    fnd::MainLoop::main().runUntilIdle();
    EXPECT_EQ(ran, std::vector<int>{0});
    std::thread([&second] { second.reset(); }).join();  // the last hold may go on another thread
    EXPECT_EQ(ran, std::vector<int>{0});
    fnd::MainLoop::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
