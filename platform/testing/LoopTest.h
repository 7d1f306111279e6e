#pragma once
// A test whose main loop runs on a manual clock, starting from a fixed date, with nothing pending.

#include "platform/foundation/MainLoop.h"

#include <gtest/gtest.h>

namespace zmtest {

// 2012-06-11 00:00:00 UTC: a fixed day for every test that reads the clock.
inline constexpr fnd::TimeInterval kTestEpoch = 1339372800.0;

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fnd::MainLoop& loop() { return fnd::MainLoop::main(); }
    void advance(fnd::TimeInterval seconds) { loop().advance(seconds); }
    void runUntilIdle() { loop().runUntilIdle(); }
    bool runUntil(const std::function<bool()>& done, double realTimeout = 10.0) {
        return loop().runUntil(done, realTimeout);
    }
};

}  // namespace zmtest
