#pragma once
// The shop screens' fixture: the list screens' sandbox fixture with the shop classes registered, a window
// holding a navigation stack, and a wait for every request under way.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"
#include "shopping/search/shop/ShopClasses.h"

namespace shoptest {

class ShopScreenTest : public listtest::SandboxStackScreenTest {
protected:
    void SetUp() override {
        SandboxStackScreenTest::SetUp();
        zm::shop::registerClasses();
    }
};

}  // namespace shoptest
