/*
 * Runs the static accessors of ZMPrefsHelper and compares what they return, what reaches the
 * defaults file on disk and which notifications go out. A table takes most keys through the same
 * cycle of read, write, read again and look in the file. Separate tests cover writers with extra
 * effects: those that skip equal values, post changes, settle a second key or leave saving to the
 * store. The safety code takes another path, through SecretVerifier into the keychain, so the
 * fixture sets up a keychain before each test. The last test feeds malformed verifier strings
 * straight to SecretVerifier.
 */
#include "core/ZMPrefsHelper.h"

#include "core/SecretVerifier.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zm::ZMPrefsHelper;

class ZMPrefsHelperTest : public zmtest::AppTest {
protected:
    // The keychain is configured again for every test, which also undoes the unusable one that
    // AKeychainThatCannotBeWrittenStoresNoCode installs.
    void SetUp() override {
        AppTest::SetUp();
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(),
                                        fnd::Paths::join(temporaryFolder(), "keychain.key"));
        // The block captures this, so the handle is kept for TearDown to remove it before the
        // fixture is destroyed.
        m_observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
            ZMPrefsHelper::kCartH5EnabledChangedNotification, nullptr,
            [this](const fnd::Notification&) { ++m_cartNotifications; });
    }
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(m_observer);
        AppTest::TearDown();
    }

    // What another process would read: the store's file, not the process's store in memory.
    static fnd::Value written(const char* key) {
        // A second store object on the same domain does not see unsaved changes in the standard
        // one. A value that was set but not synchronised therefore comes back null here while the
        // accessor already returns it.
        fnd::UserDefaults file(fnd::UserDefaults::standardUserDefaults().domain());
        return file.objectForKey(key);
    }

    // Starts from zero in each test, because GoogleTest builds a new fixture object for each one.
    int m_cartNotifications = 0;
    fnd::ObserverHandle m_observer;
};

// One row of the key table. The calls are kept as functions so that they run inside the test,
// after SetUp. The stored and after values are separate because the file may hold another type
// than the accessor returns: a date is written as the number 1339372800.5 and read back as
// fnd::Date(1339372800.5).
struct PrefCase {
    const char* key;
    std::function<fnd::Value()> read;
    std::function<void()> write;
    fnd::Value fresh;   // read on a fresh installation
    fnd::Value stored;  // in the store's file after write
    fnd::Value after;   // read after write
};

// These three turn an absent optional into a null Value, so that "not set" can stand in the table
// as fnd::Value() and be compared like any other result.
fnd::Value text(std::optional<std::string> value) { return value ? fnd::Value(*value) : fnd::Value(); }
fnd::Value array(std::optional<fnd::Array> value) { return value ? fnd::Value(*value) : fnd::Value(); }
fnd::Value dictionary(std::optional<fnd::Dictionary> value) { return value ? fnd::Value(*value) : fnd::Value(); }

