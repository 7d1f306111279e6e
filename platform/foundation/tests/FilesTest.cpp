/*
 * Checks the file helpers on a real file system, below the application data folder the fixture
 * provides. The tests build their trees in the Documents folder through path(), then look at the
 * results with the same helpers or with plain system calls. Failures are compared by error code,
 * and the tests of failed writes also check that the old contents survive. Two tests change
 * something that outlasts the call under test, a process limit or a folder's permissions, and undo
 * it before their first check of the result.
 */
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace fnd;

class FilesTest : public zmtest::AppTest {
protected:
    std::string path(const std::string& name) const { return Paths::join(Paths::documentsFolder(), name); }
};

TEST_F(FilesTest, StandardFoldersLiveUnderTheApplicationDataFolder) {
    EXPECT_EQ(Paths::applicationDataFolder(), dataFolder());
    EXPECT_EQ(Paths::documentsFolder(), dataFolder() + "/Documents");
    EXPECT_EQ(Paths::cachesFolder(), dataFolder() + "/Library/Caches");
    EXPECT_EQ(Paths::preferencesFolder(), dataFolder() + "/Library/Preferences");
    for (const std::string& folder : {Paths::documentsFolder(), Paths::libraryFolder(), Paths::cachesFolder()}) {
        EXPECT_TRUE(isDirectory(folder)) << folder;
    }
    EXPECT_EQ(Paths::bundleFolder(), bundleFolder());
    // Exactly one slash ends up between the parts, whether both sides bring one or neither does.
    EXPECT_EQ(Paths::join("a/", "/b"), "a/b");
    EXPECT_EQ(Paths::join("a", "b"), "a/b");
}

TEST_F(FilesTest, WriteReadListAttributesAndRemove) {
    // Creates the missing parents x and x/y as well.
    ASSERT_TRUE(createDirectory(path("x/y/z")).ok());
    EXPECT_TRUE(createDirectory(path("x/y/z")).ok());  // exists already
    ASSERT_TRUE(writeFileAtomically(path("x/b.txt"), "hello").ok());
    // The length is given because the data starts with a zero byte: built from the literal alone,
    // the string would be empty.
    ASSERT_TRUE(writeFileAtomically(path("x/a.bin"), std::string("\0\1", 2)).ok());
    EXPECT_EQ(readFile(path("x/b.txt")).value(), "hello");
    EXPECT_EQ(readFile(path("x/a.bin")).value(), std::string("\0\1", 2));
    // Names only, sorted and not recursive: a.bin comes first although it was written second, and
    // z inside y is not listed.
    EXPECT_EQ(contentsOfDirectory(path("x")).value(), (std::vector<std::string>{"a.bin", "b.txt", "y"}));

    const auto attributes = attributesOfItem(path("x/b.txt"));
    ASSERT_TRUE(attributes.ok());
    EXPECT_EQ(attributes->size, 5u);
    EXPECT_FALSE(attributes->isDirectory);
    // Times are seconds since 1970, and 1e9 falls in September 2001, so a time left at zero would
    // fail.
    EXPECT_GT(attributes->modificationDate, 1e9);
    EXPECT_GT(attributes->creationDate, 1e9);
    // One second of slack, as the two times need not agree exactly.
    EXPECT_LE(attributes->creationDate, attributes->modificationDate + 1);
    EXPECT_TRUE(attributesOfItem(path("x")).value().isDirectory);

    ASSERT_TRUE(removeItem(path("x")).ok());  // recursive
    EXPECT_FALSE(fileExists(path("x")));
    const Status again = removeItem(path("x"));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, kFileNotFound);
    EXPECT_EQ(readFile(path("x/b.txt")).error().code, kFileNotFound);
    EXPECT_EQ(attributesOfItem(path("nothing")).error().code, kFileNotFound);
}

TEST_F(FilesTest, ReadRefusesFilesBeyondTheLimitBeforeReading) {
    ASSERT_TRUE(writeFileAtomically(path("big"), std::string(1000, 'x')).ok());
    // The limit is the largest size still allowed: 1000 bytes pass with 1000 and fail with 999.
    EXPECT_EQ(readFile(path("big"), 999).error().code, kFileTooLarge);
    EXPECT_EQ(readFile(path("big"), 1000).value().size(), 1000u);
}

TEST_F(FilesTest, AtomicWriteReplacesContentsAndSetsMode) {
    ASSERT_TRUE(writeFileAtomically(path("f"), "old contents").ok());
    ASSERT_TRUE(writeFileAtomically(path("f"), "new", 0600).ok());
    EXPECT_EQ(readFile(path("f")).value(), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path("f").c_str(), &st), 0);
    // The mask leaves the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The listing shows that replacing a file leaves no helper file beside it.
    EXPECT_EQ(contentsOfDirectory(Paths::documentsFolder()).value(), std::vector<std::string>{"f"});
}

TEST_F(FilesTest, FailedAtomicWriteLeavesTheOldFileIntact) {
    ASSERT_TRUE(writeFileAtomically(path("keep"), "old contents").ok());
    // The write fails half way: the process may not grow a file past 16 bytes.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write crosses the limit. Ignored, it lets the
    // write fail with an error instead, so it has to be set before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down. The hard one stays as it was, which lets the process raise
    // the soft limit again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status status = writeFileAtomically(path("keep"), std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before the checks, because a fatal check leaves the test at
    // once and would carry the 16-byte limit into the following tests.
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, kFileIoFailed);
    EXPECT_EQ(readFile(path("keep")).value(), "old contents");
    // The half-written data must not stay behind under another name either.
    EXPECT_EQ(contentsOfDirectory(Paths::documentsFolder()).value(), std::vector<std::string>{"keep"});
}

TEST_F(FilesTest, AtomicWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ASSERT_TRUE(createDirectory(path("ro")).ok());
    ASSERT_TRUE(writeFileAtomically(path("ro/keep"), "old").ok());
    // The folder can be read and entered but takes no new entries. The file in it stays writable,
    // so writing over it in place would succeed; the failure expected below shows that the write
    // needs a new entry in the folder.
    ASSERT_EQ(::chmod(path("ro").c_str(), 0500), 0);
    const Status status = writeFileAtomically(path("ro/keep"), "new");
    ::chmod(path("ro").c_str(), 0700);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(readFile(path("ro/keep")).value(), "old");
}

TEST_F(FilesTest, CopyAndMoveFilesAndFolders) {
    ASSERT_TRUE(createDirectory(path("src/inner")).ok());
    ASSERT_TRUE(writeFileAtomically(path("src/inner/f"), "data").ok());
    ASSERT_TRUE(copyItem(path("src"), path("copy")).ok());
    EXPECT_EQ(readFile(path("copy/inner/f")).value(), "data");
    // An existing target is refused, not merged with or replaced.
    EXPECT_EQ(copyItem(path("src"), path("copy")).error().code, kFileExists);

    ASSERT_TRUE(moveItem(path("copy"), path("moved")).ok());
    EXPECT_FALSE(fileExists(path("copy")));
    EXPECT_EQ(readFile(path("moved/inner/f")).value(), "data");
    EXPECT_EQ(moveItem(path("src"), path("moved")).error().code, kFileExists);
    EXPECT_EQ(moveItem(path("gone"), path("elsewhere")).error().code, kFileNotFound);
    // The refused move above must have left its source where it was.
    EXPECT_TRUE(fileExists(path("src/inner/f")));
}

}  // namespace
