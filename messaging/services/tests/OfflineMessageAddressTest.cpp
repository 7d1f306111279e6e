/*
 * Checks how the offline message address is built from a template with a user id, a token and a
 * count. A validity check decides whether a text is a template, and filling yields no address for
 * a text that fails it. The last test takes the whole path: an address stored in the user defaults
 * is used if it is a template, otherwise the one in the settings.
 */
#include "messaging/services/OfflineMessageAddress.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

TEST(OfflineMessageAddressTest, OnlyTheThreePlaceholdersInTheirOrderMakeATemplate) {
    // Each percent sign counts, so a lone one at the end, an escaped %% or a URL escape such as
    // %2F also spoils a template.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://h/mobileimweb/offmsg/get?uid=%@&token=%@&count=%d", true},
        {"%@%@%d", true},
        {"%@%d%@", false},
        {"%@%@", false},
        {"%@%@%d%d", false},
        {"%@%@%d%s", false},
        {"%@%@%d%", false},
        {"%@%@%%d", false},
        {"https://h/a%2Fb?uid=%@&token=%@&count=%d", false},
        {"https://h/?uid=%@&token=%@&count=%ld", false},
        {"", false},
    };
    for (const auto& [address, valid] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(isOfflineMessageAddressTemplate(address), valid);
        EXPECT_EQ(fillOfflineMessageAddress(address, "u", "t", 1).has_value(), valid);
    }
}

TEST(OfflineMessageAddressTest, PlaceholdersAreFilledBySubstitutionOnly) {
    // The user id is turned into Base64 and then percent-encoded, so its + and = become %2B and
    // %3D. The token is only percent-encoded, and the %@ and %d inside it come out as text instead
    // of taking the next value.
    EXPECT_EQ(fillOfflineMessageAddress("https://h/get?uid=%@&token=%@&count=%d", "cnzumaro~~~", "a+b/c=d&%@%d",
                                        2147483647),
              "https://h/get?uid=Y256dW1hcm9%2Bfn4%3D&token=a%2Bb%2Fc%3Dd%26%25%40%25d&count=2147483647");
    EXPECT_EQ(fillOfflineMessageAddress("%@|%@|%d", "cnzumaro张三?", "", -1), "Y256dW1hcm%2FlvKDkuIk%2F||-1");
}

class StoredOfflineAddressTest : public zmtest::AppTest {
protected:
    void TearDown() override {
        fnd::UserDefaults::resetStandardUserDefaults();
        zmtest::AppTest::TearDown();
    }
};

TEST_F(StoredOfflineAddressTest, AStoredTemplateReplacesTheSettingOnlyWhenItIsOne) {
    const std::string setting = fnd::Settings::shared().stringValue("messaging.offlineMessageUrl");
    // Without a valid setting the comparisons below would only match one empty result with
    // another.
    ASSERT_TRUE(isOfflineMessageAddressTemplate(setting));
    const auto fromSetting = fillOfflineMessageAddress(setting, "cnzumarotest", "tk", 3);
    EXPECT_EQ(offlineMessageAddress("cnzumarotest", "tk", 3), fromSetting);

    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey("https://stored/offmsg?u=%@&t=%@&n=%d", kUserDefaultKeyMessengerOfflineMessageAddress);
    EXPECT_EQ(offlineMessageAddress("cnzumarotest", "tk", 3), "https://stored/offmsg?u=Y256dW1hcm90ZXN0&t=tk&n=3");

    // The first has one placeholder too many, the second has the right three in the wrong order.
    for (const char* ignored : {"https://stored/offmsg?u=%@&t=%@&n=%d&x=%s", "https://stored/%d/%@/%@"}) {
        SCOPED_TRACE(ignored);
        defaults.setObjectForKey(ignored, kUserDefaultKeyMessengerOfflineMessageAddress);
        EXPECT_EQ(offlineMessageAddress("cnzumarotest", "tk", 3), fromSetting);
    }
}

}  // namespace
}  // namespace zm::msg