// The writers that use the local versions and configurations capture them by value, because they
// run after this function has returned.
std::vector<PrefCase> prefCases() {
    using P = ZMPrefsHelper;
    const fnd::Array versions{fnd::Value("3.0"), fnd::Value("3.1")};
    const fnd::Dictionary configurations{{"global_search_domains", fnd::Value::array({"s.example"})}};
    // Writes true because a missing flag already reads as false. Writing false would not show that
    // anything was stored, and the H5 writers would skip it as no change.
    auto boolean = [](const char* key, bool (*read)(), void (*write)(bool)) {
        return PrefCase{key, [read] { return fnd::Value(read()); }, [write] { write(true); },
                        fnd::Value(false), fnd::Value(true), fnd::Value(true)};
    };
    // Row order matters, since the rows share one store. setEnableSorvan also sets
    // kHasCheckedSorvanKey, so the row for that key has to come before the kSorvanKey row; the
    // other way round its fresh read would give true instead of false.
    return {
        boolean(P::kQuilloMessageSoundKey, P::enableQuilloNewMessageSound, P::setEnableQuilloNewMessageSound),
        boolean(P::kNonWifiRetinaImageKey, P::enableNonWifiRetinaImage, P::setEnableNonWifiRetinaImage),
        boolean(P::kSyncCartFromPCKey, P::enableSyncCartFromPC, P::setEnableSyncCartFromPC),
        boolean(P::kUserBadgeEnabledKey, P::userBadgeEnabled, P::setUserBadgeEnabled),
        boolean(P::kOstrinoSecurityEnabledKey, P::ostrinoSecurityEnabled, P::setOstrinoSecurityEnabled),
        {P::kVersionsOfForbiddenRunningKey, [] { return array(P::versionsOfForbiddenRunning()); },
         [versions] { P::setVersionsOfForbiddenRunning(versions); }, fnd::Value(), fnd::Value(versions),
         fnd::Value(versions)},
        {P::kWarningOfForbiddenRunningKey, [] { return text(P::warningOfForbiddenRunning()); },
         [] { P::setWarningOfForbiddenRunning("请升级"); }, fnd::Value(), fnd::Value("请升级"), fnd::Value("请升级")},
        {P::kHomeContainerTimestampKey, [] { return fnd::Value(P::homeContainerTimestamp()); },
         [] { P::setHomeContainerTimestamp(fnd::Date(1339372800.5)); }, fnd::Value(fnd::Date(0)),
         fnd::Value(1339372800.5), fnd::Value(fnd::Date(1339372800.5))},
        {P::kCurrentAppVersionKey, [] { return fnd::Value(P::currentAppVersion()); },
         [] { P::setCurrentAppVersion(3.2f); }, fnd::Value(0.0f), fnd::Value(3.2f), fnd::Value(3.2f)},
        boolean(P::kHasCheckedSorvanKey, P::isHasCheckedSorvan, P::setHasCheckedSorvan),
        boolean(P::kSorvanKey, P::enableSorvan, P::setEnableSorvan),
        {P::kShowSorvanTipKey, [] { return fnd::Value(P::haveShowGroSorvanTip()); },
         [] { P::setHaveShowGroSorvanTip(); }, fnd::Value(false), fnd::Value(true), fnd::Value(true)},
        boolean(P::kSafetyCodeEnabledKey, P::safetyCodeEnabled, P::setSafetyCodeEnabled),
        {P::kLastAppVersionJsonInfoKey, [] { return text(P::lastAppVersionJsonInfo()); },
         [] { P::setLastAppVersionJsonInfo(R"({"version":"3.3"})"); }, fnd::Value(),
         fnd::Value(R"({"version":"3.3"})"), fnd::Value(R"({"version":"3.3"})")},
        {P::kAppConfiguredKey, [] { return fnd::Value(P::hasAppBeenConfigured()); },
         [] { P::markAppHasBeenConfigured(); }, fnd::Value(false), fnd::Value(true), fnd::Value(true)},
        boolean(P::kBDetailH5EnabledKey, P::isBDetailH5Enabled, P::setBDetailH5Enabled),
        boolean(P::kCDetailH5EnabledKey, P::isCDetailH5Enabled, P::setCDetailH5Enabled),
        boolean(P::kCartH5EnabledKey, P::isCartH5Enabled, P::setCartH5Enabled),
        {P::kAppConfigurationsKey, [] { return dictionary(P::appConfigurations()); },
         [configurations] { P::setAppConfigurations(configurations); }, fnd::Value(),
         fnd::Value(configurations), fnd::Value(configurations)},
        {P::kSystemAlertReadDatetimeKey, [] { return fnd::Value(P::systemAlertReadDatetime()); },
         [] { P::setSystemAlertReadDatetime(fnd::Date(1339372801)); }, fnd::Value(fnd::Date(0)),
         fnd::Value(1339372801.0), fnd::Value(fnd::Date(1339372801))},
    };
}

// The store is not cleared between rows, so a row's fresh value holds only while no earlier row
// has written its key. A new row whose writer touches a second key must come after that key's own
// row.
TEST_F(ZMPrefsHelperTest, EveryKeyReadsItsDefaultThenWhatItsWriterStoredAndSynchronised) {
    for (const PrefCase& c : prefCases()) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(), c.fresh);
        c.write();
        EXPECT_EQ(c.read(), c.after);
        // Reading the file rather than the accessor is what proves that the writer synchronised.
        EXPECT_EQ(written(c.key), c.stored);
    }
}

// The one flag here whose writer leaves saving to the store: the accessor returns true at once
// while the file still has nothing. It must survive the reset, so the missing synchronise only
// delays the write.
TEST_F(ZMPrefsHelperTest, QuilloChannelFlagIsStoredWithoutSynchronising) {
    ZMPrefsHelper::setUserAdviceQuilloChannelOpened(true);
    EXPECT_TRUE(ZMPrefsHelper::isUserAdviceQuilloChannelOpened());
    EXPECT_TRUE(written(ZMPrefsHelper::kUserAdviceQuilloChannelKey).isNull());
    fnd::UserDefaults::resetStandardUserDefaults();  // the store's own saving
    EXPECT_TRUE(ZMPrefsHelper::isUserAdviceQuilloChannelOpened());
}

