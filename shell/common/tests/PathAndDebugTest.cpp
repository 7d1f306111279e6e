/*
 * Checks how names are joined to the document and cache folders, which names are refused, and how
 * the debug helper prints a view tree. The path tests take their expected root from the test
 * application's data folder; the dump test needs no application set-up.
 */
#include "shell/common/DebugUtility.h"
#include "shell/common/PathHelper.h"

#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PathHelperTest : public zmtest::AppTest {};

TEST_F(PathHelperTest, FoldersAndFilesInsideThem) {
    EXPECT_EQ(zm::PathHelper::documentDirectory(), dataFolder() + "/Documents");
    EXPECT_EQ(zm::PathHelper::cacheDirectory(), dataFolder() + "/Library/Caches");
    EXPECT_EQ(zm::PathHelper::filePathInDocument("lottery/a.png").value(),
              dataFolder() + "/Documents/lottery/a.png");
    EXPECT_EQ(zm::PathHelper::filePathInCache("x.db").value(), dataFolder() + "/Library/Caches/x.db");
}

TEST_F(PathHelperTest, NamesLeavingTheFolderAreRefused) {
    // The last name holds a zero byte; the explicit length of 3 keeps it, where a plain literal
    // would end after "a".
    const std::vector<std::string> names = {"",   "/etc/passwd", "../x", "a/../../x", "a/./b",
                                            "..", "a/..",        std::string("a\0b", 3)};
    for (const auto& name : names) {
        EXPECT_FALSE(zm::PathHelper::filePathInDocument(name).ok()) << name;
        EXPECT_FALSE(zm::PathHelper::filePathInCache(name).ok()) << name;
    }
    // Two leading dots are fine as long as they are not the whole component.
    EXPECT_TRUE(zm::PathHelper::filePathInCache("..hidden").ok());
}

TEST(DebugUtility, DumpsTheSubviewTreeDepthFirst) {
    auto root = ui::View::create({0, 0, 100, 100});
    auto inner = ui::View::create();
    root->addSubview(inner);
    inner->addSubview(ui::Label::create());
    root->addSubview(ui::Label::create());
    auto& utility = zm::ZMDebugUtility::sharedDebugUtility();
    EXPECT_EQ(&utility, &zm::ZMDebugUtility::sharedDebugUtility());
    // Five spaces per level, the root being level one; a view's children come before its next
    // sibling.
    EXPECT_EQ(utility.dumpViews(">", *root),
              "     >View\n"
              "          >Label\n"
              "     >Label\n");
}

}  // namespace
