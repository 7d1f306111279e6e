#include "shell/router/RouterClasses.h"
#include "shell/router/ZumcodeConvertUtility.h"
#include "shell/router/tests/RouterTestScreens.h"

#include "core/RYXRequest.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

class RecordingZumcodeDelegate : public ZumcodeConvertDelegate {
public:
    void zumcodeConvertedToController(const ui::Ref<ui::ViewController>& controller) override {
        answers.push_back(controller);
    }
    std::vector<ui::Ref<ui::ViewController>> answers;
};

class ZumcodeTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui::registerClasses();
        router::registerClasses();
        routertest::registerRouterTestScreens();
        utility = ZumcodeConvertUtility::utilityWithZumcode("T12-345678");
        utility->setDelegate(delegate);
    }
    // The converter's answer to a look-up that found this detail.
    ui::Ref<ui::ViewController> answerFor(const fnd::Value& detail) {
        auto request = RYXRequest::requestWithMethod(ZumcodeConvertUtility::kZumcodeApi);
        request->setResponseJSON(fnd::Value::dictionary({{"zum_code_detail", detail}}));
        delegate->answers.clear();
        utility->zumcodeRequestSuccess(request);
        EXPECT_EQ(delegate->answers.size(), 1u);
        return delegate->answers.empty() ? nullptr : delegate->answers.front();
    }

    std::shared_ptr<RecordingZumcodeDelegate> delegate = std::make_shared<RecordingZumcodeDelegate>();
    rt::Ref<ZumcodeConvertUtility> utility;
};

TEST(ZumcodeFormat, CodesAreNormalisedThenChecked) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {" t12345678\n", "T12-345678", true},
        {"T12-345678", "T12-345678", true},
        {"T1-2345678", "T1-2345678", false},
        {"X12-345678", "X12-345678", false},
        {"T12-34a678", "T12-34A678", false},
        {"T12-3456789", "T12-3456789", false},
    };
    for (const auto& [input, normalised, valid] : cases) {
        auto utility = ZumcodeConvertUtility::utilityWithZumcode(input);
        EXPECT_EQ(utility->zumcode(), normalised) << input;
        EXPECT_EQ(utility->isValidZumcodeFormat(), valid) << input;
    }
    EXPECT_FALSE(ZumcodeConvertUtility::utilityWithZumcode("T1-2345678")->convertToController());
}

TEST_F(ZumcodeTest, ItemAndLinkCodesOpenTheirScreensOthersNothing) {
    auto item = std::dynamic_pointer_cast<routertest::ItemScreen>(
        answerFor(fnd::Value::dictionary({{"type", "1"}, {"item_id", "321"}, {"item_status", "0"}})));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->calls, (std::vector<std::string>{"initWithNumIid:321"}));

    auto link = answerFor(fnd::Value::dictionary({{"type", "9"}, {"direct_url", "http://item.sandbox.test/x?id=9"}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<routertest::ItemScreen>(link));

    EXPECT_FALSE(answerFor(fnd::Value::dictionary({{"type", "1"}, {"item_id", "321"}, {"item_status", "-1"}})));
    EXPECT_FALSE(answerFor(fnd::Value::dictionary({{"type", "9"}, {"direct_url", "http://item.sandbox.test/x?id=9"},
                                                   {"overdue", "true"}})));
    EXPECT_FALSE(answerFor(fnd::Value::dictionary({{"type", "2"}, {"shop_id", "7"}})));
    EXPECT_FALSE(answerFor(fnd::Value()));
}

}  // namespace
}  // namespace zm
