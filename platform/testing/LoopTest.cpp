#include "platform/testing/LoopTest.h"

namespace zmtest {

void LoopTest::SetUp() {
    loop().bindToCurrentThread();
    loop().reset(std::make_shared<fnd::ManualClock>(kTestEpoch));
}

void LoopTest::TearDown() {
    loop().runUntilIdle();
    loop().reset(std::make_shared<fnd::ManualClock>(kTestEpoch));
}

}  // namespace zmtest