// Passing nullopt removes the key instead of storing an empty value. Both keys are filled first,
// so the absence at the end can only come from the removal, and the file check shows that the
// removal was synchronised too.
TEST_F(ZMPrefsHelperTest, TextsAndListsSetToNoneAreRemoved) {
    ZMPrefsHelper::setWarningOfForbiddenRunning("x");
    ZMPrefsHelper::setVersionsOfForbiddenRunning(fnd::Array{fnd::Value("1.0")});
    ZMPrefsHelper::setWarningOfForbiddenRunning(std::nullopt);
    ZMPrefsHelper::setVersionsOfForbiddenRunning(std::nullopt);
    EXPECT_FALSE(ZMPrefsHelper::warningOfForbiddenRunning());
    EXPECT_FALSE(ZMPrefsHelper::versionsOfForbiddenRunning());
    EXPECT_TRUE(written(ZMPrefsHelper::kWarningOfForbiddenRunningKey).isNull());
}

// Uses false on purpose: the choice counts as settled whichever way it goes. Unlike the H5
// writers, this one stores false even though a missing value reads the same.
TEST_F(ZMPrefsHelperTest, EnablingSorvanEitherWayMarksTheChoiceSettled) {
    ZMPrefsHelper::setEnableSorvan(false);
    EXPECT_TRUE(ZMPrefsHelper::isHasCheckedSorvan());
    EXPECT_FALSE(ZMPrefsHelper::enableSorvan());
    EXPECT_EQ(written(ZMPrefsHelper::kHasCheckedSorvanKey), fnd::Value(true));
    EXPECT_EQ(written(ZMPrefsHelper::kSorvanKey), fnd::Value(false));
}

TEST_F(ZMPrefsHelperTest, H5WritersStoreOnlyChangesAndTheCartOnePostsThem) {
    ZMPrefsHelper::setCartH5Enabled(false);  // equal to the missing value: nothing
    EXPECT_EQ(m_cartNotifications, 0);
    EXPECT_TRUE(written(ZMPrefsHelper::kCartH5EnabledKey).isNull());
    // The count goes from 0 to 1 on the first true, stays at 1 on the repeat and reaches 2 on the
    // return to false. That last false differs from the stored true, so it is written out and the
    // key is not removed.
    ZMPrefsHelper::setCartH5Enabled(true);
    ZMPrefsHelper::setCartH5Enabled(true);
    EXPECT_EQ(m_cartNotifications, 1);
    ZMPrefsHelper::setCartH5Enabled(false);
    EXPECT_EQ(m_cartNotifications, 2);
    EXPECT_EQ(written(ZMPrefsHelper::kCartH5EnabledKey), fnd::Value(false));

    ZMPrefsHelper::setBDetailH5Enabled(false);
    ZMPrefsHelper::setCDetailH5Enabled(false);
    EXPECT_TRUE(written(ZMPrefsHelper::kBDetailH5EnabledKey).isNull());
    EXPECT_TRUE(written(ZMPrefsHelper::kCDetailH5EnabledKey).isNull());
    EXPECT_EQ(m_cartNotifications, 2);
}

