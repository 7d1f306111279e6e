/*
 * Checks what the login data store puts into its two homes, the user defaults and the keychain.
 * Each test drives the store through its static calls, then looks past it: item() reads the
 * keychain directly and written() reads the saved preferences. Comparing the two views shows which
 * changes are held only in memory and which are already on disk. Since session, keychain and
 * defaults are shared by the whole process, the fixture resets or redirects them around each test.
 */
#include "shopping/account/login/ZMLoginDataStore.h"

#include "core/RYX.h"
#include "core/ZMSession.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using zm::ZMLoginDataStore;

class ZMLoginDataStoreTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The session is shared by the process, so one left by an earlier test would otherwise
        // leak into this one.
        zm::ZMSession::resetForTesting();
        // Comes after the base SetUp, since both paths are asked for here and the key file lives
        // in this test's temporary folder.
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(),
                                        fnd::Paths::join(temporaryFolder(), "keychain.key"));
    }
    void TearDown() override {
        // The shared session state is dropped before the base class takes its own environment
        // down.
        zm::ZMSession::resetForTesting();
        zm::RYX::clearSession();
        AppTest::TearDown();
    }

    // Reads the keychain without going through the store. An absent item gives an empty optional,
    // which the tests use to prove a deletion.
    static std::optional<std::string> item(const char* account) {
        return sec::Keychain::defaultKeychain()->password(ZMLoginDataStore::kKeychainService, account);
    }
    // What the next start would read: the store's file, not the store in memory.
    static fnd::Value written(const char* key) {
        // A second UserDefaults on the same domain reads from disk, so a change that the standard
        // object still holds only in memory does not show up here.
        fnd::UserDefaults file(fnd::UserDefaults::standardUserDefaults().domain());
        return file.objectForKey(key);
    }
};

TEST_F(ZMLoginDataStoreTest, SafeCodeOnOffAndOnAgainAcceptsOnlyTheNewCode) {
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode("1234"));

    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("1234").ok());
    EXPECT_TRUE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_EQ(written(ZMLoginDataStore::kSafeCodeFlagKey), fnd::Value(true));
    const std::string first = item(ZMLoginDataStore::kSafeCodeAccount).value();
    // The digits must not be readable in the stored item, which holds a verifier and not the code.
    EXPECT_EQ(first.find("1234"), std::string::npos);
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode("1234"));
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode("4321"));

    // Off: the verifier stays but is not consulted.
    ZMLoginDataStore::turnSafeCodeOff();
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    // Turning the code off changes the flag alone: the keychain item is still the same string as
    // before.
    EXPECT_EQ(item(ZMLoginDataStore::kSafeCodeAccount), first);
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode("1234"));

    // On again with another code: the old one is refused, and even the same digits get a new salt.
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("5678").ok());
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode("1234"));
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode("5678"));
    const std::string second = item(ZMLoginDataStore::kSafeCodeAccount).value();
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("5678").ok());
    // The same digits stored twice give two different items, so stored items can't be compared to
    // find out whether two codes are equal.
    EXPECT_NE(item(ZMLoginDataStore::kSafeCodeAccount).value(), second);
    EXPECT_TRUE(ZMLoginDataStore::checkSafeCode("5678"));
}

TEST_F(ZMLoginDataStoreTest, AFailedSafeCodeWriteLeavesTheOldStateAndBadCodesAreRefused) {
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("1234").ok());
    // Starting from off makes the check after the loop meaningful: a refused code that still
    // switched the flag on would show there.
    ZMLoginDataStore::turnSafeCodeOff();
    // Empty, too short, too long, a letter among digits, and full-width digits. The last are four
    // characters, but three bytes each in UTF-8, so twelve bytes and no ASCII digit.
    for (const char* bad : {"", "123", "12345", "12a4", "１２３４"})
        EXPECT_EQ(ZMLoginDataStore::storeSafeCode(bad).error().code, ZMLoginDataStore::kErrorBadSafeCode) << bad;
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());

    // A keychain that cannot be written: the flag is not set.
    const std::string notAFolder = fnd::Paths::join(temporaryFolder(), "plain-file");
    // A plain file stands where the keychain expects its folder, so writing an item below it
    // fails.
    std::ofstream(notAFolder) << "x";
    sec::Keychain::configureDefault(notAFolder, fnd::Paths::join(temporaryFolder(), "keychain.key"));
    EXPECT_FALSE(ZMLoginDataStore::storeSafeCode("9999").ok());
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_FALSE(ZMLoginDataStore::checkSafeCode("9999"));
}

