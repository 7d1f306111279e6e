#include "platform/testing/LoopTest.h"

#include "platform/foundation/TimeZone.h"

namespace zmtest {

void LoopTest::SetUp() {
    loop().bindToCurrentThread();
    loop().reset(std::make_shared<fnd::ManualClock>(kTestEpoch));
}

void LoopTest::TearDown() {
    loop().runUntilIdle();
    loop().reset(std::make_shared<fnd::ManualClock>(kTestEpoch));
    // A zone a test chose does not reach the next.
    fnd::TimeZone::resetDefaultTimeZone();
}

}  // namespace zmtest
