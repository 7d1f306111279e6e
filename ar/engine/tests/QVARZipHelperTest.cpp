/*
 * Unpacks small archives and checks which entries reach the disk, what the answer is and what is
 * logged. Entries are written one after another into the folder that holds the archive. The second
 * argument chooses whether an entry that cannot be written is skipped or ends the unpacking. An
 * archive that cannot be read, or that declares too much, is refused whichever is chosen. Some
 * tests use the archive reader directly to try its limits with small numbers.
 */
#include "ar/engine/QVARZipHelper.h"

#include "platform/foundation/ZipArchive.h"

#include "ar/engine/tests/TestZip.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace zm::ar {
namespace {

using testing::writeZip;

// Gives each test a media folder holding one archive of three entries, the middle one unwritable.
// That position shows both what happens before a failure and what happens after it.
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
    // Skipping an entry still counts as success, so true does not mean that every entry was
    // written.
    EXPECT_TRUE(QVARZipHelper::unpackZipFromSrcPath(at("media.zip"), false));
    EXPECT_EQ(*fnd::readFile(at("mediaProperty.plist")), "plist");
    EXPECT_EQ(*fnd::readFile(at("f2.png")), "f2");
    EXPECT_FALSE(fnd::fileExists(at("frames")));
}

TEST_F(QVARZipHelperTest, CancellingStopsAtTheFirstFailedEntry) {
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("media.zip"), true));
    // Nothing is rolled back: the entry before the failure stays on disk, the one after it is
    // never reached.
    EXPECT_TRUE(fnd::fileExists(at("mediaProperty.plist")));
    EXPECT_FALSE(fnd::fileExists(at("f2.png")));
}

TEST_F(QVARZipHelperTest, EntriesNeverLeaveTheArchivesFolder) {
    ASSERT_TRUE(
        writeZip(at("evil.zip"), {{"../escaped.txt", "x"}, {"/tmp/zm-absolute.txt", "y"}, {"ok.txt", "z"}}));
    EXPECT_TRUE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), false));
    // Joined to the media folder, ../escaped.txt would land here, one level up.
    EXPECT_FALSE(fnd::fileExists(fnd::Paths::join(temporaryFolder(), "escaped.txt")));
    EXPECT_FALSE(fnd::fileExists("/tmp/zm-absolute.txt"));
    EXPECT_EQ(*fnd::readFile(at("ok.txt")), "z");
    // With cancelling on, the same unsafe name makes the whole call fail.
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), true));
}

TEST_F(QVARZipHelperTest, ARefusedEntryIsLoggedWithTheArchiveAndTheReason) {
    ASSERT_TRUE(writeZip(at("evil.zip"), {{"../escaped.txt", "secret bytes"}}));
    std::vector<std::string> lines;
    // Keeps only warnings of the zip category, so other log lines cannot disturb the exact
    // comparison below.
    fnd::ScopedLogSink capture([&](fnd::LogLevel level, std::string_view category, std::string_view text) {
        if (level == fnd::LogLevel::Warning && category == "ar.zip")
            lines.emplace_back(text);
    });
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("evil.zip"), true));
    EXPECT_EQ(lines,
              std::vector<std::string>{at("evil.zip") + ": could not write entry ../escaped.txt: unsafe entry name"});
}

// A local file header and central directory for one stored entry whose header declares `declared` bytes
// while the archive holds `held`.
std::string zipDeclaring(const std::string& name, const std::string& held, uint32_t declared) {
    // Zip fields are little-endian: the lowest byte goes first, so 0x04034b50 is written as 50 4b
    // 03 04.
    auto le = [](std::string& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(v >> (8 * i));
    };
    std::string local;
    le(local, 0x04034b50, 4);
    le(local, 20, 2);
    le(local, 0, 2);
    le(local, 0, 2); // stored
    le(local, 0, 4);
    le(local, 0, 4); // CRC left 0: the entry never reads whole anyway
    // The compressed size is the true one and only the uncompressed size is made up. For a stored
    // entry the two would normally be equal.
    le(local, held.size(), 4);
    le(local, declared, 4);
    le(local, name.size(), 2);
    le(local, 0, 2);
    local += name + held;
    std::string central;
    // The central directory repeats both sizes, so the false size is the same wherever a reader
    // looks.
    le(central, 0x02014b50, 4);
    le(central, 20, 2);
    le(central, 20, 2);
    le(central, 0, 2);
    le(central, 0, 2);
    le(central, 0, 4);
    le(central, 0, 4);
    le(central, held.size(), 4);
    le(central, declared, 4);
    le(central, name.size(), 2);
    le(central, 0, 2);
    le(central, 0, 2);
    le(central, 0, 2);
    le(central, 0, 2);
    le(central, 0, 4);
    // The offset of the local header is 0, because the archive begins with it.
    le(central, 0, 4);
    central += name;
    std::string end;
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    // One entry on this disk and one in total, then the size of the central directory and its
    // offset, which is the length of the local part before it.
    le(end, 1, 2);
    le(end, 1, 2);
    le(end, central.size(), 4);
    le(end, local.size(), 4);
    le(end, 0, 2);
    return local + central + end;
}

