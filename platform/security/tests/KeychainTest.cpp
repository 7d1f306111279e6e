/*
 * Checks sec::Keychain from the outside, through its answers and through the bytes, modes and
 * names of the files it leaves on disk. Each test gets its own temporary root with a store folder
 * and a key file path, and open() builds a new keychain on that pair, so a later open() shows what
 * an earlier one saved. Several tests change the store or the key file between two opens, then
 * check both the answer and what remains on disk.
 */
#include "platform/security/Keychain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string here, not a test failure.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rewrites the file in place, so an existing file keeps its mode: a key file the keychain made
// stays 0600 with its new contents.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zm-keychain-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string's own buffer, so the pattern must be
        // a writable string and holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // SetUp creates neither this folder nor the one for the key file; the keychain has to make
    // both unless a test does so first.
    fs::path folder() const { return m_root / "Library"; }
    fs::path keyFile() const { return m_root / "keys" / "keychain.key"; }
    std::unique_ptr<sec::Keychain> open() const { return std::make_unique<sec::Keychain>(folder(), keyFile()); }

    fs::path m_root;
};

// Gives the nine permission bits without the file type. The expectation is non-fatal because a
// fatal one cannot be used in a function that returns a value; after a failed stat the zeroed
// struct gives 0.
unsigned permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST_F(KeychainTest, SecretNeverAppearsInTheStoreAndSurvivesReopening) {
    const std::string secret = "very-secret-session-token-4711";
    {
        auto keychain = open();
        EXPECT_FALSE(keychain->password("zmsdk_session_data", "token"));
        ASSERT_TRUE(keychain->set({"zmsdk_session_data", "token", secret, "Session", "group.zumaro"}));
        ASSERT_TRUE(keychain->set({"zmsdk_session_data", "nick", "shopper"}));
    }
    const std::string stored = readAll(folder() / sec::Keychain::kStoreFileName);
    // An empty string would contain none of the clear texts either, so the searches below prove
    // something only after this check.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.substr(0, 5), std::string("ZMKC\x01", 5));
    for (const std::string& clear : {secret, std::string("shopper"), std::string("zmsdk_session_data"),
                                     std::string("group.zumaro")})
        EXPECT_EQ(stored.find(clear), std::string::npos) << clear;
    EXPECT_EQ(permissions(folder() / sec::Keychain::kStoreFileName), 0600u);
    EXPECT_EQ(permissions(keyFile()), 0600u);
    EXPECT_EQ(fs::file_size(keyFile()), 32u);

    // The first keychain ended with its block, so these values can only come from the files.
    auto reopened = open();
    auto item = reopened->item("zmsdk_session_data", "token");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->value, secret);
    EXPECT_EQ(item->label, "Session");
    EXPECT_EQ(item->accessGroup, "group.zumaro");
    EXPECT_EQ(reopened->password("zmsdk_session_data", "nick"), "shopper");
    EXPECT_FALSE(reopened->password("other_service", "token"));
}

