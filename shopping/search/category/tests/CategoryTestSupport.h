#pragma once
// The category screens' fixture: the list screens' sandbox fixture with the category classes registered, a
// window holding a navigation stack, the sandbox's category content by name, and items made from JSON.

#include "shopping/search/screens/tests/ListScreensTestSupport.h"
#include "shopping/search/category/CategoryClasses.h"

#include "shopping/search/ZMCategoryItem.h"

namespace categorytest {

class CategoryScreenTest : public listtest::SandboxStackScreenTest {
protected:
    void SetUp() override {
        SandboxStackScreenTest::SetUp();
        zm::category::registerClasses();
    }
    // The sandbox's category content of that name ("root" is "/root.json").
    std::string content(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/" + name + ".json";
    }
    static rt::Ref<zm::ZMCategoryItem> item(const std::string& json) {
        return zm::ZMModel::modelWithJSON<zm::ZMCategoryItem>(fnd::Json::read(json));
    }
};

}  // namespace categorytest