TEST_F(ZMLoginDataStoreTest, RemovalAndClearingDeleteItemByItem) {
    // A session item of the same keychain service must survive both.
    ASSERT_TRUE(sec::Keychain::defaultKeychain()
                    ->set(sec::KeychainItem(ZMLoginDataStore::kKeychainService, "zmsdk_session_uname", "buyer"))
                    .ok());
    ZMLoginDataStore::storeUserName("buyer");
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("1234").ok());
    ASSERT_TRUE(ZMLoginDataStore::storePasswordVerifier("pass word 1").ok());
    EXPECT_TRUE(ZMLoginDataStore::checkPassword("pass word 1"));
    EXPECT_FALSE(ZMLoginDataStore::checkPassword("pass word 2"));

    ZMLoginDataStore::removeSafeCode();
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    // removeSafeCode takes the flag and the keychain item, while the password verifier next to it
    // goes on working.
    EXPECT_FALSE(item(ZMLoginDataStore::kSafeCodeAccount));
    EXPECT_TRUE(ZMLoginDataStore::checkPassword("pass word 1"));

    // Stored again so that clearing has a name, a code and a password verifier to remove.
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("1234").ok());
    ZMLoginDataStore::clearStoredLoginData();
    // Clearing writes an empty name and a false flag to the file at once, whereas the keychain
    // items are gone altogether.
    EXPECT_EQ(written(ZMLoginDataStore::kUserNameKey), fnd::Value(""));
    EXPECT_EQ(written(ZMLoginDataStore::kSafeCodeFlagKey), fnd::Value(false));
    EXPECT_FALSE(item(ZMLoginDataStore::kSafeCodeAccount));
    EXPECT_FALSE(item(ZMLoginDataStore::kPasswordVerifierAccount));
    EXPECT_FALSE(ZMLoginDataStore::checkPassword("pass word 1"));
    // The session item shares the service name, so a deletion of the whole service would have
    // taken it too.
    EXPECT_EQ(item("zmsdk_session_uname"), "buyer");
}

TEST_F(ZMLoginDataStoreTest, LogoutKeepsTheNameAndClearsTheSession) {
    ZMLoginDataStore::storeUserName("buyer");
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("1234").ok());
    ASSERT_TRUE(ZMLoginDataStore::storePasswordVerifier("pw").ok());
    zm::RYX::setWapSID("sid-1");

    ZMLoginDataStore::forgetOnLogout();
    // Unlike clearStoredLoginData, logout leaves the name in place; the code, the password
    // verifier and the session id go.
    EXPECT_EQ(ZMLoginDataStore::userName(), "buyer");
    EXPECT_FALSE(ZMLoginDataStore::isSafeCodeSet());
    EXPECT_FALSE(item(ZMLoginDataStore::kSafeCodeAccount));
    EXPECT_FALSE(item(ZMLoginDataStore::kPasswordVerifierAccount));
    EXPECT_EQ(zm::RYX::wapSID(), "");
}

TEST_F(ZMLoginDataStoreTest, NameAndFirstLoginFlag) {
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
    EXPECT_FALSE(ZMLoginDataStore::hasLoggedInBefore());
    ZMLoginDataStore::storeUserName("张三");
    ZMLoginDataStore::markFirstLogin();
    EXPECT_EQ(written(ZMLoginDataStore::kUserNameKey), fnd::Value("张三"));
    EXPECT_EQ(written(ZMLoginDataStore::kFirstLoginFlagKey), fnd::Value(true));

    // The clear button's empty name is not written out at once, but the next start sees it once the
    // store is saved.
    ZMLoginDataStore::forgetUserNameLater();
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
    EXPECT_EQ(written(ZMLoginDataStore::kUserNameKey), fnd::Value("张三"));
    fnd::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(ZMLoginDataStore::userName(), "");
    EXPECT_TRUE(ZMLoginDataStore::hasLoggedInBefore());
}

TEST_F(ZMLoginDataStoreTest, NoFileOfTheDataFolderHoldsThePassword) {
    const std::string password = "Secret-Passw0rd-Zm";
    ZMLoginDataStore::storeUserName("buyer");
    ZMLoginDataStore::markFirstLogin();
    ASSERT_TRUE(ZMLoginDataStore::storePasswordVerifier(password).ok());
    ASSERT_TRUE(ZMLoginDataStore::storeSafeCode("2468").ok());
    EXPECT_TRUE(ZMLoginDataStore::checkPassword(password));
    // Dropping the standard defaults saves their pending changes first, so the scan below sees the
    // final files.
    fnd::UserDefaults::resetStandardUserDefaults();

    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temporaryFolder())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("2468"), std::string::npos) << entry.path();
    }
    // Guards the loop itself: with an empty folder the searches above would pass without having
    // looked at anything.
    EXPECT_GE(files, 3);  // the preferences, the keychain store and its key at least
}

}  // namespace
