/*
 * Checks the lookup of display texts in .strings files of the bundle, where whatever cannot be
 * found answers with its own key.
 */
#include "platform/foundation/StringTable.h"

#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

class StringTableTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::reloadStringTables();
    }
};

TEST_F(StringTableTest, KeysAreLookedUpAndAMissingKeyAnswersItself) {
    // In the raw literal \" and \n stay two characters each, so the parser has to resolve them.
    writeBundleFile("Localizable.strings", R"(/* shopping cart */
"cart.title" = "购物车";
// the button
"cart.pay" = "结算 \"%d\" 件";
"multi" =
   "a\nb";
)");
    EXPECT_EQ(fnd::localizedString("cart.title"), "购物车");
    EXPECT_EQ(fnd::localizedString("cart.pay"), "结算 \"%d\" 件");
    EXPECT_EQ(fnd::localizedString("multi"), "a\nb");
    EXPECT_EQ(fnd::localizedString("cart.missing"), "cart.missing");
    EXPECT_EQ(fnd::localizedString("cart.title", "Other"), "cart.title") << "a missing table";
}

TEST_F(StringTableTest, AMalformedTableAnswersTheKeys) {
    // The third text holds a complete entry before its unclosed comment, yet "a" is still not
    // found: one error rejects the whole table.
    for (const char* text : {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"b\"; /* open", "\"a = \"b\";"}) {
        fnd::reloadStringTables();
        writeBundleFile("Localizable.strings", text);
        EXPECT_EQ(fnd::localizedString("a"), "a") << text;
    }
}

}  // namespace
