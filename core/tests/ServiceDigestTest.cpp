/*
 * Pins down the text behind the service digest: the secret, then key and value pairs in byte order
 * of the keys, then the secret again, hashed with MD5 and written in upper case.
 */
#include "core/ServiceDigest.h"
#include "platform/security/Digest.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

std::string upperMd5(std::string_view text) {
    std::string hex = sec::md5Hex(text);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

TEST(ServiceDigest, SortsKeysByByteOrderAndWritesValuesAsText) {
    // Upper-case keys sort before lower-case ones; "api_version" before "app_key".
    const fnd::Dictionary parameters{{"b", "2"}, {"app_key", "k"}, {"api_version", 1}, {"Z", true}, {"fee", 4.0},
                                     {"rate", 0.5}, {"digest", "ignored"}};
    // true is written as 1 and 4.0 as 4, and the "digest" entry is left out.
    EXPECT_EQ(zm::serviceRequestDigest(parameters, "S3cret"),
              upperMd5("S3cretZ1api_version1app_keykb2fee4rate0.5S3cret"));
}

TEST(ServiceDigest, KnownAnswers) {
    // Fixed answers, computed once outside the project, guard against a change of the text layout.
    EXPECT_EQ(zm::serviceRequestDigest({}, ""), "D41D8CD98F00B204E9800998ECF8427E");
    // The keys arrive unsorted; the hashed text is "seiztam3r0m5wjjjmk".
    EXPECT_EQ(zm::serviceRequestDigest({{"b", "2"}, {"a", "1"}, {"c", "3"}}, "secret"),
              "AC420E77B636907DB4A5B89308511D92");
    // An empty value still leaves its key in the text.
    EXPECT_EQ(zm::serviceRequestDigest({{"token", ""}}, "x"), upperMd5("xtokenx"));
}

class ServiceDigestSettingsTest : public zmtest::AppTest {};

TEST_F(ServiceDigestSettingsTest, TheSecretIsASettingOfTwentyFiveCharacters) {
    EXPECT_EQ(zm::serviceAppSecret().size(), 25u);
}

}  // namespace
