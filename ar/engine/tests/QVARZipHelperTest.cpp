#include "ar/engine/QVARZipHelper.h"

#include "ar/engine/tests/TestZip.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

using testing::writeZip;

class QVARZipHelperTest : public zmtest::AppTest {
  protected:
    std::string folder() const { return fnd::Paths::join(temporaryFolder(), "media"); }
    std::string at(const std::string& name) const { return fnd::Paths::join(folder(), name); }
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(fnd::createDirectory(folder()).ok());
        // The second entry sits in a folder that unpacking does not make, so it cannot be written.
        ASSERT_TRUE(writeZip(at("media.zip"),
                             {{"mediaProperty.plist", "plist"}, {"frames/f1.png", "f1"}, {"f2.png", "f2"}}));
    }
};

TEST_F(QVARZipHelperTest, WithoutCancellingAFailedEntryIsSkipped) {
    EXPECT_TRUE(QVARZipHelper::unpackZipFromSrcPath(at("media.zip"), false));
    EXPECT_EQ(*fnd::readFile(at("mediaProperty.plist")), "plist");
    EXPECT_EQ(*fnd::readFile(at("f2.png")), "f2");
    EXPECT_FALSE(fnd::fileExists(at("frames")));
}

TEST_F(QVARZipHelperTest, CancellingStopsAtTheFirstFailedEntry) {
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("media.zip"), true));
    EXPECT_TRUE(fnd::fileExists(at("mediaProperty.plist")));
    EXPECT_FALSE(fnd::fileExists(at("f2.png")));
}

TEST_F(QVARZipHelperTest, EntriesNeverLeaveTheArchivesFolder) {
    ASSERT_TRUE(
        writeZip(at("evil.zip"), {{"../escaped.txt", "x"}, {"/tmp/zm-absolute.txt", "y"}, {"ok.txt", "z"}}));
    EXPECT_TRUE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), false));
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(temporaryFolder(), "escaped.txt")));
    EXPECT_FALSE(fnd::fileExists("/tmp/zm-absolute.txt"));
    EXPECT_EQ(*fnd::readFile(at("ok.txt")), "z");
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), true));
}

TEST_F(QVARZipHelperTest, ARefusedEntryIsLoggedWithTheArchiveAndTheReason) {
    ASSERT_TRUE(writeZip(at("evil.zip"), {{"../escaped.txt", "secret bytes"}}));
    std::vector<std::string> lines;
    fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
        if (level == fnd::LogLevel::Warning && category == "ar.zip")
            lines.emplace_back(text);
    });
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), true));
    EXPECT_EQ(lines,
              std::vector<std::string>{at("evil.zip") + ": could not write entry ../escaped.txt: unsafe entry name"});
}

TEST_F(QVARZipHelperTest, UnreadableArchivesGiveNo) {
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath("", false));
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("missing.zip"), false));
    ASSERT_TRUE(fnd::writeFileAtomically(at("text.zip"), "no archive here").ok());
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("text.zip"), false));
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(folder(), false));
}

} // namespace
} // namespace zm::ar