TEST_F(KeychainTest, PlantedLinksAndSharedKeyFilesAreNotTrusted) {
    // Links planted where the old fixed temporary names were: the writes do not follow them.
    fs::create_directories(folder());
    fs::create_directories(keyFile().parent_path());
    const fs::path victim = m_root / "victim.txt";
    writeAll(victim, "untouched");
    // The += appends to the last path component, giving a sibling of the store file; /= would add
    // a component below it.
    fs::create_symlink(victim, fs::path(folder() / sec::Keychain::kStoreFileName) += ".tmp");
    fs::create_symlink(victim, fs::path(keyFile()) += ".tmp");
    {
        auto keychain = open();
        ASSERT_TRUE(keychain->set({"zmsdk_session_data", "token", "secret"}));
    }
    EXPECT_EQ(readAll(victim), "untouched");
    EXPECT_EQ(permissions(keyFile()), 0600u);

    // A key file others may read is refused, and nothing is read or written with it.
    fs::permissions(keyFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(open()->password("zmsdk_session_data", "token"));
    EXPECT_FALSE(open()->set({"zmsdk_session_data", "nick", "shopper"}));
    fs::permissions(keyFile(), fs::perms::owner_read | fs::perms::owner_write);
    // With the mode back at 0600 the old item is readable again, so the two refused calls damaged
    // neither the key nor the store.
    EXPECT_EQ(open()->password("zmsdk_session_data", "token"), "secret");

    // A key file that is a link to a private file elsewhere is not used either.
    const fs::path linked = m_root / "linked.key";
    // The rename keeps contents and mode, so the link leads to the right key at 0600 and only its
    // being a link can cause the refusal.
    fs::rename(keyFile(), linked);
    fs::create_symlink(linked, keyFile());
    EXPECT_FALSE(open()->password("zmsdk_session_data", "token"));
}

TEST_F(KeychainTest, FoldersItMakesArePrivate) {
    ASSERT_TRUE(open()->set({"zmsdk_session_data", "token", "secret"}));
    EXPECT_EQ(permissions(folder()), 0700u);
    EXPECT_EQ(permissions(keyFile().parent_path()), 0700u);
    // No temporary file is left behind.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_root))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no defined order. Sorted, "Library" comes before "keys" because 'L'
    // (76) is less than 'k' (107), which is the order of the expected list.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{folder() / sec::Keychain::kStoreFileName, keyFile()}));
}

TEST_F(KeychainTest, SetReplacesAndRemoveTouchesOnlyOneItem) {
    auto keychain = open();
    ASSERT_TRUE(keychain->set({"session", "user", "alice"}));
    ASSERT_TRUE(keychain->set({"session", "password", "pw1"}));
    // Same service and account as the line before: the value is replaced, and the count of 1
    // further down would be higher if a second copy stayed behind.
    ASSERT_TRUE(keychain->set({"session", "password", "pw2"}));
    ASSERT_TRUE(keychain->set({"_ZMSDK_DEVECEID_", "_ZMSDK_DEVECEID_", "device"}));
    EXPECT_EQ(keychain->password("session", "password"), "pw2");

    auto removed = keychain->remove("session", "password");
    // Two answers are kept apart: ok() tells whether the call worked, the value whether there was
    // an item to remove. Removing it again therefore still gives a value, false.
    ASSERT_TRUE(removed.ok());
    EXPECT_TRUE(*removed);
    EXPECT_FALSE(*keychain->remove("session", "password"));
    EXPECT_FALSE(keychain->password("session", "password"));
    EXPECT_EQ(keychain->password("session", "user"), "alice");

    auto count = keychain->removeService("session");
    ASSERT_TRUE(count.ok());
    // Of the service's two items the password is already gone, so only "user" is counted.
    EXPECT_EQ(*count, 1u);
    EXPECT_FALSE(open()->password("session", "user"));
    EXPECT_EQ(open()->password("_ZMSDK_DEVECEID_", "_ZMSDK_DEVECEID_"), "device");
}

TEST_F(KeychainTest, DamagedStoreReadsAsEmptyAndIsKeptAside) {
    ASSERT_TRUE(open()->set({"session", "token", "abc"}));
    const fs::path store = folder() / sec::Keychain::kStoreFileName;
    const std::string intact = readAll(store);
    // The cuts run from an empty file, through one shorter than the five-byte header, to one that
    // lacks just its last byte. These opens only read, and reading sets nothing aside: otherwise a
    // truncated copy would take the ".damaged" name checked below.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{20}, intact.size() - 1}) {
        writeAll(store, intact.substr(0, length));
        EXPECT_FALSE(open()->password("session", "token")) << length;
    }
    std::string flipped = intact;
    // One changed bit at the full length shows that damage is found by content and not by size
    // alone.
    flipped.back() ^= 0x01;
    writeAll(store, flipped);
    auto keychain = open();
    EXPECT_FALSE(keychain->password("session", "token"));

    // The next write keeps the damaged file aside before it writes a fresh store.
    ASSERT_TRUE(keychain->set({"session", "nick", "bob"}));
    EXPECT_EQ(readAll(fs::path(store.string() + ".damaged")), flipped);
    EXPECT_EQ(keychain->password("session", "nick"), "bob");
    EXPECT_FALSE(keychain->password("session", "token"));

    // A second damage does not replace the first copy.
    writeAll(store, "garbage");
    // The first copy keeps its name and the second gets the suffix ".1", so both damaged stores
    // can still be examined.
    ASSERT_TRUE(open()->set({"session", "nick", "carol"}));
    EXPECT_EQ(readAll(fs::path(store.string() + ".damaged")), flipped);
    EXPECT_EQ(readAll(fs::path(store.string() + ".damaged.1")), "garbage");
}

TEST_F(KeychainTest, WrongKeyReadsAsEmptyAndKeepsTheStore) {
    ASSERT_TRUE(open()->set({"session", "token", "abc"}));
    const fs::path store = folder() / sec::Keychain::kStoreFileName;
    const std::string sealed = readAll(store);
    // The replacement has the expected 32 bytes and keeps mode 0600, so the key file is accepted
    // and the failure comes from the store not opening with it.
    writeAll(keyFile(), std::string(32, 'k'));
    auto keychain = open();
    EXPECT_FALSE(keychain->password("session", "token"));
    // With a usable key the write succeeds, but the store sealed with the former key is first
    // moved aside byte for byte, so it could still be opened if that key came back.
    ASSERT_TRUE(keychain->set({"session", "token", "new"}));
    EXPECT_EQ(readAll(fs::path(store.string() + ".damaged")), sealed);

    // A key file of the wrong size is refused, never replaced.
    writeAll(keyFile(), "short");
    auto broken = open();
    EXPECT_FALSE(broken->password("session", "token"));
    // Unlike the wrong key above, a key of five bytes stops writes too.
    EXPECT_FALSE(broken->set({"session", "token", "x"}));
    EXPECT_EQ(readAll(keyFile()), "short");
}

TEST_F(KeychainTest, DefaultKeychainIsConfiguredOnce) {
    sec::Keychain::configureDefault(folder(), keyFile());
    auto keychain = sec::Keychain::defaultKeychain();
    ASSERT_TRUE(keychain);
    ASSERT_TRUE(keychain->set({"service", "account", "value"}));
    EXPECT_EQ(sec::Keychain::defaultKeychain()->password("service", "account"), "value");
    // A separate keychain on the same two paths finds the item, so the default one really uses the
    // configured files.
    EXPECT_EQ(open()->password("service", "account"), "value");
}

}  // namespace
