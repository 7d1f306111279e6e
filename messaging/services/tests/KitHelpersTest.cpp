/*
 * Checks the small helpers for text measuring, MD5 digests, locale codes and image names. The text
 * tests run without an application, while the locale and device tests use the application fixture
 * because they change process-wide state.
 */
#include "messaging/services/KitHelpers.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

TEST(KitTextTest, MeasuresOnTheProjectsTextMetrics) {
    const auto font = gfx::Font::systemFont(10);
    EXPECT_EQ(text::widthWithFont("hello", font), gfx::sizeWithFont("hello", font).width);
    EXPECT_GT(text::widthWithFont("hello", font), 0);
    // Line height 12, ascender - descender + 1 = 11: one line counts as one, many lines as their height / 11.
    EXPECT_EQ(text::heightWithFont("a", font, 200), 12);
    EXPECT_EQ(text::numberOfLinesWithFont("a", font, 200), 1);
    // With a width of 50 this text must wrap, so its height exceeds the 12 of a single line. The
    // division by 11 is cut to a whole number, as 12 / 11 gives 1 above.
    const std::string longText(400, 'w');
    const double height = text::heightWithFont(longText, font, 50);
    EXPECT_GT(height, 12);
    EXPECT_EQ(text::numberOfLinesWithFont(longText, font, 50), static_cast<int>(height / 11));
    EXPECT_EQ(text::heightWithFont("", font, 50), gfx::layoutText("", font, {50, 0}, gfx::LineBreakMode::TailTruncation).size.height);
}

TEST(KitTextTest, Md5IsThirtyTwoLowerCaseDigits) {
    EXPECT_EQ(text::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(text::md5("张三"), text::md5("张三"));
    const std::string digest = text::md5("Any Text");
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

class KitHelpersTest : public zmtest::AppTest {
protected:
    // The current locale is shared by the whole process; left changed, it would reach later tests.
    void TearDown() override {
        fnd::Locale::resetCurrentLocale();
        zmtest::AppTest::TearDown();
    }
};

TEST_F(KitHelpersTest, LocaleCodesComeFromTheCurrentLocale) {
    struct Case {
        const char* identifier;
        const char* language;
        const char* country;
    };
    // Both "_" and "-" separate the parts, the script "Hans" is skipped and the encoding after the
    // dot is dropped. "fr" has no country, and "C" gives neither code.
    for (const Case& c : {Case{"zh_CN", "zh", "CN"}, Case{"en-US", "en", "US"}, Case{"zh_Hans_CN", "zh", "CN"},
                          Case{"de_DE.UTF-8", "de", "DE"}, Case{"fr", "fr", ""}, Case{"C", "", ""}}) {
        fnd::Locale::setCurrentLocale(fnd::Locale(c.identifier));
        EXPECT_EQ(LocaleUtils::getLanguageCode(), c.language) << c.identifier;
        EXPECT_EQ(LocaleUtils::getCountryCode(), c.country) << c.identifier;
    }
}

TEST_F(KitHelpersTest, ImageNamesFollowTheSystemVersion) {
    EXPECT_TRUE(CommomFunction::isHighResolutionDevice());
    EXPECT_EQ(CommomFunction::imageName("icon"), "icon");
    // On this older system the device no longer counts as high resolution, and the image name gets
    // its ".png" extension written out.
    fnd::Device::current().setSystemVersion("3.1.3");
    EXPECT_FALSE(CommomFunction::isHighResolutionDevice());
    EXPECT_EQ(CommomFunction::imageName("icon"), "icon.png");
    EXPECT_EQ(CommomFunction::generateUUID()->size(), 36u);
    CommomFunction::IFQCountStart();
    const auto first = CommomFunction::IFQCountEnd();
    // The end can be asked for repeatedly after one start. Equal results are allowed, since no
    // time need pass between the calls.
    EXPECT_GE(CommomFunction::IFQCountEnd(), first);
}

}  // namespace
}  // namespace zm::msg