TEST_F(QVARZipHelperTest, ArchivesAreBoundedByWhatTheyInflateNotWhatTheyDeclare) {
    // A small archive declaring 500 MB: refused at once, nothing allocated for the declared size.
    const std::string declaring = zipDeclaring("big.bin", "tiny", 500u << 20);
    // The headers take 30, 46 and 22 bytes, the name is stored twice and the content is 4 bytes:
    // 98 + 14 + 4 = 116.
    ASSERT_LT(declaring.size(), 200u);
    ASSERT_TRUE(fnd::writeFileAtomically(at("declaring.zip"), declaring).ok());
    // False although cancelling is off: too large a declared size is not treated as an entry to
    // skip.
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("declaring.zip"), false));
    EXPECT_FALSE(fnd::fileExists(at("big.bin")));

    // Entries that deflate well: the total and the number of entries are limited.
    const std::string megabyte(1u << 20, 'z');
    ASSERT_TRUE(writeZip(at("bomb.zip"), {{"a.bin", megabyte}, {"b.bin", megabyte}, {"c.bin", megabyte}}));
    std::vector<std::string> seen;
    auto visit = [&](const fnd::ZipEntry& entry) {
        seen.push_back(entry.name);
        return true;
    };
    // The limit is inclusive: three entries of 1048576 bytes come to exactly 3145728.
    EXPECT_TRUE(fnd::zipForEachEntry(at("bomb.zip"), visit, {.totalBytes = 3u << 20}));
    seen.clear();
    // One byte less and the third entry no longer fits. The first two have been visited by then,
    // so a visitor must expect a failure after it has already handled entries.
    EXPECT_FALSE(fnd::zipForEachEntry(at("bomb.zip"), visit, {.totalBytes = (3u << 20) - 1}));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.bin", "b.bin"}));
    seen.clear();
    // The third entry exceeds the limit of two, again after two visits.
    EXPECT_FALSE(fnd::zipForEachEntry(at("bomb.zip"), visit, {.entries = 2}));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(QVARZipHelperTest, NamesWithControlCharactersAreRefusedAndLoggedHarmlessly) {
    ASSERT_TRUE(writeZip(at("control.zip"), {{"line\nbreak.png", "x"}, {"bell\a.png", "y"}, {"del\x7f.png", "z"}}));
    std::vector<std::string> lines;
    fnd::ScopedLogSink capture([&](fnd::LogLevel, std::string_view category, std::string_view text) {
        if (category == "ar.zip")
            lines.emplace_back(text);
    });
    EXPECT_TRUE(QVARZipHelper::unpackZipFromSrcPath(at("control.zip"), false));  // skipped, not written
    // Only the two archives are in the folder, so none of the three entries was written under any
    // name.
    EXPECT_EQ(*fnd::contentsOfDirectory(folder()), (std::vector<std::string>{"control.zip", "media.zip"}));
    ASSERT_EQ(lines.size(), 3u);
    // The line break in the name is logged as a question mark, so an entry name cannot start a log
    // line of its own.
    EXPECT_EQ(lines[0], at("control.zip") + ": could not write entry line?break.png: unsafe entry name");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\n\a\x7f"), std::string::npos);
}

TEST_F(QVARZipHelperTest, UnreadableArchivesGiveNo) {
    // Covers an empty path, a missing file, a file that is no archive and a folder. Cancelling is
    // off, so false comes from the archive itself.
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath("", false));
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("missing.zip"), false));
    ASSERT_TRUE(fnd::writeFileAtomically(at("text.zip"), "no archive here").ok());
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(at("text.zip"), false));
    EXPECT_FALSE(QVARZipHelper::unpackZipFromSrcPath(folder(), false));
}

} // namespace
} // namespace zm::ar
