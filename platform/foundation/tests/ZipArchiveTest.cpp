/*
 * Writes small archives into the temporary folder and reads them back, comparing name, content and
 * link flag entry by entry in the order written. It also checks that writing is repeatable, that a
 * file of plain text is refused, and which entry names the name check accepts. The name tests
 * touch no files and so need no fixture.
 */
#include "platform/foundation/ZipArchive.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace {

class ZipArchiveTest : public zmtest::AppTest {
protected:
    std::string at(const std::string& name) const { return fnd::Paths::join(temporaryFolder(), name); }
};

TEST_F(ZipArchiveTest, WrittenEntriesReadBackWithTheirKinds) {
    const std::vector<fnd::ZipEntry> entries{{"page.html", "<html/>", false},
                                             {"css/", "", false},
                                             {"css/style.css", "body{}", false},
                                             {"current", "page.html", true}};
    ASSERT_TRUE(fnd::zipWriteArchive(at("a.zip"), entries));
    std::vector<fnd::ZipEntry> read;
    ASSERT_TRUE(fnd::zipForEachEntry(at("a.zip"), [&](const fnd::ZipEntry& entry) {
        read.push_back(entry);
        return true;
    }));
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(read[i].name, entries[i].name);
        EXPECT_EQ(read[i].bytes, entries[i].bytes);
        EXPECT_EQ(read[i].isLink, entries[i].isLink) << entries[i].name;
    }
    // The same entries give the same bytes.
    ASSERT_TRUE(fnd::zipWriteArchive(at("b.zip"), entries));
    EXPECT_EQ(*fnd::readFile(at("a.zip")), *fnd::readFile(at("b.zip")));

    ASSERT_TRUE(fnd::writeFileAtomically(at("text.zip"), "not a zip"));
    EXPECT_FALSE(fnd::zipForEachEntry(at("text.zip"), [](const fnd::ZipEntry&) { return true; }));
}

TEST(ZipNamesTest, UnsafeNamesAreRefused) {
    // "dir/a..b.js" has two dots inside a component, which is not the parent step "..", so it must
    // pass.
    for (const std::string name : {"a.html", "dir/", "dir/a..b.js"})
        EXPECT_TRUE(fnd::zipEntryNameIsSafe(name)) << name;
    // The length 3 keeps the NUL inside the string; built from the bare literal it would end there
    // and become the acceptable name "a".
    const std::vector<std::string> unsafe{"", "/etc/passwd", "../up", "a/../../up", "a\\b", std::string("a\0b", 3),
                                          "tab\there"};
    for (const std::string& name : unsafe)
        EXPECT_FALSE(fnd::zipEntryNameIsSafe(name)) << fnd::zipPrintableName(name);
    EXPECT_EQ(fnd::zipPrintableName("tab\there"), "tab?here");
}

}  // namespace