TEST_F(ZMPrefsHelperTest, TheMedalSwitchPostsItsChangesOnly) {
    int changes = 0;
    // The block refers to the local counter, so it must be removed before the test returns. The
    // checks between are EXPECT and not ASSERT, so a failed one does not skip the removal.
    const auto observer = fnd::NotificationCenter::defaultCenter().addObserverForName(
        ZMPrefsHelper::kUserBadgeEnabledChangedNotification, nullptr, [&](const fnd::Notification&) { ++changes; });
    ZMPrefsHelper::setUserBadgeEnabled(false);  // as stored (nothing yet): nothing
    EXPECT_EQ(changes, 0);
    ZMPrefsHelper::setUserBadgeEnabled(true);
    ZMPrefsHelper::setUserBadgeEnabled(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(written(ZMPrefsHelper::kUserBadgeEnabledKey), fnd::Value(true));
    ZMPrefsHelper::setUserBadgeEnabled(false);
    EXPECT_EQ(changes, 2);
    fnd::NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(ZMPrefsHelperTest, AppConfigurationsPostUnlessTheCartSubstituteStaysTheSameText) {
    // Only the cart entry varies between calls, so a difference in the notification count can be
    // put down to it.
    auto withCart = [](fnd::Value cart) {
        return fnd::Dictionary{
            {"supported_zumaro_domain_suffixes", fnd::Value::array({".zumaro.test"})},
            {"zumaro_official_top_level_domains", fnd::Value::array({"zumaro.test"})},
            {"supported_search_domains", fnd::Value::array({"s.zumaro.test"})},
            {"global_search_domains", fnd::Value::array({"g.zumaro.test"})},
            {"h5_substitute_urls", fnd::Value::dictionary({{"detail", "http://m.test/d"}, {"cart", cart}})}};
    };
    ZMPrefsHelper::setAppConfigurations(withCart("http://m.test/cart"));  // none before: posts
    EXPECT_EQ(m_cartNotifications, 1);
    ZMPrefsHelper::setAppConfigurations(withCart("http://m.test/cart"));
    EXPECT_EQ(m_cartNotifications, 1);
    ZMPrefsHelper::setAppConfigurations(withCart("http://m.test/cart2"));
    EXPECT_EQ(m_cartNotifications, 2);
    // Going from the cart2 text to null is a change and makes the count 3. Null to null makes it
    // 4, because a post is left out only when the old and new values are the same text.
    ZMPrefsHelper::setAppConfigurations(withCart(fnd::Value()));
    ZMPrefsHelper::setAppConfigurations(withCart(fnd::Value()));  // the old value is no text: posts again
    EXPECT_EQ(m_cartNotifications, 4);

    // Each entry holds a different value, so an accessor that read a neighbouring key would fail
    // its check.
    ZMPrefsHelper::setAppConfigurations(withCart("http://m.test/cart"));
    EXPECT_EQ(ZMPrefsHelper::zumaroDomainSuffixes(), fnd::Value::array({".zumaro.test"}));
    EXPECT_EQ(ZMPrefsHelper::zumaroOfficialTopLevelDomains(), fnd::Value::array({"zumaro.test"}));
    EXPECT_EQ(ZMPrefsHelper::supportedSearchDomains(), fnd::Value::array({"s.zumaro.test"}));
    EXPECT_EQ(ZMPrefsHelper::globalSearchDomains(), fnd::Value::array({"g.zumaro.test"}));
    EXPECT_EQ(ZMPrefsHelper::detailH5SubstituteURL(), fnd::Value("http://m.test/d"));
    EXPECT_EQ(ZMPrefsHelper::cartH5SubstituteURL(), fnd::Value("http://m.test/cart"));
    EXPECT_TRUE(ZMPrefsHelper::h5SubstituteURLs().isDictionary());
}

TEST_F(ZMPrefsHelperTest, SafetyCodeIsKeptOnlyAsAVerifierInTheKeychain) {
    // With no code set, a check fails rather than letting any input through.
    EXPECT_FALSE(ZMPrefsHelper::safetyCode());
    EXPECT_FALSE(ZMPrefsHelper::checkSafetyCode("1234"));

    ASSERT_TRUE(ZMPrefsHelper::setSafetyCode("1234"));
    const std::string first = ZMPrefsHelper::safetyCode().value();
    EXPECT_EQ(first.find("1234"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(first.rfind("pbkdf2-sha256$1000$", 0), 0u);  // the tests' count, see below
    EXPECT_TRUE(ZMPrefsHelper::checkSafetyCode("1234"));
    EXPECT_FALSE(ZMPrefsHelper::checkSafetyCode("1235"));
    // Nothing of it in the user-defaults store.
    EXPECT_TRUE(fnd::UserDefaults::standardUserDefaults().objectForKey("safety_code").isNull());

    // Setting the same code again gives a different string, so two verifiers cannot be compared to
    // find out whether their codes are equal; checkSafetyCode has to do it.
    ASSERT_TRUE(ZMPrefsHelper::setSafetyCode("1234"));
    EXPECT_NE(ZMPrefsHelper::safetyCode().value(), first);  // a new salt
    ASSERT_TRUE(ZMPrefsHelper::setSafetyCode("9876"));
    // A new code replaces the old one, which stops matching at once.
    EXPECT_FALSE(ZMPrefsHelper::checkSafetyCode("1234"));
    EXPECT_TRUE(ZMPrefsHelper::checkSafetyCode("9876"));
}

// Tests derive with the lowered count of the test settings; the shipped settings keep the full count, and a
// missing or out-of-range setting falls back to it.
TEST_F(ZMPrefsHelperTest, VerifierIterationsComeFromTheSettings) {
    using zm::SecretVerifier;
    EXPECT_EQ(SecretVerifier::configuredIterations(), 1000u);
    // An override that changes nothing: the variable is replaced, never removed, while workers may read it.
    const std::string noOverride = fnd::Paths::join(temporaryFolder(), "no-override.json");
    ASSERT_TRUE(fnd::writeFileAtomically(noOverride, "{}").ok());
    zmtest::setProcessEnvironment(fnd::Settings::kOverrideVariable, noOverride);
    (void)fnd::Settings::shared().reload();
    EXPECT_EQ(SecretVerifier::configuredIterations(), 100000u);
    // Pins the constant to its number, so that the later comparisons with kIterations also mean
    // 100000.
    EXPECT_EQ(SecretVerifier::kIterations, 100000u);
    // Two values below the range, one above it and one of the wrong type. The inner quotes keep
    // "many" a valid JSON string, so the file still parses and only the setting is rejected.
    for (const char* value : {"0", "-5", "20000000", "\"many\""}) {
        writeBundleFile("settings.json", std::string(R"({"security": {"verifierIterations": )") + value + "}}");
        EXPECT_EQ(SecretVerifier::configuredIterations(), SecretVerifier::kIterations) << value;
    }
    writeBundleFile("settings.json", "{}");
    EXPECT_EQ(SecretVerifier::configuredIterations(), SecretVerifier::kIterations);
}

TEST_F(ZMPrefsHelperTest, AKeychainThatCannotBeWrittenStoresNoCode) {
    // An ordinary file takes the place of the keychain's folder, so nothing can be created beneath
    // it. The setter must report the failure, and later reads and checks must behave as if no code
    // had been set.
    const std::string notAFolder = fnd::Paths::join(temporaryFolder(), "plain-file");
    ASSERT_TRUE(fnd::writeFileAtomically(notAFolder, "x").ok());
    sec::Keychain::configureDefault(notAFolder, fnd::Paths::join(temporaryFolder(), "keychain.key"));
    EXPECT_FALSE(ZMPrefsHelper::setSafetyCode("1234"));
    EXPECT_FALSE(ZMPrefsHelper::safetyCode());
    EXPECT_FALSE(ZMPrefsHelper::checkSafetyCode("1234"));
}

struct VerifierCase {
    const char* name;
    std::string verifier;
};

// Needs neither fixture nor settings, because the iteration count is passed in directly. Apart
// from the empty string, each case spoils one part of a verifier that is known to match, so the
// rejection comes from that part.
TEST(SecretVerifierTest, DamagedVerifiersMatchNothing) {
    const std::string good = zm::SecretVerifier::makeVerifier("0000", 1000).value();
    // Without this check the rejections below would prove nothing, since a verifier that never
    // matched would pass them all.
    ASSERT_TRUE(zm::SecretVerifier::matches("0000", good));
    // The form is scheme$count$salt$result. The inner find gives the first separator and the outer
    // one the second, so the tail starts at the separator before the salt.
    const std::string tail = good.substr(good.find('$', good.find('$') + 1));  // "$salt$result"
    // For "no count" the two separators end up side by side, leaving an empty count. The count
    // 4000000000 still fits in 32 unsigned bits, so it takes a limit and not just overflow to
    // refuse it. For "bad salt" the search starts at 1 to pass the tail's leading separator, which
    // keeps only "$result". "short result" drops eight characters and adds four, ending four
    // short.
    const std::vector<VerifierCase> cases = {
        {"empty", ""},
        {"other scheme", "pbkdf2-sha1$1000" + tail},
        {"no count", "pbkdf2-sha256$" + tail},
        {"zero count", "pbkdf2-sha256$0" + tail},
        {"huge count", "pbkdf2-sha256$4000000000" + tail},
        {"count with sign", "pbkdf2-sha256$+1000" + tail},
        {"bad salt", "pbkdf2-sha256$1000$***" + tail.substr(tail.find('$', 1))},
        {"short result", good.substr(0, good.size() - 8) + "AAAA"},
        {"extra part", good + "$x"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(zm::SecretVerifier::matches("0000", c.verifier)) << c.name;
}

}  // namespace
